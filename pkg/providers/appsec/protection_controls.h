// What the protection controls share: their schema fragments, identifiers, stores and logs, and two
// family frames declared once and filled in by rows. A document member is a platform object
// held as one JSON document (create, read, update, remove); a policy action is the action (or
// two) that a security policy takes for one object, written on create and update and set back
// to "none" on delete.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.h"
#include "base/log/log.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"

namespace providers::appsec {

// ---------------------------------------------------------------------------------------------
// Schema fragments.

// `config_id` alone: configIDSchema of attributes.h; with `security_policy_id`:
// addPolicyAttributes there.
// A required JSON document: the framework's JSON-text validator, the given suppressor.
sdk::schema::Schema jsonDocumentSchema(std::string_view description,
                                       sdk::schema::SchemaDiffSuppressFunc suppress);
// `json` ("JSON representation") and `output_text` ("Text representation").
void addDataSourceOutputs(sdk::schema::Resource& into, bool withJSON);

// ---------------------------------------------------------------------------------------------
// Identifiers: the configuration id, the security policy id and an object's id joined by ":".

struct PolicyKey {
  int64_t configID = 0;
  std::string policyID;
  int64_t objectID = 0;  // three-part identifiers only
};

// "configID:securityPolicyID" (two parts) or a three-part form such as
// "configID:securityPolicyID:ratePolicyID"; the number of parts is the form's.
base::Result<PolicyKey> splitPolicyKey(std::string_view id, std::string_view form);

// ---------------------------------------------------------------------------------------------
// Logs, stores and outputs.

// A failed client call logged at the given level as "calling <call>: <error>", then its one
// diagnostic (the error level is callFailed's).
sdk::diag::Diagnostics callFailedAt(const Operation& op, base::log::Level level,
                                    std::string_view call, const base::error& err);

// A record's JSON, or the encoder's error.
template <class T>
base::Result<std::string> encoded(const T& record) {
  return base::json::Marshal(record);
}

// The end of a data-source read: `output_text` rendered with `key`, `json` when asked for, and
// the identifier when one is given.
template <class T>
sdk::diag::Diagnostics finishDataSource(sdk::schema::ResourceData* d, std::string_view key,
                                        const T& answer, bool withJSON,
                                        std::optional<std::string> id) {
  if (auto err = korvel::SetValuesPlain(d, {{"output_text", RenderTemplates(key, answer)}})) {
    return sdk::diag::FromErr(err);
  }
  if (withJSON) {
    auto [text, err] = encoded(answer);
    if (err) return sdk::diag::FromErr(err);
    if (auto set_err = korvel::SetValuesPlain(d, {{"json", std::move(text)}}))
      return sdk::diag::FromErr(set_err);
  }
  if (id) d->SetId(*id);
  return {};
}

// An optional filter read with the getter of its type: missing means none (the zero value).
base::Result<int64_t> optionalIntFilter(sdk::schema::ResourceData* d, std::string_view key);

// What a data source of a security policy reads first: `config_id`, the latest version,
// `security_policy_id` and, when `filterKey` is not empty, that optional filter id.
struct PolicyQuery {
  int64_t configID = 0;
  int64_t version = 0;
  std::string policyID;
  int64_t filter = 0;
};
base::Result<PolicyQuery> policyQuery(const base::Context& ctx, sdk::schema::ResourceData* d,
                                      const std::any& m, std::string_view filterKey);

// ---------------------------------------------------------------------------------------------
// Document members.

struct DocumentKey {
  int64_t configID = 0;
  int64_t version = 0;  // 0 for an object of the whole configuration
  std::string objectID;
  int64_t number = 0;  // objectID as a number, for the members numbered by the platform
};

struct DocumentOps {
  // The new object's id from the configured text.
  base::Result<std::string> (*create)(const Operation&, const DocumentKey&, std::string);
  // The object as the stored text of the attribute.
  base::Result<std::string> (*read)(const Operation&, const DocumentKey&);
  base::error (*update)(const Operation&, const DocumentKey&, std::string);
  base::error (*remove)(const Operation&, const DocumentKey&);
  // Checked before a create or an update; its error ends the operation unlogged (may be null).
  base::error (*check)(const std::string&) = nullptr;
};

// What a check before removal decided: the diagnostics to return and whether to go on.
struct RemoveCheck {
  sdk::diag::Diagnostics diags;
  bool remove = true;
};

struct DocumentMember {
  std::string_view attribute;
  std::string_view attributeDescription;
  std::string_view idAttribute;
  std::string_view idDescription;  // empty: none
  bool textID;                     // the object's id is a text, not a number
  std::string_view form;           // the identifier's form, for splitID
  std::string_view word;           // names the writer to the version lookup; empty: no version
  bool (*suppress)(const std::string&, const std::string&, const std::string&,
                   sdk::schema::ResourceData*);
  base::log::Level failureLevel;
  std::array<std::string_view, 4> names;  // create, read, update, delete functions
  std::array<std::string_view, 4> calls;  // their client calls as the failure log quotes them
  DocumentOps ops;
  RemoveCheck (*beforeRemove)(const Operation&, const DocumentKey&) = nullptr;
};

std::shared_ptr<sdk::schema::Resource> documentResource(const DocumentMember& member);

// ---------------------------------------------------------------------------------------------
// Policy actions.

struct PolicyActionOps {
  base::error (*write)(const Operation&, int64_t version, const PolicyKey&,
                       const std::vector<std::string>& actions);
  // The actions of the object, none when the policy does not list it.
  base::Result<std::optional<std::vector<std::string>>> (*read)(const Operation&, int64_t version,
                                                                const PolicyKey&);
};

struct PolicyActionAttribute {
  std::string_view name;
  std::string_view description;
  sdk::diag::Diagnostics (*validate)(const sdk::schema::Any&, const sdk::values::Path&);
};

struct PolicyActionMember {
  std::string_view objectAttribute;
  std::string_view objectDescription;
  std::string_view form;
  std::string_view word;
  std::array<PolicyActionAttribute, 2> actions;
  size_t actionCount;
  bool missingActionIsEmpty;  // on update, a missing action is sent as the empty text
  std::array<std::string_view, 4> names;
  std::array<std::string_view, 4> calls;
  PolicyActionOps ops;
};

// The object's id forces a new resource: the identifier names the object written, so a change
// in place would never be applied.
std::shared_ptr<sdk::schema::Resource> policyActionResource(const PolicyActionMember& member);

}  // namespace providers::appsec

// What the types of one policy's WAF settings share (the WAF mode, the rule upgrade, the
// evaluation, threat intelligence, the penalty boxes, API request constraints and tuning
// recommendations): the identifier of a policy's setting, the version an operation works on,
// the schema attributes they repeat, and the JSON and text outputs of their reads.
#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

inline constexpr std::string_view kConfigPolicyForm = "configID:securityPolicyID";

// Which version an operation works on: the latest one to read, the modifiable one to write
// (the resource word names the caller in the lookup's log lines).
struct VersionLookup {
  bool write = false;
  std::string_view resourceWord;

  static VersionLookup Latest() { return {}; }
  static VersionLookup Modifiable(std::string_view word) { return {true, word}; }
};

base::Result<int64_t> lookUpVersion(const base::Context& ctx, int64_t configID,
                                    VersionLookup lookup, const std::any& meta);

// One policy of one version of a configuration.
struct PolicyAt {
  int64_t configID = 0;
  int64_t version = 0;
  std::string policyID;
};

// "%d:%s" of a configuration and a policy.
std::string policyResourceID(int64_t configID, const std::string& policyID);

// The identifier split into its two parts under the form given, the first converted, and the
// version looked up.
base::Result<PolicyAt> policyOfID(const base::Context& ctx, std::string_view id,
                                  std::string_view form, VersionLookup lookup,
                                  const std::any& meta);

// The `config_id` attribute.
base::Result<int64_t> configIDOf(sdk::schema::ResourceData* d);

// A data source's `config_id`, the latest version of it, then `security_policy_id`.
base::Result<PolicyAt> policyOfDataSource(const base::Context& ctx, sdk::schema::ResourceData* d,
                                          const std::any& meta);

// A text that takes one of the values (exact case), checked at plan time.
sdk::schema::Schema oneOfText(std::string_view description, std::vector<std::string> values,
                              bool required);

// The attributes that the platform works out anew when any of the inputs changes (or is still
// unknown), planned as known only after the apply (the read after a write would otherwise
// contradict the plan).
sdk::schema::CustomizeDiffFunc recomputedWhenChanged(std::vector<std::string> inputs,
                                                     std::vector<std::string> computed);

// The resource's pass-through importer and the check of its identifying attributes, with the
// type's further plan-time check when it has one (every check runs; their failures are
// reported together).
void importsByIdentifier(sdk::schema::Resource& r, sdk::schema::CustomizeDiffFunc more = {});

// The compact JSON of an answer record stored in `json`.
template <class T>
sdk::diag::Diagnostics storeJSON(sdk::schema::ResourceData* d, const T& record) {
  auto [text, err] = base::json::Marshal(record);
  if (err) return sdk::diag::FromErr(err);
  if (auto set_err = korvel::SetValuesPlain(d, {{"json", text}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// The template rendered over an answer record stored in `output_text`.
template <class T>
sdk::diag::Diagnostics storeOutputText(sdk::schema::ResourceData* d, std::string_view key,
                                       const T& record) {
  if (auto err = korvel::SetValuesPlain(d, {{"output_text", RenderTemplates(key, record)}})) {
    return sdk::diag::FromErr(err);
  }
  return {};
}

// A resource type that writes one setting of a security policy to the modifiable version and
// reads it back from the latest one: create reads `config_id`, looks up the version and reads
// `security_policy_id` before the type's write; read, update and delete take the configuration
// and policy from the identifier "%d:%s". The row names the type's functions, entry lines and
// failure lines; the type's own steps are its write, read and reset.
struct PolicySettingType {
  // What a write met: a failed attribute read (reported as it stands) or a failed call (logged
  // with the operation's call text first).
  struct Outcome {
    base::error input;
    base::error call;
  };

  std::string_view word;  // the resource word of the version lookup
  std::string_view form = kConfigPolicyForm;
  std::string_view createName, readName, updateName, deleteName;
  Entry createEntry = Entry::In, readEntry = Entry::In, updateEntry = Entry::In,
        deleteEntry = Entry::In;
  std::string_view createCall, updateCall, deleteCall;
  // Reads the type's own attributes (on update as the type says) and writes them.
  Outcome (*write)(const Operation&, const PolicyAt&, sdk::schema::ResourceData*, bool update);
  // Reads the setting and stores it, after `config_id` and `security_policy_id`.
  sdk::diag::Diagnostics (*read)(const Operation&, const PolicyAt&, sdk::schema::ResourceData*);
  // What destroying the resource puts back; null when it is only forgotten.
  base::error (*reset)(const Operation&, const PolicyAt&) = nullptr;
};

// The four operations of the type (which must outlive the resource), its check of the
// identifying attributes with `more`, and its pass-through importer; the caller adds the
// schema.
void policySettingOperations(sdk::schema::Resource& r, const PolicySettingType& type,
                             sdk::schema::CustomizeDiffFunc more = {});

// The data source's identifier: the configuration in decimal.
void setConfigID(sdk::schema::ResourceData* d, int64_t configID);

}  // namespace providers::appsec

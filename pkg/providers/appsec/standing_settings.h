// Settings that always exist on a security configuration or one of its policies: the advanced
// settings, slow post, the IP/geo firewall and the bypass network lists. A resource creates
// nothing: Create and Update write the modifiable version, Read reads the latest, Delete writes
// a neutral value or switches the protection off.
//
// The six advanced settings (logging, attack payload logging, pragma header, evasive path match,
// prefetch, request body) share one frame, each type being a constant row of names, words and
// log texts with the few steps that touch its own attributes and client calls.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "pkg/providers/appsec/protection_controls.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/templates.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/any.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::appsec {

// Which setting an operation addresses: a policy's when policyID is not empty, else the
// configuration version's own.
using SettingScope = PolicyKey;

// What a read of a setting gives: the attributes a resource stores after config_id and
// security_policy_id, the answer as JSON, and (when asked) its output text.
struct FetchedSetting {
  base::error err;  // the client's failure
  std::vector<std::pair<std::string, sdk::schema::Any>> values;
  std::string json;
  std::string text;
};

// A write's failure: reading an attribute (ends the function as it is) or the client's call
// (logged as the row says).
struct SettingWrite {
  base::error attribute;
  base::error call;
};

struct AdvancedSetting {
  // Function names (log fields and entry lines).
  std::string_view createName, readName, updateName, deleteName, importName, dataName;
  std::string_view importLine;  // the importer's debug line

  bool policy = true;         // has security_policy_id (prefetch has not)
  bool scopeFromID = true;    // Read, Update and Delete take the scope from the identifier
  bool joinedID = false;      // identifier always "%d:%s", else "%d" with no policy
  bool ownImporter = false;   // parses the import identifier and reads (else pass-through)
  bool joinedDataID = false;  // the data source's identifier is "%d:%s", else "%d"
  std::string_view word;      // for getModifiableConfigVersion

  // The calls as failures log them ("'getAdvancedSettingsLogging'"); empty: not logged.
  std::string_view createCall, readCall, updateCall, deleteCall, importCall, dataCall;

  // The type's own attributes.
  void (*schema)(std::map<std::string, sdk::schema::Schema>& into);
  // Reads the type's own attributes and writes them.
  SettingWrite (*write)(const Operation& op, const SettingScope& s, int64_t version,
                        sdk::schema::ResourceData* d);
  FetchedSetting (*fetch)(const Operation& op, const SettingScope& s, int64_t version, bool render);
  base::error (*reset)(const Operation& op, const SettingScope& s, int64_t version);
};

// The rows, one per type (each defined in its resource's source).
extern const AdvancedSetting advancedSettingsLogging;
extern const AdvancedSetting advancedSettingsAttackPayloadLogging;
extern const AdvancedSetting advancedSettingsPragmaHeader;
extern const AdvancedSetting advancedSettingsEvasivePathMatch;
extern const AdvancedSetting advancedSettingsPrefetch;
extern const AdvancedSetting advancedSettingsRequestBody;

std::shared_ptr<sdk::schema::Resource> advancedSettingResource(const AdvancedSetting& setting);
std::shared_ptr<sdk::schema::Resource> advancedSettingDataSource(const AdvancedSetting& setting);

// Stores a value that may be empty; an empty one is not stored where the resource holds no value
// (null) for the attribute: the platform does not tell an empty text or list from none, the plan
// does.
base::error storeUnlessNull(sdk::schema::ResourceData* d, std::string_view key,
                            const sdk::schema::Any& value, bool empty);

// An existing policy setting's configuration and policy, from its identifier
// ("configID:securityPolicyID"), with the version to work on: the modifiable one for `word`, or
// the latest when `word` is empty.
struct PolicyVersionKey : PolicyKey {
  int64_t version = 0;
};
base::Result<PolicyVersionKey> existingPolicyVersion(const base::Context& ctx,
                                                     sdk::schema::ResourceData* d,
                                                     const std::any& m, std::string_view word);

// The delete of a policy setting that leaves the setting and switches the policy's protection
// off: the protection switch `flag` of the request, false, written to the modifiable version.
template <class Request, class Response>
sdk::diag::Diagnostics switchProtectionOff(
    const base::Context& ctx, sdk::schema::ResourceData* d, const std::any& m,
    std::string_view function, std::string_view word, bool Request::*flag,
    base::Result<Response> (::appsec::APPSEC::*call)(const base::Context&, const Request&),
    std::string_view callText) {
  auto op = beginOperation(ctx, m, function, Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = existingPolicyVersion(ctx, d, m, word);
  if (err) return sdk::diag::FromErr(err);
  Request req;
  req.ConfigID = key.configID;
  req.Version = key.version;
  req.PolicyID = key.policyID;
  req.*flag = false;
  if (auto call_err = (op.API().*call)(ctx, req).err) return callFailed(op, callText, call_err);
  return {};
}

// A policy's data source: config_id and security_policy_id required, output_text and, when
// asked, json computed.
std::shared_ptr<sdk::schema::Resource> policyDataSource(bool withJSON);

// "configID:policyID", or a configuration identifier alone (the policy then empty).
base::Result<SettingScope> scopeFromIdentifier(std::string_view id);

// The answer as compact JSON and, when asked, its output text; with an attribute, the JSON is
// also that attribute's value.
// The answer's JSON as the attribute's value too.
void addAttributeValue(FetchedSetting& out, std::string_view attribute);

template <class Answer>
FetchedSetting fetchedAnswer(const base::Result<Answer>& got, std::string_view templateKey,
                             bool render, std::string_view attribute = {}) {
  FetchedSetting out;
  if (got.err) {
    out.err = got.err;
    return out;
  }
  auto [text, err] = base::json::Marshal(got.value);
  if (err) {
    out.err = err;
    return out;
  }
  out.json = std::move(text);
  if (render) out.text = RenderTemplates(templateKey, got.value);
  if (!attribute.empty()) addAttributeValue(out, attribute);
  return out;
}

// Plan-time check of the types with a policy: a changed configuration or policy is refused, and
// a setting moved between the configuration and a policy is replaced (its old level reset),
// since the identifier names the level.
base::error verifySettingScope(const base::Context& ctx, sdk::schema::ResourceDiff* d,
                               const std::any& meta);

// ---------------------------------------------------------------------------------------------
// The IP/geo firewall.

// The IP controls of block mode: the blocked and the allowed IP lists, each left out when empty;
// none at all when both are.
std::optional<::appsec::IPGeoIPControls> ipControlsFromBlockAndAllowLists(
    const std::vector<std::string>& blocked, const std::vector<std::string>& allowed);

// The firewall's lists as read, each empty where any level of it is absent.
struct FirewallLists {
  std::vector<std::string> geo, ip, exceptions;
};
FirewallLists firewallLists(const ::appsec::GetIPGeoResponse& got);

}  // namespace providers::appsec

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
#include "pkg/providers/appsec/config_versions.h"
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

base::Result<int> lookUpVersion(const base::Context& ctx, int configID, VersionLookup lookup,
                                const std::any& meta);

// One policy of one version of a configuration.
struct PolicyAt {
  int configID = 0;
  int version = 0;
  std::string policyID;
};

// "%d:%s" of a configuration and a policy.
std::string policyResourceID(int configID, const std::string& policyID);

// The identifier split into its two parts under the form given, the first converted, and the
// version looked up.
base::Result<PolicyAt> policyOfID(const base::Context& ctx, std::string_view id,
                                  std::string_view form, VersionLookup lookup,
                                  const std::any& meta);

// The `config_id` attribute.
base::Result<int> configIDOf(sdk::schema::ResourceData* d);

// A data source's `config_id`, the latest version of it, then `security_policy_id`.
base::Result<PolicyAt> policyOfDataSource(const base::Context& ctx, sdk::schema::ResourceData* d,
                                          const std::any& meta);

// The attributes every type of the family declares.
sdk::schema::Schema configIDSchema(
    std::string_view description = "Unique identifier of the security configuration");
sdk::schema::Schema policyIDSchema(
    std::string_view description = "Unique identifier of the security policy");
sdk::schema::Schema computedText(std::string_view description);
sdk::schema::Schema computedBool(std::string_view description);
// A text that takes one of the values (exact case), checked at plan time.
sdk::schema::Schema oneOfText(std::string_view description, std::vector<std::string> values,
                              bool required);

// The attributes that the platform works out anew when any of the inputs changes, planned as
// known only after the apply (the read after a write would otherwise contradict the plan).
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

// The data source's identifier: the configuration in decimal.
void setConfigID(sdk::schema::ResourceData* d, int configID);

}  // namespace providers::appsec

// Evasive path matching of a configuration or a policy: on or off; delete turns it off.
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

// Defines the evasive path match setting as a single required boolean, with functions to write,
// fetch and reset it. The constant table below ties them to their operation names and call labels,
// and the shared advanced-setting code turns that table into a resource. Each function addresses
// the setting by configuration, version and policy, all handed in by the caller.
void evasivePathMatchSchema(std::map<std::string, sdk::schema::Schema>& into) {
  into["enable_path_match"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether to enable the evasive path match setting",
  };
}

// The flag is sent as read, so false is an ordinary value that turns the setting off through an
// update. If the attribute cannot be read, the function returns before any request.
SettingWrite writeEvasivePathMatch(const Operation& op, const SettingScope& s, int64_t version,
                                   sdk::schema::ResourceData* d) {
  auto [enable, err] = tf::GetBoolValue("enable_path_match", d);
  if (err) return {.attribute = err};
  return {.call = op.API()
                      .UpdateAdvancedSettingsEvasivePathMatch(op.Ctx(), {.ConfigID = s.configID,
                                                                         .Version = version,
                                                                         .PolicyID = s.policyID,
                                                                         .EnablePathMatch = enable})
                      .err};
}

// The answer is kept in a variable because it is used twice, once for the common result and once
// for the flag.
FetchedSetting fetchEvasivePathMatch(const Operation& op, const SettingScope& s, int64_t version,
                                     bool render) {
  auto got = op.API().GetAdvancedSettingsEvasivePathMatch(
      op.Ctx(), {.ConfigID = s.configID, .Version = version, .PolicyID = s.policyID});
  FetchedSetting out = fetchedAnswer(got, "advancedSettingsEvasivePathMatchDS", render);
  // The setting is a boolean and not a JSON document, so no attribute name is given to
  // fetchedAnswer and the value is added by hand. The key must match the one in the schema.
  out.values.emplace_back("enable_path_match", got.value.EnablePathMatch);
  return out;
}

// Carries no flag, unlike a write with false: the remove call needs only the scope and version.
base::error resetEvasivePathMatch(const Operation& op, const SettingScope& s, int64_t version) {
  return op.API()
      .RemoveAdvancedSettingsEvasivePathMatch(
          op.Ctx(), {.ConfigID = s.configID, .Version = version, .PolicyID = s.policyID})
      .err;
}

}  // namespace

// The identifier and scope flags are not named and keep the defaults of AdvancedSetting. There is
// one write function, so create and update differ here only in their names and call labels.
constinit const AdvancedSetting advancedSettingsEvasivePathMatch{
    .createName = "resourceAdvancedSettingsEvasivePathMatchCreate",
    .readName = "resourceAdvancedSettingsEvasivePathMatchRead",
    .updateName = "resourceAdvancedSettingsEvasivePathMatchUpdate",
    .deleteName = "resourceAdvancedSettingsEvasivePathMatchDelete",
    .dataName = "dataSourceAdvancedSettingsEvasivePathMatchRead",
    .word = "evasivePathMatchSetting",
    .createCall = "'createAdvancedSettingsEvasivePathMatch'",
    .readCall = "'getAdvancedSettingsEvasivePathMatch'",
    .updateCall = "'updateAdvancedSettingsEvasivePathMatch'",
    .deleteCall = "'removeAdvancedSettingsEvasivePathMatch'",
    .dataCall = "'getAdvancedSettingsEvasivePathMatch'",
    .schema = evasivePathMatchSchema,
    .write = writeEvasivePathMatch,
    .fetch = fetchEvasivePathMatch,
    .reset = resetEvasivePathMatch,
};

std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsEvasivePathMatch() {
  return advancedSettingResource(advancedSettingsEvasivePathMatch);
}

}  // namespace providers::appsec

// Attack payload logging of a configuration or a policy, kept as the API's JSON document. Its
// scope is what the attributes say; the identifier always has the form "configID:policyID".
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

// Supplies what is particular to attack payload logging: the attribute, and the functions that
// write, fetch and reset it. They are bound into one constant table, from which the shared
// advanced-setting code builds the resource. On a write the document's text goes from the resource
// data to the API; a fetch brings the answer back under the same attribute name. The functions
// keep no state and take scope and version from their caller.
void attackPayloadLoggingSchema(std::map<std::string, sdk::schema::Schema>& into) {
  into["attack_payload_logging"] =
      jsonDocumentSchema("Whether to enable, disable, or update attack payload logging settings",
                         suppressEquivalentAttackPayloadLoggingSettingsDiffs);
}

// Failures are reported in two separate members: attribute when the document cannot be read from
// the resource data, in which case no request is made, and call for the API's own answer.
SettingWrite writeAttackPayloadLogging(const Operation& op, const SettingScope& s, int64_t version,
                                       sdk::schema::ResourceData* d) {
  auto [doc, err] = tf::GetStringValue("attack_payload_logging", d);
  if (err) return {.attribute = err};
  return {.call = op.API()
                      .UpdateAdvancedSettingsAttackPayloadLogging(
                          op.Ctx(), {.ConfigID = s.configID,
                                     .Version = version,
                                     .PolicyID = s.policyID,
                                     .JSONPayloadRaw = base::json::RawMessage(doc)})
                      .err};
}

// The last argument names the attribute that holds the document, so it must stay equal to the key
// used in the schema. Whether to render is the caller's choice and is passed straight through.
FetchedSetting fetchAttackPayloadLogging(const Operation& op, const SettingScope& s,
                                         int64_t version, bool render) {
  return fetchedAnswer(
      op.API().GetAdvancedSettingsAttackPayloadLogging(
          op.Ctx(), {.ConfigID = s.configID, .Version = version, .PolicyID = s.policyID}),
      "advancedSettingsAttackPayloadLoggingDS", render, "attack_payload_logging");
}

// Deleting the resource does not send Enabled = false. The request clears the override, keeps
// logging enabled and names ATTACK_PAYLOAD for both the request and the response body.
base::error resetAttackPayloadLogging(const Operation& op, const SettingScope& s, int64_t version) {
  return op.API()
      .RemoveAdvancedSettingsAttackPayloadLogging(op.Ctx(), {.ConfigID = s.configID,
                                                             .Version = version,
                                                             .PolicyID = s.policyID,
                                                             .Override = false,
                                                             .Enabled = true,
                                                             .RequestBody = {"ATTACK_PAYLOAD"},
                                                             .ResponseBody = {"ATTACK_PAYLOAD"}})
      .err;
}

}  // namespace

// Joined identifiers are switched on for the resource and the data source, and scopeFromID is off,
// so the scope is taken from the attributes. Members not named, such as createCall, updateCall and
// deleteCall, keep the defaults of AdvancedSetting. Designated initialisers must follow the
// declaration order of that type, so a new entry cannot go just anywhere.
constinit const AdvancedSetting advancedSettingsAttackPayloadLogging{
    .createName = "resourceAdvancedSettingsAttackPayloadLoggingCreate",
    .readName = "resourceAdvancedSettingsAttackPayloadLoggingRead",
    .updateName = "resourceAdvancedSettingsAttackPayloadLoggingUpdate",
    .deleteName = "resourceAdvancedSettingsAttackPayloadLoggingDelete",
    .importName = "resourceAdvancedSettingsAttackPayloadLoggingImport",
    .dataName = "dataSourceAdvancedSettingsAttackPayloadLoggingRead",
    .importLine = "Import AdvancedSettingsAttackPayloadLogging",
    .scopeFromID = false,
    .joinedID = true,
    .ownImporter = true,
    .joinedDataID = true,
    .word = "attackPayloadLoggingSetting",
    .readCall = "'getAdvancedSettingsAttackPayloadLogging'",
    .importCall = "'advancedSettingsAttackPayloadLogging'",
    .dataCall = "'getAdvancedSettingsAttackPayloadLogging'",
    .schema = attackPayloadLoggingSchema,
    .write = writeAttackPayloadLogging,
    .fetch = fetchAttackPayloadLogging,
    .reset = resetAttackPayloadLogging,
};

// The table has static storage, so anything the resource keeps of it stays valid for the life of
// the program.
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsAttackPayloadLogging() {
  return advancedSettingResource(advancedSettingsAttackPayloadLogging);
}

}  // namespace providers::appsec

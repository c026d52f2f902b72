// HTTP header logging of a configuration or a policy, kept as the API's JSON document.
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

// Describes HTTP header logging to the shared advanced-setting code, which builds the resource
// from the table at the end. The user's document passes through as text in both directions, under
// one attribute, with a suppress function attached so that equivalent documents do not show as a
// change. Reset is the exception: it sends fixed fields in place of a document.
void loggingSchema(std::map<std::string, sdk::schema::Schema>& into) {
  into["logging"] =
      jsonDocumentSchema("Whether to enable, disable, or update HTTP header logging settings",
                         suppressEquivalentLoggingSettingsDiffs);
}

// The text is wrapped as raw JSON and not parsed here, so its content is left for the API to
// judge. An attribute that cannot be read ends the write before the API is called.
SettingWrite writeLogging(const Operation& op, const SettingScope& s, int64_t version,
                          sdk::schema::ResourceData* d) {
  auto [doc, err] = tf::GetStringValue("logging", d);
  if (err) return {.attribute = err};
  return {.call = op.API()
                      .UpdateAdvancedSettingsLogging(
                          op.Ctx(), {.ConfigID = s.configID,
                                     .Version = version,
                                     .PolicyID = s.policyID,
                                     .JsonPayloadRaw = base::json::RawMessage(doc)})
                      .err};
}

// The name "logging" ties the fetched document to the schema's attribute; renaming one without the
// other would separate them.
FetchedSetting fetchLogging(const Operation& op, const SettingScope& s, int64_t version,
                            bool render) {
  return fetchedAnswer(
      op.API().GetAdvancedSettingsLogging(
          op.Ctx(), {.ConfigID = s.configID, .Version = version, .PolicyID = s.policyID}),
      "advancedSettingsLoggingDS", render, "logging");
}

// Delete sends both Override and AllowSampling as false, whatever the user's document contained.
base::error resetLogging(const Operation& op, const SettingScope& s, int64_t version) {
  return op.API()
      .RemoveAdvancedSettingsLogging(op.Ctx(), {.ConfigID = s.configID,
                                                .Version = version,
                                                .PolicyID = s.policyID,
                                                .Override = false,
                                                .AllowSampling = false})
      .err;
}

}  // namespace

// Create and update both run writeLogging, yet each has its own call label. The scope and
// identifier flags are left at the defaults of AdvancedSetting.
constinit const AdvancedSetting advancedSettingsLogging{
    .createName = "resourceAdvancedSettingsLoggingCreate",
    .readName = "resourceAdvancedSettingsLoggingRead",
    .updateName = "resourceAdvancedSettingsLoggingUpdate",
    .deleteName = "resourceAdvancedSettingsLoggingDelete",
    .dataName = "dataSourceAdvancedSettingsLoggingRead",
    .word = "loggingSetting",
    .createCall = "'UpdateAdvancedSettingsLogging'",
    .readCall = "'getAdvancedSettingsLogging'",
    .updateCall = "'updateAdvancedSettingsLogging'",
    .deleteCall = "'removeAdvancedSettingsLogging'",
    .dataCall = "'getAdvancedSettingsLogging'",
    .schema = loggingSchema,
    .write = writeLogging,
    .fetch = fetchLogging,
    .reset = resetLogging,
};

std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsLogging() {
  return advancedSettingResource(advancedSettingsLogging);
}

}  // namespace providers::appsec

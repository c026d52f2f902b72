// The request body inspection limit of a configuration or a policy, sent as written; delete
// writes "default". Its scope is what the attributes say; the identifier always has the form
// "configID:policyID".
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

// The limit is a string because the word "default" is allowed beside 8, 16 and 32. The key has to
// match the one used in writeRequestBody and fetchRequestBody.
void requestBodySchema(std::map<std::string, sdk::schema::Schema>& into) {
  into["request_body_inspection_limit"] = sdk::schema::Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "Request body inspection size limit in KB allowed values are 'default', 8, 16, 32",
  };
}

// Takes the limit by value so that the caller can move its string in and the request can take it
// over without another copy.
base::error writeLimit(const Operation& op, const SettingScope& s, int64_t version,
                       std::string limit) {
  return op.API()
      .UpdateAdvancedSettingsRequestBody(op.Ctx(),
                                         {.ConfigID = s.configID,
                                          .Version = version,
                                          .PolicyID = s.policyID,
                                          .RequestBodyInspectionLimitInKB = std::move(limit)})
      .err;
}

SettingWrite writeRequestBody(const Operation& op, const SettingScope& s, int64_t version,
                              sdk::schema::ResourceData* d) {
  auto [limit, err] = tf::GetStringValue("request_body_inspection_limit", d);
  if (err) return {.attribute = err};
  return {.call = writeLimit(op, s, version, std::move(limit))};
}

FetchedSetting fetchRequestBody(const Operation& op, const SettingScope& s, int64_t version,
                                bool render) {
  auto got = op.API().GetAdvancedSettingsRequestBody(
      op.Ctx(), {.ConfigID = s.configID, .Version = version, .PolicyID = s.policyID});
  FetchedSetting out = fetchedAnswer(got, "advancedSettingsRequestBodyDS", render);
  // Appends to the values that fetchedAnswer returned instead of replacing them. String() turns
  // the answer's limit into text, so state and configuration are compared as strings, "16" with
  // "16".
  out.values.emplace_back("request_body_inspection_limit",
                          got.value.RequestBodyInspectionLimitInKB.String());
  return out;
}

// Goes through the Remove call rather than writeLimit, and names the limit explicitly, so the
// value configured last plays no part in a delete.
base::error resetRequestBody(const Operation& op, const SettingScope& s, int64_t version) {
  return op.API()
      .RemoveAdvancedSettingsRequestBody(op.Ctx(), {.ConfigID = s.configID,
                                                    .Version = version,
                                                    .PolicyID = s.policyID,
                                                    .RequestBodyInspectionLimitInKB = "default"})
      .err;
}

}  // namespace

// Members not named here keep the defaults of AdvancedSetting, so changing a default there changes
// this resource too. Designated initializers must follow the declaration order of the struct,
// which fixes where a new member can go.
constinit const AdvancedSetting advancedSettingsRequestBody{
    .createName = "resourceAdvancedSettingsRequestBodyCreate",
    .readName = "resourceAdvancedSettingsRequestBodyRead",
    .updateName = "resourceAdvancedSettingsRequestBodyUpdate",
    .deleteName = "resourceAdvancedSettingsRequestBodyDelete",
    .importName = "resourceAdvancedSettingsRequestBodyImport",
    .dataName = "dataSourceAdvancedSettingsRequestBodyRead",
    .importLine = "Import AdvancedSettingsRequestBody",
    .scopeFromID = false,
    .joinedID = true,
    .ownImporter = true,
    .joinedDataID = true,
    .word = "requestBodySetting",
    .readCall = "'getAdvancedSettingsRequestBody'",
    .importCall = "'getAdvancedSettingsRequestBody'",
    .dataCall = "'getAdvancedSettingsRequestBody'",
    .schema = requestBodySchema,
    .write = writeRequestBody,
    .fetch = fetchRequestBody,
    .reset = resetRequestBody,
};

// The record has static storage, so it outlives the resource built from it.
std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsRequestBody() {
  return advancedSettingResource(advancedSettingsRequestBody);
}

}  // namespace providers::appsec

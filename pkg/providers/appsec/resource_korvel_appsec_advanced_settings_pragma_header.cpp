// The pragma header exclusions of a configuration or a policy, kept as the API's JSON document.
// Its delete writes an empty document.
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

void pragmaHeaderSchema(std::map<std::string, sdk::schema::Schema>& into) {
  into["pragma_header"] = jsonDocumentSchema(
      "JSON-formatted information describing the conditions to exclude from the default remove "
      "action",
      suppressEquivalentPragmaHeaderDiffs);
}

// Takes the document by value so that it can be moved into the request. It returns the bare error
// and leaves each caller to report it in the form its own signature needs.
base::error writePragma(const Operation& op, const SettingScope& s, int64_t version,
                        std::string doc) {
  return op.API()
      .UpdateAdvancedSettingsPragma(op.Ctx(),
                                    {.ConfigID = s.configID,
                                     .Version = version,
                                     .PolicyID = s.policyID,
                                     .JsonPayloadRaw = base::json::RawMessage(std::move(doc))})
      .err;
}

// A failed attribute read returns first, so an unread document is never sent in place of the
// user's.
SettingWrite writePragmaHeader(const Operation& op, const SettingScope& s, int64_t version,
                               sdk::schema::ResourceData* d) {
  auto [doc, err] = tf::GetStringValue("pragma_header", d);
  if (err) return {.attribute = err};
  return {.call = writePragma(op, s, version, std::move(doc))};
}

FetchedSetting fetchPragmaHeader(const Operation& op, const SettingScope& s, int64_t version,
                                 bool render) {
  return fetchedAnswer(
      op.API().GetAdvancedSettingsPragma(
          op.Ctx(), {.ConfigID = s.configID, .Version = version, .PolicyID = s.policyID}),
      "advancedSettingsPragmaHeaderDS", render, "pragma_header");
}

// Sends "{}", a valid JSON object with no members, and not an empty string, which would not be
// JSON. No remove call is involved.
base::error resetPragmaHeader(const Operation& op, const SettingScope& s, int64_t version) {
  return writePragma(op, s, version, "{}");
}

}  // namespace

// The delete label equals the update label because the reset goes through the update call. A reset
// changed to use another call would need a new label here.
constinit const AdvancedSetting advancedSettingsPragmaHeader{
    .createName = "resourceAdvancedSettingsPragmaHeaderCreate",
    .readName = "resourceAdvancedSettingsPragmaHeaderRead",
    .updateName = "resourceAdvancedSettingsPragmaHeaderUpdate",
    .deleteName = "resourceAdvancedSettingsPragmaHeaderDelete",
    .dataName = "dataSourceAdvancedSettingsPragmaHeaderRead",
    .word = "pragmaSetting",
    .createCall = "'createAdvancedSettingsPragma'",
    .readCall = "'getAdvancedSettingsPragmaRead'",
    .updateCall = "'updateAdvancedSettingsPragma'",
    .deleteCall = "'updateAdvancedSettingsPragma'",
    .dataCall = "'getAdvancedSettingsPragmaHeader'",
    .schema = pragmaHeaderSchema,
    .write = writePragmaHeader,
    .fetch = fetchPragmaHeader,
    .reset = resetPragmaHeader,
};

std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsPragmaHeader() {
  return advancedSettingResource(advancedSettingsPragmaHeader);
}

}  // namespace providers::appsec

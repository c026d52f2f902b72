// Prefetch of a configuration version (no policy has its own): delete turns every switch off
// and lists no extension.
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/standing_settings.h"

namespace providers::appsec {
namespace {

using sdk::schema::Schema;

// Fills the attribute map on behalf of the .schema slot in the record below. The four keys have to
// match the names that writePrefetch reads and fetchPrefetch returns, so renaming one means
// changing all three functions.
void prefetchSchema(std::map<std::string, Schema>& into) {
  into["enable_app_layer"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether to enable or disable prefetch requests",
  };
  into["all_extensions"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether to enable prefetch requests for all file extensions",
  };
  // A set, so order and repeats carry no meaning: "gif", "css", "gif" equals "css", "gif" and
  // shows no difference in a plan.
  into["extensions"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Required = true,
      .Description = "List of file extensions",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  into["enable_rate_controls"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description = "Whether to enable prefetch requests for rate controls",
  };
}

// The API is called once the attributes have been read without error, so a bad attribute cannot
// lead to a half-filled write. The result keeps the two failures apart: .attribute for the
// configuration, .call for the API's answer.
SettingWrite writePrefetch(const Operation& op, const SettingScope& s, int64_t version,
                           sdk::schema::ResourceData* d) {
  bool app_layer = false, all_extensions = false, rate_controls = false;
  sdk::schema::Set extensions;
  // An empty set of extensions is a valid setting: none listed.
  if (auto err = korvel::GetValues(d, {{"enable_app_layer", app_layer},
                                       {"all_extensions", all_extensions},
                                       korvel::Optional("extensions", extensions),
                                       {"enable_rate_controls", rate_controls}})) {
    return {.attribute = err};
  }
  // Each write sends the complete setting, not just the attributes that changed.
  return {.call = op.API()
                      .UpdateAdvancedSettingsPrefetch(
                          op.Ctx(), {.ConfigID = s.configID,
                                     .Version = version,
                                     .AllExtensions = all_extensions,
                                     .EnableAppLayer = app_layer,
                                     .EnableRateControls = rate_controls,
                                     .Extensions = tf::SetToStringSlice(extensions)})
                      .err};
}

FetchedSetting fetchPrefetch(const Operation& op, const SettingScope& s, int64_t version,
                             bool render) {
  auto got =
      op.API().GetAdvancedSettingsPrefetch(op.Ctx(), {.ConfigID = s.configID, .Version = version});
  // There is no branch on the outcome of the call: the whole answer goes to fetchedAnswer, and the
  // values below are taken from got.value either way.
  FetchedSetting out = fetchedAnswer(got, "advancedSettingsPrefetchDS", render);
  const auto& p = got.value;
  // HashString is the hash for string elements. Repeats in the answer collapse, so css, js, css
  // becomes a set of two.
  sdk::schema::Set extensions(sdk::schema::HashString);
  for (const auto& e : p.Extensions) extensions.Add(e);
  // Assignment replaces the whole list, so these four pairs are all the values the caller
  // receives.
  out.values = {{"enable_app_layer", p.EnableAppLayer},
                {"all_extensions", p.AllExtensions},
                {"extensions", extensions},
                {"enable_rate_controls", p.EnableRateControls}};
  return out;
}

// Members left out of a designated initializer take their defaults, which is how the switches and
// the list are cleared without being named. A request member whose default is not "off" would have
// to be set here.
base::error resetPrefetch(const Operation& op, const SettingScope& s, int64_t version) {
  return op.API()
      .UpdateAdvancedSettingsPrefetch(op.Ctx(), {.ConfigID = s.configID, .Version = version})
      .err;
}

}  // namespace

// constinit demands constant initialization, so the record is ready before any dynamic initializer
// runs. Its members must therefore stay constants, such as literals and function addresses.
constinit const AdvancedSetting advancedSettingsPrefetch{
    .createName = "resourceAdvancedSettingsPrefetchCreate",
    .readName = "resourceAdvancedSettingsPrefetchRead",
    .updateName = "resourceAdvancedSettingsPrefetchUpdate",
    .deleteName = "resourceAdvancedSettingsPrefetchDelete",
    .dataName = "dataSourceAdvancedSettingsPrefetchRead",
    .policy = false,
    .word = "prefetchSetting",
    .createCall = "'createAdvancedSettingsPrefetch'",
    .readCall = "'getAdvancedSettingsPrefetch'",
    .updateCall = "'updateAdvancedSettingsPrefetch'",
    .deleteCall = "'removeAdvancedSettingsPrefetch'",
    .dataCall = "'getAdvancedSettingsPrefetch'",
    .schema = prefetchSchema,
    .write = writePrefetch,
    .fetch = fetchPrefetch,
    .reset = resetPrefetch,
};

std::shared_ptr<sdk::schema::Resource> resourceAdvancedSettingsPrefetch() {
  return advancedSettingResource(advancedSettingsPrefetch);
}

}  // namespace providers::appsec

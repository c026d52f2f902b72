// A custom deny action of a configuration version, held as its JSON document; its id is the
// platform's text.
#include <cstdio>

#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

base::Result<std::string> createCustomDeny(const Operation& op, const DocumentKey& k,
                                           std::string text) {
  auto [created, err] = op.API().CreateCustomDeny(
      op.Ctx(), {.ConfigID = k.configID,
                 .Version = k.version,
                 .JsonPayloadRaw = base::json::RawMessage(std::move(text))});
  if (err) return {{}, err};
  // The process's standard log, not the operation's.
  for (const auto& p : created.Parameters) {
    std::fprintf(stderr, "%s = %s\n", p.Name.c_str(), p.Value.c_str());
  }
  return {created.ID.String(), nullptr};
}

base::Result<std::string> getCustomDeny(const Operation& op, const DocumentKey& k) {
  auto [deny, err] = op.API().GetCustomDeny(
      op.Ctx(), {.ConfigID = k.configID, .Version = k.version, .ID = k.objectID});
  if (err) return {{}, err};
  return encoded(deny);
}

base::error updateCustomDeny(const Operation& op, const DocumentKey& k, std::string text) {
  return op.API()
      .UpdateCustomDeny(op.Ctx(), {.ConfigID = k.configID,
                                   .Version = k.version,
                                   .ID = k.objectID,
                                   .JsonPayloadRaw = base::json::RawMessage(std::move(text))})
      .err;
}

base::error removeCustomDeny(const Operation& op, const DocumentKey& k) {
  return op.API()
      .RemoveCustomDeny(op.Ctx(), {.ConfigID = k.configID, .Version = k.version, .ID = k.objectID})
      .err;
}

constexpr DocumentMember kCustomDeny{
    .attribute = "custom_deny",
    .attributeDescription =
        "JSON-formatted information about the properties and property values for the custom "
        "deny",
    .idAttribute = "custom_deny_id",
    .idDescription = "custom_deny_id",
    .textID = true,
    .form = "configID:customDenyID",
    .word = "customDeny",
    .suppress = suppressCustomDenyJSONDiffs,
    .failureLevel = base::log::Level::Error,
    .names = {"resourceCustomDenyCreate", "resourceCustomDenyRead", "resourceCustomDenyUpdate",
              "resourceCustomDenyDelete"},
    .calls = {"'createCustomDeny'", "'getCustomDeny'", "'updateCustomDeny'", "'removeCustomDeny'"},
    .ops = {createCustomDeny, getCustomDeny, updateCustomDeny, removeCustomDeny},
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceCustomDeny() {
  return documentResource(kCustomDeny);
}

}  // namespace providers::appsec

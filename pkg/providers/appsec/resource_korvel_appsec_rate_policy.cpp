// A rate policy of a configuration version, held as its JSON document.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Supplies the platform calls for a rate policy and describes them in a constant from which
// documentResource builds the resource. Each function gets a DocumentKey with the configuration,
// the version and, except on create, the policy's number. JSON text goes to the platform as it is
// and comes back from the read encoded again. Errors are returned as they are, with no diagnostics
// made here.
base::Result<std::string> createRatePolicy(const Operation& op, const DocumentKey& k,
                                           std::string text) {
  auto [created, err] = op.API().CreateRatePolicy(
      op.Ctx(), {.ConfigID = k.configID,
                 .ConfigVersion = k.version,
                 .JsonPayloadRaw = base::json::RawMessage(std::move(text))});
  if (err) return {{}, err};
  // The platform's number is returned as text, as the result type asks: 42 becomes "42". Later
  // calls need it back as k.number.
  return {base::Sprintf("%d", created.ID), nullptr};
}

base::Result<std::string> getRatePolicy(const Operation& op, const DocumentKey& k) {
  auto [policy, err] = op.API().GetRatePolicy(
      op.Ctx(), {.ConfigID = k.configID, .ConfigVersion = k.version, .RatePolicyID = k.number});
  if (err) return {{}, err};
  // Encodes the typed answer, so its layout can differ from the user's text; the suppressor in
  // kRatePolicy compares the two.
  return encoded(policy);
}

base::error updateRatePolicy(const Operation& op, const DocumentKey& k, std::string text) {
  return op.API()
      .UpdateRatePolicy(op.Ctx(), {.RatePolicyID = k.number,
                                   .ConfigID = k.configID,
                                   .ConfigVersion = k.version,
                                   .JsonPayloadRaw = base::json::RawMessage(std::move(text))})
      .err;
}

base::error removeRatePolicy(const Operation& op, const DocumentKey& k) {
  return op.API()
      .RemoveRatePolicy(
          op.Ctx(), {.ConfigID = k.configID, .ConfigVersion = k.version, .RatePolicyID = k.number})
      .err;
}

// The entries of names, calls and ops go by position, in the order create, read, update, remove,
// so all three lists must be kept in step.
constexpr DocumentMember kRatePolicy{
    .attribute = "rate_policy",
    .attributeDescription = "JSON-formatted definition of the rate policy",
    .idAttribute = "rate_policy_id",
    .idDescription = "Unique identifier of the rate policy",
    .textID = false,
    .form = "configID:ratePolicyID",
    .word = "ratePolicy",
    .suppress = suppressEquivalentRatePolicyDiffs,
    .failureLevel = base::log::Level::Warn,
    .names = {"resourceRatePolicyCreate", "resourceRatePolicyRead", "resourceRatePolicy`Update",
              "resourceRatePolicyDelete"},
    .calls = {"'createRatePolicy'", "'getRatePolicy'", "'updateRatePolicy'", "'removeRatePolicy'"},
    .ops = {createRatePolicy, getRatePolicy, updateRatePolicy, removeRatePolicy},
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceRatePolicy() {
  return documentResource(kRatePolicy);
}

}  // namespace providers::appsec

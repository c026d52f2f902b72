// What a security policy does with requests that trigger a rate policy, for IPv4 and IPv6
// clients.
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Reads and writes the pair of actions that one security policy applies for one rate policy. The
// actions travel as a plain vector whose positions carry the meaning: 0 is IPv4 and 1 is IPv6. The
// write, the read and the descriptor must keep to that order, and the write needs at least two
// elements, since it indexes them without checking the size.
base::error writeRatePolicyAction(const Operation& op, int64_t version, const PolicyKey& k,
                                  const std::vector<std::string>& actions) {
  return op.API()
      .UpdateRatePolicyAction(op.Ctx(), {.ConfigID = k.configID,
                                         .Version = version,
                                         .PolicyID = k.policyID,
                                         .RatePolicyID = k.objectID,
                                         .Ipv4Action = actions[0],
                                         .Ipv6Action = actions[1]})
      .err;
}

// The policy's whole list; the first entry of the rate policy counts.
base::Result<std::optional<std::vector<std::string>>> readRatePolicyAction(const Operation& op,
                                                                           int64_t version,
                                                                           const PolicyKey& k) {
  auto [resp, err] = op.API().GetRatePolicyActions(
      op.Ctx(), {.ConfigID = k.configID, .Version = version, .PolicyID = k.policyID});
  if (err) return {std::nullopt, err};
  // The request has no field for the rate policy, so the match is made here. With objectID 7 and
  // entries 5, 7 and 7, the second entry's two actions are returned and the third is never looked
  // at.
  for (const auto& a : resp.RatePolicyActions) {
    if (a.ID == k.objectID) {
      return {std::vector<std::string>{a.Ipv4Action, a.Ipv6Action}, nullptr};
    }
  }
  // No value together with no error means the policy has no entry for this rate policy, which the
  // caller can tell apart from a failed call.
  return {std::nullopt, nullptr};
}

// The order of the attributes fixes the vector's positions, and actionCount must match the two
// elements the write reads.
constexpr PolicyActionMember kRatePolicyAction{
    .objectAttribute = "rate_policy_id",
    .objectDescription = "Unique identifier of the rate policy",
    .form = "configID:securityPolicyID:ratePolicyID",
    .word = "ratePolicyAction",
    .actions = {{{"ipv4_action", "Action to be taken for requests coming from an IPv4 address",
                  validateWithSnarvActions},
                 {"ipv6_action", "Action to be taken for requests coming from an IPv6 address",
                  validateWithSnarvActions}}},
    .actionCount = 2,
    .missingActionIsEmpty = false,
    .names = {"resourceRatePolicyActionCreate", "resourceRatePolicyActionRead",
              "resourceRatePolicyActionUpdate", "resourceRatePolicyActionDelete"},
    .calls = {"'updateRatePolicyAction'", "'getRatePolicyActions'", "'updateRatePolicyAction'",
              "'removeRatePolicyAction'"},
    .ops = {writeRatePolicyAction, readRatePolicyAction},
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceRatePolicyAction() {
  return policyActionResource(kRatePolicyAction);
}

}  // namespace providers::appsec

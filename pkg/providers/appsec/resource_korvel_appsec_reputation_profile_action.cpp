// What a security policy does with requests that trigger a reputation profile.
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Fills one constant table with a write function, a read function and the texts around them, and
// hands it to the shared policyActionResource builder. Both functions address the profile by
// configuration, version and policy, with the key's objectID as the profile ID. The write sends
// actions[0] alone, so the caller must pass at least one action. The read wraps its single answer
// in the same vector form.
base::error writeReputationProfileAction(const Operation& op, int64_t version, const PolicyKey& k,
                                         const std::vector<std::string>& actions) {
  return op.API()
      .UpdateReputationProfileAction(op.Ctx(), {.ConfigID = k.configID,
                                                .Version = version,
                                                .PolicyID = k.policyID,
                                                .ReputationProfileID = k.objectID,
                                                .Action = actions[0]})
      .err;
}

base::Result<std::optional<std::vector<std::string>>> readReputationProfileAction(
    const Operation& op, int64_t version, const PolicyKey& k) {
  auto [resp, err] =
      op.API().GetReputationProfileAction(op.Ctx(), {.ConfigID = k.configID,
                                                     .Version = version,
                                                     .PolicyID = k.policyID,
                                                     .ReputationProfileID = k.objectID});
  // A failed call gives nullopt together with the error. A good answer becomes a vector of one, so
  // an Action of "alert" comes back as {"alert"}.
  if (err) return {std::nullopt, err};
  return {std::vector<std::string>{resp.Action}, nullptr};
}

// The entries of .names and .calls stand in the order create, read, update, delete, and .ops takes
// the write before the read. Keep these orders when editing, since nothing else ties a text to its
// operation.
constexpr PolicyActionMember kReputationProfileAction{
    .objectAttribute = "reputation_profile_id",
    .objectDescription = "Unique identifier of the reputation profile",
    .form = "configID:securityPolicyID:reputationProfileID",
    .word = "reputationProfileAction",
    .actions = {{{"action", "Action to be taken when the reputation profile is triggered",
                  ValidateActions}}},
    .actionCount = 1,
    .missingActionIsEmpty = true,
    .names = {"resourceReputationProfileActionCreate", "resourceReputationProfileActionRead",
              "resourceReputationProfileActionUpdate", "resourceReputationProfileActionDelete"},
    .calls = {"'createReputationProfileAction'", "'getReputationProfileAction'",
              "'updateReputationProfileAction'", "'removeReputationProfileAction'"},
    .ops = {writeReputationProfileAction, readReputationProfileAction},
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceReputationProfileAction() {
  // The table has static storage, so a resource that keeps referring to it stays valid after this
  // function returns.
  return policyActionResource(kReputationProfileAction);
}

}  // namespace providers::appsec

// A reputation profile of a configuration version, held as its JSON document.
#include "base/fmt/fmt.h"
#include "pkg/providers/appsec/diff_suppress_funcs.h"
#include "pkg/providers/appsec/protection_controls.h"

namespace providers::appsec {
namespace {

// Supplies the platform calls for a reputation profile and describes them in a constant from which
// documentResource builds the resource. The configuration and version in the DocumentKey choose
// where a call acts, and its number picks the profile for all but the create. The document is sent
// as raw JSON and read back as a new encoding of the typed answer. Errors go back to the caller
// unchanged.
base::Result<std::string> createReputationProfile(const Operation& op, const DocumentKey& k,
                                                  std::string text) {
  auto [created, err] = op.API().CreateReputationProfile(
      op.Ctx(), {.ConfigID = k.configID,
                 .ConfigVersion = k.version,
                 .JsonPayloadRaw = base::json::RawMessage(std::move(text))});
  if (err) return {{}, err};
  // Returned as text, so that a new profile 15 gives "15"; the other three calls take the number
  // from k.number.
  return {base::Sprintf("%d", created.ID), nullptr};
}

base::Result<std::string> getReputationProfile(const Operation& op, const DocumentKey& k) {
  auto [profile, err] = op.API().GetReputationProfile(
      op.Ctx(),
      {.ConfigID = k.configID, .ConfigVersion = k.version, .ReputationProfileId = k.number});
  if (err) return {{}, err};
  // The encoding can differ from the user's text in layout, which is why kReputationProfile names
  // a suppressor.
  return encoded(profile);
}

// Replaces the profile's document with the whole new text; the number stays the same, so nothing
// but an error is returned.
base::error updateReputationProfile(const Operation& op, const DocumentKey& k, std::string text) {
  return op.API()
      .UpdateReputationProfile(op.Ctx(),
                               {.ConfigID = k.configID,
                                .ConfigVersion = k.version,
                                .ReputationProfileId = k.number,
                                .JsonPayloadRaw = base::json::RawMessage(std::move(text))})
      .err;
}

base::error removeReputationProfile(const Operation& op, const DocumentKey& k) {
  return op.API()
      .RemoveReputationProfile(
          op.Ctx(),
          {.ConfigID = k.configID, .ConfigVersion = k.version, .ReputationProfileId = k.number})
      .err;
}

// The lists of names, calls and ops run in the same order, create, read, update, remove; swapping
// entries in one of them would pair an operation with the wrong name or function.
constexpr DocumentMember kReputationProfile{
    .attribute = "reputation_profile",
    .attributeDescription = "JSON-formatted definition of the reputation profile",
    .idAttribute = "reputation_profile_id",
    .idDescription = "Unique identifier of the reputation profile",
    .textID = false,
    .form = "configID:reputationProfileID",
    .word = "reputationProfile",
    .suppress = suppressEquivalentReputationProfileDiffs,
    .failureLevel = base::log::Level::Error,
    .names = {"resourceReputationProfileCreate", "resourceReputationProfileRead",
              "resourceReputationProfileUpdate", "resourceReputationProfileDelete"},
    .calls = {"'CreateReputationProfile'", "'getReputationProfile'", "'updateReputationProfile'",
              "'removeReputationProfile'"},
    .ops = {createReputationProfile, getReputationProfile, updateReputationProfile,
            removeReputationProfile},
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceReputationProfile() {
  return documentResource(kReputationProfile);
}

}  // namespace providers::appsec

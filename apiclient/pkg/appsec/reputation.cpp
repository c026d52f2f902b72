#include "apiclient/pkg/appsec/reputation.h"

#include "apiclient/pkg/appsec/required.h"

namespace appsec {

using detail::requireFields;

base::error atomicConditionsName::UnmarshalJSON(std::string_view data) {
  base::json::Value v;
  if (auto err = base::json::Unmarshal(data, v)) return err;
  if (v.IsArray()) {
    std::vector<std::string> names;
    names.reserve(v.size());
    // Elements that are not texts are skipped, as values of other kinds are at the top.
    for (const auto& e : v.AsArray()) {
      if (e.IsString()) names.push_back(e.AsString());
    }
    assign(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
  } else if (v.IsString()) {
    push_back(v.AsString());
  }
  return nullptr;
}

base::error GetReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion,
                       "ReputationProfileId", ReputationProfileId);
}

base::error GetReputationProfilesRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

base::error RemoveReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion,
                       "ReputationProfileId", ReputationProfileId);
}

base::error CreateReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion);
}

base::error UpdateReputationProfileRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "ConfigVersion", ConfigVersion,
                       "ReputationProfileId", ReputationProfileId);
}

base::error GetReputationProfileActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error GetReputationProfileActionsRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error UpdateReputationProfileActionRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID,
                       "ReputationProfileID", ReputationProfileID);
}

base::error GetReputationAnalysisRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

base::error UpdateReputationAnalysisRequest::Validate() const {
  return requireFields("ConfigID", ConfigID, "Version", Version, "PolicyID", PolicyID);
}

}  // namespace appsec

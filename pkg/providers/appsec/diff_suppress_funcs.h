// The difference suppressors of the attributes that hold an API document as JSON text: each
// decides whether the stored text and the configured one mean the same. None fails a plan: a
// text that does not decode counts as different.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/schema/resource_data.h"

namespace providers::appsec {

// The framework's suppressor signature: attribute key, old text, new text, resource data.
bool suppressEquivalentJSONDiffsGeneric(const std::string& k, const std::string& old_value,
                                        const std::string& new_value, sdk::schema::ResourceData* d);
bool suppressEquivalentReputationProfileDiffs(const std::string& k, const std::string& old_value,
                                              const std::string& new_value,
                                              sdk::schema::ResourceData* d);
bool suppressEquivalentLoggingSettingsDiffs(const std::string& k, const std::string& old_value,
                                            const std::string& new_value,
                                            sdk::schema::ResourceData* d);
bool suppressEquivalentAttackPayloadLoggingSettingsDiffs(const std::string& k,
                                                         const std::string& old_value,
                                                         const std::string& new_value,
                                                         sdk::schema::ResourceData* d);
bool suppressCustomDenyJSONDiffs(const std::string& k, const std::string& old_value,
                                 const std::string& new_value, sdk::schema::ResourceData* d);
bool suppressEquivalentMatchTargetDiffs(const std::string& k, const std::string& old_value,
                                        const std::string& new_value, sdk::schema::ResourceData* d);
bool suppressEquivalentJSONDiffsConditionException(const std::string& k,
                                                   const std::string& old_value,
                                                   const std::string& new_value,
                                                   sdk::schema::ResourceData* d);
bool suppressEquivalentMalwarePolicyJSONDiffs(const std::string& k, const std::string& old_value,
                                              const std::string& new_value,
                                              sdk::schema::ResourceData* d);

// Two lists of texts hold the same texts as often, ignoring letter case (old list first).
bool suppressAtomicConditionSliceDiffs(const std::vector<std::string>& old_list,
                                       const std::vector<std::string>& new_list);

}  // namespace providers::appsec

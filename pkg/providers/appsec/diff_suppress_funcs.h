// The difference suppressors of the attributes that hold an API document as JSON text: each
// decides whether the stored text and the configured one mean the same. The configured text is
// compared in the form the read stores after an apply that sends it: both texts are decoded with
// the record that read stores (so keys it leaves out when empty, keys it always writes, members
// it does not know and lists it cannot tell from none count as that record holds them), and the
// comparison's own rules (list orders, letter case, identifiers left out) apply on top. A text
// that record refuses keeps the comparison of the text as written. None fails a plan: a text
// that does not decode counts as different.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/schema/resource_data.h"

namespace providers::appsec {

// The framework's suppressor signature: attribute key, old text, new text, resource data.

// Generic JSON values in the form each read stores (members in any order, numbers by value, lists
// in their order); a text the read's record refuses is compared as written.
bool suppressEquivalentRatePolicyDiffs(const std::string& k, const std::string& old_value,
                                       const std::string& new_value, sdk::schema::ResourceData* d);
bool suppressEquivalentCustomRuleDiffs(const std::string& k, const std::string& old_value,
                                       const std::string& new_value, sdk::schema::ResourceData* d);
bool suppressEquivalentMalwarePolicyActionsDiffs(const std::string& k, const std::string& old_value,
                                                 const std::string& new_value,
                                                 sdk::schema::ResourceData* d);
bool suppressEquivalentPragmaHeaderDiffs(const std::string& k, const std::string& old_value,
                                         const std::string& new_value,
                                         sdk::schema::ResourceData* d);
bool suppressEquivalentAttackGroupConditionExceptionDiffs(const std::string& k,
                                                          const std::string& old_value,
                                                          const std::string& new_value,
                                                          sdk::schema::ResourceData* d);

// The targets of the type in the order their sequence numbers give (old: the platform's, equal
// numbers in the order listed). Each run of equal numbers in the new text must be old's next
// targets, in any order, and must not split a run of equal numbers in old; otherwise neither
// side's numbers count. A text the record refuses is compared as written.
bool suppressEquivalentMatchTargetSequenceDiffs(const std::string& k, const std::string& old_value,
                                                const std::string& new_value,
                                                sdk::schema::ResourceData* d);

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

// What the security-policy types share: their "configID:policyID" identifier, the prefix a
// policy identifier carries, and the rename of a policy.
#pragma once

#include <string>
#include <string_view>

#include "base/errors/errors.h"
#include "pkg/providers/appsec/provider.h"
#include "sdk/diag/diag.h"
#include "sdk/schema/resource_data.h"

namespace providers::appsec {

struct PolicyID {
  int64_t configID = 0;
  std::string policyID;
};

// The identifier split into exactly two parts, the first decimal.
base::Result<PolicyID> splitPolicyID(std::string_view id);

// The part of a policy identifier before its first "_"; the whole identifier without one.
std::string policyPrefix(std::string_view policyID);

// The policy the resource's identifier names, from the configuration's latest version; on a
// failure the diagnostics ("calling 'getSecurityPolicy': ..." for the call).
sdk::diag::Diagnostics readPolicy(const Operation& op, sdk::schema::ResourceData* d,
                                  const std::any& m, PolicyID& id,
                                  ::appsec::GetSecurityPolicyResponse& policy);

// Gives the policy the configured `security_policy_name` in the version; no diagnostics on
// success ("calling 'updateSecurityPolicy': ..." on failure).
sdk::diag::Diagnostics renamePolicy(const Operation& op, sdk::schema::ResourceData* d,
                                    const PolicyID& id, int64_t version);

}  // namespace providers::appsec

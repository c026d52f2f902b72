/*
 * Splits policy IDs and reads or renames a security policy through the API. Reading starts from
 * the resource ID and looks up the latest version itself, whereas renaming is given both the ID
 * and the version by its caller.
 */
#include "pkg/providers/appsec/security_policies.h"

#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"

namespace providers::appsec {

// Turns "7:abcd_12" into configuration 7 and policy "abcd_12". The first part must parse as a
// number; the second is kept as text, unchecked.
base::Result<PolicyID> splitPolicyID(std::string_view id) {
  auto [parts, err] = splitID(id, 2, "configID:policyID");
  if (err) return {{}, err};
  auto [config_id, parse_err] = parseIDPart(parts[0]);
  if (parse_err) return {{}, parse_err};
  return {{.configID = config_id, .policyID = parts[1]}, nullptr};
}

// Keeps what precedes the first underscore, so "abcd_12" gives "abcd". Without an underscore, find
// returns npos and the whole ID comes back.
std::string policyPrefix(std::string_view policyID) {
  return std::string(policyID.substr(0, policyID.find('_')));
}

// Fills `id` as soon as the resource ID is split, but `policy` only on success, so after an error
// `id` may be set while `policy` is untouched.
sdk::diag::Diagnostics readPolicy(const Operation& op, sdk::schema::ResourceData* d,
                                  const std::any& m, PolicyID& id,
                                  ::appsec::GetSecurityPolicyResponse& policy) {
  auto [split, id_err] = splitPolicyID(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  id = std::move(split);
  auto [version, version_err] = getLatestConfigVersion(op.Ctx(), id.configID, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [got, err] = op.API().GetSecurityPolicy(
      op.Ctx(), {.ConfigID = id.configID, .Version = version, .PolicyID = id.policyID});
  if (err) return callFailed(op, "'getSecurityPolicy'", err);
  policy = std::move(got);
  return {};
}

sdk::diag::Diagnostics renamePolicy(const Operation& op, sdk::schema::ResourceData* d,
                                    const PolicyID& id, int64_t version) {
  std::string name;
  // A missing name is no error: it is sent as empty text.
  if (auto err = korvel::GetValues(d, {korvel::Optional("security_policy_name", name)})) {
    return sdk::diag::FromErr(err);
  }
  if (auto err = op.API()
                     .UpdateSecurityPolicy(op.Ctx(), {.ConfigID = id.configID,
                                                      .Version = version,
                                                      .PolicyID = id.policyID,
                                                      .PolicyName = name})
                     .err) {
    return callFailed(op, "'updateSecurityPolicy'", err);
  }
  return {};
}

}  // namespace providers::appsec

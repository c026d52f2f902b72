// The two reputation analysis switches of a security policy. They always exist on the platform:
// delete switches both off.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/appsec/attributes.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/protection_controls.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Maps two boolean attributes onto one API object per security policy. Create takes the
// configuration and policy from the attributes and sets the resource ID once the write succeeds;
// read, update and delete get both back by splitting that ID with this form. Writes go to the
// version from getModifiableConfigVersion, reads to the one from getLatestConfigVersion. Create
// and update share writeReputationAnalysis and finish with a read, so the state ends up with what
// the platform answers, not with what was sent.
constexpr std::string_view kReputationProfileAnalysisForm = "configID:securityPolicyID";
constexpr std::string_view kReputationProfileAnalysisWord = "reputationProfileAnalysis";

// Works from the ID alone, which is why it also serves an import, when no attribute is known yet.
// An ID of "12:abcd" stands for configuration 12 and policy abcd.
Diagnostics resourceReputationAnalysisRead(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceReputationAnalysisRead", Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = splitPolicyKey(d->Id(), kReputationProfileAnalysisForm);
  if (err) return sdk::diag::FromErr(err);
  // The writes ask for a modifiable version instead. The read after a write shows the new values
  // only if both lookups settle on the same version.
  auto [version, version_err] = getLatestConfigVersion(ctx, key.configID, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [resp, get_err] = op.API().GetReputationAnalysis(
      ctx, {.ConfigID = key.configID, .Version = version, .PolicyID = key.policyID});
  if (get_err) return callFailed(op, "'getReputationAnalysis'", get_err);
  // The first two values come from the split ID and the last two from the answer, so this one call
  // fills the whole state of an imported resource.
  if (auto set_err = korvel::SetValuesPlain(
          d,
          {{"config_id", key.configID},
           {"security_policy_id", key.policyID},
           {"forward_to_http_header", resp.ForwardToHTTPHeader},
           {"forward_shared_ip_to_http_header_siem", resp.ForwardSharedIPToHTTPHeaderAndSIEM}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Create and Update write the same way; the caller names the failure.
Diagnostics writeReputationAnalysis(const Operation& op, int64_t configID, int64_t version,
                                    const std::string& policyID, ResourceData* d,
                                    std::string_view call) {
  // Both switches travel in one request. When only one of them changed, the other is still sent at
  // its configured value.
  bool forward = false, shared = false;
  if (auto err = korvel::GetValues(d, {{"forward_to_http_header", forward},
                                       {"forward_shared_ip_to_http_header_siem", shared}})) {
    return sdk::diag::FromErr(err);
  }
  auto err = op.API()
                 .UpdateReputationAnalysis(op.Ctx(), {.ConfigID = configID,
                                                      .Version = version,
                                                      .PolicyID = policyID,
                                                      .ForwardToHTTPHeader = forward,
                                                      .ForwardSharedIPToHTTPHeaderAndSIEM = shared})
                 .err;
  // Create and update send the same UpdateReputationAnalysis request; only this text tells their
  // failures apart.
  if (err) return callFailed(op, call, err);
  return {};
}

Diagnostics resourceReputationAnalysisCreate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceReputationAnalysisCreate", Entry::In);
  if (!op) return op.Diagnostics();
  int64_t config_id = 0;
  // The configuration ID is read before the other attributes because the version lookup needs it.
  if (auto err = korvel::GetValues(d, {{"config_id", config_id}})) return sdk::diag::FromErr(err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, config_id, kReputationProfileAnalysisWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string policy;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", policy}})) {
    return sdk::diag::FromErr(err);
  }
  // Any diagnostics end the create before SetId, so a failed write leaves the resource without an
  // ID.
  if (auto diags =
          writeReputationAnalysis(op, config_id, version, policy, d, "'createReputationAnalysis'");
      !diags.empty()) {
    return diags;
  }
  // Builds the form the other handlers split: configuration 12 and policy "abcd" give "12:abcd".
  // It must come before the read, which parses d->Id().
  d->SetId(base::Sprintf("%d:%s", config_id, policy));
  return resourceReputationAnalysisRead(ctx, d, m);
}

Diagnostics resourceReputationAnalysisUpdate(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceReputationAnalysisUpdate", Entry::In);
  if (!op) return op.Diagnostics();
  // The target comes from the ID, so the update writes to the policy that was created or imported.
  // Only the two switches are taken from the attributes.
  auto [key, err] = splitPolicyKey(d->Id(), kReputationProfileAnalysisForm);
  if (err) return sdk::diag::FromErr(err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, key.configID, kReputationProfileAnalysisWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  if (auto diags = writeReputationAnalysis(op, key.configID, version, key.policyID, d,
                                           "'updateReputationAnalysis'");
      !diags.empty()) {
    return diags;
  }
  return resourceReputationAnalysisRead(ctx, d, m);
}

Diagnostics resourceReputationAnalysisDelete(const base::Context& ctx, ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceReputationAnalysisDelete", Entry::In);
  if (!op) return op.Diagnostics();
  auto [key, err] = splitPolicyKey(d->Id(), kReputationProfileAnalysisForm);
  if (err) return sdk::diag::FromErr(err);
  auto [version, version_err] =
      getModifiableConfigVersion(ctx, key.configID, kReputationProfileAnalysisWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  // Needs only the key and the version: the request carries no switch values, unlike the one in
  // writeReputationAnalysis.
  auto remove_err =
      op.API()
          .RemoveReputationAnalysis(
              ctx, {.ConfigID = key.configID, .Version = version, .PolicyID = key.policyID})
          .err;
  if (remove_err) return callFailed(op, "'RemoveReputationAnalysis'", remove_err);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceReputationAnalysis() {
  auto r = std::make_shared<sdk::schema::Resource>();
  addPolicyAttributes(*r);
  // Both switches are required, so the configuration states a value for each and a write never has
  // to guess one.
  r->Schema["forward_to_http_header"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description =
          "Whether to add client reputation details to requests forwarded to the origin server",
  };
  r->Schema["forward_shared_ip_to_http_header_siem"] = Schema{
      .Type = sdk::schema::TypeBool,
      .Required = true,
      .Description =
          "Whether to add a value indicating that shared IPs are included in HTTP "
          "header and SIEM integration",
  };
  r->CreateContext = resourceReputationAnalysisCreate;
  r->ReadContext = resourceReputationAnalysisRead;
  r->UpdateContext = resourceReputationAnalysisUpdate;
  r->DeleteContext = resourceReputationAnalysisDelete;
  r->CustomizeDiff = sdk::customdiff::All({VerifyIDUnchanged});
  // The import string becomes the ID unchanged, so it must already have the
  // configID:securityPolicyID form. The read then fills in the attributes.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec

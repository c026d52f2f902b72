// The threat intelligence switch of a security policy. Destroying the resource leaves the
// switch as it is.
#include "pkg/providers/appsec/policy_settings.h"
#include "pkg/providers/appsec/provider.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;

// The unnamed last parameter is the create-or-update flag, ignored here because threat_intel is
// read as required in both cases. The result keeps the two kinds of failure apart: `input` for an
// attribute that could not be read, in which case the API is not called, and `call` for the
// outcome of the API call.
PolicySettingType::Outcome threatIntelWriteSwitch(const Operation& op, const PolicyAt& at,
                                                  ResourceData* d, bool) {
  std::string value;
  if (auto err = korvel::GetValues(d, {{"threat_intel", value}})) return {.input = err};
  return {.call = op.API()
                      .UpdateThreatIntel(op.Ctx(), {.ConfigID = at.configID,
                                                    .Version = at.version,
                                                    .PolicyID = at.policyID,
                                                    .ThreatIntel = value})
                      .err};
}

// The caller has already settled the configuration, version and policy in `at`; the IDs are stored
// from there, so they are filled in after an import too.
Diagnostics threatIntelReadSwitch(const Operation& op, const PolicyAt& at, ResourceData* d) {
  auto [intel, err] = op.API().GetThreatIntel(
      op.Ctx(), {.ConfigID = at.configID, .Version = at.version, .PolicyID = at.policyID});
  if (err) {
    // Logged as a warning, unlike the other failed calls.
    op.Log().Warnf("calling 'getThreatIntel': %s", err->Text());
    return sdk::diag::FromErr(err);
  }
  if (auto set_err = korvel::SetValuesPlain(d, {{"config_id", at.configID},
                                                {"security_policy_id", at.policyID},
                                                {"threat_intel", intel.ThreatIntel}})) {
    return sdk::diag::FromErr(set_err);
  }
  return {};
}

// Ties the two functions above to the names and words the shared operations work with. There is no
// entry for a delete function, only a name for it. Entry styles other than the read's keep their
// defaults.
constexpr PolicySettingType kThreatIntel{
    .word = "threatIntel",
    .createName = "resourceThreatIntelCreate",
    .readName = "resourceThreatIntelRead",
    .updateName = "resourceThreatIntelUpdate",
    .deleteName = "resourceThreatIntelDelete",
    .readEntry = Entry::InSpaced,
    .createCall = "'createThreatIntel'",
    .updateCall = "'updateThreatIntel'",
    .write = threatIntelWriteSwitch,
    .read = threatIntelReadSwitch,
};

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceThreatIntel() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  // The values on and off are text, not a boolean, and go to the API exactly as configured.
  r->Schema["threat_intel"] =
      oneOfText("Whether threat intelligence protection should be on or off", {"on", "off"},
                /*required=*/true);
  policySettingOperations(*r, kThreatIntel);
  return r;
}

}  // namespace providers::appsec

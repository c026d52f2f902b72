// Changes the selected hostnames of the modifiable version: adds the given names, takes them out,
// or makes the list exactly them. The platform takes only whole lists, so the list is read from
// the version that is written, and read, computed and written under the configuration's lock.
// The state holds the given names while the version's list still has (APPEND) or lacks (REMOVE)
// every one of them, and the whole list otherwise: as REPLACE, after an import, and once the
// list changed on the platform, which the next plan then puts right.
#include <algorithm>
#include <set>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/selected_hostnames.h"
#include "pkg/providers/appsec/targets_hosts.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Reads, computes and writes the list; `sent` receives what was sent.
Diagnostics changeHostnames(const Operation& op, const std::any& m, int64_t configID,
                            const std::string& mode, const sdk::schema::Set& given,
                            std::vector<std::string>& sent) {
  auto [version, version_err] =
      getModifiableConfigVersion(op.Ctx(), configID, "selectedHostname", m);
  if (version_err) return sdk::diag::FromErr(version_err);

  auto lock = lockSelectedHostnames(configID);
  auto [current, read_err] = readSelectedHostnames(op.Ctx(), op.API(), configID, version);
  if (read_err) return callFailed(op, "'GetSelectedHostnames'", read_err);
  sent = applyHostnames(hostnamesMode(mode), current, tf::SetToStringSlice(given));
  return updateSelectedHostnames(op, configID, version, sent);
}

// What the state keeps of the version's list for the mode and the names given.
std::vector<std::string> storedHostnames(HostnamesMode mode, const std::vector<std::string>& given,
                                         std::vector<std::string> hosts) {
  if (mode == HostnamesMode::Replace || given.empty()) return hosts;
  const std::set<std::string> held(hosts.begin(), hosts.end());
  const bool append = mode == HostnamesMode::Append;
  const bool holds = std::all_of(given.begin(), given.end(),
                                 [&](const std::string& h) { return held.contains(h) == append; });
  return holds ? given : hosts;
}

Diagnostics resourceSelectedHostnameRead(const base::Context& ctx, ResourceData* d,
                                         const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSelectedHostnameRead", Entry::In);
  if (!op) return op.Diagnostics();

  auto [config_id, id_err] = parseIDPart(d->Id());
  if (id_err) return sdk::diag::FromErr(id_err);
  auto [version, version_err] = getLatestConfigVersion(ctx, config_id, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  auto [hosts, err] = readSelectedHostnames(ctx, op.API(), config_id, version);
  if (err) return callFailed(op, "'getSelectedHostnames'", err);
  std::vector<std::string> given;
  if (const auto* set = d->Get("hostnames").AsSet()) given = tf::SetToStringSlice(*set);
  hosts = storedHostnames(hostnamesMode(korvel::StringAt(d, "mode")), given, std::move(hosts));
  if (auto set_err =
          korvel::SetValuesPlain(d, {{"config_id", config_id}, {"hostnames", std::move(hosts)}})) {
    return sdk::diag::FromErr(set_err);
  }
  // After an import.
  if (korvel::StringAt(d, "mode").empty()) {
    if (auto set_err = korvel::SetValuesPlain(d, {{"mode", "REPLACE"}})) {
      return sdk::diag::FromErr(set_err);
    }
  }
  return {};
}

Diagnostics resourceSelectedHostnameCreate(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSelectedHostnameCreate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  sdk::schema::Set hostnames;
  std::string mode;
  if (auto err = korvel::GetValues(
          d, {{"config_id", config_id}, {"hostnames", hostnames}, {"mode", mode}})) {
    return sdk::diag::FromErr(err);
  }
  std::vector<std::string> sent;
  if (auto diags = changeHostnames(op, m, config_id, mode, hostnames, sent); !diags.empty()) {
    return diags;
  }
  d->SetId(base::Sprintf("%d", config_id));
  return resourceSelectedHostnameRead(ctx, d, m);
}

Diagnostics resourceSelectedHostnameUpdate(const base::Context& ctx, ResourceData* d,
                                           const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceSelectedHostnameUpdate", Entry::In);
  if (!op) return op.Diagnostics();

  int64_t config_id = 0;
  std::string mode;
  sdk::schema::Set hostnames;
  if (auto err = korvel::GetValues(
          d, {{"config_id", config_id}, {"mode", mode}, {"hostnames", hostnames}})) {
    return sdk::diag::FromErr(err);
  }
  std::vector<std::string> sent;
  if (auto diags = changeHostnames(op, m, config_id, mode, hostnames, sent); !diags.empty()) {
    return diags;
  }
  return resourceSelectedHostnameRead(ctx, d, m);
}

// The version keeps its hostnames.
Diagnostics resourceSelectedHostnameDelete(const base::Context&, ResourceData*, const std::any&) {
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceSelectedHostname() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["hostnames"] =
      requiredSchema(sdk::schema::TypeSet,
                     "List of hostnames to be added or removed from the protected hosts list");
  Schema mode = requiredSchema(sdk::schema::TypeString,
                               "How the hostnames are to be applied (APPEND, REMOVE or REPLACE)");
  mode.ValidateDiagFunc = sdk::validation::ToDiagFunc(
      sdk::validation::StringInSlice({"APPEND", "REPLACE", "REMOVE"}, false));
  r->Schema["mode"] = mode;
  r->CreateContext = resourceSelectedHostnameCreate;
  r->ReadContext = resourceSelectedHostnameRead;
  r->UpdateContext = resourceSelectedHostnameUpdate;
  r->DeleteContext = resourceSelectedHostnameDelete;
  r->CustomizeDiff = VerifyIDUnchanged;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec

// The IP/geo firewall of a security policy: block mode blocks the listed geographic and IP
// network lists, allow mode blocks everything but the exception lists. Create and Update send the
// whole record from the attributes; Delete only switches the policy's network-layer controls off.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/appsec/config_versions.h"
#include "pkg/providers/appsec/custom_validations.h"
#include "pkg/providers/appsec/standing_settings.h"
#include "sdk/validation/validation.h"

namespace providers::appsec {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr char kIpGeoWord[] = "ipgeo";

Diagnostics resourceIPGeoRead(const base::Context& ctx, ResourceData* d, const std::any& m);

// An optional list of texts; absent is empty.
base::Result<std::vector<std::string>> textList(ResourceData* d, std::string_view key) {
  auto [list, err] = korvel::OrZero(tf::GetListValue(key, d));
  if (err) return {{}, err};
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& v : list) {
    if (const std::string* s = v.AsString()) out.push_back(*s);
  }
  return {std::move(out), nullptr};
}

// The firewall record of the attributes; mode is compared exactly.
base::Result<::appsec::UpdateIPGeoRequest> firewallRequest(ResourceData* d, const SettingScope& s,
                                                           int64_t version,
                                                           const std::string& mode) {
  ::appsec::UpdateIPGeoRequest req{
      .ConfigID = s.configID, .Version = version, .PolicyID = s.policyID};
  std::vector<std::string> lists[3];
  const std::string_view keys[3] = {"geo_network_lists", "ip_network_lists",
                                    "exception_ip_network_lists"};
  for (int i = 0; i < 3; ++i) {
    auto [list, err] = textList(d, keys[i]);
    if (err) return {{}, err};
    lists[i] = std::move(list);
  }
  auto& [geo, ip, exceptions] = lists;
  if (mode == "block") {
    req.Block = "blockSpecificIPGeo";
    if (!geo.empty()) {
      req.GeoControls = ::appsec::IPGeoGeoControls{
          .BlockedIPNetworkLists = ::appsec::IPGeoNetworkLists{.NetworkList = geo}};
    }
    req.IPControls = ipControlsFromBlockAndAllowLists(ip, exceptions);
  } else if (mode == "allow") {
    req.Block = "blockAllTrafficExceptAllowedIPs";
    if (!exceptions.empty()) {
      req.IPControls = ::appsec::IPGeoIPControls{
          .AllowedIPNetworkLists = ::appsec::IPGeoNetworkLists{.NetworkList = exceptions}};
    }
  }
  return {std::move(req), nullptr};
}

base::error storeList(ResourceData* d, std::string_view key, const std::vector<std::string>& list) {
  return storeUnlessNull(d, key, list, list.empty());
}

// The block-mode half of Read.
Diagnostics readForBlockSpecificIPGeo(ResourceData* d, const ::appsec::GetIPGeoResponse& got) {
  const FirewallLists lists = firewallLists(got);
  base::error err = korvel::SetValues(d, {{"mode", "block"}});
  if (!err) err = storeList(d, "geo_network_lists", lists.geo);
  if (!err) err = storeList(d, "ip_network_lists", lists.ip);
  if (!err) err = storeList(d, "exception_ip_network_lists", lists.exceptions);
  if (err) return sdk::diag::FromErr(err);
  return {};
}

Diagnostics resourceIPGeoCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIPGeoCreate", Entry::In);
  if (!op) return op.Diagnostics();
  SettingScope scope;
  if (auto err = korvel::GetValues(d, {{"config_id", scope.configID}})) {
    return sdk::diag::FromErr(err);
  }
  auto [version, version_err] = getModifiableConfigVersion(ctx, scope.configID, kIpGeoWord, m);
  if (version_err) return sdk::diag::FromErr(version_err);
  std::string mode;
  if (auto err = korvel::GetValues(d, {{"security_policy_id", scope.policyID}, {"mode", mode}})) {
    return sdk::diag::FromErr(err);
  }
  auto [req, req_err] = firewallRequest(d, scope, version, mode);
  if (req_err) return sdk::diag::FromErr(req_err);
  if (auto err = op.API().UpdateIPGeo(ctx, req).err) return callFailed(op, "'createIPGeo'", err);
  d->SetId(base::Sprintf("%d:%s", scope.configID, scope.policyID));
  return resourceIPGeoRead(ctx, d, m);
}

Diagnostics resourceIPGeoRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIPGeoRead", Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = existingPolicyVersion(ctx, d, m, "");
  if (scope_err) return sdk::diag::FromErr(scope_err);
  const int64_t version = scope.version;
  auto [got, err] = op.API().GetIPGeo(
      ctx, {.ConfigID = scope.configID, .Version = version, .PolicyID = scope.policyID});
  if (err) return callFailed(op, "'getIPGeo'", err);
  if (auto set_err = korvel::SetValues(
          d, {{"config_id", scope.configID}, {"security_policy_id", scope.policyID}})) {
    return sdk::diag::FromErr(set_err);
  }
  if (got.Block == "blockAllTrafficExceptAllowedIPs") {
    base::error set_err = korvel::SetValues(d, {{"mode", "allow"}});
    if (!set_err) {
      set_err = storeList(d, "exception_ip_network_lists", firewallLists(got).exceptions);
    }
    if (set_err) return sdk::diag::FromErr(set_err);
  } else if (got.Block == "blockSpecificIPGeo") {
    return readForBlockSpecificIPGeo(d, got);
  }
  return {};
}

Diagnostics resourceIPGeoUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceIPGeoUpdate", Entry::In);
  if (!op) return op.Diagnostics();
  auto [scope, scope_err] = existingPolicyVersion(ctx, d, m, kIpGeoWord);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  const int64_t version = scope.version;
  std::string mode;
  if (auto err = korvel::GetValues(d, {korvel::Optional("mode", mode)})) {
    return sdk::diag::FromErr(err);
  }
  auto [req, req_err] = firewallRequest(d, scope, version, mode);
  if (req_err) return sdk::diag::FromErr(req_err);
  if (auto err = op.API().UpdateIPGeo(ctx, req).err) return callFailed(op, "'updateIPGeo'", err);
  return resourceIPGeoRead(ctx, d, m);
}

Diagnostics resourceIPGeoDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  return switchProtectionOff(ctx, d, m, "resourceIPGeoDelete", kIpGeoWord,
                             &::appsec::UpdateIPGeoProtectionRequest::ApplyNetworkLayerControls,
                             &::appsec::APPSEC::UpdateIPGeoProtection, "UpdateIPGeoProtection");
}

Schema listSchema(std::string description) {
  return Schema{
      .Type = sdk::schema::TypeList,
      .Optional = true,
      .Description = std::move(description),
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
}

}  // namespace

std::optional<::appsec::IPGeoIPControls> ipControlsFromBlockAndAllowLists(
    const std::vector<std::string>& blocked, const std::vector<std::string>& allowed) {
  if (blocked.empty() && allowed.empty()) return std::nullopt;
  ::appsec::IPGeoIPControls out;
  if (!blocked.empty())
    out.BlockedIPNetworkLists = ::appsec::IPGeoNetworkLists{.NetworkList = blocked};
  if (!allowed.empty())
    out.AllowedIPNetworkLists = ::appsec::IPGeoNetworkLists{.NetworkList = allowed};
  return out;
}

FirewallLists firewallLists(const ::appsec::GetIPGeoResponse& got) {
  auto list = [](const std::optional<::appsec::IPGeoNetworkLists>& l) {
    return l ? l->NetworkList : std::vector<std::string>{};
  };
  FirewallLists out;
  if (got.GeoControls) out.geo = list(got.GeoControls->BlockedIPNetworkLists);
  if (got.IPControls) {
    out.ip = list(got.IPControls->BlockedIPNetworkLists);
    out.exceptions = list(got.IPControls->AllowedIPNetworkLists);
  }
  return out;
}

std::shared_ptr<sdk::schema::Resource> resourceIPGeo() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["config_id"] = configIDSchema();
  r->Schema["security_policy_id"] = policyIDSchema();
  r->Schema["mode"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Protection mode (block or allow)",
      .ValidateFunc = sdk::validation::StringInSlice({"allow", "block"}, false),
  };
  r->Schema["geo_network_lists"] =
      listSchema("List of IDs of geographic network list to be blocked");
  r->Schema["ip_network_lists"] = listSchema("List of IDs of IP network list to be blocked");
  r->Schema["exception_ip_network_lists"] =
      listSchema("List of IDs of network list that are always allowed");
  r->CreateContext = resourceIPGeoCreate;
  r->ReadContext = resourceIPGeoRead;
  r->UpdateContext = resourceIPGeoUpdate;
  r->DeleteContext = resourceIPGeoDelete;
  r->CustomizeDiff = VerifyIDUnchanged;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::appsec

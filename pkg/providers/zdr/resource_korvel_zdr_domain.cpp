// korvel_zdr_domain: the container of every other traffic management object.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zdr/fields.h"
#include "pkg/providers/zdr/provider.h"

namespace providers::zdr {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

using DomainField = RecordField<gtm::Domain>;
using D = gtm::Domain;

// In the order the record is filled; `comment` comes between the health threshold and the test
// interval. Computed attributes (Never) are only written to the state.
constexpr DomainField kDomainFields[] = {
    {"type", Copy::Present, false, &D::Type},
    {"default_unreachable_threshold", Copy::Never, false, &D::DefaultUnreachableThreshold},
    {"min_pingable_region_fraction", Copy::Never, false, &D::MinPingableRegionFraction},
    {"default_timeout_penalty", Copy::PresentOrChanged, true, &D::DefaultTimeoutPenalty},
    {"servermonitor_liveness_count", Copy::Present, false, &D::ServermonitorLivenessCount},
    {"round_robin_prefix", Copy::Present, false, &D::RoundRobinPrefix},
    {"servermonitor_load_count", Copy::Present, false, &D::ServermonitorLoadCount},
    {"ping_interval", Copy::Present, false, &D::PingInterval},
    {"max_ttl", Copy::Present, false, &D::MaxTTL},
    {"load_imbalance_percentage", Copy::Present, true, &D::LoadImbalancePercentage},
    {"default_health_max", Copy::Present, false, &D::DefaultHealthMax},
    {"map_update_interval", Copy::Present, false, &D::MapUpdateInterval},
    {"max_properties", Copy::Present, false, &D::MaxProperties},
    {"max_resources", Copy::Present, false, &D::MaxResources},
    {"default_ssl_client_private_key", Copy::PresentOrChanged, true,
     &D::DefaultSslClientPrivateKey},
    {"default_error_penalty", Copy::PresentOrChanged, true, &D::DefaultErrorPenalty},
    {"max_test_timeout", Copy::Present, false, &D::MaxTestTimeout},
    {"cname_coalescing_enabled", Copy::Always, false, &D::CnameCoalescingEnabled},
    {"default_health_multiplier", Copy::Present, false, &D::DefaultHealthMultiplier},
    {"servermonitor_pool", Copy::Present, false, &D::ServermonitorPool},
    {"load_feedback", Copy::Always, false, &D::LoadFeedback},
    {"min_ttl", Copy::Present, false, &D::MinTTL},
    {"default_max_unreachable_penalty", Copy::Present, false, &D::DefaultMaxUnreachablePenalty},
    {"default_health_threshold", Copy::Present, false, &D::DefaultHealthThreshold},
    {"comment", Copy::PresentOrChanged, true, &D::ModificationComments},
    {"min_test_interval", Copy::Present, false, &D::MinTestInterval},
    {"ping_packet_size", Copy::Present, false, &D::PingPacketSize},
    {"default_ssl_client_certificate", Copy::PresentOrChanged, true,
     &D::DefaultSslClientCertificate},
    {"end_user_mapping_enabled", Copy::Always, false, &D::EndUserMappingEnabled},
};

Diagnostics validateDomainType(const Any& value, const sdk::values::Path&) {
  const std::string* s = value.AsString();
  const std::string upper = s ? base::strcase::ToUpper(*s) : "";
  for (const char* t : {"BASIC", "FULL", "WEIGHTED", "STATIC", "FAILOVER-ONLY"}) {
    if (upper == t) return {};
  }
  return sdk::diag::Errorf("type must be basic, full, weighted, static, or failover-only");
}

base::Result<gtm::QueryArgs> GetQueryArgs(ResourceData* d) {
  gtm::QueryArgs args;
  auto [contract, cerr] = tf::GetStringValue("contract", d);
  if (cerr) return {{}, base::Errorf("contract not present in resource data: %v", cerr->Text())};
  if (contract.starts_with("ctr_")) contract.erase(0, 4);
  if (!contract.empty()) args["contractId"] = contract;
  auto [group, gerr] = tf::GetStringValue("group", d);
  if (gerr) return {{}, base::Errorf("group not present in resource data: %v", gerr->Text())};
  if (group.starts_with("grp_")) group.erase(0, 4);
  if (!group.empty()) args["gid"] = group;
  return {std::move(args), nullptr};
}

base::error populateDomainObject(ResourceData* d, gtm::Domain& dom,
                                 const korvel::OperationMeta& meta) {
  auto log = meta.Log(LogTag, "populateDomainObject");
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr) log.Warnf("Domain name not set: %s", nerr->Text());
  if (name != dom.Name) {
    log.Errorf("Domain [%s] state and ZDR names inconsistent!", dom.Name);
    return base::New("once the domain is created, updating its name is not allowed");
  }
  auto failed = copyFields<gtm::Domain>(d, dom, kDomainFields);
  if (failed.err) {
    log.Errorf("%s: %s", failed.attr, failed.err->Text());
    return base::Errorf("Domain Object could not be populated: %v", failed.err->Text());
  }
  // The notification list: the set's texts, emptied when removed, else the platform's.
  if (auto [set, err] = tf::GetSetValue("email_notification_list", d); !err) {
    dom.EmailNotificationList = tf::SetToStringSlice(set);
  } else if (d->HasChange("email_notification_list")) {
    dom.EmailNotificationList.clear();
  }
  return nullptr;
}

void populateTerraformState(ResourceData* d, const gtm::Domain& dom,
                            const korvel::OperationMeta& meta) {
  auto log = meta.Log(LogTag, "populateTerraformState");
  auto store = [&](std::string_view key, const Any& v) {
    if (auto err = korvel::StoreUnlessNull(d, key, v)) {
      log.Errorf("populateTerraformState failed: %s", err->Text());
    }
  };
  store("name", dom.Name);
  for (const auto& f : kDomainFields) store(f.attr, fieldValue(dom, f));
  store("email_notification_list", Any(dom.EmailNotificationList));
}

Diagnostics resourceZDRv1DomainRead(const base::Context& ctx, ResourceData* d, const std::any& m);

Diagnostics resourceZDRv1DomainCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DomainCreate");
  if (!op) return op.Diagnostics();
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr) {
    op.Log().Error("Domain name not found in ResourceData");
    return sdk::diag::FromErr(nerr);
  }
  op.Log().Infof("Creating domain [%s]", name);
  auto [type, terr] = tf::GetStringValue("type", d);
  (void)terr;  // the record's check reports a missing type
  gtm::Domain dom = op.API().NewDomain(op.Ctx(), name, type);
  if (auto err = populateDomainObject(d, dom, op.Meta())) return sdk::diag::FromErr(err);
  debugRecord(op.Log(), "Domain: [%s]", dom);
  auto [query, qerr] = GetQueryArgs(d);
  if (qerr) {
    op.Log().Errorf("Domain Create failed: %s", qerr->Text());
    return {sdk::diag::NewError("Domain Create failed", qerr->Text())};
  }
  auto [resp, err] = op.API().CreateDomain(op.Ctx(), dom, query);
  if (err) {
    op.Log().Errorf("Domain Create failed: %s", err->Text());
    return {sdk::diag::NewError("Domain Create failed", err->Text())};
  }
  op.Log().Debugf("Create status: %v", statusText(resp.Status));
  if (denied(resp.Status)) {
    op.Log().Error(resp.Status->Message);
    return {sdk::diag::NewError(resp.Status->Message)};
  }
  // The platform holds the domain from here on: a later failure leaves it in the state.
  d->SetId(name);
  if (auto diags =
          awaitChange(op, d, name, std::nullopt, "Domain Create", {"Domain Create failed"});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1DomainRead(ctx, d, m);
}

Diagnostics resourceZDRv1DomainRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DomainRead");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Reading Domain: %s", d->Id());
  auto [dom, err] = op.API().GetDomain(op.Ctx(), d->Id());
  if (err) {
    op.Log().Errorf("Domain Read error: %s", err->Text());
    return {sdk::diag::NewError("Domain Read error", err->Text())};
  }
  populateTerraformState(d, dom, op.Meta());
  debugRecord(op.Log(), "READ %s", dom);
  return {};
}

Diagnostics resourceZDRv1DomainUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DomainUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Updating Domain: %s", d->Id());
  auto [dom, err] = op.API().GetDomain(op.Ctx(), d->Id());
  if (err) {
    op.Log().Errorf("Domain Update failed: %s", err->Text());
    return {sdk::diag::NewError("Update Domain read failed", err->Text())};
  }
  debugRecord(op.Log(), "Updating Domain BEFORE: %s", dom);
  if (auto perr = populateDomainObject(d, dom, op.Meta())) return sdk::diag::FromErr(perr);
  debugRecord(op.Log(), "Updating Domain PROPOSED: %s", dom);
  auto [query, qerr] = GetQueryArgs(d);
  base::error uerr = qerr;
  std::optional<gtm::ResponseStatus> status;
  if (!uerr) {
    auto updated = op.API().UpdateDomain(op.Ctx(), dom, query);
    status = std::move(updated.value);
    uerr = updated.err;
  }
  if (uerr) {
    op.Log().Errorf("Domain Update failed: %s", uerr->Text());
    return {sdk::diag::NewError("Domain Update error", uerr->Text())};
  }
  op.Log().Debugf("Update status: %v", statusText(status));
  if (auto diags = awaitChange(op, d, d->Id(), status, "Domain Update", {"domain Update failed"});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1DomainRead(ctx, d, m);
}

Diagnostics resourceZDRv1DomainDelete(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DomainDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Deleting ZDR Domain: %s", d->Id());
  auto [dom, err] = op.API().GetDomain(op.Ctx(), d->Id());
  if (err) {
    op.Log().Errorf("Domain Delete failed: %s", err->Text());
    return {sdk::diag::NewError(base::Sprintf("Invalid domain ID: %s", d->Id()), err->Text())};
  }
  auto [status, derr] = op.API().DeleteDomain(op.Ctx(), dom);
  if (derr) {
    op.Log().Errorf("Error Domain Delete: %s", derr->Text());
    return {sdk::diag::NewError("Domain Delete error", derr->Text())};
  }
  op.Log().Debugf("Delete status: %v", statusText(status));
  if (auto diags = awaitChange(op, d, d->Id(), status, "Domain Delete", {"Domain Delete failed"});
      !diags.empty()) {
    return diags;
  }
  d->SetId("");
  return {};
}

base::Result<sdk::schema::ResourceDataList> resourceZDRv1DomainImport(
    const base::Context&, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto [meta, merr] = korvel::FindMeta(m);
  if (merr) return {{}, merr};
  meta->Log(LogTag, "resourceZDRv1DomainImport").Debugf("Importing ZDR Domain: %s", d->Id());
  if (auto err = d->Set("wait_on_complete", Any(true))) return {{}, err};
  return {{d}, nullptr};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceZDRv1Domain() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeString;
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  s["contract"] = Schema{.Type = TypeString,
                         .Optional = true,
                         .DiffSuppressFunc = tf::FieldPrefixSuppress("ctr_"),
                         .Default = Any("")};
  s["group"] = Schema{.Type = TypeString,
                      .Optional = true,
                      .DiffSuppressFunc = tf::FieldPrefixSuppress("grp_"),
                      .Default = Any("")};
  s["wait_on_complete"] = Schema{.Type = TypeBool, .Optional = true, .Default = Any(true)};
  s["name"] = Schema{.Type = TypeString, .Required = true};
  s["type"] = Schema{.Type = TypeString, .Required = true, .ValidateDiagFunc = validateDomainType};
  s["comment"] =
      Schema{.Type = TypeString, .Optional = true, .Default = Any("Managed by Terraform")};
  s["email_notification_list"] =
      Schema{.Type = sdk::schema::TypeSet, .Optional = true, .Elem = sdk::schema::Elem(TypeString)};
  s["default_timeout_penalty"] = Schema{.Type = TypeInt, .Optional = true, .Default = Any(25)};
  s["load_imbalance_percentage"] = Schema{.Type = TypeFloat, .Optional = true};
  s["default_ssl_client_private_key"] =
      Schema{.Type = TypeString, .Optional = true, .Sensitive = true};
  s["default_error_penalty"] = Schema{.Type = TypeInt, .Optional = true, .Default = Any(75)};
  s["cname_coalescing_enabled"] = Schema{.Type = TypeBool, .Optional = true};
  s["load_feedback"] = Schema{.Type = TypeBool, .Optional = true};
  s["default_ssl_client_certificate"] = Schema{.Type = TypeString, .Optional = true};
  s["end_user_mapping_enabled"] = Schema{.Type = TypeBool, .Optional = true};
  for (const char* computed : {"round_robin_prefix", "servermonitor_pool"}) {
    s[computed] = Schema{.Type = TypeString, .Computed = true};
  }
  for (const char* computed :
       {"servermonitor_liveness_count", "servermonitor_load_count", "ping_interval", "max_ttl",
        "map_update_interval", "max_properties", "max_resources", "min_ttl",
        "default_max_unreachable_penalty", "min_test_interval", "ping_packet_size"}) {
    s[computed] = Schema{.Type = TypeInt, .Computed = true};
  }
  for (const char* computed :
       {"default_unreachable_threshold", "min_pingable_region_fraction", "default_health_max",
        "max_test_timeout", "default_health_multiplier", "default_health_threshold"}) {
    s[computed] = Schema{.Type = TypeFloat, .Computed = true};
  }
  r->CreateContext = resourceZDRv1DomainCreate;
  r->ReadContext = resourceZDRv1DomainRead;
  r->UpdateContext = resourceZDRv1DomainUpdate;
  r->DeleteContext = resourceZDRv1DomainDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceZDRv1DomainImport};
  return r;
}

}  // namespace providers::zdr

// korvel_zdr_datacenter: a datacenter of a domain. The platform takes one datacenter creation at a
// time, so creations hold one process-wide lock from their first read to their read-back.
#include <charconv>
#include <mutex>
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zdr/fields.h"
#include "pkg/providers/zdr/property_blocks.h"
#include "pkg/providers/zdr/provider.h"

namespace providers::zdr {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constinit std::mutex datacenterCreateLock;

using DC = gtm::Datacenter;

// In the order the record is filled; the default load object sits between country and latitude.
constexpr RecordField<DC> kBeforeLoadObject[] = {
    {"nickname", Copy::Present, false, &DC::Nickname},
    {"city", Copy::PresentOrChanged, true, &DC::City},
    {"clone_of", Copy::PresentOrChanged, true, &DC::CloneOf},
    {"cloud_server_host_header_override", Copy::Always, true, &DC::CloudServerHostHeaderOverride},
    {"cloud_server_targeting", Copy::Always, true, &DC::CloudServerTargeting},
    {"continent", Copy::PresentOrChanged, true, &DC::Continent},
    {"country", Copy::PresentOrChanged, true, &DC::Country},
};
constexpr RecordField<DC> kAfterLoadObject[] = {
    {"latitude", Copy::PresentOrChanged, true, &DC::Latitude},
    {"longitude", Copy::PresentOrChanged, true, &DC::Longitude},
    {"ping_interval", Copy::Present, false, &DC::PingInterval},
    {"ping_packet_size", Copy::Present, false, &DC::PingPacketSize},
    {"datacenter_id", Copy::Present, false, &DC::DatacenterId},
    {"score_penalty", Copy::Present, false, &DC::ScorePenalty},
    {"servermonitor_liveness_count", Copy::PresentOrChanged, false,
     &DC::ServermonitorLivenessCount},
    {"servermonitor_load_count", Copy::PresentOrChanged, false, &DC::ServermonitorLoadCount},
    {"servermonitor_pool", Copy::PresentOrChanged, false, &DC::ServermonitorPool},
    {"state_or_province", Copy::PresentOrChanged, true, &DC::StateOrProvince},
    {"virtual", Copy::Always, false, &DC::Virtual},
};

base::Result<std::pair<std::string, int32_t>> parseDatacenterResourceID(std::string_view id) {
  size_t colon = id.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    return {{"", -1}, base::Errorf("Datacenter ID, %v, is invalid", id)};
  }
  std::string_view number = id.substr(colon + 1);
  int32_t dc = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), dc);
  if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
    return {{"", -1}, base::Errorf("strconv.Atoi: parsing %q: invalid syntax", number)};
  }
  return {{std::string(id.substr(0, colon)), dc}, nullptr};
}

base::error populateDatacenterObject(const Operation& op, ResourceData* d, gtm::Datacenter& dc) {
  auto log = op.Meta().Log(LogTag, "populateDatacenterObject");
  auto fail = [&](const FieldFailure& f) {
    const std::string_view attr = f.attr;
    if (attr == "cloud_server_host_header_override") {
      log.Errorf("populateDataCenterObject() failed: cloud_server_host_header_override not set: %v",
                 f.err->Text());
    } else if (attr == "cloud_server_targeting") {
      log.Errorf("cloud_server_targeting cloud_server_targeting not set: %s", f.err->Text());
    } else if (attr == "state_or_province") {
      log.Warnf("populateDataCenterObject() state_or_province failed: %v", f.err->Text());
    } else {
      log.Errorf("populateDataCenterObject() %s failed: %v", f.attr, f.err->Text());
    }
    return base::Errorf("Datacenter Object could not be populated: %v", f.err->Text());
  };
  if (auto f = copyFields<DC>(d, dc, kBeforeLoadObject); f.err) return fail(f);
  AnyList blocks = blocksOf(d, "default_load_object");
  if (blocks.empty()) {
    dc.DefaultLoadObject.reset();
  } else {
    const AnyMap* block = blocks.front().AsMap();
    if (!block) {
      log.Error("populateDatacenterObject default_load_object failed");
      return base::Errorf("Datacenter Object could not be populated: %v",
                          "default_load_object failed");
    }
    gtm::LoadObject lo = gtm::NewLoadObject();
    if (auto it = block->find("load_object"); it != block->end() && it->second.AsString()) {
      lo.LoadObjectName = *it->second.AsString();
    }
    if (auto it = block->find("load_object_port"); it != block->end() && it->second.AsInt()) {
      auto [port, err] = int32Of("load_object_port", *it->second.AsInt());
      if (err) return fail({"load_object_port", err});
      lo.LoadObjectPort = port;
    }
    if (auto it = block->find("load_servers"); it != block->end() && it->second.AsList()) {
      for (const auto& v : *it->second.AsList()) {
        if (const auto* s = v.AsString()) lo.LoadServers.push_back(*s);
      }
    }
    dc.DefaultLoadObject = std::move(lo);
  }
  if (auto f = copyFields<DC>(d, dc, kAfterLoadObject); f.err) return fail(f);
  return nullptr;
}

void populateTerraformDCState(const Operation& op, ResourceData* d, const gtm::Datacenter& dc) {
  auto log = op.Meta().Log(LogTag, "populateTerrafomDCState");
  auto store = [&](std::string_view key, const Any& v) {
    if (auto err = korvel::StoreUnlessNull(d, key, v)) {
      log.Errorf("populateTerraformDCState failed: %s", err->Text());
    }
  };
  for (const auto& f : kBeforeLoadObject) store(f.attr, fieldValue(dc, f));
  const bool empty = !dc.DefaultLoadObject || (dc.DefaultLoadObject->LoadObjectName.empty() &&
                                               dc.DefaultLoadObject->LoadServers.empty() &&
                                               dc.DefaultLoadObject->LoadObjectPort <= 0);
  AnyList blocks = blocksOf(d, "default_load_object");
  if (empty) {
    blocks.clear();
  } else {
    if (blocks.empty()) blocks.emplace_back(AnyMap{});
    for (auto& b : blocks) {
      const AnyMap* held = b.AsMap();
      AnyMap block = held ? *held : AnyMap{};
      block["load_object"] = Any(dc.DefaultLoadObject->LoadObjectName);
      block["load_object_port"] = Any(dc.DefaultLoadObject->LoadObjectPort);
      AnyList servers;
      if (auto it = block.find("load_servers"); it != block.end() && it->second.AsList()) {
        servers = *it->second.AsList();
      }
      block["load_servers"] =
          servers.empty()
              ? Any(dc.DefaultLoadObject->LoadServers)
              : Any(reconcileTerraformLists(
                    servers,
                    convertStringToInterfaceList(dc.DefaultLoadObject->LoadServers, op.Meta()),
                    op.Meta()));
      b = Any(std::move(block));
    }
  }
  restoreNulls(d, "default_load_object", blocks, blocksOf(d, "default_load_object").size());
  store("default_load_object", Any(std::move(blocks)));
  for (const auto& f : kAfterLoadObject) store(f.attr, fieldValue(dc, f));
}

Diagnostics invalidID(const Operation& op, const std::string& id, const base::error& err,
                      const char* line) {
  op.Log().Error(line);
  return {sdk::diag::NewError(base::Sprintf("Invalid Datacenter ID: %s", id), err->Text())};
}

Diagnostics resourceZDRv1DatacenterRead(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DatacenterRead");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Reading Datacenter: %s", d->Id());
  auto [ids, perr] = parseDatacenterResourceID(d->Id());
  if (perr) return invalidID(op, d->Id(), perr, "Invalid datacenter resource ID");
  auto [dc, err] = op.API().GetDatacenter(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Datacenter Read failed: %s", err->Text());
    return {sdk::diag::NewError("Datacenter Read error", err->Text())};
  }
  populateTerraformDCState(op, d, dc);
  debugRecord(op.Log(), "READ %s", dc);
  return {};
}

Diagnostics resourceZDRv1DatacenterCreate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DatacenterCreate");
  if (!op) return op.Diagnostics();
  std::lock_guard lock(datacenterCreateLock);
  auto [domain, derr] = tf::GetStringValue("domain", d);
  if (derr) {
    op.Log().Error("Domain not initialized");
    return sdk::diag::FromErr(derr);
  }
  auto [nickname, nerr] = tf::GetStringValue("nickname", d);
  if (nerr) {
    op.Log().Error("nickname not initialized");
    return sdk::diag::FromErr(nerr);
  }
  op.Log().Infof("Creating datacenter [%s] in domain [%s]", nickname, domain);
  gtm::Datacenter dc = op.API().NewDatacenter(op.Ctx());
  if (auto err = populateDatacenterObject(op, d, dc)) return sdk::diag::FromErr(err);
  debugRecord(op.Log(), "Proposed New Datacenter: [%s]", dc);
  auto [resp, err] = op.API().CreateDatacenter(op.Ctx(), dc, domain);
  if (err) {
    op.Log().Errorf("Datacenter Create failed: %s", err->Text());
    return {sdk::diag::NewError("Datacenter Create failed", err->Text())};
  }
  op.Log().Debugf("Datacenter Create status: %v", statusText(resp.Status));
  if (denied(resp.Status)) {
    op.Log().Error(resp.Status->Message);
    return {sdk::diag::NewError(resp.Status->Message)};
  }
  if (!resp.Resource)
    return sdk::diag::Errorf("Datacenter Create failed: the answer holds no datacenter");
  // The platform holds the datacenter from here on: a retried create would make a second one.
  std::string id = base::Sprintf("%s:%d", domain, resp.Resource->DatacenterId);
  op.Log().Debugf("Generated DC resource ID: %s", id);
  d->SetId(id);
  if (auto diags = awaitChange(op, d, domain, std::nullopt, "Datacenter Create",
                               {"Datacenter Create failed"});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1DatacenterRead(ctx, d, m);
}

Diagnostics resourceZDRv1DatacenterUpdate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DatacenterUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Updating Datacenter: %s", d->Id());
  auto [ids, perr] = parseDatacenterResourceID(d->Id());
  if (perr) return invalidID(op, d->Id(), perr, "Invalid datacenter resource ID");
  auto [dc, err] = op.API().GetDatacenter(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Datacenter Update failed: %s", err->Text());
    return {sdk::diag::NewError("Datacenter Update Read error", err->Text())};
  }
  debugRecord(op.Log(), "Updating Datacenter BEFORE: %s", dc);
  if (auto perr2 = populateDatacenterObject(op, d, dc)) return sdk::diag::FromErr(perr2);
  debugRecord(op.Log(), "Updating Datacenter PROPOSED: %s", dc);
  auto [status, uerr] = op.API().UpdateDatacenter(op.Ctx(), dc, ids.first);
  if (uerr) {
    op.Log().Errorf("Datacenter Update failed: %s", uerr->Text());
    return {sdk::diag::NewError("Datacenter Update error", uerr->Text())};
  }
  op.Log().Debugf("Datacenter Update status: %v", statusText(status));
  // A refused change fails as a refused create or delete does.
  if (auto diags = awaitChange(op, d, ids.first, status, "Datacenter Update",
                               {"Datacenter Update failed [%s]", true});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1DatacenterRead(ctx, d, m);
}

Diagnostics resourceZDRv1DatacenterDelete(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DatacenterDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Deleting Datacenter: %s", d->Id());
  auto [ids, perr] = parseDatacenterResourceID(d->Id());
  if (perr) return invalidID(op, d->Id(), perr, "Invalid Datacenter resource ID");
  auto [dc, err] = op.API().GetDatacenter(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("DatacenterDelete failed: %s", err->Text());
    return {sdk::diag::NewError("Datacenter Delete error", err->Text())};
  }
  auto [status, derr] = op.API().DeleteDatacenter(op.Ctx(), dc, ids.first);
  if (derr) {
    op.Log().Errorf("Datacenter Delete failed: %s", derr->Text());
    return {sdk::diag::NewError("Datacenter Delete error", derr->Text())};
  }
  op.Log().Debugf("Datacenter Delete status: %v", statusText(status));
  if (auto diags =
          awaitChange(op, d, ids.first, status, "Datacenter Delete", {"Datacenter Delete error"});
      !diags.empty()) {
    return diags;
  }
  d->SetId("");
  return {};
}

base::Result<sdk::schema::ResourceDataList> resourceZDRv1DatacenterImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1DatacenterImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debugf("Importing Datacenter: %s", d->Id());
  auto [ids, perr] = parseDatacenterResourceID(d->Id());
  if (perr) return {{}, base::New("Invalid Datacenter resource ID")};
  auto [dc, err] = op.API().GetDatacenter(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Datacenter Import error: %s", err->Text());
    return {{}, err};
  }
  populateTerraformDCState(op, d.get(), dc);
  if (auto serr = d->Set("domain", Any(ids.first))) return {{}, serr};
  if (auto serr = d->Set("wait_on_complete", Any(true))) return {{}, serr};
  debugRecord(op.Log(), "Import %s", dc);
  return {{d}, nullptr};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceZDRv1Datacenter() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeString;
  auto lo = std::make_shared<sdk::schema::Resource>();
  lo->Schema["load_servers"] = Schema{
      .Type = sdk::schema::TypeList, .Optional = true, .Elem = sdk::schema::Elem(TypeString)};
  lo->Schema["load_object"] = Schema{.Type = TypeString, .Optional = true, .Default = Any("")};
  lo->Schema["load_object_port"] = Schema{.Type = TypeInt, .Optional = true};
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  // A datacenter is addressed within its domain: another domain is another datacenter.
  s["domain"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  s["wait_on_complete"] = Schema{.Type = TypeBool, .Optional = true, .Default = Any(true)};
  for (const char* t : {"nickname", "city", "continent", "country", "state_or_province"}) {
    s[t] = Schema{.Type = TypeString, .Optional = true};
  }
  s["clone_of"] = Schema{.Type = TypeInt, .Optional = true};
  s["cloud_server_host_header_override"] = Schema{.Type = TypeBool, .Optional = true};
  s["cloud_server_targeting"] = Schema{.Type = TypeBool, .Optional = true};
  s["latitude"] = Schema{.Type = TypeFloat, .Optional = true};
  s["longitude"] = Schema{.Type = TypeFloat, .Optional = true};
  s["default_load_object"] = Schema{.Type = sdk::schema::TypeList,
                                    .Optional = true,
                                    .Elem = sdk::schema::Elem(lo),
                                    .MaxItems = 1};
  for (const char* i : {"datacenter_id", "ping_interval", "ping_packet_size", "score_penalty",
                        "servermonitor_liveness_count", "servermonitor_load_count"}) {
    s[i] = Schema{.Type = TypeInt, .Computed = true};
  }
  s["servermonitor_pool"] = Schema{.Type = TypeString, .Computed = true};
  s["virtual"] = Schema{.Type = TypeBool, .Computed = true};
  r->CreateContext = resourceZDRv1DatacenterCreate;
  r->ReadContext = resourceZDRv1DatacenterRead;
  r->UpdateContext = resourceZDRv1DatacenterUpdate;
  r->DeleteContext = resourceZDRv1DatacenterDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceZDRv1DatacenterImport};
  return r;
}

}  // namespace providers::zdr

// korvel_zdr_resource: a load-feedback resource of a domain with one instance per datacenter.
#include <map>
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

using R = gtm::Resource;

// Carries a resource between Terraform's data and the platform's gtm::Resource. This table drives
// the plain fields in both directions, while the instance blocks are converted by hand and matched
// by datacenter. Create fills a new record and update overlays the configuration on the record
// just read; both then wait for the change and finish with a read, so the state ends up with the
// platform's answer. The id has the form domain:name, which read, update, delete and import split
// to find the record. An operation that cannot begin returns its error at once.
constexpr RecordField<R> kResourceFields[] = {
    {"name", Copy::Present, false, &R::Name},
    {"type", Copy::Present, false, &R::Type},
    {"host_header", Copy::PresentOrChanged, true, &R::HostHeader},
    {"least_squares_decay", Copy::PresentOrChanged, true, &R::LeastSquaresDecay},
    {"upper_bound", Copy::PresentOrChanged, true, &R::UpperBound},
    {"description", Copy::PresentOrChanged, true, &R::Description},
    {"leader_string", Copy::PresentOrChanged, true, &R::LeaderString},
    {"constrained_property", Copy::PresentOrChanged, true, &R::ConstrainedProperty},
    {"aggregation_type", Copy::Present, false, &R::AggregationType},
    {"load_imbalance_percentage", Copy::PresentOrChanged, true, &R::LoadImbalancePercentage},
    {"max_u_multiplicative_increment", Copy::PresentOrChanged, true,
     &R::MaxUMultiplicativeIncrement},
    {"decay_rate", Copy::PresentOrChanged, true, &R::DecayRate},
};

// A missing key and a value that is not an integer both give 0, so a caller cannot tell an unset
// number from a zero.
int64_t intOf(const AnyMap& m, const char* key) {
  auto it = m.find(key);
  const int64_t* n = it == m.end() ? nullptr : it->second.AsInt();
  return n ? *n : 0;
}

// The servers may come as a set, as the schema declares them, or as a list. List elements that are
// not strings are skipped, and a missing or otherwise typed value gives no servers.
std::vector<std::string> serversOf(const AnyMap& m) {
  auto it = m.find("load_servers");
  if (it == m.end()) return {};
  if (const auto* set = it->second.AsSet()) return tf::SetToStringSlice(*set);
  std::vector<std::string> out;
  if (const auto* list = it->second.AsList()) {
    for (const auto& v : *list) {
      if (const auto* s = v.AsString()) out.push_back(*s);
    }
  }
  return out;
}

// Changes rec in place, plain fields first and instances after them. On an error rec may be partly
// filled, so the callers return without sending it.
base::error populateResourceObject(const Operation& op, ResourceData* d, gtm::Resource& rec) {
  auto log = op.Meta().Log(LogTag, "populateResourceObject");
  auto failed = copyFields<gtm::Resource>(d, rec, kResourceFields);
  if (failed.err) {
    log.Errorf("populateResourceObject() %s failed: %v", failed.attr, failed.err->Text());
    return base::Errorf("Resource Object could not be populated: %v", failed.err->Text());
  }
  AnyList blocks = blocksOf(d, "resource_instance");
  // No blocks can mean that they were removed or that there never were any. Only a change clears
  // the record's instances; otherwise an update sends back those it read from the platform.
  if (blocks.empty()) {
    if (d->HasChange("resource_instance")) rec.ResourceInstances.clear();
    return nullptr;
  }
  // The list is built anew, not merged into the old one, which is how a removal reaches the
  // platform: if the record holds 11 and 12 and the configuration only 11, only 11 is sent. It
  // replaces the old list after the last block has been converted.
  std::vector<gtm::ResourceInstance> instances;
  for (const auto& b : blocks) {
    const AnyMap* block = b.AsMap();
    if (!block) continue;
    // An id that int32Of refuses ends the whole conversion, so no shortened list of instances is
    // sent.
    auto [id, err] = int32Of("datacenter_id", intOf(*block, "datacenter_id"));
    if (err) return err;
    gtm::ResourceInstance i = op.API().NewResourceInstance(op.Ctx(), rec, id);
    // AsBool gives a pointer, so the condition asks whether there is a value, not whether it is
    // true; an explicit false is copied as well.
    if (auto it = block->find("use_default_load_object");
        it != block->end() && it->second.AsBool()) {
      i.UseDefaultLoadObject = *it->second.AsBool();
    }
    i.LoadObject.LoadServers = serversOf(*block);
    if (auto it = block->find("load_object"); it != block->end() && it->second.AsString()) {
      i.LoadObject.LoadObjectName = *it->second.AsString();
    }
    // A port that was left out reads as 0 through intOf, and 0 is then what the instance carries.
    if (auto [port, perr] = int32Of("load_object_port", intOf(*block, "load_object_port")); !perr) {
      i.LoadObject.LoadObjectPort = port;
    }
    instances.push_back(std::move(i));
  }
  rec.ResourceInstances = std::move(instances);
  return nullptr;
}

// Merges the platform's answer into the blocks that the data already holds. Known blocks keep
// their places and take the new values, and instances without a block are added at the end: blocks
// 11, 12 and an answer of 12, 11, 13 give 11, 12, 13. Without this, a platform that answers in
// another order would show up as a change in the plan.
void populateTerraformResourceState(const Operation& op, ResourceData* d,
                                    const gtm::Resource& rec) {
  auto log = op.Meta().Log(LogTag, "populateTerraformResourceState");
  log.Debug("Entering populateTerraformResourceState");
  for (const auto& f : kResourceFields) {
    // A field that cannot be stored is logged and the loop goes on, so the remaining fields still
    // reach the state.
    if (auto err = korvel::StoreUnlessNull(d, f.attr, fieldValue(rec, f))) {
      log.Errorf("populateTerraformResourceState failed: %s", err->Text());
    }
  }
  // The index points into rec.ResourceInstances, so rec must stay alive and unchanged until the
  // last loop is done. If two instances share a datacenter, the later one wins.
  std::map<int32_t, const gtm::ResourceInstance*> index;
  for (const auto& i : rec.ResourceInstances) index[i.DatacenterId] = &i;
  // Writes the platform's values over a block. With keepOrder, the servers the block already holds
  // are reconciled with the answer's; a new block, or one without servers, takes the answer's list
  // as it is.
  auto fill = [&](AnyMap& b, const gtm::ResourceInstance& i, bool keepOrder) {
    b["datacenter_id"] = Any(i.DatacenterId);
    b["use_default_load_object"] = Any(i.UseDefaultLoadObject);
    b["load_object"] = Any(i.LoadObject.LoadObjectName);
    b["load_object_port"] = Any(i.LoadObject.LoadObjectPort);
    // The held servers have to be read before load_servers is assigned below, since both use the
    // same block.
    AnyList held;
    for (const auto& s : serversOf(b)) held.emplace_back(s);
    b["load_servers"] =
        keepOrder && !held.empty()
            ? Any(reconcileTerraformLists(
                  held, convertStringToInterfaceList(i.LoadObject.LoadServers, op.Meta()),
                  op.Meta()))
            : Any(i.LoadObject.LoadServers);
  };
  AnyList out;
  for (const auto& e : blocksOf(d, "resource_instance")) {
    const AnyMap* block = e.AsMap();
    if (!block) continue;
    AnyMap merged = *block;
    auto it = index.find(static_cast<int32_t>(intOf(*block, "datacenter_id")));
    // A block whose datacenter is not in the answer stays in the state with its old values, and
    // only a warning tells of it.
    if (it == index.end()) {
      log.Warnf("Resource_instance %d NOT FOUND in returned ZDR Object",
                intOf(*block, "datacenter_id"));
    } else {
      fill(merged, *it->second, true);
      // Taking the entry out marks the instance as placed, and what remains is added below. A
      // second block for the same datacenter would therefore find nothing and take the warning
      // branch.
      index.erase(it);
    }
    out.emplace_back(std::move(merged));
  }
  if (!index.empty()) log.Debug("Resource_instance objects left...");
  // Walks the record and not the index, because the map is sorted by datacenter: leftovers
  // answered as 14, 13 are added in that order, not as 13, 14.
  for (const auto& i : rec.ResourceInstances) {
    auto it = index.find(i.DatacenterId);
    // Skips instances that already have a block. The pointer comparison also skips an earlier
    // instance of a repeated datacenter, so it is added once, from the later one.
    if (it == index.end() || it->second != &i) continue;
    AnyMap b;
    fill(b, i, false);
    out.emplace_back(std::move(b));
  }
  // This has to come before the store, which moves out away and replaces the old blocks. The count
  // passed is that of the old blocks, whose merged forms stand at the front of out.
  restoreNulls(d, "resource_instance", out, blocksOf(d, "resource_instance").size());
  (void)korvel::StoreUnlessNull(d, "resource_instance",
                                Any(std::move(out)));  // a failed store is passed over
}

// The id splits into domain and name, but the API takes the name first: "ex.zdr.net:www" is asked
// for as www in ex.zdr.net. On an error the data is left as it was, the id included.
Diagnostics resourceZDRv1ResourceRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1ResourceRead");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Reading Resource: %s", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) {
    op.Log().Error("Invalid resource Resource ID");
    return sdk::diag::FromErr(perr);
  }
  auto [rec, err] = op.API().GetResource(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Resource Read failed: %s", err->Text());
    return {sdk::diag::NewError("Resource Read error", err->Text())};
  }
  populateTerraformResourceState(op, d, rec);
  debugRecord(op.Log(), "READ %s", rec);
  return {};
}

// The id is set only once the platform has accepted the resource. The returns before that leave it
// empty, so Terraform records nothing for a create that did not happen.
Diagnostics resourceZDRv1ResourceCreate(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1ResourceCreate");
  if (!op) return op.Diagnostics();
  std::string domain, name;
  if (auto err = korvel::GetValues(d, {{"domain", domain}, {"name", name}})) {
    return sdk::diag::FromErr(err);
  }
  op.Log().Infof("Creating resource [%s] in domain [%s]", name, domain);
  gtm::Resource rec = op.API().NewResource(op.Ctx(), name);
  if (auto err = populateResourceObject(op, d, rec)) return sdk::diag::FromErr(err);
  debugRecord(op.Log(), "Proposed New Resource: [%s]", rec);
  auto [resp, err] = op.API().CreateResource(op.Ctx(), rec, domain);
  if (err) {
    op.Log().Errorf("Resource Create failed: %s", err->Text());
    return {sdk::diag::NewError("Resource Create failed", err->Text())};
  }
  op.Log().Debugf("Resource Create status: %v", statusText(resp.Status));
  // A denial arrives as a status in a call that itself succeeded, so the error check above does
  // not catch it. It has to be checked before the id is set, or a refused resource would enter the
  // state.
  if (denied(resp.Status)) {
    op.Log().Error(resp.Status->Message);
    return {sdk::diag::NewError(resp.Status->Message)};
  }
  // The platform holds the resource from here on: a later failure leaves it in the state.
  std::string id = base::Sprintf("%s:%s", domain, resp.Resource ? resp.Resource->Name : rec.Name);
  // The name comes from the answer if it carries the resource, otherwise from the record that was
  // sent.
  op.Log().Debugf("Generated Resource. Resource ID: %s", id);
  d->SetId(id);
  // No status is passed here, unlike in update and delete, because a denial has already been
  // handled above, ahead of the id.
  if (auto diags =
          awaitChange(op, d, domain, std::nullopt, "Resource Create", {"Resource Create failed"});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1ResourceRead(ctx, d, m);
}

// Starts from the platform's current record, so what the configuration does not overwrite goes
// back as it was read. The id stays valid throughout, because another domain or name forces a new
// resource instead of an update.
Diagnostics resourceZDRv1ResourceUpdate(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1ResourceUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Infof("Updating Resource %s", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) {
    op.Log().Error("Invalid resource ID");
    return sdk::diag::FromErr(perr);
  }
  auto [rec, err] = op.API().GetResource(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Resource Update failed: %s", err->Text());
    return {sdk::diag::NewError("Update Resource Read error", err->Text())};
  }
  // This has to be logged before the next step, which changes rec in place; afterwards the old
  // values are gone.
  debugRecord(op.Log(), "Updating Resource BEFORE: %s", rec);
  if (auto perr2 = populateResourceObject(op, d, rec)) return sdk::diag::FromErr(perr2);
  debugRecord(op.Log(), "Updating Resource PROPOSED: %s", rec);
  auto [status, uerr] = op.API().UpdateResource(op.Ctx(), rec, ids.first);
  if (uerr) {
    op.Log().Errorf("Resource Update failed: %s", uerr->Text());
    return {sdk::diag::NewError("Resource Update error", uerr->Text())};
  }
  op.Log().Debugf("Resource Update status: %v", statusText(status));
  // If the wait reports anything, the update ends here, without the read that would bring the
  // platform's values into the state.
  if (auto diags =
          awaitChange(op, d, ids.first, status, "Resource update", {"Resource Update failed"});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1ResourceRead(ctx, d, m);
}

// DeleteResource takes the record and not just its name, so the record is read first, and a failed
// read ends the delete with an error.
Diagnostics resourceZDRv1ResourceDelete(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1ResourceDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Deleting Resource: %s", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) {
    op.Log().Error("Invalid resource ID");
    return sdk::diag::FromErr(perr);
  }
  auto [rec, err] = op.API().GetResource(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Resource Delete Read failed: %s", err->Text());
    return {sdk::diag::NewError("Delete Resource Read error", err->Text())};
  }
  auto [status, derr] = op.API().DeleteResource(op.Ctx(), rec, ids.first);
  if (derr) {
    op.Log().Errorf("Resource Delete failed: %s", derr->Text());
    return {sdk::diag::NewError("Delete Resource error", derr->Text())};
  }
  op.Log().Debugf("Resource Delete status: %v", statusText(status));
  if (auto diags =
          awaitChange(op, d, ids.first, status, "Resource Delete", {"Resource Delete failed"});
      !diags.empty()) {
    return diags;
  }
  // An empty id tells Terraform that the resource is gone. It is cleared last, so after a failed
  // call or wait the resource stays in the state and can be destroyed again.
  d->SetId("");
  return {};
}

// Only the id is known here. The domain is taken from it, since the field table has no row for it,
// and wait_on_complete gets its schema default because it is a setting of the provider's side.
// Without the domain, the next plan would want to replace the resource, as that attribute forces a
// new one.
base::Result<sdk::schema::ResourceDataList> resourceZDRv1ResourceImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1ResourceImport");
  if (!op) return {{}, op.Err()};
  op.Log().Infof("Resource [%s] Import", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return {{}, perr};
  auto [rec, err] = op.API().GetResource(op.Ctx(), ids.second, ids.first);
  if (err) return {{}, err};
  (void)d->Set("domain", Any(ids.first));       // a declared text: the store does not fail
  (void)d->Set("wait_on_complete", Any(true));  // likewise
  // An imported resource has no blocks yet, so its instances are added in the platform's order.
  populateTerraformResourceState(op, d.get(), rec);
  op.Log().Infof("Resource [%s] [%s] Imported", d->Id(), rec.Name);
  return {{d}, nullptr};
}

bool loadServersEqual(const Any& a, const Any& b) {
  return serversEqual(a, b);
}

// The key and the two texts are ignored. The whole list before and after is compared instead, so
// the answer is the same whichever part of the list is asked about.
bool resourceInstanceDiffSuppress(const std::string&, const std::string&, const std::string&,
                                  ResourceData* d) {
  auto [prior, planned] = d->GetChange("resource_instance");
  return keyedListsEqual(prior, planned, "load_servers", loadServersEqual,
                         "resourceInstanceDiffSuppress");
}

}  // namespace

// Builds the block's schema first, because the resource's schema takes it as the element of
// resource_instance, and then attaches the operations above.
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Resource() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeString;
  auto instance = std::make_shared<sdk::schema::Resource>();
  instance->Schema["datacenter_id"] = Schema{.Type = TypeInt, .Required = true};
  instance->Schema["use_default_load_object"] = Schema{.Type = TypeBool, .Optional = true};
  instance->Schema["load_object"] = Schema{.Type = TypeString, .Optional = true};
  // In a set the order of the servers does not count for Terraform, so listing them differently is
  // no change.
  instance->Schema["load_servers"] =
      Schema{.Type = sdk::schema::TypeSet, .Optional = true, .Elem = sdk::schema::Elem(TypeString)};
  instance->Schema["load_object_port"] = Schema{.Type = TypeInt, .Optional = true};
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  // A resource is addressed by its domain and name: another name or domain is another
  // resource.
  s["domain"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  s["wait_on_complete"] = Schema{.Type = TypeBool, .Optional = true, .Default = Any(true)};
  s["name"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  s["type"] = Schema{.Type = TypeString, .Required = true};
  s["aggregation_type"] = Schema{.Type = TypeString, .Required = true};
  // The optional attributes here and below have Copy::PresentOrChanged in kResourceFields, the
  // required ones Copy::Present. A new plain attribute needs both a schema entry and a row in that
  // table.
  for (const char* t : {"host_header", "description", "leader_string", "constrained_property"}) {
    s[t] = Schema{.Type = TypeString, .Optional = true};
  }
  for (const char* f : {"least_squares_decay", "load_imbalance_percentage",
                        "max_u_multiplicative_increment", "decay_rate"}) {
    s[f] = Schema{.Type = TypeFloat, .Optional = true};
  }
  s["upper_bound"] = Schema{.Type = TypeInt, .Optional = true};
  // A list keeps the configured order, so the order of the blocks would count as a difference by
  // itself; the suppress function decides on the lists as a whole.
  s["resource_instance"] = Schema{.Type = sdk::schema::TypeList,
                                  .Optional = true,
                                  .DiffSuppressFunc = resourceInstanceDiffSuppress,
                                  .Elem = sdk::schema::Elem(instance)};
  r->CreateContext = resourceZDRv1ResourceCreate;
  r->ReadContext = resourceZDRv1ResourceRead;
  r->UpdateContext = resourceZDRv1ResourceUpdate;
  r->DeleteContext = resourceZDRv1ResourceDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceZDRv1ResourceImport};
  return r;
}

}  // namespace providers::zdr

// korvel_zdr_property: a balanced name of a domain, with its traffic targets, static record sets
// and liveness tests (property_blocks.cpp).
#include <string>

#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zdr/fields.h"
#include "pkg/providers/zdr/property_blocks.h"
#include "pkg/providers/zdr/provider.h"

namespace providers::zdr {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

using P = gtm::Property;

// In the order the record is filled (the three block lists follow).
constexpr RecordField<P> kPropertyFields[] = {
    {"name", Copy::Present, false, &P::Name},
    {"type", Copy::Present, false, &P::Type},
    {"score_aggregation_type", Copy::Present, false, &P::ScoreAggregationType},
    {"stickiness_bonus_percentage", Copy::PresentOrChanged, true, &P::StickinessBonusPercentage},
    {"stickiness_bonus_constant", Copy::PresentOrChanged, true, &P::StickinessBonusConstant},
    {"health_threshold", Copy::PresentOrChanged, true, &P::HealthThreshold},
    {"ipv6", Copy::Always, false, &P::Ipv6},
    {"use_computed_targets", Copy::Always, false, &P::UseComputedTargets},
    {"backup_ip", Copy::PresentOrChanged, true, &P::BackupIp},
    {"balance_by_download_score", Copy::Always, false, &P::BalanceByDownloadScore},
    {"unreachable_threshold", Copy::PresentOrChanged, true, &P::UnreachableThreshold},
    {"min_live_fraction", Copy::PresentOrChanged, true, &P::MinLiveFraction},
    {"health_multiplier", Copy::PresentOrChanged, true, &P::HealthMultiplier},
    {"dynamic_ttl", Copy::PresentOrChanged, true, &P::DynamicTTL},
    {"max_unreachable_penalty", Copy::PresentOrChanged, true, &P::MaxUnreachablePenalty},
    {"map_name", Copy::PresentOrChanged, true, &P::MapName},
    {"handout_limit", Copy::PresentOrChanged, false, &P::HandoutLimit},
    {"handout_mode", Copy::Present, false, &P::HandoutMode},
    {"load_imbalance_percentage", Copy::PresentOrChanged, true, &P::LoadImbalancePercentage},
    {"failover_delay", Copy::PresentOrChanged, true, &P::FailoverDelay},
    {"backup_cname", Copy::PresentOrChanged, true, &P::BackupCName},
    {"failback_delay", Copy::PresentOrChanged, true, &P::FailbackDelay},
    {"health_max", Copy::PresentOrChanged, true, &P::HealthMax},
    {"ghost_demand_reporting", Copy::Always, false, &P::GhostDemandReporting},
    {"weighted_hash_bits_for_ipv4", Copy::Present, false, &P::WeightedHashBitsForIPv4},
    {"weighted_hash_bits_for_ipv6", Copy::Present, false, &P::WeightedHashBitsForIPv6},
    {"cname", Copy::PresentOrChanged, true, &P::CName},
    {"comments", Copy::PresentOrChanged, true, &P::Comments},
};

// Letter case is ignored, so "static" and "Static" count too, while an empty type does not.
// Create's checks, the record builder and the state writer all ask here, which keeps them agreed
// on which properties have traffic targets.
bool isStatic(const std::string& type) {
  return base::strcase::ToUpper(type) == "STATIC";
}

// Serves both static_ttl and dynamic_ttl; the last word on which rule applies comes from the
// attribute's path, as the value alone cannot tell them apart.
Diagnostics validateTTL(const Any& value, const sdk::values::Path& path) {
  auto [name, err] = tf::GetSchemaFieldNameFromPath(path);
  if (err) return sdk::diag::FromErr(err);
  // Answered before the value is looked at, so any number passes with a warning, and a warning
  // does not stop the plan.
  if (name == "static_ttl") {
    return {sdk::diag::Diagnostic{
        .Severity = sdk::diag::Warning,
        .Summary = "static_ttl is deprecated and will be ignored. Use static_rr_sets to apply "
                   "static ttls to records"}};
  }
  // A null pointer means the value is not an integer, so it must be ruled out before the range
  // check reads through it.
  const int64_t* ttl = value.AsInt();
  if (!ttl) return sdk::diag::Errorf("%s validation failed to read field attribute", name);
  // Both ends are allowed: 30 and 3600 pass, 29 and 3601 are refused. The schema's default of 300
  // lies inside.
  if (*ttl < 30 || *ttl > 3600)
    return sdk::diag::Errorf("%s value must be between 30 and 3600", name);
  return {};
}

// Lays the configuration over the record it is given: a new one in create, the platform's current
// one in update. What is not written here therefore keeps the value the record came with. On an
// error the record may be half filled, and both callers return without sending it.
base::error populatePropertyObject(const Operation& op, ResourceData* d, gtm::Property& prop) {
  auto log = op.Meta().Log(LogTag, "populatePropertyObject");
  // The plain fields go first, driven by the table above. The failing attribute's name goes to the
  // log only; the returned error carries just the cause.
  auto failed = copyFields<gtm::Property>(d, prop, kPropertyFields);
  if (failed.err) {
    log.Errorf("populateResourceObject() %s failed: %v", failed.attr, failed.err->Text());
    return base::Errorf("property Object could not be populated: %v", failed.err->Text());
  }
  auto [type, terr] = tf::GetStringValue("type", d);
  (void)terr;  // not present reads as a type that is not static
  // Only the traffic targets depend on the type; record sets and liveness tests are filled for
  // static properties as well.
  if (!isStatic(type)) populateTrafficTargetObject(op, d, prop);
  populateStaticRRSetObject(op, d, prop);
  populateLivenessTestObject(op, d, prop);
  return nullptr;
}

// Writes the platform's record into the state, for read and import, and through read for create
// and update too. It returns nothing: a field that cannot be stored is logged and the loop goes on
// to the next one.
void populateTerraformPropertyState(const Operation& op, ResourceData* d,
                                    const gtm::Property& prop) {
  auto log = op.Meta().Log(LogTag, "populateTerraformPropertyState");
  // The same table drives both directions, so a plain field added there is both sent to the
  // platform and read back into the state.
  for (const auto& f : kPropertyFields) {
    // A platform without a dynamic TTL leaves the configured one (or the default).
    if (std::string_view(f.attr) == "dynamic_ttl" && prop.DynamicTTL == 0) continue;
    if (auto err = korvel::StoreUnlessNull(d, f.attr, fieldValue(prop, f))) {
      log.Errorf("Invalid configuration: %s", err->Text());
    }
  }
  // Goes by the record's type, not the state's, because the answer must follow what the platform
  // holds.
  if (!isStatic(prop.Type)) populateTerraformTrafficTargetState(op, d, prop);
  populateTerraformStaticRRSetState(op, d, prop);
  populateTerraformLivenessTestState(op, d, prop);
}

// Refreshes the state from the platform. Create and update also end here, so what they store is
// what the platform answers, including the computed hash bits, and not a copy of the
// configuration.
Diagnostics resourceZDRv1PropertyRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1PropertyRead");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Reading Property: %s", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  // The id reads domain:name, but the call takes the name first: for "ex.zdr.net:p1" it gets "p1",
  // then "ex.zdr.net".
  auto [prop, err] = op.API().GetProperty(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Property Read failed: %s", err->Text());
    return sdk::diag::Errorf("property Read failed: %s", err->Text());
  }
  populateTerraformPropertyState(op, d, prop);
  debugRecord(op.Log(), "READ %s", prop);
  return {};
}

// Checks the configuration, sends the record, sets the id, waits for the change and then reads the
// property back. The id is set between the creation and the wait, and that position matters:
// earlier it would record a property that was refused, later it would lose one that exists.
Diagnostics resourceZDRv1PropertyCreate(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1PropertyCreate");
  if (!op) return op.Diagnostics();
  std::string domain, name, type;
  if (auto err = korvel::GetValues(d, {{"domain", domain}, {"name", name}, {"type", type}})) {
    return sdk::diag::FromErr(err);
  }
  auto [targets, terr] = tf::GetListValue("traffic_target", d);
  // A list that cannot be read counts as having no targets, the same as an empty one.
  const bool hasTargets = !terr && !targets.empty();
  // Type and targets are checked together before the property is sent: "STATIC" with one target
  // stops here, and any other type without a target stops at the next check.
  if (isStatic(type) && hasTargets) {
    op.Log().Errorf("Property %s Create failed. Static property cannot have traffic targets", name);
    return sdk::diag::Errorf("property Create failed. Static property cannot have traffic targets");
  }
  if (!isStatic(type) && !hasTargets) {
    op.Log().Errorf("Property %s Create failed. Property must have one or more traffic targets",
                    name);
    return sdk::diag::Errorf(
        "property Create failed. Property must have one or more traffic targets");
  }
  op.Log().Infof("Creating property [%s] in domain [%s]", name, domain);
  gtm::Property prop = op.API().NewProperty(op.Ctx(), name);
  // The filling must come before the creation, as the record otherwise holds only what NewProperty
  // put there.
  if (auto err = populatePropertyObject(op, d, prop)) return sdk::diag::FromErr(err);
  debugRecord(op.Log(), "Proposed New Property: [%s]", prop);
  auto [resp, err] = op.API().CreateProperty(op.Ctx(), prop, domain);
  if (err) {
    op.Log().Errorf("Property Create failed: %s", err->Text());
    return sdk::diag::Errorf("property Create failed: %s", err->Text());
  }
  op.Log().Debugf("Property Create status: %v", statusText(resp.Status));
  // A call can succeed and still carry a refusal in its status. It is checked before the id is
  // set, so a refused property leaves nothing in the state, and the platform's own message is what
  // the user sees.
  if (denied(resp.Status)) {
    op.Log().Error(resp.Status->Message);
    return {sdk::diag::NewError(resp.Status->Message)};
  }
  // The platform holds the property from here on: a later failure leaves it in the state.
  const std::string stored = resp.Resource ? resp.Resource->Name : prop.Name;
  // The format has to match what parseResourceStringID takes apart in read, update and delete:
  // "ex.zdr.net" and "p1" give "ex.zdr.net:p1". The name the platform returned is preferred over
  // the one sent.
  std::string id = base::Sprintf("%s:%s", domain, stored);
  op.Log().Debugf("Generated Property resource ID: %s", id);
  // With an id set, Terraform keeps the resource even when create then returns an error, and marks
  // it tainted.
  d->SetId(id);
  // No status is passed, as a refusal was already handled above; update and delete hand theirs
  // over instead.
  if (auto diags = awaitChange(op, d, domain, std::nullopt, "Property Create",
                               {"property Create failed [%s]", true});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1PropertyRead(ctx, d, m);
}

// Fetches the current record, lays the configuration over it and sends the whole back, so values
// the configuration does not touch survive the update. Domain and name come from the id; a change
// of either makes Terraform replace the property, so it never arrives here.
Diagnostics resourceZDRv1PropertyUpdate(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1PropertyUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Updating Property: %s", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [prop, err] = op.API().GetProperty(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Property Update failed: %s", err->Text());
    return sdk::diag::FromErr(err);
  }
  debugRecord(op.Log(), "Updating Property BEFORE: %s", prop);
  // Changes the fetched record in place, which is why the log lines before and after it show the
  // two versions.
  if (auto perr2 = populatePropertyObject(op, d, prop)) return sdk::diag::FromErr(perr2);
  debugRecord(op.Log(), "Updating Property PROPOSED: %s", prop);
  auto [status, uerr] = op.API().UpdateProperty(op.Ctx(), prop, ids.first);
  if (uerr) {
    op.Log().Errorf("Property Update failed: %s", uerr->Text());
    return sdk::diag::Errorf("property Update failed: %s", uerr->Text());
  }
  op.Log().Debugf("Property Update  status: %v", statusText(status));
  // The status of the update goes along with the wait, and any diagnostic that comes back ends the
  // update before the state is refreshed.
  if (auto diags = awaitChange(op, d, ids.first, status, "Property Update",
                               {"property Update failed [%s]", true});
      !diags.empty()) {
    return diags;
  }
  return resourceZDRv1PropertyRead(ctx, d, m);
}

// The record is fetched first because the delete call takes the record and not just its name.
Diagnostics resourceZDRv1PropertyDelete(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1PropertyDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debugf("Deleting Property: %s", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [prop, err] = op.API().GetProperty(op.Ctx(), ids.second, ids.first);
  if (err) {
    op.Log().Errorf("Property Delete failed: %s", err->Text());
    return sdk::diag::Errorf("property Delete failed: %s", err->Text());
  }
  debugRecord(op.Log(), "Deleting Property: %s", prop);
  auto [status, derr] = op.API().DeleteProperty(op.Ctx(), prop, ids.first);
  if (derr) {
    op.Log().Errorf("Property Delete failed: %s", derr->Text());
    return sdk::diag::Errorf("property Delete failed: %s", derr->Text());
  }
  op.Log().Debugf("Property Delete status: %v", statusText(status));
  // Returning here leaves the id in place, so a deletion that failed or was not confirmed stays in
  // the state and can be tried again.
  if (auto diags = awaitChange(op, d, ids.first, status, "Property Delete",
                               {"property Delete failed [%s]", true});
      !diags.empty()) {
    return diags;
  }
  // An empty id is how the SDK is told that the resource is gone.
  d->SetId("");
  return {};
}

// Starts from the id alone, with no configuration to lean on. The lookup comes before any write,
// so a malformed id or a failed request returns no resource.
base::Result<sdk::schema::ResourceDataList> resourceZDRv1PropertyImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceZDRv1PropertyImport");
  if (!op) return {{}, op.Err()};
  op.Log().Infof("Property [%s] Import", d->Id());
  auto [ids, perr] = parseResourceStringID(d->Id());
  if (perr) return {{}, perr};
  auto [prop, err] = op.API().GetProperty(op.Ctx(), ids.second, ids.first);
  if (err) return {{}, err};
  // The table of plain fields has no row for the domain, so it has to come from the id. Left
  // unset, it would differ from the configuration and force a replacement.
  if (auto serr = d->Set("domain", Any(ids.first))) return {{}, serr};
  // A setting of the provider with no row in the table either; true equals the schema's default,
  // so a configuration that leaves it out shows no change after the import.
  if (auto serr = d->Set("wait_on_complete", Any(true))) return {{}, serr};
  populateTerraformPropertyState(op, d.get(), prop);
  op.Log().Infof("Property [%s] [%s] Imported", d->Id(), prop.Name);
  return {{d}, nullptr};
}

}  // namespace

// Declares the attributes and hooks up the functions above. The plain fields are grouped by type
// and need, and their names must match those in kPropertyFields, which is how values are found in
// both directions.
std::shared_ptr<sdk::schema::Resource> resourceZDRv1Property() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeString;
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  // A property is addressed by its domain and name: the platform renames or moves none, so
  // other ones are another property.
  s["domain"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  s["name"] = Schema{.Type = TypeString, .Required = true, .ForceNew = true};
  s["wait_on_complete"] = Schema{.Type = TypeBool, .Optional = true, .Default = Any(true)};
  for (const char* required : {"type", "score_aggregation_type", "handout_mode"}) {
    s[required] = Schema{.Type = TypeString, .Required = true};
  }
  // Stands apart from the loop above because it is a number, though just as required.
  s["handout_limit"] = Schema{.Type = TypeInt, .Required = true};
  // These four are the ones the table marks Copy::Always.
  for (const char* b :
       {"ipv6", "use_computed_targets", "balance_by_download_score", "ghost_demand_reporting"}) {
    s[b] = Schema{.Type = TypeBool, .Optional = true};
  }
  for (const char* i : {"stickiness_bonus_percentage", "stickiness_bonus_constant",
                        "max_unreachable_penalty", "failover_delay", "failback_delay"}) {
    s[i] = Schema{.Type = TypeInt, .Optional = true};
  }
  for (const char* f : {"health_threshold", "unreachable_threshold", "min_live_fraction",
                        "health_multiplier", "load_imbalance_percentage", "health_max"}) {
    s[f] = Schema{.Type = TypeFloat, .Optional = true};
  }
  for (const char* t : {"backup_ip", "map_name", "backup_cname", "cname", "comments"}) {
    s[t] = Schema{.Type = TypeString, .Optional = true};
  }
  // Still accepted so that configurations that set it keep working, but it has no row in the table
  // and draws only the validator's warning.
  s["static_ttl"] = Schema{.Type = TypeInt, .Optional = true, .ValidateDiagFunc = validateTTL};
  // Because of the default, a state holding 0 would differ from the planned 300 at each plan; the
  // state writer skips a zero for that reason.
  s["dynamic_ttl"] = Schema{
      .Type = TypeInt, .Optional = true, .Default = Any(300), .ValidateDiagFunc = validateTTL};
  // Computed without being optional: a configuration cannot set them, and their values come from
  // the platform's record.
  s["weighted_hash_bits_for_ipv4"] = Schema{.Type = TypeInt, .Computed = true};
  s["weighted_hash_bits_for_ipv6"] = Schema{.Type = TypeInt, .Computed = true};
  // Adds the nested blocks to this same schema map, which is passed by reference.
  addPropertyBlocks(s);
  r->CreateContext = resourceZDRv1PropertyCreate;
  r->ReadContext = resourceZDRv1PropertyRead;
  // Runs for changes to attributes other than domain and name, which are marked ForceNew and so
  // lead to a delete and a create.
  r->UpdateContext = resourceZDRv1PropertyUpdate;
  r->DeleteContext = resourceZDRv1PropertyDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceZDRv1PropertyImport};
  return r;
}

}  // namespace providers::zdr

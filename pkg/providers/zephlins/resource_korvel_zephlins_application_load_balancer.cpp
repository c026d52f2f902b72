// korvel_zephlins_application_load_balancer: a load-balancer origin and the version it edits;
// a change edits the version in place, or makes a new one once it is active.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apiclient/pkg/operation/operation.h"
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "base/validation/validation.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zephlins/application_load_balancer.h"
#include "pkg/providers/zephlins/provider.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::zephlins {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::ResourceDiff;
using sdk::schema::Schema;

// Builds one element of the data_centers set from the platform's record; getDataCenters goes the
// other way. The keys have to match the nested schema in resourceZephlinsApplicationLoadBalancer,
// so a field added to one of the three belongs in the others too.
sdk::schema::AnyMap dataCenterAttributes(const zc::DataCenter& dc) {
  // Latitude, longitude and percent may be absent in the platform's answer and are then stored as
  // 0. getDataCenters fills all three in every request, so after such a read the next version sent
  // carries an explicit 0.
  AnyMap m{{"city", Any(dc.City)},
           {"cloud_server_host_header_override", Any(dc.CloudServerHostHeaderOverride)},
           {"cloud_service", Any(dc.CloudService)},
           {"continent", Any(dc.Continent)},
           {"country", Any(dc.Country)},
           {"hostname", Any(dc.Hostname)},
           {"latitude", Any(dc.Latitude.value_or(0))},
           {"liveness_hosts", Any(dc.LivenessHosts)},
           {"longitude", Any(dc.Longitude.value_or(0))},
           {"origin_id", Any(dc.OriginID)},
           {"percent", Any(dc.Percent.value_or(0))}};
  // The key is left out, not set to empty text, when the platform holds no state or province.
  // getDataCenters mirrors this by turning empty text into an absent value, so the field survives
  // a round trip unchanged.
  if (dc.StateOrProvince) m["state_or_province"] = Any(*dc.StateOrProvince);
  return m;
}

// Builds the single liveness_settings block from the platform's record, the reverse of
// getLivenessSettings. Flags and numbers are written whatever their value, because the schema
// gives the optional ones a default to compare with.
sdk::schema::AnyMap livenessAttributes(const zc::LivenessSettings& l) {
  // Texts and headers the platform holds empty stay null, as a configuration leaves them.
  AnyMap m{{"interval", Any(l.Interval)},
           {"path", Any(l.Path)},
           {"peer_certificate_verification", Any(l.PeerCertificateVerification)},
           {"port", Any(l.Port)},
           {"protocol", Any(l.Protocol)},
           {"status_3xx_failure", Any(l.Status3xxFailure)},
           {"status_4xx_failure", Any(l.Status4xxFailure)},
           {"status_5xx_failure", Any(l.Status5xxFailure)},
           {"timeout", Any(l.Timeout)}};
  if (!l.HostHeader.empty()) m["host_header"] = Any(l.HostHeader);
  m["additional_headers"] = l.AdditionalHeaders.empty() ? Any() : Any(l.AdditionalHeaders);
  if (!l.RequestString.empty()) m["request_string"] = Any(l.RequestString);
  if (!l.ResponseString.empty()) m["response_string"] = Any(l.ResponseString);
  return m;
}

namespace {

// Looks a key up without inserting it. A missing key gives one shared null value, so callers can
// chain a typed getter without testing first. Otherwise the reference points into m, which has to
// outlive its use.
const Any& field(const AnyMap& m, const char* key) {
  static const Any nil;
  auto it = m.find(key);
  return it == m.end() ? nil : it->second;
}

// Over the resource data at apply, or the planned values (ResourceDiff) at plan.
template <class Data>
std::vector<zc::DataCenter> getDataCenters(Data* d) {
  // One record per element of the set, in the order the set lists them. The same code serves
  // create and update (ResourceData) and the plan checks (ResourceDiff), so both judge the same
  // values.
  std::vector<zc::DataCenter> out;
  const Any all = d->Get("data_centers");
  // A value that is no set, such as a null one, counts as no data centers, and the result is an
  // empty vector, not an error.
  if (!all.AsSet()) return out;
  for (const auto& element : all.SetValue().List()) {
    const AnyMap& m = element.MapValue();
    zc::DataCenter dc{
        .City = field(m, "city").StringValue(),
        .CloudServerHostHeaderOverride = field(m, "cloud_server_host_header_override").BoolValue(),
        .CloudService = field(m, "cloud_service").BoolValue(),
        .Continent = field(m, "continent").StringValue(),
        .Country = field(m, "country").StringValue(),
        .Hostname = field(m, "hostname").StringValue(),
        .Latitude = field(m, "latitude").FloatValue(),
        .Longitude = field(m, "longitude").FloatValue(),
        .OriginID = field(m, "origin_id").StringValue(),
        .Percent = field(m, "percent").FloatValue(),
    };
    // The hosts keep their configured order. A data center without hosts ends with an empty list,
    // which validateLivenessHosts takes as nothing to check.
    for (const auto& h : field(m, "liveness_hosts").ListValue()) {
      dc.LivenessHosts.push_back(h.StringValue());
    }
    // Empty text means not configured: "" leaves the field absent in the request, while "Ontario"
    // is sent as it stands.
    if (const std::string& s = field(m, "state_or_province").StringValue(); !s.empty()) {
      dc.StateOrProvince = s;
    }
    out.push_back(std::move(dc));
  }
  return out;
}

// Reads the liveness block into a request record. The schema allows one block at most, so the
// first element is the whole setting. With no block the result is nullopt, which differs from a
// block of defaults: the version is then sent without liveness settings.
template <class Data>
std::optional<zc::LivenessSettings> getLivenessSettings(Data* d) {
  const Any blocks = d->Get("liveness_settings");
  if (blocks.ListValue().empty()) return std::nullopt;
  const AnyMap& m = blocks.ListValue().front().MapValue();
  zc::LivenessSettings l{
      .HostHeader = field(m, "host_header").StringValue(),
      .Interval = field(m, "interval").IntValue(),
      .Path = field(m, "path").StringValue(),
      .PeerCertificateVerification = field(m, "peer_certificate_verification").BoolValue(),
      .Port = field(m, "port").IntValue(),
      .Protocol = field(m, "protocol").StringValue(),
      .RequestString = field(m, "request_string").StringValue(),
      .ResponseString = field(m, "response_string").StringValue(),
      .Status3xxFailure = field(m, "status_3xx_failure").BoolValue(),
      .Status4xxFailure = field(m, "status_4xx_failure").BoolValue(),
      .Status5xxFailure = field(m, "status_5xx_failure").BoolValue(),
      .Timeout = field(m, "timeout").FloatValue(),
  };
  // Each header value is converted to text under its own name; without configured headers the
  // record's map stays empty, which livenessAttributes later stores as null.
  for (const auto& [k, v] : field(m, "additional_headers").MapValue()) {
    l.AdditionalHeaders[k] = v.StringValue();
  }
  return l;
}

// Assembles the body shared by the create and the update of a version. It reads the four
// attributes listed in versionFields(); one added here but not there would be sent without the
// plan noticing its change, and resourceALBUpdate has a third copy of the list to keep in step.
template <class Data>
zc::LoadBalancerVersion getLoadBalancerVersion(Data* d) {
  zc::LoadBalancerVersion v;
  v.Description = d->Get("description").StringValue();
  v.BalancingType = d->Get("balancing_type").StringValue();
  v.DataCenters = getDataCenters(d);
  v.LivenessSettings = getLivenessSettings(d);
  return v;
}

// Refuses liveness hosts on a data center whose origin the platform marks as Korvelzed. It needs
// the live list of origins, so it runs at apply, from create and update, and not among the plan
// checks.
base::error validateLivenessHosts(const base::Context& ctx, zc::Zephlins& client, ResourceData* d) {
  const auto dataCenters = getDataCenters(d);
  // The origins are fetched once for all data centers, and before any of them is looked at, so a
  // failed listing stops the apply even if no data center names liveness hosts.
  auto [origins, err] = client.ListOrigins(ctx, {});
  if (err) return err;
  for (const auto& dc : dataCenters) {
    if (dc.LivenessHosts.empty()) continue;
    // Host name and origin id must both match: an origin with the same host name under another id
    // does not count. A data center that matches no listed origin passes here.
    auto it = std::find_if(origins.begin(), origins.end(), [&](const auto& o) {
      return o.Hostname == dc.Hostname && o.OriginID == dc.OriginID;
    });
    // The first offending data center ends the check, so a configuration with two of them reports
    // one per apply.
    if (it != origins.end() && it->Korvelzed) {
      return base::Errorf(
          "'liveness_hosts' field should be omitted for ZDR hostname: %q. Liveness tests for this "
          "host can be configured in DNS traffic management",
          dc.Hostname);
    }
  }
  return nullptr;
}

// What the client would refuse of a create before sending anything, in its own texts: an origin
// id that no path can hold, or a check of the origin's or of the version's request. Run before
// the origin is made, so that no such input leaves an origin without a version.
base::error createRefusal(const std::string& originID, const zc::LoadBalancerVersion& record) {
  // The checks run in the order the requests would go out, and the first refusal is returned.
  // Create calls this at apply, ensureRequestsPass at plan.
  if (auto err = operation::CheckPathSegment(originID)) return err;
  if (auto err = zc::CheckCreateOrigin({.OriginID = originID})) return err;
  // The record comes in as const and is left intact, so resourceALBCreate can still move its own
  // into the real request afterwards.
  return zc::CheckCreateLoadBalancerVersion({.OriginID = originID, .LoadBalancerVersion = record});
}

// Refreshes the state from the platform, and is also the last step of create and of update. It
// needs two things in d: the id, which is the origin id, and the version number.
Diagnostics resourceALBRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceLoadBalancerConfigurationRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading load balancer configuration");
  const std::string originID = d->Id();
  // Written from the id before anything else, so an imported resource gets its origin_id even when
  // it has no version and the read stops just below.
  if (auto err = tf::SetAttrs(d, {{"origin_id", Any(originID)}})) return sdk::diag::FromErr(err);
  auto [version, verr] = tf::GetIntValue("version", d);
  // A create whose version failed left only the origin: nothing to read until the next apply
  // makes the version, and a destroy can forget it.
  if (verr && base::Is(verr, tf::ErrValueMissing)) return {};
  if (verr) return sdk::diag::FromErr(verr);
  // Asks for the version held in the state, not for the newest one: with 3 stored and a 4 made
  // elsewhere, the read still answers 3.
  auto [v, gerr] = op.API().GetLoadBalancerVersion(
      op.Ctx(), {.OriginID = originID, .Version = version, .ShouldValidate = true});
  if (gerr) return sdk::diag::FromErr(gerr);
  // Stays empty when the platform gives no warnings. The attribute is written either way, so
  // warnings of an earlier version do not linger in the state.
  std::string warnings;
  if (!v.Warnings.empty()) {
    auto [json, jerr] = indentedJSON(v.Warnings);
    if (jerr) return sdk::diag::FromErr(jerr);
    warnings = std::move(json);
  }
  // Order does not matter here, since the attribute is a set.
  AnyList dataCenters;
  for (const auto& dc : v.DataCenters) dataCenters.push_back(Any(dataCenterAttributes(dc)));
  // Without liveness settings the stored blocks go too, so a removal is seen.
  AnyList liveness;
  if (v.LivenessSettings) liveness.push_back(Any(livenessAttributes(*v.LivenessSettings)));
  // Everything read goes into the state in one call, and by this point no request is left that
  // could fail halfway.
  if (auto err = korvel::SetValues(d,
                                   {{"balancing_type", Any(v.BalancingType.value)},
                                    {"version", Any(v.Version)},
                                    {"description", Any(v.Description)},
                                    {"data_centers", Any(std::move(dataCenters))},
                                    {"liveness_settings", Any(std::move(liveness))},
                                    {"warnings", Any(warnings)}},
                                   korvel::SetFailure::Plain)) {
    return sdk::diag::FromErr(err);
  }
  return {};
}

// Makes the origin first and then its first version, as two separate requests. All checks come
// before the first of them, because delete has no way to take an origin back from the platform.
Diagnostics resourceALBCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceLoadBalancerConfigurationCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating load balancer configuration");
  auto [originID, err] = tf::GetStringValue("origin_id", d);
  if (err) return sdk::diag::FromErr(err);
  auto record = getLoadBalancerVersion(d);
  // Values unknown at plan are checked here, now that they are known.
  if (auto cerr = createRefusal(originID, record)) return sdk::diag::FromErr(cerr);
  // Placed before CreateOrigin on purpose: a refusal here returns while the id is still unset and
  // nothing has been made.
  if (auto lerr = validateLivenessHosts(op.Ctx(), op.API(), d)) return sdk::diag::FromErr(lerr);
  // A create of an origin that exists (409) stays the platform's refusal, whatever the origin
  // holds: nothing shows it is this resource's. One left without a version is imported.
  auto [origin, oerr] = op.API().CreateOrigin(op.Ctx(), {.OriginID = originID});
  if (oerr) return sdk::diag::FromErr(oerr);
  // Set before the version is requested. If that request fails, the state still knows the origin,
  // and resourceALBUpdate can make the version later; without the id the origin would be left out
  // of the state altogether.
  d->SetId(origin.OriginID);
  auto [v, verr] = op.API().CreateLoadBalancerVersion(
      op.Ctx(), {.OriginID = originID, .LoadBalancerVersion = std::move(record)});
  if (verr) return sdk::diag::FromErr(verr);
  // The read below takes the version number from d. Without this line it would find none and
  // return early, leaving the other computed attributes unfilled.
  if (auto serr = d->Set("version", Any(v.Version))) {
    return sdk::diag::FromErr(korvel::SetFailed(serr));
  }
  return resourceALBRead(ctx, d, m);
}

// Ends in one of three ways: a plain read when nothing to send has changed, an edit of the stored
// version while it is not active, or a new version when the stored one is active or there is none.
Diagnostics resourceALBUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceLoadBalancerConfigurationUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating load balancer configuration");
  const std::string originID = d->Id();
  // The plan marks `version` as known after apply; the version edited is the one stored.
  const Any stored = d->GetChange("version").first;
  // A version that is null or no integer becomes 0, the mark used throughout for a load balancer
  // without a version.
  const int64_t version = stored.AsInt() ? *stored.AsInt() : 0;
  // Put back before the early return below, whose read looks the version up in d and would
  // otherwise not find the stored number.
  if (auto serr = d->Set("version", Any(version))) {
    return sdk::diag::FromErr(korvel::SetFailed(serr));
  }
  if (auto lerr = validateLivenessHosts(op.Ctx(), op.API(), d)) return sdk::diag::FromErr(lerr);
  // No version yet: its create failed after the origin was made, and this apply completes it.
  const bool missing = version == 0;
  // These are the attributes of versionFields(). Without a change in any of them there is no body
  // to send, so the state is just refreshed.
  if (!missing &&
      !d->HasChanges({"description", "balancing_type", "data_centers", "liveness_settings"})) {
    return resourceALBRead(ctx, d, m);
  }
  // The activations are asked for when there is a version to compare them with; a missing one goes
  // straight to the create branch.
  bool active = false;
  if (!missing) {
    auto [activations, aerr] =
        op.API().ListLoadBalancerActivations(op.Ctx(), {.OriginID = originID});
    if (aerr) return sdk::diag::FromErr(aerr);
    // Both the version and the status have to match. With version 3 active, an update of stored
    // version 3 makes a new version, while an update of stored version 4 edits 4 in place. Any
    // other status of the stored version also leads to an edit in place.
    active = std::any_of(activations.begin(), activations.end(), [&](const auto& a) {
      return a.Version == version && a.Status.value == "active";
    });
  }
  auto record = getLoadBalancerVersion(d);
  // Only the chosen branch is evaluated, so the record is moved once. An active version is left as
  // it is and the change goes into a new one; the activation itself is not touched here.
  auto [v, err] =
      active || missing
          ? op.API().CreateLoadBalancerVersion(
                op.Ctx(), {.OriginID = originID, .LoadBalancerVersion = std::move(record)})
          : op.API().UpdateLoadBalancerVersion(op.Ctx(),
                                               {.OriginID = originID,
                                                .ShouldValidate = true,
                                                .Version = version,
                                                .LoadBalancerVersion = std::move(record)});
  if (err) return sdk::diag::FromErr(err);
  // Replaces the old number put back above. After a new version, say 4 following 3, the read must
  // fetch 4; after an edit in place the number is the one the platform answers for that version.
  if (auto serr = d->Set("version", Any(v.Version))) {
    return sdk::diag::FromErr(korvel::SetFailed(serr));
  }
  return resourceALBRead(ctx, d, m);
}

// Sends no request: clearing the id is what drops the resource from the state. The origin and its
// versions stay on the platform, so creating the same origin_id again meets the existing origin,
// and import is the way back.
Diagnostics resourceALBDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceLoadBalancerConfigurationDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting load balancer configuration");
  op.Log().Info(
      "Zephlins API does not support load balancer configuration and load balancer "
      "configuration version deletion - resource will only be removed from state");
  d->SetId("");
  return {};
}

// Takes the origin id as the import id and fills in just the version number; the id and that
// number are all resourceALBRead needs to load the rest.
base::Result<sdk::schema::ResourceDataList> resourceALBImport(const base::Context& ctx,
                                                              std::shared_ptr<ResourceData> d,
                                                              const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceALBImport", false);
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Import ALB");
  op.Log().Debug("Importing load balancer configuration");
  const std::string originID = d->Id();
  if (originID.empty()) return {{}, base::New("origin id cannot be empty")};
  // Fetched before the versions because its type is needed below to tell a half-made load balancer
  // from some other origin when the list of versions is empty.
  auto [origin, err] = op.API().GetOrigin(op.Ctx(), {.OriginID = originID});
  if (err) return {{}, err};
  auto [versions, verr] =
      op.API().ListLoadBalancerVersions(op.Ctx(), {.OriginID = origin.OriginID});
  if (verr) return {{}, verr};
  if (versions.empty()) {
    // A load balancer whose version create failed after its origin was made: stored without a
    // version, which the next apply makes. Any other origin without one is no load balancer.
    if (origin.Type.value != "APPLICATION_LOAD_BALANCER") {
      return {{}, base::Errorf("no load balancer version found for origin_id: %s", originID)};
    }
    return {{d}, nullptr};
  }
  // Takes the highest number whatever the order of the list: versions 2, 5, 3 give 5. Later
  // updates then work on that version, even if an older one is the active one.
  int64_t latest = 0;
  for (const auto& v : versions) latest = std::max(latest, v.Version);
  if (auto serr = d->Set("version", Any(latest))) return {{}, serr};
  return {{d}, nullptr};
}

// The attributes the version's requests carry.
const std::vector<std::string>& versionFields() {
  // Used by the plan functions to decide whether a version will be sent. Built on the first call
  // and shared by reference after that.
  static const std::vector<std::string> fields = {"description", "balancing_type", "data_centers",
                                                  "liveness_settings"};
  return fields;
}

// True as soon as one key may change; the remaining keys are then not looked at.
bool mayChange(ResourceDiff* d, const std::vector<std::string>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return tf::MayChange(*d, key); });
}

// The stored version; 0 for a load balancer whose version is still to be made.
int64_t storedVersion(ResourceDiff* d) {
  // Reads the old half of the change on purpose. EnforceVersionChange may already have marked the
  // new half as unknown, and the checks that run after it still need the number from the state.
  const Any stored = d->GetChange("version").first;
  return stored.AsInt() ? *stored.AsInt() : 0;
}

// Marks the computed attributes that the apply may alter, so that resources depending on them see
// an unknown value at plan instead of a stale one. An empty id is a new resource and does not
// count as one missing its version.
base::error EnforceVersionChange(const base::Context&, ResourceDiff* d, const std::any&) {
  // A load balancer left without a version plans the apply that makes it, and the read of it.
  const bool missing = !d->Id().empty() && storedVersion(d) == 0;
  // The read answers the platform's warnings about the version, which a version written anew
  // may change.
  if (missing || mayChange(d, versionFields())) {
    if (auto err = d->SetNewComputed("warnings")) return err;
  }
  // Whether the apply edits version 3 in place or makes another depends on the activations, which
  // are asked for in the update and not here. The number is therefore planned as unknown in both
  // cases, even if it ends up the same.
  if (missing || mayChange(d, {"origin_id", "version"}) || mayChange(d, versionFields())) {
    return d->SetNewComputed("version");
  }
  return nullptr;
}

// A changed origin_id counts as a create although the id is not empty: the attribute forces a
// replacement, so the apply runs create for the new origin.
bool creating(ResourceDiff* d) {
  return d->Id().empty() || mayChange(d, {"origin_id"});
}

// Whether the apply sends a version: a create, the version of a load balancer left without one,
// or a change to what the version carries. A plan that sends none must pass over what the
// platform already holds (an imported version the client would refuse).
bool sendsVersion(ResourceDiff* d) {
  // The order matters little for the result but helps reading: past creating(), the stored version
  // belongs to the origin being planned. The last two terms follow the conditions under which
  // resourceALBUpdate sends a request.
  return creating(d) || storedVersion(d) == 0 || mayChange(d, versionFields());
}

// What the apply's requests would have the client refuse, refused at plan with the client's
// own texts, where the plan sends a version. A part still unknown is left out here; the final
// plan checks it once known.
base::error ensureRequestsPass(const base::Context&, ResourceDiff* d, const std::any&) {
  if (!sendsVersion(d)) return nullptr;
  const bool create = creating(d);
  // On a replacement the stored number belongs to the old origin, so it is not carried over to the
  // new one.
  const int64_t version = create ? 0 : storedVersion(d);
  zc::LoadBalancerVersion record = getLoadBalancerVersion(d);
  // One unknown part is enough to drop the whole attribute: if a single percent among three data
  // centers is unknown, none of the three is checked in this pass.
  if (!d->NewValueWhollyKnown("data_centers")) record.DataCenters.clear();
  if (!d->NewValueWhollyKnown("liveness_settings")) record.LivenessSettings.reset();
  if (create) {
    // With the origin id still unknown, the version's content can be checked already; the checks
    // of the id and of the origin request wait until createRefusal runs with a known value.
    if (!d->NewValueKnown("origin_id")) {
      return zc::CheckCreateLoadBalancerVersion({.LoadBalancerVersion = std::move(record)});
    }
    return createRefusal(d->Get("origin_id").StringValue(), record);
  }
  // The origin exists already and lacks a version, so the request to check is the create of a
  // version alone, without the origin's own check.
  if (version == 0) {
    return zc::CheckCreateLoadBalancerVersion(
        {.OriginID = d->Id(), .LoadBalancerVersion = std::move(record)});
  }
  // The plan does not ask whether the version is active, so the content is checked as an edit of
  // the stored version, also where the apply will go on to make a new one.
  return zc::CheckUpdateLoadBalancerVersion(
      {.OriginID = d->Id(), .Version = version, .LoadBalancerVersion = std::move(record)});
}

// Summed from the smallest up, so the set's order cannot change the total; a total within
// 1e-6 of 100 passes (33.4 + 33.3 + 33.3 in any order).
constexpr double kPercentTolerance = 1e-6;

// Collects the percent of each data center, adds them up and compares the total with 100. It needs
// no client and works from the planned values alone.
base::error ensureTotalPercentageSum(const base::Context&, ResourceDiff* d, const std::any&) {
  // Only a version sent is checked (an imported one may total otherwise). Any part unknown may
  // change the total: a percent, or a field that makes two elements one.
  if (!sendsVersion(d) || !d->NewValueWhollyKnown("data_centers")) return nullptr;
  const Any all = d->Get("data_centers");
  // An empty or null set has no total to judge and passes this check.
  if (!all.AsSet() || all.SetValue().Len() == 0) return nullptr;
  std::vector<double> percents;
  // Elements equal in every field are a single element of the set. Two identical entries of 50
  // therefore count once, and the total is 50, not 100.
  for (const auto& element : all.SetValue().List()) {
    percents.push_back(field(element.MapValue(), "percent").FloatValue());
  }
  std::sort(percents.begin(), percents.end());
  double total = 0;
  for (double p : percents) total += p;
  // Traced with numbers: a total of 99.9999995 is off by 0.0000005 and passes, while 50 + 49.5 is
  // off by 0.5 and is refused with "total=99.5%". The doubled percent signs in the format print as
  // one.
  if (std::abs(total - 100) > kPercentTolerance) {
    return base::Errorf("the total data center percentage must be 100%%: total=%s%%",
                        base::Sprintf("%v", total));
  }
  return nullptr;
}

// The code is upper-cased for the check alone, so "ca" is judged as "CA" but keeps its configured
// spelling in the state and in the request. A value that is no text passes.
sdk::diag::Diagnostics validateCountry(const Any& v, const sdk::values::Path&) {
  const std::string* s = v.AsString();
  if (!s) return {};
  if (auto err =
          base::validation::Validate(base::strcase::ToUpper(*s), base::validation::CountryCode2)) {
    return {sdk::diag::NewError(err->Text())};
  }
  return {};
}

// Required and Optional are set as opposites, so an attribute made here is one or the other. The
// same holds for number() below.
Schema text(bool required, const char* description) {
  return Schema{.Type = sdk::schema::TypeString,
                .Required = required,
                .Optional = !required,
                .Description = description};
}
Schema number(bool required, const char* description) {
  return Schema{.Type = sdk::schema::TypeFloat,
                .Required = required,
                .Optional = !required,
                .Description = description};
}
// The default makes an omitted flag false instead of null. The read writes these flags as plain
// true or false, so an omitted flag and a false answer from the platform compare as equal.
Schema flag(const char* description) {
  return Schema{.Type = sdk::schema::TypeBool,
                .Optional = true,
                .Default = Any(false),
                .Description = description};
}

}  // namespace

// Puts the schema and the functions above together. The attribute names are repeated as text in
// the builders and the readers, so renaming one here means renaming it there as well.
std::shared_ptr<sdk::schema::Resource> resourceZephlinsApplicationLoadBalancer() {
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeMap;
  using sdk::schema::TypeSet;
  using sdk::schema::TypeString;
  sdk::schema::Resource dc;
  dc.Schema = {
      {"latitude", number(true,
                          "The latitude value for the data center. This member supports "
                          "six decimal places of precision.")},
      {"longitude", number(true,
                           "The longitude value for the data center. This member supports "
                           "six decimal places of precision.")},
      {"continent", Schema{.Type = TypeString,
                           .Required = true,
                           .Description = "The continent on which the data center is located",
                           .ValidateDiagFunc = tf::ValidateStringInSlice(
                               {"AF", "AS", "EU", "NA", "OC", "OT", "SA"})}},
      {"country", Schema{.Type = TypeString,
                         .Required = true,
                         .Description = "The country in which the data center is located",
                         .ValidateDiagFunc = validateCountry}},
      {"origin_id",
       text(true,
            "The ID of an origin that represents the data center. The conditional origin, "
            "which is defined in the Vobo API, must have an originType of either CUSTOMER "
            "or BRO_VANE")},
      {"percent", number(true,
                         "The percent of traffic that is sent to the data center. The "
                         "total for all data centers must equal 100%.")},
      {"cloud_service", flag("Describes if this datacenter is a cloud service")},
      {"liveness_hosts",
       Schema{.Type = TypeList,
              .Optional = true,
              .Description = "An array of strings that represent the origin servers used to poll "
                             "the data centers in an application load balancer configuration. "
                             "These servers support basic HTTP polling.",
              .Elem = sdk::schema::Elem(TypeString)}},
      {"hostname",
       text(false, "This should match the 'hostname' value defined for this datacenter in Vobo")},
      {"state_or_province",
       text(false, "The state, province, or region where the data center is located")},
      {"city", text(false, "The city in which the data center is located.")},
      {"cloud_server_host_header_override",
       flag("Describes if cloud server host header is overridden")},
  };
  // The nested schema of the liveness block. Omitted interval and timeout take the default 0, and
  // getLivenessSettings passes that 0 on in the request as it is.
  sdk::schema::Resource liveness;
  liveness.Schema = {
      {"port", Schema{.Type = TypeInt,
                      .Required = true,
                      .Description = "The port for the test object. The default port is 80, "
                                     "which is standard for HTTP. Enter 443 if you are using "
                                     "HTTPS."}},
      {"protocol", text(true, "The protocol or scheme for the database, either HTTP or HTTPS.")},
      {"path", text(true,
                    "The path to the test object used for liveness testing. The function "
                    "of the test object is to help determine whether the data center is "
                    "functioning.")},
      {"host_header", text(false, "The Host header for the liveness HTTP request")},
      {"additional_headers",
       Schema{.Type = TypeMap,
              .Optional = true,
              .Description = "Maps additional case-insensitive HTTP header names included to the "
                             "liveness testing requests",
              .Elem = sdk::schema::Elem(TypeString)}},
      {"interval", Schema{.Type = TypeInt,
                          .Optional = true,
                          .Default = Any(int64_t{0}),
                          .Description = "Describes how often the liveness test will be "
                                         "performed. Optional defaults to 60 seconds, minimum is "
                                         "10 seconds."}},
      {"peer_certificate_verification",
       flag("Describes whether or not to validate the origin certificate for an HTTPS request")},
      {"request_string", text(false, "The request which will be used for TCP(S) tests")},
      {"response_string", Schema{.Type = TypeString, .Optional = true}},
      {"status_3xx_failure",
       flag("Set to true to mark the liveness test as failed when the request returns a 3xx "
            "(redirection) status code.")},
      {"status_4xx_failure",
       flag("Set to true to mark the liveness test as failed when the request returns a 4xx "
            "(client error) status code.")},
      {"status_5xx_failure",
       flag("Set to true to mark the liveness test as failed when the request returns a 5xx "
            "(server error) status code.")},
      {"timeout", Schema{.Type = sdk::schema::TypeFloat,
                         .Optional = true,
                         .Default = Any(0.0),
                         .Description = "The number of seconds the system waits before failing "
                                        "the liveness test. The default is 25 seconds."}},
  };
  auto r = std::make_shared<sdk::schema::Resource>();
  // Doubles as the resource's id. Update and read address the platform by d->Id(), so a new value
  // cannot be applied in place and has to replace the resource.
  r->Schema["origin_id"] = Schema{.Type = TypeString,
                                  .Required = true,
                                  .ForceNew = true,
                                  .Description = "The conditional origin’s unique identifier",
                                  .ValidateFunc = korvel::PathSegmentValue()};
  r->Schema["description"] = text(false, "The load balancer configuration description");
  r->Schema["balancing_type"] =
      Schema{.Type = TypeString,
             .Optional = true,
             .Description =
                 "The type of load balancing being performed. Options include "
                 "WEIGHTED and PERFORMANCE",
             .ValidateDiagFunc = tf::ValidateStringInSlice({"WEIGHTED", "PERFORMANCE"})};
  // A set, so the order in which the platform lists the data centers causes no difference between
  // plan and state.
  r->Schema["data_centers"] = Schema{
      .Type = TypeSet,
      .Required = true,
      .Description =
          "The object containing information on conditional origins being used as data centers "
          "for an Application Load Balancer implementation. Only Conditional Origins with an "
          "originType of CUSTOMER or BROVANE can be used as data centers in an application load "
          "balancer configuration.",
      .Elem = sdk::schema::Elem(std::move(dc))};
  // getLivenessSettings reads the first block and ignores others, so it relies on this limit of
  // one.
  r->Schema["liveness_settings"] = Schema{.Type = TypeList,
                                          .Optional = true,
                                          .Elem = sdk::schema::Elem(std::move(liveness)),
                                          .MaxItems = 1};
  r->Schema["version"] = Schema{
      .Type = TypeInt, .Computed = true, .Description = "The load balancer configuration version"};
  r->Schema["warnings"] =
      Schema{.Type = TypeString,
             .Computed = true,
             .Description = "Describes warnings during activation of load balancer configuration"};
  r->CreateContext = resourceALBCreate;
  r->ReadContext = resourceALBRead;
  r->UpdateContext = resourceALBUpdate;
  r->DeleteContext = resourceALBDelete;
  // The two checks take the stored version from the old half of the change, so they still see it
  // after EnforceVersionChange has marked the new half as unknown.
  r->CustomizeDiff =
      sdk::customdiff::All({EnforceVersionChange, ensureTotalPercentageSum, ensureRequestsPass});
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourceALBImport};
  return r;
}

}  // namespace providers::zephlins

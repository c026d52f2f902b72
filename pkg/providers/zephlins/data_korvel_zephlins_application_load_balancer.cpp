// The korvel_zephlins_application_load_balancer data source: one load-balancer version (the
// highest by default) under the resource's attribute names.
#include <algorithm>
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zephlins/application_load_balancer.h"
#include "pkg/providers/zephlins/provider.h"

namespace providers::zephlins {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Scans the whole list for the highest number, so the order in which the client returns the
// versions does not matter: 3, 7, 5 gives 7. Nothing is filtered here; whether the chosen version
// is deleted is checked by the read, once it has fetched that version.
base::Result<int64_t> getLatestVersionOfApplicationLoadBalancer(const base::Context& ctx,
                                                                const std::string& originID,
                                                                zc::Zephlins& client) {
  auto [versions, err] = client.ListLoadBalancerVersions(ctx, {.OriginID = originID});
  if (err) return {0, err};
  // An empty list has to be an error, since the scan below would otherwise return its starting 0
  // as if it were a version. The %w keeps ErrNoLoadBalancerVersion in the chain, so a caller can
  // still match it with base::Is, and the text adds the origin it was looked up for.
  if (versions.empty()) return {0, base::Errorf("%w: %s", ErrNoLoadBalancerVersion, originID)};
  int64_t latest = 0;
  for (const auto& v : versions) latest = std::max(latest, v.Version);
  return {latest, nullptr};
}

// Turns one version into the attribute map that the read stores. The origin is passed along for a
// single value, `type`, which is taken from it and not from the version. Each key must be an
// attribute name declared in dataSourceZephlinsApplicationLoadBalancer, with a value of the
// declared type, so a rename has to be made in both places.
base::Result<std::map<std::string, Any>> getSchemaLoadBalancer(const zc::LoadBalancerVersion& v,
                                                               const zc::Origin& origin) {
  // One space per level, unlike the other JSON attributes of the product.
  auto [warnings, err] = base::json::MarshalIndent(v.Warnings, "", " ");
  if (err) return {{}, base::Errorf("cannot marshal json %s", err)};
  AnyList dataCenters;
  for (const auto& dc : v.DataCenters) dataCenters.push_back(Any(dataCenterAttributes(dc)));
  AnyList liveness;
  // The settings are optional in the version, and the attribute is a set: absent settings leave it
  // empty, present ones give it exactly one element. Without the test the dereference would be
  // undefined for a version that has none.
  if (v.LivenessSettings) liveness.push_back(Any(livenessAttributes(*v.LivenessSettings)));
  // The enumerated types are stored through their `.value` text because the schema declares `type`
  // and `balancing_type` as strings. The two lists are moved in, so they must not be used after
  // this statement.
  return {{{"origin_id", Any(v.OriginID)},
           {"version", Any(v.Version)},
           {"description", Any(v.Description)},
           {"type", Any(origin.Type.value)},
           {"balancing_type", Any(v.BalancingType.value)},
           {"created_by", Any(v.CreatedBy)},
           {"created_date", Any(v.CreatedDate)},
           {"deleted", Any(v.Deleted)},
           {"immutable", Any(v.Immutable)},
           {"last_modified_by", Any(v.LastModifiedBy)},
           {"last_modified_date", Any(v.LastModifiedDate)},
           {"warnings", Any(warnings)},
           {"data_centers", Any(std::move(dataCenters))},
           {"liveness_settings", Any(std::move(liveness))}},
          nullptr};
}

// Fetches the origin, settles the version number, fetches that version and only then writes to
// `d`. Each step returns on its first error, so a failed fetch or a deleted version leaves the
// attributes and the id as they were. The id comes last, after the attributes were stored without
// error. With origin "orig", no version configured and versions 3, 7 and 5 listed, version 7 is
// read and the id becomes "orig:7".
Diagnostics dataApplicationLoadBalancerRead(const base::Context& ctx, ResourceData* d,
                                            const std::any& m) {
  // The operation supplies the client, the log and its own context. The client calls below take
  // op.Ctx() and not `ctx`, and a new call should do the same. When it could not begin, its
  // diagnostics are the whole result.
  auto op = beginOperation(ctx, m, "dataApplicationLoadBalancerRead", false);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Load Balancer");
  auto [originID, err] = tf::GetStringValue("origin_id", d);
  if (err) return sdk::diag::FromErr(err);
  // Needed even when the version is configured, because the version's attributes include the
  // origin's type. An origin that cannot be fetched therefore ends the read before any version is
  // listed or fetched.
  auto [origin, oerr] = op.API().GetOrigin(op.Ctx(), {.OriginID = originID});
  if (oerr) return sdk::diag::FromErr(oerr);
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) {
    // Only a missing value selects the default. Another error, such as a value that could not be
    // read, is returned, so it is not silently replaced by the latest version.
    if (!base::Is(verr, tf::ErrValueMissing)) return sdk::diag::FromErr(verr);
    auto [latest, lerr] = getLatestVersionOfApplicationLoadBalancer(op.Ctx(), originID, op.API());
    if (lerr) return sdk::diag::FromErr(lerr);
    // From here on a configured and a defaulted version take the same path: both are fetched in
    // full below, as the listing is used for nothing but the number.
    version = latest;
  }
  auto [v, gerr] = op.API().GetLoadBalancerVersion(
      op.Ctx(), {.OriginID = originID, .Version = version, .ShouldValidate = true});
  if (gerr) return sdk::diag::FromErr(gerr);
  // A deleted version can still be fetched without error, so the flag has to be tested separately.
  // Because of this return, the `deleted` attribute stored below is false whenever the read
  // succeeds.
  if (v.Deleted)
    return sdk::diag::Errorf("specified load balancer version is deleted: %d", version);
  auto [attrs, serr] = getSchemaLoadBalancer(v, origin);
  if (serr) return sdk::diag::FromErr(serr);
  if (auto aerr = tf::SetAttrs(d, attrs)) return sdk::diag::FromErr(aerr);
  // The id uses the number actually read, not the configured one. Without a configured version it
  // therefore changes once a higher version exists: "orig:7" becomes "orig:8".
  d->SetId(base::Sprintf("%s:%d", originID, version));
  return {};
}

// Describes an attribute that the read fills and the configuration does not set. It sets no
// element type, so it suits single values only; the sets and the map below need an `Elem` and are
// written out in full.
Schema albComputed(sdk::schema::ValueType type, const char* description) {
  return Schema{.Type = type, .Computed = true, .Description = description};
}

}  // namespace

// Builds the schema from the inside out: the two nested resources first, then the top level that
// takes them over as element types. A fresh resource is made on each call, so callers share no
// state through it.
std::shared_ptr<sdk::schema::Resource> dataSourceZephlinsApplicationLoadBalancer() {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeFloat;
  using sdk::schema::TypeInt;
  using sdk::schema::TypeMap;
  using sdk::schema::TypeSet;
  using sdk::schema::TypeString;
  // The element type of `data_centers`. Its names have to agree with the keys that
  // dataCenterAttributes produces, since getSchemaLoadBalancer stores those maps unchanged as the
  // elements of the set.
  sdk::schema::Resource dc;
  dc.Schema = {
      {"city", albComputed(TypeString, "The city in which the data center is located.")},
      {"cloud_server_host_header_override",
       albComputed(TypeBool, "Describes if cloud server host header is overridden")},
      {"cloud_service", albComputed(TypeBool, "Describes if this datacenter is a cloud service")},
      {"continent", albComputed(TypeString, "The continent on which the data center is located")},
      {"country", albComputed(TypeString, "The country in which the data center is located")},
      {"hostname", albComputed(TypeString,
                               "This should match the 'hostname' value defined for "
                               "this datacenter in Vobo")},
      {"latitude", albComputed(TypeFloat,
                               "The latitude value for the data center. This member "
                               "supports six decimal places of precision.")},
      {"liveness_hosts",
       Schema{.Type = TypeSet,
              .Computed = true,
              .Description = "An array of strings that represent the origin servers used to poll "
                             "the data centers in an application load balancer configuration. "
                             "These servers support basic HTTP polling.",
              .Elem = sdk::schema::Elem(TypeString)}},
      {"longitude", albComputed(TypeFloat,
                                "The longitude value for the data center. This member "
                                "supports six decimal places of precision.")},
      {"origin_id",
       albComputed(TypeString,
                   "The id of an origin that represents the data center. The "
                   "conditional origin, which is defined in the Vobo API, must have an "
                   "originType of either CUSTOMER or BRO_VANE")},
      {"percent", albComputed(TypeFloat,
                              "The percent of traffic that is sent to the data center. "
                              "The total for all data centers must equal 100%.")},
      {"state_or_province",
       albComputed(TypeString, "The state, province, or region where the data center is located")},
  };
  // The element type of `liveness_settings`, tied in the same way to the keys of
  // livenessAttributes. The request headers are a map of strings, and `timeout` is a float while
  // `interval` and `port` are integers, so a change of type here needs the matching change in the
  // values stored.
  sdk::schema::Resource liveness;
  liveness.Schema = {
      {"host_header", albComputed(TypeString, "The Host header for the liveness HTTP request")},
      {"additional_headers",
       Schema{.Type = TypeMap,
              .Computed = true,
              .Description = "Maps additional case-insensitive HTTP header names included to the "
                             "liveness testing requests",
              .Elem = sdk::schema::Elem(TypeString)}},
      {"interval", albComputed(TypeInt,
                               "Describes how often the liveness test will be performed. "
                               "Optional defaults to 60 seconds, minimum is 10 seconds.")},
      {"path", albComputed(TypeString,
                           "The path to the test object used for liveness testing. The "
                           "function of the test object is to help determine whether "
                           "the data center is functioning.")},
      {"peer_certificate_verification",
       albComputed(TypeBool,
                   "Describes whether or not to validate the origin certificate for an HTTPS "
                   "request")},
      {"port", albComputed(TypeInt,
                           "The port for the test object. The default port is 80, which is "
                           "standard for HTTP. Enter 443 if you are using HTTPS.")},
      {"protocol",
       albComputed(TypeString, "The protocol or scheme for the database, either HTTP or HTTPS.")},
      {"request_string",
       albComputed(TypeString, "The request which will be used for TCP(S) tests")},
      {"response_string",
       albComputed(TypeString, "The response which will be used for TCP(S) tests")},
      {"status_3xx_failure",
       albComputed(TypeBool,
                   "Set to true to mark the liveness test as failed when the request "
                   "returns a 3xx (redirection) status code.")},
      {"status_4xx_failure",
       albComputed(TypeBool,
                   "Set to true to mark the liveness test as failed when the request "
                   "returns a 4xx (client error) status code.")},
      {"status_5xx_failure",
       albComputed(TypeBool,
                   "Set to true to mark the liveness test as failed when the request "
                   "returns a 5xx (server error) status code.")},
      {"timeout", albComputed(TypeFloat,
                              "The number of seconds the system waits before failing the "
                              "liveness test. The default is 25 seconds.")},
  };
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  // The one attribute the configuration must give, as both the origin and the version are looked
  // up by it.
  s["origin_id"] = Schema{.Type = TypeString,
                          .Required = true,
                          .Description = "The conditional origin’s unique identifier"};
  // Optional with no default value in the schema, so that the read can tell a missing version from
  // a given one and choose the highest itself.
  s["version"] = Schema{
      .Type = TypeInt, .Optional = true, .Description = "The load balancer configuration version"};
  s["description"] = albComputed(TypeString, "The load balancer configuration description");
  s["type"] = albComputed(TypeString, "The type of conditional origin");
  s["balancing_type"] = albComputed(TypeString,
                                    "The type of load balancing being performed. "
                                    "Options include WEIGHTED and PERFORMANCE");
  s["created_by"] = albComputed(TypeString,
                                "The value which is set by the server at the time of "
                                "creation and never subsequently changes");
  s["created_date"] =
      albComputed(TypeString,
                  "The created date which is only set by the server the first time the "
                  "load balancer version is created. All subsequent responses will "
                  "contain the same value.");
  s["deleted"] = albComputed(TypeBool, "Describes if load balancer version has been deleted");
  s["immutable"] =
      albComputed(TypeBool,
                  "Denotes whether you can edit the load balancing version. The default "
                  "setting for this member is false. It automatically becomes true when "
                  "the load balancing version is activated for the first time.");
  s["last_modified_by"] = albComputed(
      TypeString,
      "The last modification of load balancer configuration which is set by the server");
  s["last_modified_date"] = albComputed(
      TypeString, "Describes when load balancer configuration has been modified for the last time");
  // A single string and not a nested block: it holds the version's warnings as indented JSON text,
  // made by getSchemaLoadBalancer.
  s["warnings"] = albComputed(
      TypeString, "Describes warnings during activation of load balancer configuration");
  // As a set, it does not keep the order in which the version lists its data centers, so
  // configurations should not address an element by position. `dc` is moved from here and is not
  // usable afterwards.
  s["data_centers"] = Schema{
      .Type = TypeSet,
      .Computed = true,
      .Description =
          "The object containing information on conditional origins being used as data centers "
          "for an Application Load Balancer implementation. Only Conditional Origins with an "
          "originType of CUSTOMER or BROVANE can be used as data centers in an application load "
          "balancer configuration.",
      .Elem = sdk::schema::Elem(std::move(dc))};
  // A set although a version has at most one group of settings; being empty is how it shows that
  // there are none.
  s["liveness_settings"] =
      Schema{.Type = TypeSet,
             .Computed = true,
             .Description =
                 "The liveness settings are used to determine the health of each "
                 "load balanced data center defined in the data center list",
             .Elem = sdk::schema::Elem(std::move(liveness))};
  // Reading is the only operation registered, because a data source creates, changes and deletes
  // nothing.
  r->ReadContext = dataApplicationLoadBalancerRead;
  return r;
}

}  // namespace providers::zephlins

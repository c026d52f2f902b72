// korvel_zdr_default_datacenter: one of a domain's default datacenters, made when missing.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zdr/provider.h"
#include "sdk/validation/validation.h"

namespace providers::zdr {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Serves a data source whose read also writes: it asks the platform to create the chosen default
// datacenter and takes the answer as the data. The read function checks the domain and the
// datacenter number, picks one of three create calls by that number, then copies nickname and id
// from the answer into the state. The schema function at the end ties that read to its attributes
// and limits the number to the same three ids.
constexpr const char* kInvalidDefault =
    "[Error] ZDR dataSourceZDRDefaultDatacenterRead: invalid Default Datacenter %d in "
    "configuration";

Diagnostics dataSourceZDRDefaultDatacenterRead(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourceZDRDefaultDatacenterRead");
  if (!op) return op.Diagnostics();
  auto [domain, err] = tf::GetStringValue("domain", d);
  if (err) {
    op.Log().Error("[Error] ZDR dataSourceZDRDefaultDatacenterRead: Domain not initialized");
    return sdk::diag::FromErr(err);
  }
  const Any dcValue = d->Get("datacenter");
  const int64_t* dc = dcValue.AsInt();
  // Without an integer there is no number to report, so the message shows 0.
  if (!dc) return {sdk::diag::NewError(base::Sprintf(base::RuntimeFormat(kInvalidDefault), 0))};
  op.Log()
      .WithFields({{"domain", domain}, {"dcid", *dc}})
      .Debug("Start Default Datacenter Retrieval");
  base::Result<std::optional<gtm::Datacenter>> made;
  // These cases and the list in the schema's IntInSlice must stay the same: an id added only there
  // would pass validation and then end in the default branch.
  switch (*dc) {
    case gtm::MapsDefaultDatacenterID:
      made = op.API().CreateMapsDefaultDatacenter(op.Ctx(), domain);
      break;
    case gtm::IPv4DefaultDatacenterID:
      made = op.API().CreateIPv4DefaultDatacenter(op.Ctx(), domain);
      break;
    case gtm::IPv6DefaultDatacenterID:
      made = op.API().CreateIPv6DefaultDatacenter(op.Ctx(), domain);
      break;
    default:
      return {sdk::diag::NewError(base::Sprintf(base::RuntimeFormat(kInvalidDefault), *dc))};
  }
  // An error and a success without a datacenter both stop here, which is what makes the
  // dereference of made.value below valid.
  if (made.err || !made.value) {
    const std::string detail =
        made.err ? made.err->Text() : std::string("the platform returned no datacenter");
    return {sdk::diag::NewError(base::Sprintf(base::RuntimeFormat(kInvalidDefault), *dc), detail)};
  }
  const gtm::Datacenter& got = *made.value;
  if (auto serr = d->Set("nickname", Any(got.Nickname))) {
    return {sdk::diag::NewError("ZDR dataSourceZDRDefaultDatacenterRead: setting nickname failed.",
                                serr->Text())};
  }
  if (auto serr = d->Set("datacenter_id", Any(got.DatacenterId))) {
    return {sdk::diag::NewError(
        "ZDR dataSourceZDRDefaultDatacenterRead: setting datacenter id failed.", serr->Text())};
  }
  // The id is built from the number the platform answered, not the configured one: domain
  // ex.zdr.net and 5400 give ex.zdr.net:default_datcenter:5400. It is set last, after both
  // attributes were stored without error.
  std::string id = base::Sprintf("%s:%s:%d", domain, "default_datcenter", got.DatacenterId);
  op.Log().Debugf("DataSourceZDRDefaultDatacenterRead: generated Default DC Resource Id: %s", id);
  d->SetId(id);
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceZDRDefaultDatacenter() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["domain"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  // Left out of the configuration, the number falls back to the maps default, so the read normally
  // finds an integer here.
  r->Schema["datacenter"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Optional = true,
      .Default = Any(gtm::MapsDefaultDatacenterID),
      .ValidateDiagFunc = sdk::validation::ToDiagFunc(
          sdk::validation::IntInSlice({gtm::MapsDefaultDatacenterID, gtm::IPv4DefaultDatacenterID,
                                       gtm::IPv6DefaultDatacenterID})),
  };
  r->Schema["datacenter_id"] = Schema{.Type = sdk::schema::TypeInt, .Computed = true};
  r->Schema["nickname"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->ReadContext = dataSourceZDRDefaultDatacenterRead;
  return r;
}

}  // namespace providers::zdr

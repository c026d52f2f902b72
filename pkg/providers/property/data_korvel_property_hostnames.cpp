/*
 * Lists the hostnames of a property's latest version, along with the state of their certificates.
 * The read normalises the three configured IDs, asks the API for the latest version, and uses the
 * version, contract and group from that answer to fetch the hostnames. The version is not an
 * input: it is stored as a computed attribute so that a configuration can see which one was used.
 * The schema nests a hostname block, which itself nests a certificate status block.
 */
#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/log_fields.h"
#include "pkg/providers/property/provider.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::schema::Any;
using sdk::schema::Schema;

sdk::diag::Diagnostics dataPropertyHostnamesRead(const base::Context& ctx,
                                                 sdk::schema::ResourceData* d, const std::any& m) {
  auto op =
      beginOperation(ctx, m, "dataPropertyHostnamesRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  op.Log().Debug("Listing Property Hostnames");
  // Pairs each attribute with the prefix its ID must carry, and leaves room for the result. One
  // loop can then read and prefix all three, stopping at the first attribute that cannot be read.
  struct Key {
    const char* attr;
    std::string_view prefix;
    std::string value;
  } keys[] = {{"group_id", GroupPrefix, {}},
              {"contract_id", ContractPrefix, {}},
              {"property_id", PropertyPrefix, {}}};
  for (auto& k : keys) {
    auto [value, err] = tf::GetStringValue(k.attr, d);
    if (err) return sdk::diag::FromErr(err);
    k.value = tools::AddPrefix(value, k.prefix);
  }
  // These references pick entries by position, so they must follow the order of the keys table:
  // group, contract, property. Reordering the table without changing the indexes would send IDs in
  // the wrong request fields. They point into keys, which lives until the read returns.
  const std::string& group = keys[0].value;
  const std::string& contract = keys[1].value;
  const std::string& property = keys[2].value;

  auto [latest, latest_err] = op.API().GetLatestVersion(op.Ctx(), vobo::GetLatestVersionRequest{
                                                                      .PropertyID = property,
                                                                      .ContractID = contract,
                                                                      .GroupID = group,
                                                                  });
  if (latest_err) return sdk::diag::FromErr(latest_err);
  // This one value is stored, used for the hostname request and built into the ID, so all three
  // refer to the same version even if a newer one appears during the read.
  const int64_t version = latest.Version.PropertyVersion;
  if (auto set_err = d->Set("version", Any(version))) return sdk::diag::FromErr(set_err);

  op.Log().Debug("fetching property hostnames");
  // Contract and group are taken from the latest-version answer here, not from the configured
  // values used in the previous request. Certificate status is asked for explicitly, as the
  // cert_status block of the schema is there to show it.
  auto [hostnames, err] =
      op.API().GetPropertyVersionHostnames(op.Ctx(), vobo::GetPropertyVersionHostnamesRequest{
                                                         .PropertyID = property,
                                                         .PropertyVersion = version,
                                                         .ContractID = latest.ContractID,
                                                         .GroupID = latest.GroupID,
                                                         .ValidateHostnames = false,
                                                         .IncludeCertStatus = true,
                                                     });
  if (err) {
    op.Log().WithError(err).Error("could not fetch property hostnames");
    return sdk::diag::FromErr(err);
  }
  op.Log().WithFields(logFields(hostnames)->Fields()).Debug("fetched property hostnames");

  // The ID is the prefixed property ID followed directly by the version: prp_175 at version 3
  // gives prp_1753. A new latest version therefore gives the data source a new ID.
  d->SetId(property + std::to_string(version));
  if (auto set_err = d->Set("hostnames", Any(flattenHostnames(hostnames.Hostnames.Items)))) {
    return sdk::diag::Errorf("error setting hostnames: %s", set_err->Text());
  }
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyHostnames() {
  // Describes one element of the hostnames list. The block must be complete before it is moved
  // into the hostnames attribute further down; fields added after the move would not reach the
  // schema.
  sdk::schema::Resource hostname;
  for (const char* name :
       {"cname_type", "edge_hostname_id", "cname_from", "cname_to", "cert_provisioning_type"}) {
    hostname.Schema[name] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  }
  // Certificate status is a list of blocks, not a string, so it cannot join the loop above.
  hostname.Schema["cert_status"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Elem = sdk::schema::Elem(certStatusResource()),
  };

  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["contract_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  r->Schema["property_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .StateFunc = addPrefixToState(std::string(PropertyPrefix)),
      .ValidateDiagFunc = tf::IsNotBlank,
  };
  // Computed only, so a configuration cannot choose a version; the read fills it from the API.
  r->Schema["version"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Computed = true,
      .Description =
          "This is a computed value - provider will always use 'latest' version, "
          "providing own version number is not supported",
  };
  r->Schema["hostnames"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "List of hostnames",
      .Elem = sdk::schema::Elem(std::move(hostname)),
  };
  r->ReadContext = dataPropertyHostnamesRead;
  return r;
}

}  // namespace providers::property

/*
 * Finds the activation record of a given property version on a given network and copies its
 * details into the data source. The read settles the property ID, then the network, then the
 * version, because each later step takes the earlier results as input. It then fetches the
 * property's activations in one call and searches them for the network and version. Finding no
 * such record is an error, and the ID is set only after a match has been stored in full.
 */
#include "pkg/providers/property/data_korvel_property_activation.h"

#include <map>
#include <string>
#include <utility>

#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/activation.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/rule_errors.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Schema;

// Builds an attribute that the read fills and a configuration cannot set: Computed, with neither
// Required nor Optional. The contact attribute is written out in full because it also needs an
// element type.
Schema computed(sdk::schema::ValueType type, std::string description) {
  return Schema{.Type = type, .Computed = true, .Description = std::move(description)};
}

// A failed store: the fixed error's text and the cause.
Diagnostics setFailed(const base::error& err) {
  return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, err->Text());
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema = {
      {"property_id",
       Schema{.Type = sdk::schema::TypeString,
              .Required = true,
              .Description = "The property's unique identifier, including optional `prp_` prefix",
              .StateFunc = addPrefixToState(std::string(PropertyPrefix))}},
      {"version",
       Schema{.Type = sdk::schema::TypeInt,
              .Required = true,
              .Description = "The activated property version. To always use the latest version, "
                             "enter this value `{resource}.{resource identifier}.{field name}`",
              .ValidateDiagFunc = tf::IsNotBlank}},
      {"network",
       Schema{.Type = sdk::schema::TypeString,
              .Optional = true,
              .Default = Any(std::string(vobo::ActivationNetworkStaging)),
              .Description = "Korvel network to check the activation, either `STAGING` or "
                             "`PRODUCTION`. `STAGING` is the default"}},
      {"activation_id", computed(sdk::schema::TypeString, "The ID given to the activation event")},
      {"errors",
       computed(sdk::schema::TypeString, "The contents of `errors` field returned by the API")},
      {"warnings",
       computed(sdk::schema::TypeString, "The contents of `warnings` field returned by the API")},
      {"contact", Schema{.Type = sdk::schema::TypeSet,
                         .Computed = true,
                         .Description = "Email addresses used to send activation status changes",
                         .Elem = sdk::schema::Elem(sdk::schema::TypeString)}},
      {"status", computed(sdk::schema::TypeString,
                          "The property version's activation status on the selected network")},
      {"note", computed(sdk::schema::TypeString, "Log message assigned to the activation request")},
  };
  r->ReadContext = dataSourcePropertyActivationRead;
  return r;
}

Diagnostics dataSourcePropertyActivationRead(const base::Context& ctx, sdk::schema::ResourceData* d,
                                             const std::any& m) {
  auto op = beginOperation(ctx, m, "dataSourcePropertyActivationRead",
                           korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();

  auto [property_id, id_err] = resolvePropertyID(d);
  if (id_err) return sdk::diag::FromErr(id_err);
  // The resolved ID is stored back, so the state holds the same form that the API request below
  // uses, even if the configuration spelled it differently.
  if (auto err = d->Set("property_id", property_id)) return setFailed(err);
  auto [network, network_err] = networkAlias(d);
  if (network_err) return sdk::diag::FromErr(network_err);
  // The version depends on both the property and the network, so this call must stay after the two
  // steps that resolve them.
  auto [version, version_err] = resolveVersion(op.Ctx(), d, op.API(), property_id, network);
  if (version_err) return sdk::diag::FromErr(version_err);

  auto [resp, err] =
      op.API().GetActivations(op.Ctx(), vobo::GetActivationsRequest{.PropertyID = property_id});
  if (err) return sdk::diag::Errorf("failed to get activations for property: %v", err);
  // Errors and warnings belong to the whole response, not to a single activation, which is why
  // they are stored before the search begins.
  if (auto set_err = d->Set("errors", flattenErrorArray(resp.Errors))) return setFailed(set_err);
  if (auto set_err = d->Set("warnings", flattenErrorArray(resp.Warnings))) {
    return setFailed(set_err);
  }

  // The first record that agrees on both network and version wins, and later ones are not looked
  // at. With version 4 on STAGING, a record for version 4 on PRODUCTION and one for version 3 on
  // STAGING are both skipped. The status is not part of the test; it is passed on through the
  // status attribute.
  for (const auto& a : resp.Activations.Items) {
    if (a.Network.value != network || a.PropertyVersion != version) continue;
    op.Log().Debugf("Found Existing Activation %s version %d", network, version);
    // The keys must be names declared in the schema above. Each store is checked, and the first
    // failure ends the read before the ID is set.
    const std::pair<const char*, Any> attrs[] = {
        {"status", Any(a.Status.value)},        {"version", Any(a.PropertyVersion)},
        {"activation_id", Any(a.ActivationID)}, {"note", Any(a.Note)},
        {"contact", Any(a.NotifyEmails)},
    };
    for (const auto& [key, value] : attrs) {
      if (auto set_err = d->Set(key, value)) return setFailed(set_err);
    }
    // The network is part of the ID because one property can be looked up on either network:
    // prp_12 on STAGING becomes prp_12:STAGING. The version is left out and is found in its own
    // attribute.
    d->SetId(a.PropertyID + ":" + network);
    return {};
  }
  return sdk::diag::Errorf("there is no active version on %s network", network);
}

}  // namespace providers::property

/*
 * Reports which activation of an include currently counts on one network. The read lists the
 * include's activations, keeps those of the requested network, and lets
 * findLatestIncludeActivation choose among them by date, status and type. The outcome passes
 * through createIncludeActivationAttrs, which turns either a record or its absence into the same
 * set of attributes. Having no current activation is thus a normal, successful result with empty
 * values, while a failed API call is an error.
 */
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/data_korvel_property_include.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Schema;

struct includeActivationAttrs {
  std::string contractID, groupID, includeID, network;
};

// Works like getIncludeIDs but also reads the network, and puts the name of the attribute into the
// error so the user can tell which one failed.
base::Result<includeActivationAttrs> getIncludeActivationAttrs(sdk::schema::ResourceData* d) {
  includeActivationAttrs a;
  for (auto [key, out] :
       {std::pair{"contract_id", &a.contractID}, std::pair{"group_id", &a.groupID},
        std::pair{"include_id", &a.includeID}, std::pair{"network", &a.network}}) {
    auto [value, err] = tf::GetStringValue(key, d);
    if (err) return {{}, base::Errorf("could not get `%s` attribute: %s", key, err)};
    *out = std::move(value);
  }
  return {std::move(a), nullptr};
}

// A null pointer means there is no current activation. Both branches return the same four keys, so
// each successful read writes every computed attribute; a key added to one branch belongs in the
// other too. The version is text so that an empty string can stand for no version, where a number
// would need a special value.
std::map<std::string, Any> createIncludeActivationAttrs(const vobo::IncludeActivation* a) {
  if (!a) {
    return {{"version", Any(std::string())},
            {"name", Any(std::string())},
            {"note", Any(std::string())},
            {"notify_emails", Any(sdk::schema::AnyList{})}};
  }
  sdk::schema::AnyList emails;
  for (const auto& e : a->NotifyEmails) emails.push_back(Any(e));
  return {{"version", Any(std::to_string(a->IncludeVersion))},
          {"name", Any(a->IncludeName)},
          {"note", Any(a->Note)},
          {"notify_emails", Any(std::move(emails))}};
}

// Pending counts as well as active, so a change still under way is already taken into account.
// Records with other statuses are passed over by the search.
bool propertyIncludeActivationInEffect(const vobo::IncludeActivation& a) {
  return a.Status == vobo::ActivationStatusActive || a.Status == vobo::ActivationStatusPending;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourcePropertyIncludeActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  Schema network = includeText(true, "The network for which the activation is to be found");
  // The read compares the network text exactly with the API's value and has no alias step, so the
  // accepted values are the API's own two spellings.
  network.ValidateDiagFunc =
      tf::ValidateStringInSlice({std::string(vobo::ActivationNetworkProduction.value),
                                 std::string(vobo::ActivationNetworkStaging.value)});
  r->Schema = {
      {"contract_id",
       includeText(true, "Identifies the contract under which the include is activated")},
      {"group_id", includeText(true, "Identifies the group under which the include is activated")},
      {"include_id", includeText(true, "Identifies include targeted with activation")},
      {"network", network},
      {"version",
       includeComputed(sdk::schema::TypeString, "The include version targeted with activation")},
      {"name", includeComputed(sdk::schema::TypeString,
                               "The name of the include targeted with activation")},
      {"note", includeComputed(sdk::schema::TypeString, "Log message assigned to the activation")},
      {"notify_emails",
       Schema{.Type = sdk::schema::TypeList,
              .Computed = true,
              .Description = "A list of email addresses to notify when the activation status "
                             "changes",
              .Elem = sdk::schema::Elem(sdk::schema::TypeString)}},
  };
  r->ReadContext = dataPropertyIncludeActivationRead;
  return r;
}

// Takes the list by value because it sorts it and moves the chosen record out. The caller must
// already have limited it to one network, since the network is not checked here.
base::Result<vobo::IncludeActivation> findLatestIncludeActivation(
    std::vector<vobo::IncludeActivation> activations) {
  // Newest first, so the first record that passes the status test decides the outcome.
  std::sort(activations.begin(), activations.end(),
            [](const auto& a, const auto& b) { return a.UpdateDate > b.UpdateDate; });
  for (auto& a : activations) {
    if (!propertyIncludeActivationInEffect(a)) continue;
    if (a.ActivationType == vobo::ActivationTypeActivate) return {std::move(a), nullptr};
    // A newer deactivation cancels the activations before it, so the search stops. Given an active
    // activation from January and an active deactivation from March, the March record comes first
    // and the result is the error. If the March record has a status that is neither active nor
    // pending, it is skipped and January's activation is returned.
    if (a.ActivationType == vobo::ActivationTypeDeactivate) break;
  }
  return {{}, ErrNoLatestIncludeActivation};
}

Diagnostics dataPropertyIncludeActivationRead(const base::Context& ctx,
                                              sdk::schema::ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "dataPropertyIncludeActivationRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Property Include Activation");

  auto [attrs, attrs_err] = getIncludeActivationAttrs(d);
  if (attrs_err) return sdk::diag::Errorf("getIncludeActivationAttrs error: %s", attrs_err);

  auto [list, err] = op.API().ListIncludeActivations(
      ctx,
      vobo::ListIncludeActivationsRequest{
          .IncludeID = attrs.includeID, .ContractID = attrs.contractID, .GroupID = attrs.groupID});
  if (err) return sdk::diag::Errorf("could not list include activations: %s", err);

  // Filtering has to come before the search: a newer deactivation on production would otherwise
  // hide an activation that still holds on staging.
  std::vector<vobo::IncludeActivation> on_network;
  for (const auto& a : list.Activations.Items) {
    if (a.Network.value == attrs.network) on_network.push_back(a);
  }
  auto [latest, find_err] = findLatestIncludeActivation(std::move(on_network));
  if (find_err) {
    op.Log().Infof("%s: there is no active version on %s network", find_err, attrs.network);
  }
  // When nothing was found, latest holds only a default record, so null is passed in its place and
  // the attributes are written as empty values.
  if (auto set_err = tf::SetAttrs(d, createIncludeActivationAttrs(find_err ? nullptr : &latest))) {
    return sdk::diag::Errorf("could not set attributes: %s", set_err);
  }
  // Set in both cases, so the data source exists even when the include is not active on the
  // network.
  d->SetId(attrs.includeID + ":" + attrs.network);
  return {};
}

}  // namespace providers::property

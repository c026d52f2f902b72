// The activation data source: the version currently active on one network.
#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/quorvans/activations.h"
#include "pkg/providers/quorvans/provider.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

Diagnostics dataQuorvanActivationRead(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "dataQuorvanActivationsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Quorvan Activations");
  auto [id, err] = tf::GetIntValue("quorvan_id", d);
  if (err) return failedf("could not get quorvan_id: %s", err);
  auto [network, nerr] = tf::GetStringValue("network", d);
  if (nerr) return failedf("could not get network: %s", nerr);
  auto [current, cerr] = getCurrentActivation(op.Ctx(), op.API(), id, network, false);
  if (cerr) return failedf("could not get current activation: %s", cerr);
  if (current) {
    if (auto serr = d->Set("activation_id", Any(current->ActivationID))) {
      return failedf("could not set activation_id: %s", serr);
    }
    if (auto serr = d->Set("version", Any(current->Version))) {
      return failedf("could not set version: %s", serr);
    }
  }
  d->SetId(base::Sprintf("%d:%s", id, network));
  return {};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceQuorvanActivation() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Description = "Fetches the latest activation for a given quorvan ID";
  r->Schema["quorvan_id"] = Schema{
      .Type = sdk::schema::TypeInt, .Required = true, .Description = "Identifier of the quorvan"};
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "The network on which the version is active",
      .ValidateDiagFunc = tf::ValidateStringInSlice(activationNetworks()),
  };
  r->Schema["activation_id"] = Schema{.Type = sdk::schema::TypeInt,
                                      .Computed = true,
                                      .Description = "A unique identifier of the activation"};
  r->Schema["version"] = Schema{.Type = sdk::schema::TypeString,
                                .Computed = true,
                                .Description = "The version of the quorvan that is active"};
  r->ReadContext = dataQuorvanActivationRead;
  return r;
}

}  // namespace providers::quorvans

// The resource korvel_networklist_description: the name and description of an existing network
// list, leaving its elements alone. Destroying it leaves the list as it is.
#include <memory>
#include <string>

#include "pkg/common/tf/tf.h"
#include "pkg/providers/networklists/provider.h"

namespace providers::networklists {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Looks the list up by the identifier in `d` and takes nothing but the identifier from the answer,
// so the name and description in the state stay as they were. A failed lookup leaves the
// identifier untouched.
Diagnostics resourceNetworkListDescriptionRead(const base::Context& ctx, ResourceData* d,
                                               const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListDescriptionRead");
  if (!op) return op.Diagnostics();
  auto [list, err] = op.API().GetNetworkListDescription(op.Ctx(), {.UniqueID = d->Id()});
  if (err) return callFailed(op, "calling 'getNetworkListDescription': %s", err);
  d->SetId(list.UniqueID);
  return {};
}

// Serves as both create and update: the list exists already, so either one just writes the two
// texts to it. The target comes from network_list_id and not from d->Id(), which is still empty on
// a create.
Diagnostics resourceNetworkListDescriptionUpdate(const base::Context& ctx, ResourceData* d,
                                                 const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListDescriptionUpdate");
  if (!op) return op.Diagnostics();
  std::string texts[3];
  const char* keys[] = {"network_list_id", "name", "description"};
  // The index ties the arrays together: texts[0] is the identifier, texts[1] the name, texts[2]
  // the description, so `keys` must keep this order.
  for (int i = 0; i < 3; ++i) {
    auto [v, err] = optionalText(keys[i], d);
    if (err) return sdk::diag::FromErr(err);
    texts[i] = std::move(v);
  }
  auto [updated, err] = op.API().UpdateNetworkListDescription(
      op.Ctx(), {.UniqueID = texts[0], .Name = texts[1], .Description = texts[2]});
  (void)updated;
  if (err) return callFailed(op, "calling 'updateNetworkListDescription': %s", err);
  // The read below looks up d->Id(), so on a create the identifier has to be set first.
  d->SetId(texts[0]);
  return resourceNetworkListDescriptionRead(ctx, d, m);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceNetworkListDescription() {
  auto r = std::make_shared<sdk::schema::Resource>();
  for (const char* key : {"network_list_id", "name", "description"}) {
    r->Schema[key] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  }
  r->CreateContext = resourceNetworkListDescriptionUpdate;
  r->ReadContext = resourceNetworkListDescriptionRead;
  r->UpdateContext = resourceNetworkListDescriptionUpdate;
  // No request goes out; the empty result reports success.
  r->DeleteContext = [](const base::Context&, ResourceData*, const std::any&) -> Diagnostics {
    return {};
  };
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::networklists

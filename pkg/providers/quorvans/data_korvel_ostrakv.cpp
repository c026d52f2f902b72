// The key-value store's data sources: the groups of a namespace, and the items of a group.
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/quorvans/ostrakv.h"
#include "pkg/providers/quorvans/provider.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

Diagnostics dataOstrakvGroupsRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "dataOstrakvGroupsRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Ostrakv namespace groups");
  std::string ns, network;
  if (auto err = korvel::GetValues(d, {{"namespace_name", ns}, {"network", network}})) {
    return sdk::diag::FromErr(err);
  }
  auto [groups, err] =
      op.API().ListGroupsWithinNamespace(op.Ctx(), {.Network = network, .NamespaceID = ns});
  if (err) return sdk::diag::FromErr(err);
  if (auto serr = d->Set("groups", Any(groups))) return sdk::diag::FromErr(serr);
  d->SetId(ns + ":" + network);
  return {};
}

Diagnostics dataOstrakvGroupItems(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "dataOstrakvGroupItems");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Ostrakv group items");
  std::string ns, network, group;
  if (auto err = korvel::GetValues(
          d, {{"namespace_name", ns}, {"network", network}, {"group_name", group}})) {
    return sdk::diag::FromErr(err);
  }
  qv::ListItemsRequest req;
  req.Network = network;
  req.NamespaceID = ns;
  req.GroupID = group;
  auto [keys, err] = op.API().ListItems(op.Ctx(), req);
  if (err) return sdk::diag::FromErr(base::Errorf("could not list items: %s", err));
  auto [items, ierr] = getItems(op.Ctx(), keys, op.API(), network, ns, group);
  if (ierr) return sdk::diag::FromErr(ierr);
  if (auto serr = d->Set("items", Any(items))) return sdk::diag::FromErr(serr);
  d->SetId(ns + ":" + network + ":" + group);
  return {};
}

// The namespace and network of both reads, and the group of the items' read.
std::shared_ptr<sdk::schema::Resource> storeScope(bool withGroup) {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["namespace_name"] = Schema{.Type = sdk::schema::TypeString,
                                       .Required = true,
                                       .Description = "The name of the Ostrakv namespace."};
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "The network against which to execute the API request.",
      .ValidateDiagFunc = validateStoreNetwork(),
  };
  if (withGroup) {
    r->Schema["group_name"] = Schema{.Type = sdk::schema::TypeString,
                                     .Required = true,
                                     .Description = "The name of the Ostrakv group."};
  }
  return r;
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> dataSourceOstrakvGroups() {
  auto r = storeScope(false);
  r->Description = "Lists the groups of the given namespace on the given network";
  r->Schema["groups"] = Schema{
      .Type = sdk::schema::TypeList,
      .Computed = true,
      .Description = "The groups of the namespace that hold items.",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataOstrakvGroupsRead;
  return r;
}

std::shared_ptr<sdk::schema::Resource> dataSourceOstrakvGroupItems() {
  auto r = storeScope(true);
  r->Description = "Reads all items of the selected group";
  r->Schema["items"] = Schema{
      .Type = sdk::schema::TypeMap,
      .Computed = true,
      .Description = "The items of the group: item key to value.",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->ReadContext = dataOstrakvGroupItems;
  return r;
}

}  // namespace providers::quorvans

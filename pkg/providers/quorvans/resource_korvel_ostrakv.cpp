// The key-value namespace resource: the store's one-time initialisation, the namespace and,
// once, its deprecated initial items. Delete only forgets the namespace.
#include <chrono>
#include <string>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/quorvans/ostrakv.h"
#include "pkg/providers/quorvans/provider.h"
#include "sdk/validation/validation.h"

namespace providers::quorvans {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr auto kInitializationLimit = std::chrono::minutes(10);
constexpr char kInitialized[] = "INITIALIZED";
constexpr int kItemAttempts = 3;
constexpr char kNamespaceNotReady[] =
    "The requested namespace does not exist or namespace type is not configured for";

bool initialized(const qv::OstrakvInitializationStatus& s) {
  return s.AccountStatus == kInitialized || s.ProductionStatus == kInitialized ||
         s.StagingStatus == kInitialized;
}

// The configured group identifier; 0 is a value, told apart from an absent one through the raw
// configuration.
base::Result<int64_t> configuredGroupID(ResourceData* d) {
  return tf::GetIntValue("group_id", tf::NewRawConfig(d));
}

base::error populateZOQ(const base::Context& ctx, qv::Quorvans& client,
                        const sdk::schema::AnyList& items, const qv::Namespace& ns,
                        const std::string& network) {
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& entry = items[i];
    qv::UpsertItemRequest req;
    req.ItemID = entry.Field("key").StringValue();
    req.ItemData = entry.Field("value").StringValue();
    req.Network = network;
    req.NamespaceID = ns.Name;
    req.GroupID = entry.Field("group").StringValue();
    for (int attempt = 1;; ++attempt) {
      // A new namespace takes a while to accept its first item.
      if (i == 0) {
        if (auto err = base::SleepContext(ctx, ostrakvInitializationWait().Cycle())) return err;
      }
      auto [_, err] = client.UpsertItem(ctx, req);
      if (!err) break;
      if (attempt >= kItemAttempts ||
          base::Text(err).find(kNamespaceNotReady) == std::string::npos) {
        return err;
      }
    }
  }
  return nullptr;
}

Diagnostics resourceOstrakvRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading Ostrakv namespace configuration");
  auto parts = korvel::SplitID(d->Id(), ':');
  if (parts.size() < 2) {
    return failed(base::Errorf("invalid Ostrakv identifier: %s", d->Id()));
  }
  auto [ns, err] = op.API().GetOstrakvNamespace(op.Ctx(), {.Network = parts[1], .Name = parts[0]});
  if (err) {
    op.Log().Errorf("Ostrakv namespace '%s' not found in network '%s': %s", parts[0], parts[1],
                    err);
    return failed(err);
  }
  const std::pair<const char*, Any> stores[] = {
      // No location is no value, as an unset optional attribute is.
      {"geo_location", ns.GeoLocation.empty() ? Any() : Any(ns.GeoLocation)},
      {"group_id", Any(ns.GroupID.value_or(0))},
      {"namespace_name", Any(ns.Name)},
      {"network", Any(parts[1])},
      {"retention_in_seconds", Any(ns.Retention.value_or(0))},
  };
  for (const auto& [key, value] : stores) {
    if (auto serr = d->Set(key, value)) return failed(serr);
  }
  return {};
}

Diagnostics resourceOstrakvCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating Ostrakv namespace configuration");
  auto [retention, rerr] = tf::GetInt64Value("retention_in_seconds", tf::NewRawConfig(d));
  if (rerr) return failed(rerr);
  auto [geo, gerr] = korvel::OrZero(tf::GetStringValue("geo_location", d));
  if (gerr) return failed(gerr);
  auto [group, grerr] = configuredGroupID(d);
  if (grerr) return failed(grerr);
  std::string name, network;
  if (auto err = korvel::GetValues(d, {{"namespace_name", name}, {"network", network}})) {
    return failed(err);
  }

  op.Log().Debug("Initializing Ostrakv...");
  const auto start = std::chrono::steady_clock::now();
  auto [first, ierr] = op.API().InitializeOstrakv(op.Ctx());
  qv::OstrakvInitializationStatus status = std::move(first);
  while (!ierr && !initialized(status) &&
         std::chrono::steady_clock::now() - start < kInitializationLimit) {
    op.Log().Debug("Still initializing Ostrakv...");
    if (auto serr = base::SleepContext(op.Ctx(), ostrakvInitializationWait().Cycle())) {
      return failed(serr);
    }
    auto next = op.API().GetOstrakvInitializationStatus(op.Ctx());
    status = std::move(next.value);
    ierr = next.err;
  }
  if (ierr) return failed(ierr);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (elapsed >= kInitializationLimit) {
    return failed(base::Errorf("there was a timeout initializing the Ostrakv database: %s",
                               base::time::Duration(elapsed).String()));
  }

  qv::CreateOstrakvNamespaceRequest req;
  req.Network = network;
  req.Name = name;
  req.GeoLocation = geo;
  req.Retention = retention;
  req.GroupID = group;
  auto [ns, cerr] = op.API().CreateOstrakvNamespace(op.Ctx(), req);
  if (cerr) return failed(cerr);
  auto [items, lerr] = tf::GetListValue("initial_data", d);
  if (lerr && !base::Is(lerr, tf::ErrValueMissing)) return failed(lerr);
  op.Log().Debugf("Writing initial set of data for the namespace '%s'", ns.Name);
  if (auto perr = populateZOQ(op.Ctx(), op.API(), items, ns, network)) return failed(perr);
  op.Log().Debugf("Written %d items to namespace '%s'", static_cast<int64_t>(items.size()),
                  ns.Name);
  d->SetId(ns.Name + ":" + network);
  return resourceOstrakvRead(ctx, d, m);
}

Diagnostics resourceOstrakvUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating Ostrakv namespace configuration");
  if (d->HasChange("initial_data")) {
    Diagnostics diags;
    if (auto err = tf::RestoreOldValues(d, {"initial_data"}))
      diags.push_back(sdk::diag::NewError(base::Text(err)));
    diags.push_back(sdk::diag::NewError(
        "the field \"initial_data\" cannot be updated after resource creation"));
    return diags;
  }
  auto [retention, rerr] = tf::GetInt64Value("retention_in_seconds", tf::NewRawConfig(d));
  if (rerr) return failed(rerr);
  if (auto err = tf::RestoreOldValues(d, {"group_id"})) return failed(err);
  // The stored group identifier (the plan never changes it); 0 included.
  const int64_t group = d->Get("group_id").IntValue();
  std::string name, network;
  if (auto err = korvel::GetValues(d, {{"namespace_name", name}, {"network", network}})) {
    return failed(err);
  }
  qv::UpdateOstrakvNamespaceRequest req;
  req.Network = network;
  req.Name = name;
  req.Retention = retention;
  req.GroupID = group;
  if (auto [_, err] = op.API().UpdateOstrakvNamespace(op.Ctx(), req); err) return failed(err);
  return resourceOstrakvRead(ctx, d, m);
}

Diagnostics resourceOstrakvDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginStoreOperation(ctx, m, "resourceOstrakvDelete", false);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting Ostrakv namespace configuration");
  op.Log().Info(
      "Ostrakv namespace deletion is highly discouraged - resource will only be removed from "
      "local state");
  d->SetId("");
  return {};
}

sdk::diag::Diagnostics groupIDNotice(const Any&, const sdk::values::Path& path) {
  return {sdk::diag::NewWarning(
      "Attribute \"group_id\" is required in order to support the next Ostrakv API release. "
      "Currently the value is not used.",
      "", path)};
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceOstrakv() {
  namespace v = sdk::validation;
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["namespace_name"] = Schema{.Type = sdk::schema::TypeString,
                                       .Required = true,
                                       .ForceNew = true,
                                       .Description = "Name for the ZOQ namespace"};
  r->Schema["network"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ForceNew = true,
      .Description = "The network on which the namespace will be activated",
      .ValidateDiagFunc = validateStoreNetwork(),
  };
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      // Set once: later changes never reach a plan, nor replace the namespace while the value is
      // unknown (which no suppressor hides).
      .DiffSuppressFunc = [](const std::string&, const std::string& old, const std::string&,
                             ResourceData*) { return !old.empty(); },
      .Description = "Namespace PLQ group ID. It will be used in Ostrakv API v2. Not updatable.",
      .ValidateDiagFunc =
          tf::AggregateValidations({v::ToDiagFunc(v::IntAtLeast(0)), groupIDNotice}),
  };
  r->Schema["retention_in_seconds"] = Schema{
      .Type = sdk::schema::TypeInt,
      .Required = true,
      .Description =
          "Retention period for data in this namespace. An update of this value will "
          "just affect new ZOQ items.",
      .ValidateDiagFunc = v::ToDiagFunc(
          v::Any({v::IntInSlice({0}), v::All({v::IntAtLeast(86400), v::IntAtMost(315360000)})})),
  };
  r->Schema["geo_location"] = Schema{.Type = sdk::schema::TypeString,
                                     .Optional = true,
                                     .ForceNew = true,
                                     .Description = "Storage location for data"};
  auto item = std::make_shared<sdk::schema::Resource>();
  item->Schema["key"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  item->Schema["value"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  item->Schema["group"] =
      Schema{.Type = sdk::schema::TypeString, .Optional = true, .Default = Any("default")};
  r->Schema["initial_data"] = Schema{
      .Type = sdk::schema::TypeList,
      .Optional = true,
      .Description =
          "List of pairs to initialize the namespace. Just meaningful for creation, "
          "updates will be ignored.",
      .Elem = sdk::schema::Elem(item),
      .Deprecated =
          "The attribute 'initial_data' has been deprecated. To manage ostraKV items "
          "use 'korvel_ostrakv_group_items' resource instead.",
  };
  r->CreateContext = resourceOstrakvCreate;
  r->ReadContext = resourceOstrakvRead;
  r->UpdateContext = resourceOstrakvUpdate;
  r->DeleteContext = resourceOstrakvDelete;
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::quorvans

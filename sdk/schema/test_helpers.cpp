/*
 * Turns plain maps into the typed values that resource code works on, so a test can get a
 * ResourceData or ResourceDiff without a running provider. Input maps pass through one conversion
 * and finalizing step; configurations then go through the planner against a prior value, while
 * state is loaded directly with no plan. Conversion and planning errors come back in the result
 * beside a null pointer.
 */
#include "sdk/schema/test_helpers.h"

#include "sdk/schema/internal.h"

namespace sdk::schema {

using values::Value;

namespace {

// Finalize runs only on a successful conversion. A non-empty id replaces any "id" in the map, but
// only if the top type has that attribute; an empty id leaves the map's own value in place.
base::Result<Value> ObjectOf(const detail::ResourceInfo& info, const AnyMap& m,
                             const std::string& id) {
  auto v = detail::ObjectFromAny(info, *info.resource, Any(m), "");
  if (v.err) return v;
  Value obj = detail::Finalize(info, *info.resource, v.value);
  if (!id.empty() && info.top.type.HasAttribute("id")) obj = obj.WithAttr("id", Value::String(id));
  return {obj, nullptr};
}

// Computed in the answer, not in the declaration: computed through a default.
void AddDefaulted(const Resource& r, const tfprotov5::Block& shown, const std::string& prefix,
                  std::vector<std::string>& out) {
  for (const auto& a : shown.attributes) {
    auto it = r.Schema.find(a.name);
    // Both sides must disagree: the shown block says computed, the declaration does not. Names
    // absent from r.Schema are skipped.
    if (a.computed && it != r.Schema.end() && !it->second.Computed) out.push_back(prefix + a.name);
  }
  for (const auto& nb : shown.block_types) {
    auto it = r.Schema.find(nb.type_name);
    if (it == r.Schema.end() || !it->second.Elem.resource()) continue;
    // The prefix grows with each nested resource and carries no element index: attribute "port" in
    // block "rule" is reported as "rule.port".
    AddDefaulted(*it->second.Elem.resource(), nb.block, prefix + nb.type_name + ".", out);
  }
}

}  // namespace

std::vector<std::string> DefaultedAttributes(const Resource& r) {
  auto info = detail::InfoOf(r);
  std::vector<std::string> out;
  AddDefaulted(*info->resource, detail::CoreBlock(*info), "", out);
  return out;
}

base::Result<std::shared_ptr<ResourceData>> TestResourceDataRaw(const Resource& r,
                                                                const AnyMap& raw) {
  auto info = detail::InfoOf(r);
  auto [config, err] = ObjectOf(*info, raw, "");
  if (err) return {nullptr, err};
  // When the id is added by the schema layer, the configuration holds it as null, overwriting an
  // "id" given in raw.
  if (info->adds_id) config = config.WithAttr("id", Value::Null(values::Type::String()));
  // Planned as a create: the prior is a typed null, and the same null goes to InitPlan below.
  auto plan = detail::PlanObjectValue(*info, Value::Null(info->top.type), config, true, nullptr);
  if (plan.diags.HasError()) return {nullptr, base::New(plan.diags.ErrorText())};
  auto d = std::make_shared<ResourceData>(info);
  detail::ResourceDataAccess::InitPlan(*d, Value::Null(info->top.type), plan.planned, config,
                                       plan.new_extra);
  auto [timeouts, terr] = detail::TimeoutsFromConfig(r, config);
  if (!terr) d->SetTimeouts(timeouts);
  return {d, nullptr};
}

base::Result<std::shared_ptr<ResourceData>> TestResourceDataFromState(const Resource& r,
                                                                      std::string id,
                                                                      const AnyMap& state) {
  auto info = detail::InfoOf(r);
  auto [v, err] = ObjectOf(*info, state, id);
  if (err) return {nullptr, err};
  auto d = std::make_shared<ResourceData>(info);
  detail::ResourceDataAccess::InitState(*d, v);
  return {d, nullptr};
}

base::Result<std::shared_ptr<ResourceDiff>> TestResourceDiff(const Resource& r, const AnyMap* prior,
                                                             std::string prior_id,
                                                             const AnyMap& config) {
  auto info = detail::InfoOf(r);
  Value prior_v = Value::Null(info->top.type);
  if (prior) {
    auto [p, err] = ObjectOf(*info, *prior, prior_id);
    if (err) return {nullptr, err};
    prior_v = p;
  }
  auto [cfg, cerr] = ObjectOf(*info, config, "");
  if (cerr) return {nullptr, cerr};
  if (info->adds_id) cfg = cfg.WithAttr("id", Value::Null(values::Type::String()));
  // The pointer decides, not the contents: a null prior means create and prior_id is ignored,
  // while an empty map still counts as an existing object and plans an update.
  bool create = prior == nullptr;
  auto plan = detail::PlanObjectValue(*info, prior_v, cfg, create, nullptr);
  if (plan.diags.HasError()) return {nullptr, base::New(plan.diags.ErrorText())};
  auto d = std::make_shared<ResourceDiff>(info);
  detail::ResourceDiffAccess::Init(*d, prior_v, cfg, plan.planned);
  return {d, nullptr};
}

}  // namespace sdk::schema

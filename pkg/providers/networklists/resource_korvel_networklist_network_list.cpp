/*
 * Manages one network list through create, read, update and delete callbacks that share their data
 * through the ResourceData `d`. While planning, one check refuses another contract or group for a
 * list that already has one, and a second leaves the sync point open when the elements may change.
 * Create and update compute the elements to send with createElements and updateElements, then
 * finish with a read, which translates the platform's list back with resolveNetworkList. What the
 * state holds thus depends on the mode as much as on the list itself. Elements are matched without
 * regard to case throughout.
 */
#include "pkg/providers/networklists/resource_korvel_networklist_network_list.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/networklists/provider.h"
#include "sdk/customdiff/customdiff.h"
#include "sdk/validation/validation.h"

namespace providers::networklists {
namespace {

using base::strcase::EqualFold;
using base::strcase::ToLower;
using base::strcase::ToUpper;
using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Shared by create and update, which pass it to Errorf as the format, so it must hold no percent
// sign.
constexpr char errContractGroup[] =
    "If either a contract_id or group_id is provided, both must be provided";

// A missing or null `list` comes back as an empty vector, so callers that must tell null from
// empty ask listUnset.
std::vector<std::string> configuredList(ResourceData* d) {
  Any v = d->Get("list");
  const sdk::schema::Set* set = v.AsSet();
  return set ? tf::SetToStringSlice(*set) : std::vector<std::string>{};
}

// Works on the values getAttributes gives, where unset means "" and 0. Contract "C-1" with group 0
// is a mismatch, as is "" with group 5; both set or both unset pass.
bool contractGroupMismatch(const networkListAttrs& a) {
  return (!a.contractID.empty() && a.groupID == 0) || (a.contractID.empty() && a.groupID > 0);
}

// The configured contract and group; unset ones stay unset rather than becoming "" and 0,
// which would differ from the configuration's null.
base::error storeContractGroup(ResourceData* d, const networkListAttrs& a) {
  if (!a.contractID.empty()) {
    if (auto err = korvel::SetValuesPlain(d, {{"contract_id", a.contractID}})) return err;
  }
  if (a.groupID != 0) return korvel::SetValuesPlain(d, {{"group_id", a.groupID}});
  return nullptr;
}

// Whether `list` is null in the configuration the operation has (else the plan, else the prior
// state).
bool listUnset(ResourceData* d) {
  for (const sdk::values::Value& v : {d->GetRawConfig(), d->GetRawPlan(), d->GetRawState()}) {
    if (!v.IsNull() && v.IsKnown()) return v.GetAttr("list").IsNull();
  }
  // With no usable object at hand the list counts as unset, so an empty result is not stored as an
  // empty set.
  return true;
}

// An error that carries no nl::Error, such as one raised before an answer arrived, is not taken
// for a 404.
bool isNotFound(const base::error& err) {
  auto record = base::As<nl::Error>(err);
  return record && record->StatusCode == 404;
}

}  // namespace

// Unset optional attributes become empty text or 0 and are no error here; create and update judge
// the contract and group pair afterwards.
base::Result<networkListAttrs> getAttributes(ResourceData* d) {
  networkListAttrs a;
  // Each key is paired with the field it fills, so a further text attribute needs just one more
  // pair. The first failure returns empty attributes instead of half-filled ones.
  for (auto [key, into] : {std::pair{"name", &a.name}, std::pair{"type", &a.listType},
                           std::pair{"description", &a.description},
                           std::pair{"contract_id", &a.contractID}, std::pair{"mode", &a.mode}}) {
    auto [v, err] = optionalText(key, d);
    if (err) return {{}, err};
    *into = std::move(v);
  }
  auto [group, err] = tf::GetIntValue("group_id", d);
  // A missing group is allowed and leaves 0; a value of another kind of failure ends the call.
  if (err && !base::Is(err, tf::ErrValueMissing)) return {{}, err};
  a.groupID = group;
  return {std::move(a), nullptr};
}

std::vector<std::string> lowerCased(const std::vector<std::string>& configured) {
  std::vector<std::string> out;
  out.reserve(configured.size());
  for (const auto& e : configured) out.push_back(ToLower(e));
  return out;
}

// Expects `lowered` in lower case already, since repetitions are found by exact comparison. With a
// list of the same name present, APPEND turns {"us","us"} into {"us"}; without one, both are sent.
std::vector<std::string> createElements(std::string_view mode,
                                        const std::vector<std::string>& lowered,
                                        bool sameNameExists) {
  if (mode == ModeRemove) return {};
  if (mode == ModeAppend && sameNameExists) {
    std::vector<std::string> once;
    for (const auto& e : lowered) {
      if (std::find(once.begin(), once.end(), e) == once.end()) once.push_back(e);
    }
    return once;
  }
  return lowered;
}

// The result replaces the platform's whole list, so APPEND and REMOVE must start from `current` or
// they would drop elements that the configuration does not name.
std::vector<std::string> updateElements(std::string_view mode,
                                        const std::vector<std::string>& current,
                                        const std::vector<std::string>& configured,
                                        const std::vector<std::string>& lowered) {
  if (mode == ModeAppend) {
    // The current elements are lower-cased too, so that the exact comparison below finds a stored
    // "US" for a configured "us". Current {"US"} with configured {"us","ca"} gives {"us","ca"}.
    std::vector<std::string> out = lowerCased(current);
    for (const auto& e : lowered) {
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    }
    return out;
  }
  // Filters the current elements and keeps the text of those that stay: {"US","CA","MX"} less "ca"
  // is {"US","MX"}. Naming an element that is not on the list changes nothing.
  if (mode == ModeRemove) {
    std::vector<std::string> out;
    for (const auto& e : current) {
      bool removed = std::any_of(configured.begin(), configured.end(),
                                 [&](const std::string& c) { return EqualFold(c, e); });
      if (!removed) out.push_back(e);
    }
    return out;
  }
  // REPLACE, and any mode text that is neither of the two above, sends the configured elements and
  // ignores the current ones.
  return lowered;
}

// Works in two steps: `found` collects lower-cased elements chosen by mode, then each is given the
// spelling the configuration uses. Without the second step a configured "CA" would read back as
// "ca" and show as a change in each plan.
std::vector<std::string> resolveNetworkList(std::string_view mode,
                                            const std::vector<std::string>& configured,
                                            const nl::GetNetworkListResponse& list) {
  std::vector<std::string> found;
  // One entry is collected per matching configured element, not per platform element. If the set
  // holds both "us" and "US" and the platform has "US", `found` is {"us","us"} and the step below
  // hands back both spellings.
  if (mode == ModeAppend) {
    for (const auto& e : list.List) {
      for (const auto& c : configured) {
        if (EqualFold(c, e)) found.push_back(ToLower(e));
      }
    }
  } else if (mode == ModeRemove) {
    // The configured elements that are gone: any that is on the list (again) is missing from
    // the state, so the plan shows it to be removed, whether one or every one of them is there.
    for (const auto& c : configured) {
      bool present = std::any_of(list.List.begin(), list.List.end(),
                                 [&](const std::string& e) { return EqualFold(c, e); });
      // A configured "ca" that is absent from the list enters the state and so matches the
      // configuration; one that is back on the list stays out and produces a planned change.
      if (!present) found.push_back(ToLower(c));
    }
  } else {
    // An empty mode, as on the read after an import, lands here and takes the whole list.
    for (const auto& e : list.List) found.push_back(ToLower(e));
  }

  // Elements the configuration does not name follow its last element's case.
  bool lower = !configured.empty() && configured.back() == ToLower(configured.back());
  // Each element takes the text of a configured element it stands for: the same text first,
  // else one not yet taken, so that a set mixing cases reads back as configured.
  std::vector<bool> taken(configured.size(), false);
  std::vector<std::string> out;
  out.reserve(found.size());
  for (const auto& e : found) {
    // Three passes, each tried just when the one before found nothing: an untaken element with the
    // same text, an untaken one differing in case, then a taken one. The last covers a platform
    // list that repeats an element: "us" and "US" with one configured "US" give "US" twice.
    std::optional<size_t> pick;
    for (size_t i = 0; i < configured.size() && !pick; ++i) {
      if (!taken[i] && configured[i] == e) pick = i;
    }
    for (size_t i = 0; i < configured.size() && !pick; ++i) {
      if (!taken[i] && EqualFold(configured[i], e)) pick = i;
    }
    for (size_t i = 0; i < configured.size() && !pick; ++i) {
      if (EqualFold(configured[i], e)) pick = i;
    }
    if (pick) {
      taken[*pick] = true;
      out.push_back(configured[*pick]);
    } else {
      out.push_back(lower ? e : ToUpper(e));
    }
  }
  return out;
}

// The contract and group pair is checked before any request, so a mismatch leaves the platform
// untouched. A read ends the call and fills in the elements, type and description.
Diagnostics resourceNetworkListCreate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListCreate");
  if (!op) return op.Diagnostics();

  auto [attrs, aerr] = getAttributes(d);
  if (aerr) return sdk::diag::FromErr(aerr);
  if (contractGroupMismatch(attrs)) return sdk::diag::Errorf(errContractGroup);

  // Asked in each mode, though the answer matters just for APPEND, where createElements needs to
  // know whether lists of this name and type exist.
  auto [same, lerr] =
      op.API().GetNetworkLists(op.Ctx(), {.Name = attrs.name, .Type = attrs.listType});
  if (lerr) return callFailed(op, "calling 'getNetworkLists': %s", lerr);

  std::vector<std::string> lowered = lowerCased(configuredList(d));
  auto [created, cerr] = op.API().CreateNetworkList(
      op.Ctx(), {.Name = attrs.name,
                 .Type = attrs.listType,
                 .Description = attrs.description,
                 .ContractID = attrs.contractID,
                 .GroupID = attrs.groupID,
                 .List = createElements(attrs.mode, lowered, !same.NetworkLists.empty())});
  if (cerr) return callFailed(op, "calling 'createNetworkList': %s", cerr);

  if (auto err = korvel::SetValuesPlain(d, {{"name", created.Name},
                                            {"sync_point", created.SyncPoint},
                                            {"uniqueid", created.UniqueID},
                                            {"network_list_id", created.UniqueID},
                                            {"mode", attrs.mode}})) {
    return sdk::diag::FromErr(err);
  }
  if (auto err = storeContractGroup(d, attrs)) return sdk::diag::FromErr(err);
  // The read finds the list by d->Id(), so the identifier must be in place before it runs.
  d->SetId(created.UniqueID);
  return resourceNetworkListRead(ctx, d, m);
}

// Follows create's checks, then fetches the list, computes the new elements from it and sends the
// whole list back.
Diagnostics resourceNetworkListUpdate(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListUpdate");
  if (!op) return op.Diagnostics();

  auto [attrs, aerr] = getAttributes(d);
  if (aerr) return sdk::diag::FromErr(aerr);
  if (contractGroupMismatch(attrs)) return sdk::diag::Errorf(errContractGroup);

  // APPEND and REMOVE build on these elements. The fetch is made for REPLACE as well, so in each
  // mode a list that cannot be read stops the update before anything is written.
  auto [current, gerr] = op.API().GetNetworkList(op.Ctx(), {.UniqueID = d->Id()});
  if (gerr) return callFailed(op, "calling 'getNetworkList': %s", gerr);

  std::vector<std::string> configured = configuredList(d);
  std::vector<std::string> elements =
      updateElements(attrs.mode, current.List, configured, lowerCased(configured));

  // A planned change of the elements leaves the sync point open (missing, so 0).
  auto [syncPoint, serr] = tf::GetIntValue("sync_point", d);
  // When just the description changes, the sync point is still known and goes out with the
  // request. When the elements change, it is missing and 0 goes out.
  if (serr && !base::Is(serr, tf::ErrValueMissing)) return sdk::diag::FromErr(serr);

  auto [updated, uerr] = op.API().UpdateNetworkList(op.Ctx(), {.Name = attrs.name,
                                                               .Type = attrs.listType,
                                                               .Description = attrs.description,
                                                               .ContractID = attrs.contractID,
                                                               .GroupID = attrs.groupID,
                                                               .SyncPoint = syncPoint,
                                                               .List = std::move(elements),
                                                               .UniqueID = d->Id()});
  (void)updated;  // the read below takes the list as it now stands
  if (uerr) return callFailed(op, "calling 'updateNetworkList': %s", uerr);

  if (auto err = storeContractGroup(d, attrs)) return sdk::diag::FromErr(err);
  return resourceNetworkListRead(ctx, d, m);
}

// Also the last step of create and update. The request precedes the first write to `d`, so a
// failed lookup leaves the stored attributes as they were.
Diagnostics resourceNetworkListRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListRead");
  if (!op) return op.Diagnostics();

  auto [mode, merr] = optionalText("mode", d);
  if (merr) return sdk::diag::FromErr(merr);
  // After a create or update these are the configured elements; on a refresh they are those of the
  // prior state. Either way they decide which elements APPEND and REMOVE watch and how elements
  // are spelled.
  std::vector<std::string> configured = configuredList(d);

  auto [list, err] = op.API().GetNetworkList(op.Ctx(), {.UniqueID = d->Id()});
  if (err) return callFailed(op, "calling 'getNetworkList': %s", err);

  AnyList elements;
  for (auto& e : resolveNetworkList(mode, configured, list)) elements.emplace_back(std::move(e));
  if (auto serr = korvel::SetValuesPlain(d, {{"sync_point", list.SyncPoint},
                                             {"name", list.Name},
                                             {"type", list.Type},
                                             {"description", list.Description}})) {
    return sdk::diag::FromErr(serr);
  }
  // No elements where the configuration names none: the attribute stays null, as configured.
  if (!elements.empty() || !listUnset(d)) {
    // An empty set is stored when the configuration names elements but none qualifies, as in
    // REMOVE when each of them is back on the list. The next plan then differs and removes them
    // again.
    if (auto serr = korvel::SetValuesPlain(d, {{"list", Any(std::move(elements))}})) {
      return sdk::diag::FromErr(serr);
    }
  }
  // An import supplies no mode, so REPLACE is filled in, matching how the elements were resolved
  // above.
  if (auto serr =
          korvel::SetValuesPlain(d, {{"mode", mode.empty() ? std::string(ModeReplace) : mode},
                                     {"uniqueid", list.UniqueID},
                                     {"network_list_id", list.UniqueID}})) {
    return sdk::diag::FromErr(serr);
  }
  d->SetId(list.UniqueID);
  return {};
}

// The platform's refusal keeps the list in the state, so that it is neither forgotten while it
// still exists nor removed twice; a list that is already gone counts as removed.
Diagnostics resourceNetworkListDelete(const base::Context& ctx, ResourceData* d,
                                      const std::any& m) {
  auto op = beginOperation(ctx, m, "resourceNetworkListRemove");
  if (!op) return op.Diagnostics();

  auto [removed, err] = op.API().RemoveNetworkList(op.Ctx(), {.UniqueID = d->Id()});
  (void)removed;
  if (err && !isNotFound(err)) return callFailed(op, "calling 'removeNetworkList': %s", err);
  // Clearing the identifier is what drops the resource from the state, so it must come after the
  // error check.
  d->SetId("");
  return {};
}

// Runs while planning. A contract or group may be given to a list that has none in its state, but
// one already stored may be neither changed nor taken out.
base::error verifyContractGroupUnchanged(const base::Context&, sdk::schema::ResourceDiff* d,
                                         const std::any&) {
  auto log = korvel::Log("NETWORKLIST", "VerifyContractGroupUnchanged");
  // A value still unknown is checked by the plan Terraform makes once it is known.
  if (d->NewValueKnown("contract_id") && d->HasChange("contract_id")) {
    auto [before, after] = d->GetChange("contract_id");
    const std::string* prior = before.AsString();
    // An empty prior value means a create or a list without a stored contract, for instance an
    // imported one; both may take a contract now.
    if (prior && !prior->empty()) {
      const std::string* planned = after.AsString();
      // A contract removed from the configuration is refused as well, with an empty text as the
      // planned value. If the group changed too, the contract's error is the one returned.
      auto err = base::Errorf(
          "%s value %s specified in configuration differs from resource ID's "
          "value %s",
          "contract_id", planned ? *planned : std::string(), *prior);
      log.Error(err->Text());
      return err;
    }
  }
  if (d->NewValueKnown("group_id") && d->HasChange("group_id")) {
    auto [before, after] = d->GetChange("group_id");
    const int64_t* priorValue = before.AsInt();
    const int64_t prior = priorValue ? *priorValue : 0;
    // A stored group of 0 or none leaves the choice open, as an empty contract does above.
    if (prior > 0) {
      const int64_t* planned = after.AsInt();
      auto err = base::Errorf(
          "%s value %d specified in configuration differs from resource ID's "
          "value %d",
          "group_id", planned ? *planned : 0, prior);
      log.Error(err->Text());
      return err;
    }
  }
  return nullptr;
}

// A change of the elements moves the list's sync point, so keeping the old number in the plan
// would promise a value the apply does not deliver. Update relies on this: the open value is what
// makes it send 0.
base::error markSyncPointComputedIfListModified(const base::Context&, sdk::schema::ResourceDiff* d,
                                                const std::any&) {
  if (!tf::MayChange(*d, "list")) return nullptr;
  korvel::Log("NETWORKLIST", "MarkSyncPointComputedIfListModified")
      .Debug("setting sync_point as new computed");
  return d->SetNewComputed("sync_point");
}

std::shared_ptr<sdk::schema::Resource> resourceNetworkList() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "The name to be assigned to the network list",
  };
  // The false asks for an exact match, so "ip" is refused.
  r->Schema["type"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "The type of the network list; must be either 'IP' or 'GEO'",
      .ValidateFunc = sdk::validation::StringInSlice({"IP", "GEO"}, false),
  };
  r->Schema["description"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "A description of the network list",
  };
  // A set, so neither order nor exact repetition counts as a change, while "us" and "US" are two
  // elements. Being optional, it can be null, which the read keeps apart from empty.
  r->Schema["list"] = Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Description =
          "A list of IP addresses or locations to be included in the list, added to "
          "an existing list, or removed from an existing list",
      .Elem = sdk::schema::Elem(sdk::schema::TypeString),
  };
  r->Schema["mode"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description =
          "A string specifying the interpretation of the `list` parameter. Must be "
          "'APPEND', 'REPLACE', or 'REMOVE'",
      .ValidateFunc = sdk::validation::StringInSlice(
          {std::string(ModeAppend), std::string(ModeReplace), std::string(ModeRemove)}, false),
  };
  // Holds the same identifier as network_list_id below; create and read write the two together.
  r->Schema["uniqueid"] =
      Schema{.Type = sdk::schema::TypeString, .Computed = true, .Description = "unique ID"};
  r->Schema["network_list_id"] =
      Schema{.Type = sdk::schema::TypeString, .Computed = true, .Description = "network list ID"};
  r->Schema["sync_point"] =
      Schema{.Type = sdk::schema::TypeInt, .Computed = true, .Description = "sync point"};
  r->Schema["contract_id"] =
      Schema{.Type = sdk::schema::TypeString, .Optional = true, .Description = "contract ID"};
  r->Schema["group_id"] =
      Schema{.Type = sdk::schema::TypeInt, .Optional = true, .Description = "group ID"};
  r->CreateContext = resourceNetworkListCreate;
  r->ReadContext = resourceNetworkListRead;
  r->UpdateContext = resourceNetworkListUpdate;
  r->DeleteContext = resourceNetworkListDelete;
  // A changed contract or group fails here, at plan time, before an update could send it to the
  // platform.
  r->CustomizeDiff =
      sdk::customdiff::All({verifyContractGroupUnchanged, markSyncPointComputedIfListModified});
  // The import identifier becomes d->Id() and the read fills in the rest. Contract and group stay
  // null because the read does not write them.
  r->Importer =
      sdk::schema::ResourceImporter{.StateContext = sdk::schema::ImportStatePassthroughContext};
  return r;
}

}  // namespace providers::networklists

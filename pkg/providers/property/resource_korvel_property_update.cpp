/*
 * Turns the planned changes of a property resource into API calls. `resourcePropertyUpdate` first
 * refuses changes that cannot be made, then fetches the version to work from, checks the
 * hostnames, creates a new version where the present one must not be edited, sends hostnames and
 * rules, and ends with a read. The `vobo::Property` built on the way ties the steps together: its
 * `LatestVersion` is replaced by the number of a newly created version before the hostname and
 * rule updates receive it. The hostname check has to come before the creation, so that a bad entry
 * leaves no new version behind.
 */
#include "apiclient/pkg/session/session.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/log_fields.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

// Both the `_id` names and the names without it are listed, so a change made through either is
// caught. Each changed entry gives a diagnostic of its own.
const std::vector<std::string> immutableAttrs = {"group_id", "group",      "contract_id",
                                                 "contract", "product_id", "product"};

// Something other than the empty text, the empty set or false.
bool holdsValue(const Any& v) {
  // `resourcePropertyUpdate` asks this of the new value of a forbidden attribute, so taking such
  // an attribute out of the configuration passes while giving it a new value is refused. Kinds
  // without a case count as holding a value.
  switch (v.kind()) {
    case Any::Kind::Nil:
      return false;
    case Any::Kind::Bool:
      return v.BoolValue();
    case Any::Kind::String:
      return !v.StringValue().empty();
    case Any::Kind::Set:
      return v.SetValue().Len() > 0;
    case Any::Kind::List:
      return !v.ListValue().empty();
    case Any::Kind::Int:
      return v.IntValue() != 0;
    default:
      return true;
  }
}

}  // namespace

// Gives the number of a new version that starts as a copy of `from_version`. On failure the number
// is 0, so look at the error first. `property` stays as it is; storing the number in it is left to
// the caller.
base::Result<int64_t> createPropertyVersion(const base::Context& ctx, vobo::VOBO& client,
                                            const vobo::Property& property, int64_t from_version) {
  vobo::CreatePropertyVersionRequest req{.PropertyID = property.PropertyID,
                                         .ContractID = property.ContractID,
                                         .GroupID = property.GroupID,
                                         .Version = {.CreateFromVersion = from_version}};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debugf("creating new property version from previous version %d", from_version);
  auto [resp, err] = client.CreatePropertyVersion(ctx, req);
  if (err) {
    log.WithError(err).Error("could not create new property version");
    return {0, err};
  }
  log.WithFields(logFields(resp)->Fields()).Info("property version created");
  return {resp.PropertyVersion, nullptr};
}

base::error checkHostnames(const std::vector<vobo::Hostname>& hostnames,
                           const vobo::GetEdgeHostnamesResponse& edge_hostnames) {
  // Collected over the whole list before failing, so one error names the missing entries together
  // instead of one per run.
  std::vector<std::string> missing;
  for (const auto& h : hostnames) {
    bool found = false;
    for (const auto& e : edge_hostnames.EdgeHostnames.Items) {
      if (e.DomainPrefix == h.CnameFrom) {
        found = true;
        break;
      }
    }
    if (!found) missing.push_back(h.CnameFrom);
  }
  if (missing.empty()) return nullptr;
  return base::Errorf(
      "hostnames with 'cname_from' containing %s do not exist under this account, you need to "
      "remove or replace invalid hostnames entries in your configuration to proceed with property "
      "version update",
      missing);
}

// An empty list with a null error can mean two things: the attribute did not change, in which case
// no request is made, or the planned set gave no hostnames.
base::Result<std::vector<vobo::Hostname>> validateHostnames(const base::Context& ctx,
                                                            ResourceData* d, vobo::VOBO& client,
                                                            std::string_view contract_id,
                                                            std::string_view group_id) {
  if (!d->HasChange("hostnames")) return {{}, nullptr};
  auto [set, err] = tf::GetSetValue("hostnames", d);
  if (err) return {{}, err};
  auto [resp, eerr] = client.GetEdgeHostnames(
      ctx, vobo::GetEdgeHostnamesRequest{.ContractID = std::string(contract_id),
                                         .GroupID = std::string(group_id)});
  if (eerr) return {{}, eerr};
  auto hostnames = hostnamesFromSet(set);
  if (auto cerr = checkHostnames(hostnames, resp)) return {{}, cerr};
  return {std::move(hostnames), nullptr};
}

// Decides and also acts: if either flag is set, the rules are parsed and sent. A null result
// therefore means that nothing had to be sent or that the sending worked. A new format alone sends
// the rules again, because the format travels as a header of the rules request.
base::error needsUpdate(const base::Context& ctx, ResourceData* d, bool rule_format_changed,
                        bool rules_changed, const std::string& rules,
                        const std::string& rule_format, vobo::VOBO& client,
                        const vobo::Property& property) {
  if (!rule_format_changed && !rules_changed) return nullptr;
  // Parsing comes first, so malformed text ends here without a rules request.
  auto [record, rerr] = rulesToSend(rules);
  if (rerr) {
    // With partial mode on, a returned error does not save the planned values to the state as if
    // they had been applied.
    d->Partial(true);
    return base::Errorf("rules are not valid JSON: %s", rerr);
  }
  // The header goes into a derived context, so the closing read, which uses the original one, is
  // not sent with it.
  base::Context rules_ctx = session::ContextWithOptions(
      ctx, {session::WithContextHeaders(buildRuleFormatHeader(rule_format))});
  if (auto err = updatePropertyRules(rules_ctx, client, property, std::move(record))) {
    d->Partial(true);
    return err;
  }
  return nullptr;
}

Diagnostics resourcePropertyUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyUpdate", korvel::LogPlacement::ContextWithLogger);
  if (!op) return op.Diagnostics();

  // Stops at the first hit, unlike the immutable check below, which gathers its findings.
  for (const auto& attr : resPropForbiddenAttrs) {
    if (holdsValue(d->Get(attr)) && d->HasChange(attr)) {
      d->Partial(true);
      return sdk::diag::Errorf("unsupported attribute: %q See the Korvel Terraform Upgrade Guide",
                               attr);
    }
  }

  // `HasChange` alone decides here, so clearing one of these attributes is refused as well.
  // Changing `contract_id` and `product_id` together gives two diagnostics.
  Diagnostics immutable;
  for (const auto& attr : immutableAttrs) {
    if (!d->HasChange(attr)) continue;
    auto err =
        base::Errorf("property attribute %q cannot be changed after creation (immutable)", attr);
    op.Log().WithError(err).Error("could not update property");
    immutable.Append(sdk::diag::NewError(err->Text()));
  }
  if (!immutable.empty()) {
    d->Partial(true);
    return immutable;
  }

  // Leaves before a version is fetched or created, so an update that touches none of the three
  // makes no version.
  if (!d->HasChanges({"hostnames", "rules", "rule_format"})) {
    op.Log().Debug("No changes to hostnames, rules, or rule_format (no update required)");
    return {};
  }

  // The number from the state is used, not the planned one, since work starts from a version that
  // already exists.
  auto [old_latest, new_latest] = d->GetChange("latest_version");
  int64_t staging = d->Get("staging_version").IntValue();
  int64_t production = d->Get("production_version").IntValue();
  vobo::Property property{.ContractID = d->Get("contract_id").StringValue(),
                          .GroupID = d->Get("group_id").StringValue(),
                          .LatestVersion = static_cast<int64_t>(old_latest.IntValue()),
                          .ProductID = d->Get("product_id").StringValue(),
                          .PropertyID = d->Id(),
                          .PropertyName = d->Get("name").StringValue()};
  // Zero stands for no version on that network; the field then stays unset instead of carrying 0.
  if (staging != 0) property.StagingVersion = static_cast<int64_t>(staging);
  if (production != 0) property.ProductionVersion = static_cast<int64_t>(production);
  int64_t read_version = d->Get("read_version").IntValue();
  // With `read_version` 3 and latest 5 the work starts from 3; with `read_version` 0 it starts
  // from 5.
  int64_t working = read_version != 0 ? static_cast<int64_t>(read_version) : property.LatestVersion;

  auto [version, verr] = fetchPropertyVersion(op.Ctx(), op.API(), property.PropertyID,
                                              property.GroupID, property.ContractID, working);
  if (verr) {
    d->Partial(true);
    return sdk::diag::FromErr(verr);
  }

  auto [hostnames, herr] =
      validateHostnames(op.Ctx(), d, op.API(), property.ContractID, property.GroupID);
  if (herr) return sdk::diag::FromErr(herr);

  // A version is edited in place only if it is the latest and inactive on both networks. Working
  // from 3 while the latest is 5 gives a new version copied from 3; working from 5 does so once 5
  // is, say, active on staging.
  bool new_version = working != property.LatestVersion ||
                     version.Version.ProductionStatus != vobo::VersionStatusInactive ||
                     version.Version.StagingStatus != vobo::VersionStatusInactive;
  if (new_version) {
    auto [number, cerr] = createPropertyVersion(op.Ctx(), op.API(), property, working);
    if (cerr) {
      d->Partial(true);
      return sdk::diag::FromErr(cerr);
    }
    // `property` is what the hostname and rule updates get, so the new number must be in it before
    // they run.
    property.LatestVersion = number;
    // Back to 0, so that the next update falls back to the latest version rather than starting
    // from the old one again.
    if (auto err = d->Set("read_version", Any(0))) return sdk::diag::FromErr(err);
  }

  if (d->HasChange("hostnames") && !hostnames.empty()) {
    if (auto err = updatePropertyHostnames(op.Ctx(), op.API(), property, std::move(hostnames))) {
      d->Partial(true);
      return sdk::diag::FromErr(err);
    }
  }

  std::string rule_format = d->Get("rule_format").StringValue();
  const Any rules_value = d->Get("rules");  // shares the text, which can be megabytes
  // Bound to the named `rules_value`, which has to live as long as this reference is used.
  const std::string& rules = rules_value.StringValue();
  // Empty text does not count as a change, so no rules are sent on its account; the same goes for
  // the format.
  bool rules_changed = !rules.empty() && d->HasChange("rules");
  bool rule_format_changed = !rule_format.empty() && d->HasChange("rule_format");
  if (auto err = needsUpdate(op.Ctx(), d, rule_format_changed, rules_changed, rules, rule_format,
                             op.API(), property)) {
    return sdk::diag::FromErr(err);
  }

  return resourcePropertyRead(op.Ctx(), d, m);
}

}  // namespace providers::property

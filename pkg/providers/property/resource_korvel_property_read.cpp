/*
 * Reads one property from the VOBO API and copies it into the resource's state. The entry point
 * first resolves which version to read, either a fixed one picked from the version list or the
 * latest one, because the hostname and rule requests both need that number and the IDs of the
 * fetched property. Each fetch helper logs its request and returns an empty value with the error
 * when the call fails, and the read stops at that error. The state attributes are written together
 * at the end, except rule errors, which are also stored as soon as they are known.
 */
#include <algorithm>
#include <charconv>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/meta.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/log_fields.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "pkg/providers/property/rule_errors.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;

// Covers malformed text; a number that is well formed but too large gets its own message in
// parseVersionNumber.
const base::error errInvalidVersionNumber = base::New("invalid version number");
const base::error errNoProperty =
    base::New("VOBO::GetProperty() response did not contain a property");

}  // namespace

// Accepts a version with or without its prefix: "7" becomes "ver_7", the prefix is cut off again
// and 7 is returned. "ver_", "ver_1a" and the empty string all give errInvalidVersionNumber, and
// the number beside an error is 0.
base::Result<int64_t> parseVersionNumber(std::string_view version) {
  std::string text(version);
  // Empty text is left without the prefix, so the next check is the one that rejects it.
  if (!text.empty() && !text.starts_with("ver_")) text = "ver_" + text;
  std::string_view rest(text);
  if (!rest.starts_with("ver_")) return {0, errInvalidVersionNumber};
  rest.remove_prefix(4);
  if (rest.empty()) return {0, errInvalidVersionNumber};
  // from_chars would take a leading minus sign, so this loop is what keeps "ver_-3" from being
  // read as a negative version.
  for (char c : rest) {
    if (c < '0' || c > '9') return {0, errInvalidVersionNumber};
  }
  std::string digits(rest);
  int64_t number = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // With digits alone left in the text, overflow is the failure that can still occur, for example
  // 9223372036854775808, one more than int64_t holds.
  if (ec != std::errc() || ptr != digits.data() + digits.size()) {
    return {0, base::New(base::Sprintf("strconv.Atoi: parsing %q: value out of range", digits))};
  }
  return {number, nullptr};
}

// Returns the property as GetProperty describes it; the caller takes the version to read from its
// LatestVersion field.
base::Result<vobo::Property> fetchLatestProperty(const base::Context& ctx, vobo::VOBO& client,
                                                 std::string_view property_id,
                                                 std::string_view group_id,
                                                 std::string_view contract_id) {
  vobo::GetPropertyRequest req{.ContractID = std::string(contract_id),
                               .GroupID = std::string(group_id),
                               .PropertyID = std::string(property_id)};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("fetching property");
  auto [resp, err] = client.GetProperty(ctx, req);
  if (err) {
    log.WithError(err).Error("could not read property");
    return {{}, err};
  }
  log = log.WithFields(logFields(resp)->Fields());
  // A successful call may still carry no property, and the dereference below relies on this check.
  if (!resp.Property) {
    log.WithError(errNoProperty).Error("could not look up property");
    return {{}, errNoProperty};
  }
  log.Debug("property fetched");
  return {*resp.Property, nullptr};
}

// Builds a property from the version list and returns it with the number of the chosen version.
// The version argument may be a network alias, which picks the highest version active on that
// network, or a number, which must be in the list. With versions 3, 4 and 5 where 4 alone is
// active in production, the production alias gives 4 and "5" gives 5; "9" gives
// ErrVersionNotFound.
base::Result<FetchedProperty> fetchProperty(const base::Context& ctx, vobo::VOBO& client,
                                            std::string_view property_id, std::string_view group_id,
                                            std::string_view contract_id,
                                            std::string_view version) {
  vobo::GetPropertyVersionsRequest req{.PropertyID = std::string(property_id),
                                       .ContractID = std::string(contract_id),
                                       .GroupID = std::string(group_id)};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("fetching property versions");
  auto [resp, err] = client.GetPropertyVersions(ctx, req);
  if (err) {
    log.WithError(err).Error("could not read property versions");
    return {{}, err};
  }
  const auto& items = resp.Versions.Items;

  std::vector<const vobo::PropertyVersionGetItem*> candidates;
  int64_t target = 0;
  // An error from NetworkAlias is not a failure here: it means the text is no alias and is to be
  // parsed as a number.
  if (auto [network, nerr] = NetworkAlias(version); !nerr) {
    for (const auto& item : items) {
      const auto& status =
          network == vobo::ActivationNetworkProduction ? item.ProductionStatus : item.StagingStatus;
      if (status == vobo::VersionStatusActive) candidates.push_back(&item);
    }
    if (candidates.empty()) return {{}, ErrVersionNotFound};
    for (const auto* item : candidates) target = std::max(target, item->PropertyVersion);
  } else {
    auto [number, perr] = parseVersionNumber(version);
    // The parse error is replaced, so callers see one error for malformed, oversized and unlisted
    // versions.
    if (perr) return {{}, ErrVersionNotFound};
    target = number;
    for (const auto& item : items) candidates.push_back(&item);
  }
  const vobo::PropertyVersionGetItem* selected = nullptr;
  for (const auto* item : candidates) {
    if (item->PropertyVersion == target) {
      selected = item;
      break;
    }
  }
  // Also the result for an empty version list when a number was asked for.
  if (!selected) return {{}, ErrVersionNotFound};

  // Account, asset, contract and group describe the property as a whole and come from the
  // response; note, product and rule format belong to the selected version.
  vobo::Property property{.AccountID = resp.AccountID,
                          .AssetID = resp.AssetID,
                          .ContractID = resp.ContractID,
                          .GroupID = resp.GroupID,
                          .Note = selected->Note,
                          .ProductID = selected->ProductID,
                          .PropertyID = resp.PropertyID,
                          .PropertyName = resp.PropertyName,
                          .RuleFormat = selected->RuleFormat};
  // Goes over the full list rather than the candidates, since the latest and active versions do
  // not depend on which version was asked for. The first active item met on each network is kept.
  // If 5 is active in staging and 4 in production, this gives latest 5, staging 5 and production 4
  // even when version 3 was selected.
  for (const auto& item : items) {
    property.LatestVersion = std::max(property.LatestVersion, item.PropertyVersion);
    if (!property.StagingVersion && item.StagingStatus == vobo::VersionStatusActive) {
      property.StagingVersion = item.PropertyVersion;
    }
    if (!property.ProductionVersion && item.ProductionStatus == vobo::VersionStatusActive) {
      property.ProductionVersion = item.PropertyVersion;
    }
  }
  log.WithFields(logFields(resp)->Fields()).Debug("property versions fetched");
  return {{std::move(property), target}, nullptr};
}

base::Result<vobo::GetPropertyVersionsResponse> fetchPropertyVersion(
    const base::Context& ctx, vobo::VOBO& client, std::string_view property_id,
    std::string_view group_id, std::string_view contract_id, int64_t version) {
  vobo::GetPropertyVersionRequest req{.PropertyID = std::string(property_id),
                                      .PropertyVersion = version,
                                      .ContractID = std::string(contract_id),
                                      .GroupID = std::string(group_id)};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("fetching property version");
  auto [resp, err] = client.GetPropertyVersion(ctx, req);
  if (err) {
    log.WithError(err).Error("could not read property version");
    return {{}, err};
  }
  log.WithFields(logFields(resp)->Fields()).Debug("property version fetched");
  return {std::move(resp), nullptr};
}

// Takes the IDs from the fetched property, not from the configuration, so a property must have
// been fetched first. Certificate status is requested along with the hostnames.
base::Result<std::vector<vobo::Hostname>> fetchPropertyVersionHostnames(
    const base::Context& ctx, vobo::VOBO& client, const vobo::Property& property, int64_t version) {
  vobo::GetPropertyVersionHostnamesRequest req{.PropertyID = property.PropertyID,
                                               .PropertyVersion = version,
                                               .ContractID = property.ContractID,
                                               .GroupID = property.GroupID,
                                               .ValidateHostnames = false,
                                               .IncludeCertStatus = true};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("fetching property hostnames");
  auto [resp, err] = client.GetPropertyVersionHostnames(ctx, req);
  if (err) {
    log.WithError(err).Error("could not fetch property hostnames");
    return {{}, err};
  }
  // Logging has to come before the return, which moves the items out of the response.
  log.WithFields(logFields(resp)->Fields()).Debug("fetched property hostnames");
  return {std::move(resp.Hostnames.Items), nullptr};
}

// Separates two kinds of failure: a failed call is returned as the error, while rules that could
// not be turned into text travel in encode_err of a successful result. The caller can then still
// report the rule errors and warnings that came with them.
base::Result<FetchedRules> fetchPropertyVersionRules(const base::Context& ctx, vobo::VOBO& client,
                                                     const vobo::Property& property,
                                                     int64_t version) {
  vobo::GetRuleTreeRequest req{.PropertyID = property.PropertyID,
                               .PropertyVersion = version,
                               .ContractID = property.ContractID,
                               .GroupID = property.GroupID,
                               .ValidateMode = "full",
                               .ValidateRules = true};
  auto log = LoggerFromContext(ctx).WithFields(logFields(req)->Fields());
  log.Debug("fetching property rules");
  // The tree as the text the state stores, read in one pass where it is in the plain form.
  auto [resp, err] = client.GetRuleTreeText(ctx, req);
  if (err) {
    log.WithError(err).Error("could not fetch property rules");
    return {{}, err};
  }
  log.WithFields(logFields(resp)->Fields()).Debug("fetched property rules");
  FetchedRules out;
  out.rules_json = std::move(resp.Rules.Text);
  out.encode_err = std::move(resp.Rules.EncodeErr);
  out.rule_format = std::move(resp.RuleFormat);
  out.errors = std::move(resp.Errors);
  out.warnings = std::move(resp.Warnings);
  return {std::move(out), nullptr};
}

// Refreshes the state of the property whose ID is in d. The first failure ends the read with a
// diagnostic, before the closing bulk write of attributes.
Diagnostics resourcePropertyRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyRead", korvel::LogPlacement::ContextWithLogger);
  if (!op) return op.Diagnostics();

  std::string id = d->Id();
  std::string contract_id = tools::AddPrefix(d->Get("contract_id").StringValue(), ContractPrefix);
  std::string group_id = tools::AddPrefix(d->Get("group_id").StringValue(), GroupPrefix);
  int64_t read_version = d->Get("read_version").IntValue();

  vobo::Property property;
  int64_t version = 0;
  // Zero means no fixed version, so the latest is read. A value such as 7 is passed as the text
  // "7", which fetchProperty parses back to the number 7.
  if (read_version != 0) {
    auto [fetched, err] =
        fetchProperty(op.Ctx(), op.API(), id, group_id, contract_id, std::to_string(read_version));
    if (err) return sdk::diag::FromErr(err);
    property = std::move(fetched.property);
    version = fetched.version;
  } else {
    auto [fetched, err] = fetchLatestProperty(op.Ctx(), op.API(), id, group_id, contract_id);
    if (err) return sdk::diag::FromErr(err);
    property = std::move(fetched);
    version = property.LatestVersion;
  }

  auto [hostnames, herr] = fetchPropertyVersionHostnames(op.Ctx(), op.API(), property, version);
  if (herr) return sdk::diag::FromErr(herr);

  auto [rules, rerr] = fetchPropertyVersionRules(op.Ctx(), op.API(), property, version);
  if (rerr) return sdk::diag::FromErr(rerr);

  sdk::schema::AnyList rule_errors = ruleProblems(rules.errors);
  // Stored ahead of the steps below that may still return, so the rule errors are already on d if
  // one of them fails. An empty list is left to the final write, which clears errors of an earlier
  // read.
  if (!rules.errors.empty()) {
    if (auto err = d->Set("rule_errors", Any(rule_errors))) {
      return sdk::diag::FromErr(base::Errorf("%w: %s", tf::ErrValueSetFailed, err->Text()));
    }
    auto [text, jerr] = ruleProblemsJSON(rules.errors);
    if (jerr) return sdk::diag::Errorf("error marshaling API error: %s", jerr);
    op.Log().Errorf("property has rule errors %s", text);
  }
  // Warnings go to the log alone; no state attribute is set from them here.
  if (!rules.warnings.empty()) {
    auto [text, jerr] = ruleProblemsJSON(rules.warnings);
    if (jerr) return sdk::diag::Errorf("error marshaling API warnings: %s", jerr);
    op.Log().Warnf("property has rule warnings %s", text);
  }

  // Checked after errors and warnings have been reported, since they may explain why the rules are
  // unusable.
  if (const base::error& jerr = rules.encode_err) {
    op.Log().WithError(jerr).Error("could not render rules as JSON");
    return sdk::diag::Errorf("received rules that could not be rendered to JSON: %s", jerr);
  }

  auto [version_resp, verr] =
      fetchPropertyVersion(op.Ctx(), op.API(), id, group_id, contract_id, version);
  if (verr) return sdk::diag::FromErr(verr);
  // Replaces the product ID from the first fetch with the one recorded for the exact version being
  // read.
  property.ProductID = version_resp.Version.ProductID;

  // Both spellings of the group and contract attributes get the same value, so they cannot drift
  // apart. A network without an active version is stored as 0. read_version goes back unchanged,
  // so a 0 stays 0 and the next read follows the latest version again.
  std::map<std::string, Any> attrs = {
      {"name", Any(property.PropertyName)},
      {"group_id", Any(property.GroupID)},
      {"group", Any(property.GroupID)},
      {"contract_id", Any(property.ContractID)},
      {"contract", Any(property.ContractID)},
      {"latest_version", Any(property.LatestVersion)},
      {"staging_version", Any(property.StagingVersion.value_or(0))},
      {"production_version", Any(property.ProductionVersion.value_or(0))},
      {"hostnames", Any(flattenHostnames(hostnames))},
      {"rules", Any(std::move(rules.rules_json))},
      {"rule_format", Any(rules.rule_format)},
      {"rule_errors", Any(rule_errors)},
      {"read_version", Any(read_version)},
  };
  // Without a product ID the keys are left out of the map, so this write does not replace stored
  // values with an empty string.
  if (!property.ProductID.empty()) {
    attrs["product_id"] = Any(property.ProductID);
    attrs["product"] = Any(property.ProductID);
  }
  if (auto err = rdSetAttrs(op.Ctx(), d, attrs)) return sdk::diag::FromErr(err);
  return {};
}

}  // namespace providers::property

// korvel_zephlins_policy: a policy with the one version it manages; a change of the version's
// contents writes that version in place, or a new one once it has been activated.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "base/strcase/strcase.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/zephlins/provider.h"
#include "pkg/tools/tools.h"
#include "sdk/customdiff/customdiff.h"

namespace providers::zephlins {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::ResourceDiff;
using sdk::schema::Schema;

const std::vector<std::string>& policyZephlinCodes() {
  static const std::vector<std::string> codes = {"ALB", "AP", "AS", "CD", "ER", "FR", "IG", "VP"};
  return codes;
}

// strconv.ParseInt's texts for the identifier.
base::Result<int64_t> parsePolicyID(const std::string& id) {
  int64_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec == std::errc::result_out_of_range) {
    return {0, base::Errorf("strconv.ParseInt: parsing %q: value out of range", id)};
  }
  if (ec != std::errc() || end != id.data() + id.size() || id.empty()) {
    return {0, base::Errorf("strconv.ParseInt: parsing %q: invalid syntax", id)};
  }
  return {n, nullptr};
}

Diagnostics setWarnings(ResourceData* d, const std::vector<zc::Warning>& warnings) {
  std::string text;
  if (!warnings.empty()) {
    auto [json, err] = indentedJSON(warnings);
    if (err) return sdk::diag::FromErr(err);
    text = std::move(json);
  }
  if (auto err = d->Set("warnings", Any(text))) return sdk::diag::FromErr(err);
  return {};
}

// The rules as the read stores them: the client's encoding, indented, or the empty text when
// there are none (the platform keeps no empty list apart from none).
base::Result<std::string> storedRulesText(const zc::MatchRules& rules) {
  if (rules.size() == 0) return {std::string(), nullptr};
  return indentedJSON(rules);
}

// Read's diagnostics, then the write's error after them.
Diagnostics readThenFail(const base::Context& ctx, ResourceData* d, const std::any& m,
                         const base::error& err);

Diagnostics resourcePolicyRead(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyRead");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading policy");
  auto [policyID, perr] = parsePolicyID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [policy, gerr] = op.API().GetPolicy(op.Ctx(), {.PolicyID = policyID});
  if (gerr) return sdk::diag::FromErr(gerr);
  auto [version, verr] = tf::GetIntValue("version", d);
  if (verr) return sdk::diag::FromErr(verr);
  auto [pv, pverr] =
      op.API().GetPolicyVersion(op.Ctx(), {.PolicyID = policyID, .Version = version});
  if (pverr) return sdk::diag::FromErr(pverr);
  auto [rules, rerr] = storedRulesText(pv.MatchRules);
  if (rerr) return sdk::diag::FromErr(rerr);
  if (auto err = tf::SetAttrs(d, {
                                     {"name", Any(policy.Name)},
                                     {"group_id", Any(std::to_string(policy.GroupID))},
                                     {"zephlin_code", Any(policy.ZephlinCode)},
                                     {"zephlin_id", Any(policy.ZephlinID)},
                                     {"description", Any(pv.Description)},
                                     {"match_rule_format", Any(pv.MatchRuleFormat.value)},
                                     {"match_rules", Any(rules)},
                                     {"version", Any(pv.Version)},
                                 })) {
    return sdk::diag::FromErr(err);
  }
  return {};
}

Diagnostics readThenFail(const base::Context& ctx, ResourceData* d, const std::any& m,
                         const base::error& err) {
  Diagnostics diags = resourcePolicyRead(ctx, d, m);
  diags.push_back(sdk::diag::FromErr(err).front());
  return diags;
}

// The rules of match_rules: a text holding no rules leaves `rules` as it was.
base::error decodeRules(const std::string& text, zc::MatchRules& rules) {
  return rules.UnmarshalJSON(text);
}

Diagnostics resourcePolicyCreate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyCreate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating policy");
  auto [code, cerr] = tf::GetStringValue("zephlin_code", d);
  if (cerr) return sdk::diag::FromErr(cerr);
  // The code is looked up as the platform spells it; a code without an id is never sent as 0.
  auto id = zephlinID(base::strcase::ToUpper(code));
  if (!id) return sdk::diag::Errorf("unsupported zephlin_code: %q", code);
  std::string name, group;
  if (auto err = korvel::GetValues(d, {{"name", name}, {"group_id", group}})) {
    return sdk::diag::FromErr(err);
  }
  auto [groupID, gerr] = tools::GetIntID(group, "grp_");
  if (gerr) return sdk::diag::Errorf("invalid group_id provided: %s", gerr);
  auto [policy, err] =
      op.API().CreatePolicy(op.Ctx(), {.Name = name, .ZephlinID = *id, .GroupID = groupID});
  if (err) return sdk::diag::FromErr(err);
  d->SetId(std::to_string(policy.PolicyID));
  if (auto serr = d->Set("version", Any(int64_t{1}))) {
    return sdk::diag::FromErr(korvel::SetFailed(serr));
  }
  auto [format, ferr] = optionalText("match_rule_format", d);
  if (ferr) return sdk::diag::FromErr(ferr);
  auto [rulesText, rerr] = tf::GetStringValue("match_rules", d);
  if (rerr && !base::Is(rerr, tf::ErrValueMissing)) return sdk::diag::FromErr(rerr);
  auto [description, derr] = optionalText("description", d);
  if (derr) return sdk::diag::FromErr(derr);
  // Without rules, a description or format still goes onto version 1: otherwise it never
  // reaches the platform and every plan shows it again.
  if (rerr && description.empty() && format.empty()) return resourcePolicyRead(ctx, d, m);
  zc::UpdatePolicyVersionRequest req;
  req.PolicyID = policy.PolicyID;
  req.Version = 1;
  req.Description = description;
  req.MatchRuleFormat = format;
  if (!rerr) {
    if (auto uerr = decodeRules(rulesText, req.MatchRules)) {
      return sdk::diag::Errorf("unmarshalling match rules JSON: %s", uerr);
    }
  }
  auto [written, werr] = op.API().UpdatePolicyVersion(op.Ctx(), req);
  if (werr) return readThenFail(ctx, d, m, werr);
  if (auto diags = setWarnings(d, written.Warnings); !diags.empty()) return diags;
  return resourcePolicyRead(ctx, d, m);
}

Diagnostics resourcePolicyUpdate(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyUpdate");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating policy");
  auto [policyID, perr] = parsePolicyID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  // The plan marks `version` as known after apply; the version managed is the one stored, and
  // it stays unless a new one is written.
  const Any stored = d->GetChange("version").first;
  const int64_t version = stored.AsInt() ? *stored.AsInt() : 0;
  if (auto serr = d->Set("version", Any(version))) {
    return sdk::diag::FromErr(korvel::SetFailed(serr));
  }
  if (d->HasChanges({"name", "group_id"})) {
    std::string name, group;
    if (auto err = korvel::GetValues(d, {{"name", name}, {"group_id", group}})) {
      return sdk::diag::FromErr(err);
    }
    auto [groupID, gerr] = tools::GetIntID(group, "grp_");
    if (gerr) return sdk::diag::FromErr(gerr);
    zc::UpdatePolicyRequest req;
    req.PolicyID = policyID;
    req.Name = name;
    req.GroupID = groupID;
    if (auto err = op.API().UpdatePolicy(op.Ctx(), req).err) return sdk::diag::FromErr(err);
  }
  if (!d->HasChanges({"description", "match_rules", "match_rule_format"})) {
    return resourcePolicyRead(ctx, d, m);
  }
  auto [current, verr] = op.API().GetPolicyVersion(
      op.Ctx(), {.PolicyID = policyID, .Version = version, .OmitRules = true});
  if (verr) return sdk::diag::FromErr(verr);
  std::string format, rulesText, description;
  if (auto err = korvel::GetValues(d, {korvel::Optional("match_rule_format", format),
                                       korvel::Optional("match_rules", rulesText),
                                       korvel::Optional("description", description)})) {
    return sdk::diag::FromErr(err);
  }
  zc::MatchRules rules = zc::MatchRules::Empty();
  if (!rulesText.empty()) {
    if (auto err = decodeRules(rulesText, rules)) return sdk::diag::FromErr(err);
  }
  if (!current.Activations.empty()) {
    zc::CreatePolicyVersionRequest req;
    req.PolicyID = policyID;
    req.Description = description;
    req.MatchRuleFormat = format;
    req.MatchRules = std::move(rules);
    auto [created, err] = op.API().CreatePolicyVersion(op.Ctx(), req);
    if (err) return sdk::diag::FromErr(err);
    if (auto serr = d->Set("version", Any(created.Version))) {
      return sdk::diag::FromErr(korvel::SetFailed(serr));
    }
    if (auto diags = setWarnings(d, created.Warnings); !diags.empty()) return diags;
    return resourcePolicyRead(ctx, d, m);
  }
  zc::UpdatePolicyVersionRequest req;
  req.PolicyID = policyID;
  req.Version = version;
  req.Description = description;
  req.MatchRuleFormat = format;
  req.MatchRules = std::move(rules);
  auto [written, err] = op.API().UpdatePolicyVersion(op.Ctx(), req);
  if (err) return readThenFail(ctx, d, m, err);
  if (auto diags = setWarnings(d, written.Warnings); !diags.empty()) return diags;
  return resourcePolicyRead(ctx, d, m);
}

Diagnostics resourcePolicyDelete(const base::Context& ctx, ResourceData* d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyDelete");
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting policy");
  auto [policyID, perr] = parsePolicyID(d->Id());
  if (perr) return sdk::diag::FromErr(perr);
  auto [versions, lerr] = getAllPolicyVersions(op.Ctx(), policyID, op.API());
  if (lerr) return sdk::diag::FromErr(lerr);
  for (const auto& v : versions) {
    if (auto err =
            op.API().DeletePolicyVersion(op.Ctx(), {.PolicyID = policyID, .Version = v.Version})) {
      return sdk::diag::FromErr(err);
    }
  }
  if (auto err = op.API().RemovePolicy(op.Ctx(), {.PolicyID = policyID})) {
    auto record = base::As<zc::Error>(err);
    if (record && record->Detail.find("Unable to delete policy because an activation for this "
                                      "policy is still pending") != std::string::npos) {
      return {sdk::diag::NewError(
          "Unable to remove policy",
          "Policy could not be removed because some activations are still pending. Please try "
          "again later.")};
    }
    return sdk::diag::FromErr(err);
  }
  d->SetId("");
  return {};
}

base::Result<zc::Policy> findPolicyByName(const base::Context& ctx, const std::string& name,
                                          zc::Zephlins& client) {
  constexpr int64_t pageSize = 1000;
  for (int64_t offset = 0;; offset += pageSize) {
    auto [page, err] = client.ListPolicies(ctx, {.Offset = offset, .PageSize = pageSize});
    if (err) return {{}, err};
    for (auto& p : page) {
      if (p.Name == name) return {std::move(p), nullptr};
    }
    if (static_cast<int64_t>(page.size()) < pageSize) {
      return {{}, base::Errorf("policy '%s' does not exist", name)};
    }
  }
}

base::Result<sdk::schema::ResourceDataList> resourcePolicyImport(const base::Context& ctx,
                                                                 std::shared_ptr<ResourceData> d,
                                                                 const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePolicyImport", false);
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Import Policy");
  const std::string name = d->Id();
  if (name.empty()) return {{}, base::New("policy name cannot be empty")};
  auto [policy, err] = findPolicyByName(op.Ctx(), name, op.API());
  if (err) return {{}, err};
  d->SetId(std::to_string(policy.PolicyID));
  auto [version, verr] = findLatestPolicyVersion(op.Ctx(), policy.PolicyID, op.API());
  if (verr) return {{}, verr};
  if (auto serr = d->Set("version", Any(version))) return {{}, serr};
  return {{d}, nullptr};
}

// A rules text as the read would store it after an apply that sends it: the write decodes the
// rules into their records and sends the records' encoding, which the read stores. A text the
// records refuse stays as written, so that it is compared (and refused at apply) as it stands.
std::string storedFormOfRules(const std::string& text) {
  zc::MatchRules rules;
  if (rules.UnmarshalJSON(text)) return text;
  auto [stored, err] = storedRulesText(rules);
  if (err) return text;
  return std::move(stored);
}

// Same order, same members, values equal as decoded; what the platform adds to stored rules
// ("location", "zuqRuleId") does not count.
bool sameRulesTexts(const std::string& oldText, const std::string& newText) {
  auto log = korvel::Log("Zephlins", "diffMatchRules");
  if (oldText == newText) return true;
  if (oldText.empty() || newText.empty()) return false;
  std::vector<std::map<std::string, base::json::Value>> oldRules, newRules;
  if (auto err = base::json::Unmarshal(oldText, oldRules)) {
    log.Errorf("Unable to unmarshal 'old' JSON rules: %s", err);
    return false;
  }
  if (auto err = base::json::Unmarshal(newText, newRules)) {
    log.Errorf("Unable to unmarshal 'new' JSON rules: %s", err);
    return false;
  }
  for (auto& rule : oldRules) {
    rule.erase("location");
    rule.erase("zuqRuleId");
  }
  return oldRules == newRules;
}

}  // namespace

// Two match-rule texts hold the same rules once each is in the form the read stores: keys the
// records leave out when empty or always write, members they do not know, and an empty list
// against none make no difference, since no apply could make them agree.
bool diffMatchRules(const std::string& oldText, const std::string& newText) {
  if (oldText == newText) return true;
  const std::string configured = storedFormOfRules(newText);
  // What the read stored is in its own form already, unless an earlier build wrote it.
  if (configured == oldText) return true;
  return sameRulesTexts(storedFormOfRules(oldText), configured);
}

namespace {

bool diffSuppressGroupID(const std::string&, const std::string& oldValue,
                         const std::string& newValue, ResourceData*) {
  auto cut = [](std::string_view s) { return s.starts_with("grp_") ? s.substr(4) : s; };
  return cut(oldValue) == cut(newValue);
}

// The format the platform gives a version written without one.
constexpr char kPlatformMatchRuleFormat[] = "1.0";

bool diffSuppressMatchRuleFormat(const std::string&, const std::string& oldValue,
                                 const std::string& newValue, ResourceData*) {
  return oldValue == newValue || (newValue.empty() && oldValue == kPlatformMatchRuleFormat);
}

// A version written without a format gets the platform's: where the configuration leaves the
// format out and the apply writes the version (a format removed, a description or the rules
// changed) over a stored format other than the platform's, the plan leaves it to the apply. A
// create plans it unknown already.
base::error EnforcePlatformMatchRuleFormat(const base::Context&, ResourceDiff* d,
                                           const std::any&) {
  if (d->Id().empty()) return nullptr;
  const sdk::values::Value config = d->GetRawConfig();
  if (!config.IsKnown() || config.IsNull()) return nullptr;
  const sdk::values::Value configured = config.GetAttr("match_rule_format");
  if (!configured.IsKnown()) return nullptr;
  if (!configured.IsNull() && !configured.AsString().empty()) return nullptr;
  const std::string stored = d->GetChange("match_rule_format").first.StringValue();
  if (stored == kPlatformMatchRuleFormat) return nullptr;
  const bool removed = !stored.empty();
  if (!removed && !tf::MayChange(*d, "description") && !tf::MayChange(*d, "match_rules")) {
    return nullptr;
  }
  return d->SetNewComputed("match_rule_format");
}

bool diffSuppressMatchRules(const std::string&, const std::string& oldValue,
                            const std::string& newValue, ResourceData*) {
  return diffMatchRules(oldValue, newValue);
}

base::error EnforcePolicyVersionChange(const base::Context&, ResourceDiff* d, const std::any&) {
  // A new description or format writes the version, and the warnings come from that write.
  if (tf::MayChange(*d, "description") || tf::MayChange(*d, "match_rule_format")) {
    if (auto err = d->SetNewComputed("warnings")) return err;
  }
  for (const char* key : {"name", "description", "zephlin_id", "match_rule_format", "version"}) {
    if (tf::MayChange(*d, key)) return d->SetNewComputed("version");
  }
  return nullptr;
}

base::error EnforceMatchRulesChange(const base::Context&, ResourceDiff* d, const std::any&) {
  // Rules known only at apply may be other rules: the version they write is not known yet.
  if (!d->NewValueKnown("match_rules")) {
    if (auto err = d->SetNewComputed("warnings")) return err;
    return d->SetNewComputed("version");
  }
  // The plan keeps the stored text wherever the suppressor found the rules equal, so a planned
  // change is one the comparison has already made.
  if (!d->HasChange("match_rules")) return nullptr;
  if (auto err = d->SetNewComputed("warnings")) return err;
  return d->SetNewComputed("version");
}

// Any letter case passes; the code is stored as the platform spells it.
sdk::diag::Diagnostics validateZephlinCode(const Any& v, const sdk::values::Path& path) {
  const std::string* s = v.AsString();
  if (!s) return tf::ValidateStringInSlice(policyZephlinCodes())(v, path);
  return tf::ValidateStringInSlice(policyZephlinCodes())(Any(base::strcase::ToUpper(*s)), path);
}

}  // namespace

std::shared_ptr<sdk::schema::Resource> resourceZephlinsPolicy() {
  auto r = std::make_shared<sdk::schema::Resource>();
  r->Schema["name"] = Schema{.Type = sdk::schema::TypeString,
                             .Required = true,
                             .Description = "The name of the policy. The name must be unique"};
  r->Schema["zephlin_code"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      // Update never sends it: another type is another policy.
      .ForceNew = true,
      .Description = "Code for the type of Zephlin (ALB, AP, AS, CD, ER, FR, IG, or VP)",
      .StateFunc =
          [](const Any& v) {
            const std::string* s = v.AsString();
            return s ? base::strcase::ToUpper(*s) : std::string();
          },
      .ValidateDiagFunc = validateZephlinCode,
  };
  r->Schema["description"] = Schema{.Type = sdk::schema::TypeString,
                                    .Optional = true,
                                    .Description = "The description of this specific policy"};
  r->Schema["group_id"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .DiffSuppressFunc = diffSuppressGroupID,
      .Description =
          "Defines the group association for the policy. You must have edit "
          "privileges for the group",
  };
  // Computed: a version written without a format is answered the platform's.
  r->Schema["match_rule_format"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .Computed = true,
             .DiffSuppressFunc = diffSuppressMatchRuleFormat,
             .Description = "The version of the Zephlin specific matchRules"};
  r->Schema["match_rules"] = Schema{.Type = sdk::schema::TypeString,
                                    .Optional = true,
                                    .DiffSuppressFunc = diffSuppressMatchRules,
                                    .Description =
                                        "A JSON structure that defines the rules for "
                                        "this policy"};
  r->Schema["zephlin_id"] =
      Schema{.Type = sdk::schema::TypeInt,
             .Computed = true,
             .Description = "An integer that corresponds to a Zephlins policy type (0 or 9)"};
  r->Schema["version"] = Schema{.Type = sdk::schema::TypeInt,
                                .Computed = true,
                                .Description = "The version number of the policy"};
  r->Schema["warnings"] = Schema{.Type = sdk::schema::TypeString,
                                 .Computed = true,
                                 .Description = "A JSON encoded list of warnings"};
  r->CreateContext = resourcePolicyCreate;
  r->ReadContext = resourcePolicyRead;
  r->UpdateContext = resourcePolicyUpdate;
  r->DeleteContext = resourcePolicyDelete;
  r->CustomizeDiff = sdk::customdiff::All(
      {EnforcePlatformMatchRuleFormat, EnforcePolicyVersionChange, EnforceMatchRulesChange});
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourcePolicyImport};
  return r;
}

}  // namespace providers::zephlins

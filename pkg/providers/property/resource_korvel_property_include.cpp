/*
 * Defines the property include resource: its schema, its create, read, update, delete and import
 * operations, and the plan hooks for its rules. Create and Update both send the rule tree through
 * updateRules and finish with Read, so the stored attributes come from the platform's answer
 * rather than from the configuration. The operations keep no state between them beyond the
 * ResourceData, whose ID is the include ID. At plan time a changed tree or rule format turns the
 * version attributes unknown, which is why Update takes the latest version from the prior state.
 */
#include "pkg/providers/property/resource_korvel_property_include.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/log.h"
#include "pkg/korvel/meta.h"
#include "pkg/korvel/resource.h"
#include "pkg/providers/property/diff_suppress_funcs.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"
#include "sdk/validation/validation.h"

namespace providers::property {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

constexpr char includeProductRequired[] =
    "The argument \"product_id\" is required during create, but no definition was found";
constexpr char includeNotDeletable[] =
    "Include '%s' could not be deleted due to the following reason(s):";
// Takes the resource's label and then the ID as the user gave it. Import fills it in before
// splitting and hands it to SplitImportID as the error text.
constexpr char includeInvalidImportID[] =
    "%s import: invalid import id '%s'- colon separated list of contract ID, group ID and "
    "property include ID has to be supplied";

// Neither Required nor Optional is set, so a configuration cannot assign these attributes; Read
// fills them.
Schema propertyIncludeComputed(sdk::schema::ValueType type, std::string description) {
  return Schema{.Type = type, .Computed = true, .Description = std::move(description)};
}

// Contract and group, read by every operation.
struct scope {
  std::string contract_id, group_id;
};

// The prefixes are added here too: during an apply the framework may hand over the value as
// configured rather than as its state function stores it.
base::Result<scope> readScope(ResourceData* d) {
  // Either value failing ends the read with that error, so a caller never goes on with half a
  // scope.
  auto [contract_id, cerr] = tf::GetStringValue("contract_id", d);
  if (cerr) return {{}, cerr};
  auto [group_id, gerr] = tf::GetStringValue("group_id", d);
  if (gerr) return {{}, gerr};
  return {{tools::AddPrefix(contract_id, ContractPrefix), tools::AddPrefix(group_id, GroupPrefix)},
          nullptr};
}

// The stored form of a configured tree: the record's JSON indented by two spaces, as Read
// stores the platform's answer, so that the plan holds what the apply will store. A text that
// does not decode stays as it is (validation reports it).
sdk::schema::StateText rulesState(const Any& value) {
  using sdk::schema::StateText;
  // A value that holds no string is stored as empty text, while a string that is already empty is
  // left unchanged.
  const std::string* text = value.AsString();
  if (!text || text->empty()) return text ? StateText::Unchanged() : StateText(std::string());
  // A tree in the plain form is indented from its canonical text, without records.
  if (auto canonical = vobo::QuickCanonicalRules(*text)) {
    auto [out, err] = base::json::Indent(*canonical, "", "  ");
    if (!err) return out;
  }
  vobo::RulesUpdate rules;
  if (vobo::UnmarshalRules(*text, rules) != nullptr) return StateText::Unchanged();
  auto [out, err] = base::json::MarshalIndent(rules, "", "  ");
  return err ? StateText::Unchanged() : StateText(std::move(out));
}

// The prior state's values, for the getters.
struct storedValues {
  ResourceData* d;
  sdk::schema::GetOkResult GetOk(std::string_view key) const {
    auto [old_value, new_value] = d->GetChange(key);
    // Nil and the integer 0 count as absent. A stored version 3 is present, a stored 0 is not, and
    // an empty string is, since the zero test applies to integers alone.
    bool present = !old_value.IsNil() && !(old_value.AsInt() && *old_value.AsInt() == 0);
    return sdk::schema::GetOkResult{old_value, present};
  }
};

// An include without a version on a network gives "" and version 3 gives "3". The two network
// attributes are strings for this reason, whereas latest_version is an integer.
std::string propertyIncludeVersionText(const std::optional<int64_t>& version) {
  return version ? std::to_string(*version) : std::string();
}

// The problem list as indented JSON; empty without problems.
base::Result<std::string> propertyIncludeProblemsText(
    const std::vector<std::shared_ptr<vobo::Error>>& problems) {
  // Encoding an empty list would still give some text, and Read, which tests for an empty result,
  // would then log a problem that does not exist.
  if (problems.empty()) return {"", nullptr};
  return base::json::MarshalIndent(problems, "", "  ");
}

}  // namespace

// Contract, group, product, name and type force a new include when they change. The rule format
// and the rules are updated in place, through a version of the include. Function pointers bind the
// operations to the resource, so their signatures have to match what the framework calls.
std::shared_ptr<sdk::schema::Resource> resourcePropertyInclude() {
  auto r = std::make_shared<sdk::schema::Resource>();
  auto& s = r->Schema;
  s["contract_id"] =
      prefixedID(ContractPrefix, "Identifies the contract to which the include is assigned", true);
  s["group_id"] =
      prefixedID(GroupPrefix, "Identifies the group to which the include is assigned", true);
  // Optional in the schema, yet Create fails without it. Read does not store the product, so an
  // imported include has no value here until the configuration gives one.
  s["product_id"] = prefixedID(ProductPrefix, "The product assigned to the include", false);
  s["name"] = Schema{.Type = sdk::schema::TypeString,
                     .Required = true,
                     .ForceNew = true,
                     .Description = "A descriptive name for the include"};
  s["rule_format"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .Description = "Indicates the versioned set of features and criteria",
      .ValidateDiagFunc = tf::AggregateValidations({tf::IsNotBlank, tf::ValidateRuleFormat})};
  s["type"] =
      Schema{.Type = sdk::schema::TypeString,
             .Required = true,
             .ForceNew = true,
             .Description =
                 "Specifies the type of the include, either 'MICROSERVICES' or 'COMMON_SETTINGS'",
             .ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringInSlice(
                 {std::string(vobo::IncludeTypeMicroServices.value),
                  std::string(vobo::IncludeTypeCommonSettings.value)},
                 false))};
  // Optional and computed together: with no rules configured, the attribute can hold the tree that
  // Read got from the platform. Two checks can hide a difference, suppressDefaultRules for a
  // configuration without rules and diffSuppressRules for the comparison of trees. StateFunc gives
  // the configured text the same two-space indent that Read uses.
  s["rules"] =
      Schema{.Type = sdk::schema::TypeString,
             .Optional = true,
             .Computed = true,
             .DiffSuppressFunc = tf::ComposeDiffSuppress({suppressDefaultRules, diffSuppressRules}),
             .Description = "Property Rules as JSON",
             .StateFunc = rulesState,
             .ValidateDiagFunc = sdk::validation::ToDiagFunc(sdk::validation::StringIsJSON())};
  s["rule_errors"] = propertyIncludeComputed(sdk::schema::TypeString, "Rule validation errors");
  s["rule_warnings"] = propertyIncludeComputed(sdk::schema::TypeString, "Rule validation warnings");
  s["latest_version"] = propertyIncludeComputed(sdk::schema::TypeInt,
                                                "Specifies the most recent version of the include");
  s["staging_version"] = propertyIncludeComputed(
      sdk::schema::TypeString, "The most recent version to be activated to the staging network");
  s["production_version"] = propertyIncludeComputed(
      sdk::schema::TypeString, "The most recent version to be activated to the production network");

  r->CreateContext = resourcePropertyIncludeCreate;
  r->ReadContext = resourcePropertyIncludeRead;
  r->UpdateContext = resourcePropertyIncludeUpdate;
  r->DeleteContext = resourcePropertyIncludeDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourcePropertyIncludeImport};
  // The hook runs while planning, before Update, and its marking of latest_version is what Update
  // has to work around with storedValues.
  r->CustomizeDiff = releasingRuleTreeStudies(setIncludeVersionsComputedOnRulesChange);
  return r;
}

// Creates the include, writes the configured rules into its first version and then reads the
// result back. The attributes the request needs are read beforehand, so a missing one fails before
// anything exists on the platform.
Diagnostics resourcePropertyIncludeCreate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyIncludeCreate", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Creating property include");

  auto [sc, scope_err] = readScope(d);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  auto [product, perr] = tf::GetStringValue("product_id", d);
  if (perr) {
    // A missing product gets a message of its own, because the schema lets it through; other
    // failures are passed on as they are.
    if (base::Is(perr, tf::ErrValueMissing)) return sdk::diag::Errorf(includeProductRequired);
    return sdk::diag::FromErr(perr);
  }
  std::string product_id = tools::AddPrefix(product, ProductPrefix);
  auto [name, nerr] = tf::GetStringValue("name", d);
  if (nerr) return sdk::diag::FromErr(nerr);
  auto [rule_format, rerr] = tf::GetStringValue("rule_format", d);
  if (rerr) return sdk::diag::FromErr(rerr);
  auto [include_type, terr] = tf::GetStringValue("type", d);
  if (terr) return sdk::diag::FromErr(terr);

  auto [created, err] = op.API().CreateInclude(
      op.Ctx(), vobo::CreateIncludeRequest{.ContractID = sc.contract_id,
                                           .GroupID = sc.group_id,
                                           .IncludeName = name,
                                           .IncludeType = vobo::IncludeType(include_type),
                                           .ProductID = product_id,
                                           .RuleFormat = rule_format});
  if (err) return sdk::diag::Errorf("%s create: %s", ErrPropertyInclude, err);
  // Set before the rules are sent, for two reasons: updateRules takes the include ID from d, and
  // if sending fails the include already exists and has to stay in the state under its ID, or it
  // would be lost to later runs.
  d->SetId(created.IncludeID);

  // The platform makes version 1 together with the include.
  if (auto uerr = updateRules(op.Ctx(), op.API(), d, 1)) {
    return sdk::diag::Errorf("%s update: %s", ErrPropertyInclude, uerr);
  }
  // Gets the caller's ctx and not op.Ctx(), since Read begins an operation of its own.
  return resourcePropertyIncludeRead(ctx, d, m);
}

// Writes the configured rules into the given version, which the caller must have chosen as one
// that can still be edited: 1 after a create, or the number worked out in Update. The ID must
// already be set on d. The version is not checked here.
base::error updateRules(const base::Context& ctx, vobo::VOBO& client, ResourceData* d,
                        int64_t version) {
  auto [rules_json, rules_err] = tf::GetStringValue("rules", d);
  if (rules_err) {
    // No rules configured is not an error: nothing is sent, and the version keeps the tree it has.
    if (base::Is(rules_err, tf::ErrValueMissing)) return nullptr;
    return rules_err;
  }
  auto [sc, scope_err] = readScope(d);
  if (scope_err) return scope_err;
  auto [rule_format, format_err] = tf::GetStringValue("rule_format", d);
  if (format_err) return format_err;

  // As the property sends them; the answer's tree is not needed, so it is read as text.
  auto [rules, rules_to_send_err] = rulesToSend(rules_json);
  if (rules_to_send_err) return base::Errorf("unmarshalling rules failed: %s", rules_to_send_err);
  // The rule format travels as a request header, attached to a context used for this one call, and
  // not as a field of the request. Without it the format chosen in the configuration would not
  // reach the platform with the tree.
  auto rules_ctx = session::ContextWithOptions(
      ctx, {session::WithContextHeaders(buildRuleFormatHeader(rule_format))});
  // The records and the JSON text are moved into the request, so the local rules must not be used
  // after this call.
  auto [resp, err] = client.UpdateIncludeRuleTreeText(
      rules_ctx, vobo::UpdateIncludeRuleTreeRequest{.ContractID = sc.contract_id,
                                                    .GroupID = sc.group_id,
                                                    .IncludeID = d->Id(),
                                                    .IncludeVersion = version,
                                                    .Rules = std::move(rules.records),
                                                    .RulesJSON = std::move(rules.json)});
  return err;
}

// Refreshes the attributes from the platform in two steps: the include gives the latest version
// number, and that number selects the rule tree to fetch. The attributes are stored together at
// the end, so a failure in any request or conversion leaves them as they were.
Diagnostics resourcePropertyIncludeRead(const base::Context& ctx, ResourceData* d,
                                        const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyIncludeRead", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Reading property include");

  auto [sc, scope_err] = readScope(d);
  if (scope_err) return sdk::diag::FromErr(scope_err);

  auto [got, err] = op.API().GetInclude(
      op.Ctx(), vobo::GetIncludeRequest{
                    .ContractID = sc.contract_id, .GroupID = sc.group_id, .IncludeID = d->Id()});
  if (err) return sdk::diag::Errorf("%s read: %s", ErrPropertyInclude, err);
  // A reference into got, which has to live until the attributes are stored below.
  const vobo::Include& include = got.Include;

  // ValidateRules asks for the problems along with the tree; they arrive as the Errors and
  // Warnings used below.
  auto [tree, tree_err] = op.API().GetIncludeRuleTreeText(
      op.Ctx(), vobo::GetIncludeRuleTreeRequest{.ContractID = sc.contract_id,
                                                .GroupID = sc.group_id,
                                                .IncludeID = d->Id(),
                                                .IncludeVersion = include.LatestVersion,
                                                .ValidateRules = true});
  if (tree_err) return sdk::diag::Errorf("%s read: %s", ErrPropertyInclude, tree_err);

  // The same two-space indent as in rulesState. With a different one the stored text would differ
  // from the planned one although the tree is equal.
  auto [rules, rules_err] = tree.Rules.Indented("  ");
  if (rules_err) return sdk::diag::Errorf("%s read: %s", ErrPropertyInclude, rules_err);

  auto [rule_errors, errors_err] = propertyIncludeProblemsText(tree.Errors);
  if (errors_err) return sdk::diag::Errorf("%s read: %s", ErrPropertyInclude, errors_err);
  // Rule errors do not fail the read. They are logged and stored in rule_errors, so an include
  // whose tree has problems can still be refreshed and corrected.
  if (!rule_errors.empty()) op.Log().Errorf("Include has rule errors: %s", rule_errors);
  auto [rule_warnings, warnings_err] = propertyIncludeProblemsText(tree.Warnings);
  if (warnings_err) return sdk::diag::Errorf("%s read: %s", ErrPropertyInclude, warnings_err);
  if (!rule_warnings.empty()) op.Log().Errorf("Include has rule warnings: %s", rule_warnings);

  if (auto set_err = tf::SetAttrs(
          d, {{"rules", Any(std::move(rules))},
              {"name", Any(include.IncludeName)},
              {"type", Any(std::string(include.IncludeType.value))},
              {"rule_format", Any(tree.RuleFormat)},
              {"latest_version", Any(include.LatestVersion)},
              {"staging_version", Any(propertyIncludeVersionText(include.StagingVersion))},
              {"production_version", Any(propertyIncludeVersionText(include.ProductionVersion))},
              {"rule_errors", Any(rule_errors)},
              {"rule_warnings", Any(rule_warnings)}})) {
    return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, set_err->Text());
  }
  return {};
}

// Sends the rules to the latest version if it can still be edited, or to a new version made from
// it, and then reads the result back. The fields it can be called for are the rules and the rule
// format, as the other configurable ones force a new include.
Diagnostics resourcePropertyIncludeUpdate(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyIncludeUpdate", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Updating property include");

  auto [sc, scope_err] = readScope(d);
  if (scope_err) return sdk::diag::FromErr(scope_err);
  // The number the last read stored: the plan has marked the attribute unknown.
  auto [latest, latest_err] = tf::GetIntValue("latest_version", storedValues{d});
  if (latest_err) return sdk::diag::FromErr(latest_err);

  // The status is asked for again, as an activation may have happened since the state was last
  // stored.
  auto [got, err] = op.API().GetIncludeVersion(
      op.Ctx(), vobo::GetIncludeVersionRequest{.IncludeID = d->Id(),
                                               .Version = static_cast<int64_t>(latest),
                                               .ContractID = sc.contract_id,
                                               .GroupID = sc.group_id});
  if (err) return sdk::diag::FromErr(err);

  int64_t version = static_cast<int64_t>(latest);
  const vobo::IncludeVersion& current = got.IncludeVersion;
  // Any status other than inactive, on either network, rules out editing the version in place.
  // With latest 3 active on staging, a version is created from 3 and the rules go to the number
  // the platform returns; with 3 inactive on both, they go to 3 itself.
  if (current.StagingStatus != vobo::VersionStatusInactive ||
      current.ProductionStatus != vobo::VersionStatusInactive) {
    vobo::CreateIncludeVersionRequest req;
    req.IncludeID = d->Id();
    req.CreateFromVersion = version;
    auto [created, cerr] = op.API().CreateIncludeVersion(op.Ctx(), req);
    if (cerr) return sdk::diag::Errorf("%s update: %s", ErrPropertyInclude, cerr);
    version = created.Version;
  }

  if (auto uerr = updateRules(op.Ctx(), op.API(), d, version)) {
    return sdk::diag::Errorf("%s update: %s", ErrPropertyInclude, uerr);
  }
  return resourcePropertyIncludeRead(ctx, d, m);
}

// Gives one error for each network on which the include has a version, so a user sees both reasons
// at once. An empty result means that nothing stands in the way: versions 2 on staging and 1 on
// production give two errors.
Diagnostics canIncludeBeDeleted(const vobo::Include& include) {
  Diagnostics diags;
  if (include.StagingVersion) {
    diags.Append(sdk::diag::NewError(
        base::Sprintf("version '%d' is active on 'STAGING' network", *include.StagingVersion)));
  }
  if (include.ProductionVersion) {
    diags.Append(sdk::diag::NewError(base::Sprintf("version '%d' is active on 'PRODUCTION' network",
                                                   *include.ProductionVersion)));
  }
  return diags;
}

Diagnostics resourcePropertyIncludeDelete(const base::Context& ctx, ResourceData* d,
                                          const std::any& m) {
  auto op =
      beginOperation(ctx, m, "resourcePropertyIncludeDelete", korvel::LogPlacement::WithContextLog);
  if (!op) return op.Diagnostics();
  op.Log().Debug("Deleting property include");

  auto [sc, scope_err] = readScope(d);
  if (scope_err) return sdk::diag::FromErr(scope_err);

  // The include is fetched afresh, because the network versions in the state may be out of date by
  // now.
  auto [got, err] = op.API().GetInclude(
      op.Ctx(), vobo::GetIncludeRequest{
                    .ContractID = sc.contract_id, .GroupID = sc.group_id, .IncludeID = d->Id()});
  if (err) return sdk::diag::Errorf("%s delete: %s", ErrPropertyInclude, err);

  // Runs before the delete request, so a refused include is left untouched. The heading with the
  // ID comes first and the reasons follow it.
  if (auto reasons = canIncludeBeDeleted(got.Include); !reasons.empty()) {
    Diagnostics diags = sdk::diag::Errorf(includeNotDeletable, d->Id());
    diags.Append(reasons);
    return diags;
  }

  auto [deleted, derr] = op.API().DeleteInclude(
      op.Ctx(), vobo::DeleteIncludeRequest{
                    .IncludeID = d->Id(), .ContractID = sc.contract_id, .GroupID = sc.group_id});
  if (derr) return sdk::diag::Errorf("%s delete: %s", ErrPropertyInclude, derr);
  return {};
}

// Splits "contract:group:include" into its three parts: "a:b:c" stores a as contract_id and b as
// group_id and makes c the resource ID. No request is made here; the remaining attributes come
// from the read that follows an import.
base::Result<sdk::schema::ResourceDataList> resourcePropertyIncludeImport(
    const base::Context& ctx, std::shared_ptr<ResourceData> d, const std::any& m) {
  auto op = beginOperation(ctx, m, "resourcePropertyIncludeImport");
  if (!op) return {{}, op.Err()};
  op.Log().Debug("Importing property include");

  std::string id = d->Id();
  auto [parts, split_err] = korvel::SplitImportID(
      id, ':', 3, base::Sprintf(includeInvalidImportID, ErrPropertyInclude, id));
  if (split_err) return {{}, split_err};
  // Contract and group are stored as typed. A missing prefix does no harm, since readScope adds it
  // whenever an operation needs the scope.
  if (auto err = korvel::SetValuesPlain(
          d.get(), {{"contract_id", Any(parts[0])}, {"group_id", Any(parts[1])}})) {
    return {{}, err};
  }
  // Replaces the full import text, which was the ID until now. The later requests use d->Id() as
  // the include ID and would fail with the three-part text.
  d->SetId(parts[2]);
  return {{d}, nullptr};
}

// Required and Optional are set from one flag, so exactly one of them holds. ForceNew applies in
// both cases: a changed ID of this kind means a new include. The prefix is copied into a string,
// so the view passed in need not outlive the call.
sdk::schema::Schema prefixedID(std::string_view prefix, std::string description, bool required) {
  return sdk::schema::Schema{.Type = sdk::schema::TypeString,
                             .Required = required,
                             .Optional = !required,
                             .ForceNew = true,
                             .Description = std::move(description),
                             .StateFunc = addPrefixToState(std::string(prefix))};
}

// Returns true, hiding the difference, when no rules are configured and the stored text is nothing
// more than an empty rule named "default". Otherwise, dropping the rules from the configuration
// would show a change although there is nothing to remove. Failures return false, so in doubt the
// difference stays visible.
bool suppressDefaultRules(const std::string& /*key*/, const std::string& old_value,
                          const std::string& new_value, ResourceData* /*d*/) {
  if (!new_value.empty() || old_value.empty()) return false;
  auto log = korvel::Log("VOBO", "suppressDefaultRules");

  vobo::Rules rule;
  if (auto err = base::json::Unmarshal(old_value, rule)) {
    log.Errorf("Unable to unmarshal 'old' JSON rules: %s", err);
    return false;
  }
  // A list written as [] is a value of its own, unlike one left out or null.
  base::json::Value doc;
  if (base::json::Unmarshal(old_value, doc) != nullptr || !doc.IsObject()) return false;
  for (const char* list : {"behaviors", "children", "criteria", "variables"}) {
    auto it = doc.AsObject().find(list);
    if (it != doc.AsObject().end() && !it->second.IsNull()) return false;
  }
  // Comparing encoded records covers the remaining fields too: a rule with any other encoded field
  // set differs from one that has just the name.
  auto [got, gerr] = base::json::Marshal(rule);
  auto [want, werr] = base::json::Marshal(vobo::Rules{.Name = "default"});
  return gerr == nullptr && werr == nullptr && got == want;
}

// Marks the three version attributes unknown when the rules or the rule format change, since the
// apply may then create a version and the old numbers could not be promised. With neither changed
// the stored numbers stay in the plan, and whatever depends on them sees no change.
base::error setIncludeVersionsComputedOnRulesChange(const base::Context& /*ctx*/,
                                                    sdk::schema::ResourceDiff* d,
                                                    const std::any& /*m*/) {
  bool rule_format_changed = d->HasChange("rule_format");
  auto [old_rules, new_rules] = d->GetChange("rules");
  // The trees are compared as JSON, so a difference in layout alone does not disturb the versions.
  // If the comparison fails, the plan ends before any attribute is marked.
  auto [equal, err] = rulesJSONEqual(old_rules.StringValue(), new_rules.StringValue(),
                                     old_rules.SharedText(), new_rules.SharedText());
  if (err) return err;
  if (!rule_format_changed && equal) return nullptr;
  for (const char* key : {"latest_version", "staging_version", "production_version"}) {
    if (auto set_err = d->SetNewComputed(key)) {
      return base::Errorf("%w: %s", tf::ErrValueSetFailed, set_err->Text());
    }
  }
  return nullptr;
}

}  // namespace providers::property

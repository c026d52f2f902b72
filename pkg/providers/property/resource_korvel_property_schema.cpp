/*
 * Defines the property resource: its attributes, the checks and normalising functions attached to
 * them, and the handlers for its lifecycle. Small builders produce the recurring attribute shapes,
 * and resourceProperty assembles them into one Resource. Validators judge configured values, state
 * functions decide the text that is stored, and the diff hooks work on the plan as a whole. A last
 * helper turns the configured hostname set into the list type of the VOBO API.
 */
#include <nlohmann/json.hpp>

#include "base/fmt/fmt.h"
#include "pkg/common/tf/tf.h"
#include "pkg/korvel/provider.h"
#include "pkg/providers/property/diff_suppress_funcs.h"
#include "pkg/providers/property/helpers.h"
#include "pkg/providers/property/provider.h"
#include "pkg/providers/property/resource_korvel_property.h"

namespace providers::property {

// The same five names are still declared through removed() in resourceProperty, so the two places
// must be kept in step.
const std::vector<std::string> resPropForbiddenAttrs = {"cp_code", "contact", "origin", "is_secure",
                                                        "variables"};

namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::Resource;
using sdk::schema::Schema;

// An exclusive limit: validatePropertyName accepts 85 bytes and rejects 86.
constexpr size_t maxPropertyNameLength = 86;

// Optional together with Computed lets a configuration omit the value and the provider fill it in
// without that showing up as a difference.
Schema propertySchemaText(std::string description = {}) {
  return Schema{.Type = sdk::schema::TypeString,
                .Optional = true,
                .Computed = true,
                .Description = std::move(description)};
}

// A text attribute whose stored form is produced by addPrefixToState with the given prefix. An
// empty exactly_one_of adds no constraint, and an empty deprecated name adds no notice.
Schema propertySchemaPrefixed(std::string_view prefix, std::string description,
                              std::vector<std::string> exactly_one_of,
                              std::string_view deprecated = {}) {
  Schema s = propertySchemaText(std::move(description));
  s.StateFunc = addPrefixToState(std::string(prefix));
  s.ExactlyOneOf = std::move(exactly_one_of);
  if (!deprecated.empty()) s.Deprecated = korvel::DeprecatedSettingNotice(deprecated);
  return s;
}

// Computed without Optional, so a configuration cannot set the value.
Schema computedInt(std::string description) {
  return Schema{
      .Type = sdk::schema::TypeInt, .Computed = true, .Description = std::move(description)};
}

// Rejects an empty string and lets values that are not strings pass. The message is moved into the
// closure because the validator outlives this call.
sdk::schema::SchemaValidateDiagFunc notEmpty(std::string message) {
  return [message = std::move(message)](const Any& v, const sdk::values::Path& path) {
    const std::string* s = v.AsString();
    if (s && s->empty()) return Diagnostics{sdk::diag::NewError(message, {}, path)};
    return Diagnostics{};
  };
}

// Accepts rules that are a JSON object or null. For example, {"a":1} and null pass, [1] fails on
// its first character, and nope gets past the first character but is refused by the parser. A
// missing or empty value is no error, since the attribute is optional.
Diagnostics validateRules(const Any& v, const sdk::values::Path& path) {
  const std::string* s = v.AsString();
  if (!s || s->empty()) return {};
  // Checked without building the document (a large tree's would take hundreds of MiB); a
  // valid text is an object or null exactly when it begins with "{" or "n". null decodes
  // into a map as well (an absent one).
  size_t first = s->find_first_not_of(" \t\r\n");
  bool object_or_null = first != std::string::npos && ((*s)[first] == '{' || (*s)[first] == 'n');
  // The first-character test runs first, so a large text of the wrong kind is refused without
  // being scanned.
  if (!object_or_null || !nlohmann::json::accept(*s)) {
    return {sdk::diag::NewError("rules are not valid JSON", {}, path)};
  }
  return {};
}

// Gives the text under which the rules are stored. Every doubtful case returns Unchanged, so a
// value that cannot be compacted is kept as written rather than lost.
sdk::schema::StateText propertySchemaRulesState(const Any& v) {
  using sdk::schema::StateText;
  const std::string& s = v.StringValue();
  // Only a JSON string is compacted; anything else (every rule tree) is kept without parsing
  // or copying its megabytes.
  size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || s[first] != '"') return StateText::Unchanged();
  // The last argument turns exceptions off; bad input then yields a discarded value, which the
  // next line tests.
  auto doc = nlohmann::json::parse(s, nullptr, false);
  if (doc.is_discarded() || !doc.is_string()) return StateText::Unchanged();
  auto [compact, err] = compactJSON(s);
  return err ? StateText::Unchanged() : StateText(std::move(compact));
}

// Identifies a set element by its three required fields, joined as "from.to.type". Computed
// details such as edge_hostname_id or cert_status stay out, so a change in them does not make the
// element look like a different one. An element lacking one of the three strings hashes to 0.
int64_t hashHostname(const Any& v) {
  const std::string* from = v.Field("cname_from").AsString();
  const std::string* to = v.Field("cname_to").AsString();
  const std::string* cert = v.Field("cert_provisioning_type").AsString();
  if (!from || !to || !cert) return 0;
  return sdk::schema::HashCodeString(base::Sprintf("%s.%s.%s", *from, *to, *cert));
}

// Describes one hostname entry. The three required fields are the ones hashHostname reads; the
// others can be filled in by the provider.
std::shared_ptr<Resource> hostnameResource() {
  auto r = std::make_shared<Resource>();
  r->Schema["cname_from"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = notEmpty("'cname_from' cannot be empty when hostnames block is defined "
                                   "- See new hostnames schema"),
  };
  r->Schema["cname_to"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = notEmpty("'cname_to' cannot be empty when hostnames block is defined - "
                                   "See new hostnames schema"),
  };
  r->Schema["cert_provisioning_type"] = Schema{
      .Type = sdk::schema::TypeString,
      .Required = true,
      .ValidateDiagFunc = notEmpty("'cert_provisioning_type' cannot be empty when hostnames block "
                                   "is defined - See new hostnames schema"),
  };
  r->Schema["cname_type"] = propertySchemaText();
  r->Schema["edge_hostname_id"] = Schema{.Type = sdk::schema::TypeString, .Computed = true};
  r->Schema["cert_status"] = Schema{.Type = sdk::schema::TypeList,
                                    .Optional = true,
                                    .Computed = true,
                                    .Elem = sdk::schema::Elem(certStatusResource())};
  return r;
}

// The shape of one rule problem, used for both the error list and the warning list.
std::shared_ptr<Resource> problemResource() {
  auto r = std::make_shared<Resource>();
  for (const char* key :
       {"type", "title", "detail", "instance", "behavior_name", "error_location"}) {
    r->Schema[key] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  }
  r->Schema["status_code"] = Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  return r;
}

std::shared_ptr<Resource> originResource() {
  auto r = std::make_shared<Resource>();
  for (const char* key : {"hostname", "forward_hostname", "cache_key_hostname"}) {
    r->Schema[key] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  }
  r->Schema["port"] = Schema{.Type = sdk::schema::TypeInt, .Optional = true};
  for (const char* key : {"compress", "enable_true_client_ip"}) {
    r->Schema[key] = Schema{.Type = sdk::schema::TypeBool, .Optional = true};
  }
  return r;
}

// Keeps an old attribute in the schema with a deprecation notice, so the name is still recognised.
// Collection types also need elem to describe their elements; plain types leave it empty.
Schema removed(sdk::schema::ValueType type, std::string_view name, sdk::schema::Elem elem = {}) {
  return Schema{.Type = type,
                .Optional = true,
                .Elem = std::move(elem),
                .Deprecated = korvel::DeprecatedSettingNotice(name)};
}

// Every hook runs, also after an earlier one failed; the plan fails with all their errors.
sdk::schema::CustomizeDiffFunc allOf(std::vector<sdk::schema::CustomizeDiffFunc> funcs) {
  return [funcs = std::move(funcs)](const base::Context& ctx, sdk::schema::ResourceDiff* d,
                                    const std::any& m) -> base::error {
    std::vector<base::error> errs;
    for (const auto& f : funcs) {
      if (auto err = f(ctx, d, m)) errs.push_back(err);
    }
    // A single error is returned as it is, without the wrapping that Join would add; no error
    // gives null, which lets the plan go on.
    if (errs.empty()) return nullptr;
    if (errs.size() == 1) return errs.front();
    return base::Join(errs);
  };
}

}  // namespace

// Reports at most one problem per name, with length checked before characters. A value that is not
// a string passes.
Diagnostics validatePropertyName(const Any& value, const sdk::values::Path& path) {
  const std::string* s = value.AsString();
  if (!s) return {};
  if (s->size() >= maxPropertyNameLength) {
    return {sdk::diag::NewError(
        base::Sprintf("a name must be shorter than %d characters", maxPropertyNameLength), {},
        path)};
  }
  // Starting from false for an empty name makes it fail with the character message, as the loop
  // would find nothing to object to.
  bool allowed = !s->empty();
  for (char c : *s) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_';
    if (!ok) allowed = false;
  }
  if (!allowed) {
    return {sdk::diag::NewError(
        "a name must only contain letters, numbers, and these characters: . _ -", {}, path)};
  }
  return {};
}

// Builds a new Resource on each call. Attribute names here must match the keys that
// resourcePropertyRead sets.
std::shared_ptr<Resource> resourceProperty() {
  auto r = std::make_shared<Resource>();
  auto& s = r->Schema;
  // ForceNew means a renamed property is replaced, not updated in place.
  s["name"] = Schema{.Type = sdk::schema::TypeString,
                     .Required = true,
                     .ForceNew = true,
                     .Description = "Name to give to the Property (must be unique)",
                     .ValidateDiagFunc = validatePropertyName};
  // The constraint lists this attribute and its older spelling, so a configuration must give one
  // of the two but not both. The contract pair below works the same way.
  s["group_id"] = propertySchemaPrefixed(GroupPrefix, "Group ID to be assigned to the Property",
                                         {"group_id", "group"});
  s["group"] = propertySchemaPrefixed(GroupPrefix, "", {}, "group");
  s["contract_id"] = propertySchemaPrefixed(
      ContractPrefix, "Contract ID to be assigned to the Property", {"contract_id", "contract"});
  s["contract"] = propertySchemaPrefixed(ContractPrefix, "", {}, "contract");
  s["product_id"] =
      propertySchemaPrefixed(ProductPrefix, "Product ID to be assigned to the Property", {});
  s["product"] = propertySchemaPrefixed(ProductPrefix, "", {"product_id"}, "product");
  s["rule_format"] = propertySchemaText(
      "Specify the rule format version (defaults to latest version available when created)");
  // The builder covers just the common fields, so validators and hooks are added to the stored
  // entry afterwards.
  s["rule_format"].ValidateDiagFunc = tf::ValidateRuleFormatAcceptLatest;
  s["rules"] = propertySchemaText("Property Rules as JSON");
  s["rules"].DiffSuppressFunc = diffSuppressRules;
  s["rules"].StateFunc = propertySchemaRulesState;
  s["rules"].ValidateDiagFunc = validateRules;
  // The custom hash decides which entries count as the same one when sets are compared.
  s["hostnames"] = Schema{.Type = sdk::schema::TypeSet,
                          .Optional = true,
                          .Elem = sdk::schema::Elem(hostnameResource()),
                          .Set = hashHostname};
  s["latest_version"] = computedInt("Property's current latest version number");
  s["staging_version"] = computedInt(
      "Property's version currently activated in staging (zero when not active in staging)");
  s["production_version"] = computedInt(
      "Property's version currently activated in production (zero when not active in "
      "production)");
  // resourcePropertyRead takes 0 here to mean the latest version.
  s["read_version"] = computedInt("Required property's version to be read");
  // Both lists below share this one object, so a change to it affects errors and warnings alike.
  auto problems = problemResource();
  s["rule_errors"] =
      Schema{.Type = sdk::schema::TypeList, .Computed = true, .Elem = sdk::schema::Elem(problems)};
  // Never written in a configuration: an attribute, so that a plan may leave it unknown.
  s["rule_warnings"] = Schema{.Type = sdk::schema::TypeList,
                              .ConfigMode = sdk::schema::SchemaConfigModeAttr,
                              .Optional = true,
                              .Computed = true,
                              .Elem = sdk::schema::Elem(problems),
                              .Deprecated = "Rule warnings will not be set in state anymore"};
  s["cp_code"] = removed(sdk::schema::TypeString, "cp_code");
  s["contact"] =
      removed(sdk::schema::TypeSet, "contact", sdk::schema::Elem(sdk::schema::TypeString));
  s["origin"] = removed(sdk::schema::TypeSet, "origin", sdk::schema::Elem(originResource()));
  s["is_secure"] = removed(sdk::schema::TypeBool, "is_secure");
  s["variables"] = removed(sdk::schema::TypeString, "variables");

  r->CreateContext = resourcePropertyCreate;
  r->ReadContext = resourcePropertyRead;
  r->UpdateContext = resourcePropertyUpdate;
  r->DeleteContext = resourcePropertyDelete;
  r->Importer = sdk::schema::ResourceImporter{.StateContext = resourcePropertyImport};
  // allOf calls the hooks in the order listed, and the wrapper encloses the combined hook, not
  // each one separately.
  r->CustomizeDiff = releasingRuleTreeStudies(
      allOf({rulesCustomDiff, hostNamesCustomDiff, setPropertyVersionsComputedOnRulesChange}));
  // State saved under version 0 is decoded with the type of resourcePropertyV0 and passed through
  // upgradePropV0. An incompatible change to the attributes needs a higher version here and a
  // matching upgrader.
  r->SchemaVersion = 1;
  r->StateUpgraders = {sdk::schema::StateUpgrader{
      .Version = 0, .Type = resourcePropertyV0()->ImpliedType(), .Upgrade = upgradePropV0}};
  return r;
}

// Converts the configured set for use in API requests. CnameType is set to EDGE_HOSTNAME for each
// entry, whatever its cname_type holds, and the computed fields are not copied.
std::vector<vobo::Hostname> hostnamesFromSet(const sdk::schema::Set& set) {
  std::vector<vobo::Hostname> out;
  for (const Any& item : set.List()) {
    const sdk::schema::AnyMap* m = item.AsMap();
    // Elements that are not maps or have no fields are skipped, so the result can be shorter than
    // the set.
    if (!m || m->empty()) continue;
    out.push_back(vobo::Hostname{
        .CnameType = vobo::HostnameCnameType("EDGE_HOSTNAME"),
        .CnameFrom = item.Field("cname_from").StringValue(),
        .CnameTo = item.Field("cname_to").StringValue(),
        .CertProvisioningType = item.Field("cert_provisioning_type").StringValue(),
    });
  }
  return out;
}

}  // namespace providers::property

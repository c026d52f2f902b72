/*
 * Assembles rule formats from their behaviour and criterion catalogues, derives from each format
 * the schema of the rule block that a configuration writes, and finds the format that a
 * configuration uses. newRuleFormat() merges the catalogues into one record, and the Registry
 * constructor keeps that record and the block built from it at the same index of two vectors.
 * Schemas() publishes the blocks, while NewBuilder() passes the matching record and the raw
 * configuration on to a RulesBuilder. Lookups go through the formats in registration order and
 * stop at the first hit. The free functions at the end forward to one process-wide registry.
 */
#include "base/fmt/fmt.h"
#include "base/strcase/strcase.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"
#include "sdk/validation/validation.h"

namespace providers::property::ruleformats {

using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::schema::TypeBool;
using sdk::schema::TypeList;
using sdk::schema::TypeString;

namespace {

// The formats this build knows, in the order in which a configuration's blocks are looked up.
constexpr std::string_view kRulesV20230105 = "rules_v2023_01_05";

// insert() keeps an entry that is already there, so for a key that both catalogues map, the tables
// added first win.
void addTables(RuleFormat& f, const FormatTables& t) {
  f.shouldFlatten.insert(t.shouldFlatten.begin(), t.shouldFlatten.end());
  f.nameMappings.insert(t.nameMappings.begin(), t.nameMappings.end());
  f.typeMappings.insert(t.typeMappings.begin(), t.typeMappings.end());
}

Schema optionalString(std::string description) {
  return Schema{.Type = TypeString, .Optional = true, .Description = std::move(description)};
}

Schema optionalBool(std::string description) {
  return Schema{.Type = TypeBool, .Optional = true, .Description = std::move(description)};
}

// Tells whether the configuration really holds the named block. An absent, null or still unknown
// attribute counts as no block, and so does an empty list. The order of the tests matters: the
// length is asked for only once the value is known and not null.
bool hasBlock(const sdk::values::Value& config, std::string_view name) {
  if (config.IsNull() || !config.IsKnown()) return false;
  const sdk::values::Value* v = config.FindAttr(name);
  return v && v->IsKnown() && !v->IsNull() && v->Length() > 0;
}

}  // namespace

// The schema maps stay apart, but both sets of tables land in the same three containers, so a name
// mapping from one catalogue also applies to keys of the other. Behaviour tables go in first and
// win a clash. The two SchemaMap parameters have the same type, as do the two tables, so swapped
// arguments would still compile.
RuleFormat newRuleFormat(std::string version, SchemaMap behaviors, SchemaMap criteria,
                         const FormatTables& behaviorTables, const FormatTables& criteriaTables) {
  RuleFormat f;
  f.version = std::move(version);
  f.behaviorsSchemas = std::move(behaviors);
  f.criteriaSchemas = std::move(criteria);
  addTables(f, behaviorTables);
  addTables(f, criteriaTables);
  return f;
}

// "rules_v2023_01_05" loses its six-character prefix and becomes "v2023_01_05", then
// "v2023-01-05". A name without the prefix only has its underscores replaced, and the empty name
// stays empty. The prefix is cut from a local view, so name_ keeps the block name.
std::string RuleVersion::Version() const {
  std::string_view name = name_;
  if (name.starts_with("rules_")) name.remove_prefix(6);
  std::string out(name);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

// The table is searched by the converted key, not the snake_case one: for cp_code_limits the
// lookup uses "cpCodeLimits", which is also the result when the table has no entry for it.
std::string platformName(const RuleFormat& format, std::string_view snake) {
  std::string camel = base::strcase::ToLowerCamel(snake);
  auto it = format.nameMappings.find(camel);
  return it == format.nameMappings.end() ? camel : it->second;
}

std::shared_ptr<const Resource> newRuleBlock(const RuleFormat& format) {
  // The resources take copies of the format's maps, so the block does not refer to the format
  // afterwards. All behaviours are keys of one block type, as are all criteria; the criterion keys
  // are all optional, so this schema does not refuse a block that names two of them.
  // TooManyElementsError exists for that case.
  auto behaviors = std::make_shared<const Resource>(Resource{.Schema = format.behaviorsSchemas});
  auto criteria = std::make_shared<const Resource>(Resource{.Schema = format.criteriaSchemas});
  auto custom_override = std::make_shared<const Resource>(
      Resource{.Schema = {
                   {"name", Schema{.Type = TypeString,
                                   .Required = true,
                                   .Description = "The name of a custom override"}},
                   {"override_id", Schema{.Type = TypeString,
                                          .Required = true,
                                          .Description = "The ID of a custom override"}},
               }});
  auto variable = std::make_shared<const Resource>(Resource{
      .Schema = {
          {"name",
           Schema{.Type = TypeString, .Required = true, .Description = "The name of the variable"}},
          {"value", optionalString("The initial value of the variable")},
          {"description", optionalString("The description of the variable")},
          {"hidden", optionalBool("States whether to hide the variable from the property's "
                                  "debugging output")},
          {"sensitive",
           optionalBool("States whether the variable holds a sensitive value and is left out of "
                        "the property's logs")},
      }});

  // The limits to the default rule stand in the descriptions alone; the schema accepts those
  // options in any rule. criteria_must_satisfy is compared with case, so "All" is refused.
  // children holds JSON texts rather than nested rule blocks, which keeps the schema from having
  // to contain itself.
  Resource rule{
      .Schema = {
          {"name",
           Schema{.Type = TypeString, .Required = true, .Description = "The name of a rule"}},
          {"advanced_override",
           optionalString("XML metadata of the rule; allowed only in the default rule")},
          {"comments", optionalString("The comments of a rule")},
          {"is_secure", optionalBool("States whether the rule is served over secure "
                                     "connections; allowed only in the default rule")},
          {"criteria_must_satisfy",
           Schema{.Type = TypeString,
                  .Optional = true,
                  .Description = "States whether 'all' criteria need to match or 'any'",
                  .ValidateDiagFunc = sdk::validation::ToDiagFunc(
                      sdk::validation::StringInSlice({"all", "any"}, false))}},
          {"uuid", optionalString("The UUID of the rule")},
          {"template_uuid", optionalString("The UUID of a rule template")},
          {"template_link", optionalString("The template link of the rule")},
          {"criteria_locked", optionalBool("States whether the rule's criteria may be changed")},
          {"custom_override",
           Schema{.Type = TypeList,
                  .Optional = true,
                  .Description = "XML metadata of a custom override; allowed only in "
                                 "the default rule",
                  .Elem = custom_override,
                  .MaxItems = 1}},
          {"behavior", Schema{.Type = TypeList,
                              .Optional = true,
                              .Description = "The list of behaviors of the rule, one "
                                             "behavior per block",
                              .Elem = behaviors}},
          {"criterion", Schema{.Type = TypeList,
                               .Optional = true,
                               .Description = "The list of criteria of the rule, one "
                                              "criterion per block",
                               .Elem = criteria}},
          {"variable", Schema{.Type = TypeList,
                              .Optional = true,
                              .Description = "The property's variables; allowed only in the "
                                             "default rule",
                              .Elem = variable}},
          {"children", Schema{.Type = TypeList,
                              .Optional = true,
                              .Description = "Child rules: the JSON of rules built by "
                                             "other rules builder data sources",
                              .Elem = TypeString}},
      }};
  return std::make_shared<const Resource>(std::move(rule));
}

Registry::Registry(std::vector<RuleFormat> formats) {
  for (auto& f : formats) {
    auto format = std::make_shared<const RuleFormat>(std::move(f));
    // Must come before the next line, which moves from format and leaves it null. Each pass adds
    // one entry to both vectors, and Schemas() relies on their indexes matching.
    blocks_.push_back(newRuleBlock(*format));
    formats_.push_back(std::move(format));
  }
}

SchemaMap Registry::Schemas() const {
  std::vector<std::string> names;
  names.reserve(formats_.size());
  // The full list of names has to exist before the first entry is made, since each entry's
  // ExactlyOneOf covers all formats, its own included. With a single format the list holds just
  // that name, which makes its block mandatory.
  for (const auto& f : formats_) names.push_back(f->version);
  SchemaMap out;
  for (size_t i = 0; i < formats_.size(); ++i) {
    out.emplace(formats_[i]->version,
                Schema{.Type = TypeList,
                       .Optional = true,
                       .Description = base::Sprintf("The rule in the frozen rule format %s",
                                                    formats_[i]->version),
                       .Elem = blocks_[i],
                       .MaxItems = 1,
                       .ExactlyOneOf = names});
  }
  return out;
}

// Works on the raw configuration. Moving config inside the loop is sound because that branch
// returns at once. The builder shares ownership of the format, so the record lives as long as the
// builder does.
RulesBuilder Registry::NewBuilder(const sdk::schema::ResourceData* d) const {
  tf::RawConfig config = tf::NewRawConfig(d);
  for (const auto& f : formats_) {
    if (hasBlock(config.Raw(), f->version)) return RulesBuilder(f, std::move(config));
  }
  // No block was found: the null format is what makes the builder's Build() fail, so callers learn
  // of it there and not here.
  return RulesBuilder(nullptr, std::move(config));
}

// Asks the resource data through GetOk() instead of the raw configuration. A null d and a
// configuration without a format block both give the empty RuleVersion, whose Version() is the
// empty text.
RuleVersion Registry::GetUsedRuleFormat(sdk::schema::ResourceData* d) const {
  if (!d) return RuleVersion();
  for (const auto& f : formats_) {
    if (d->GetOk(f->version).ok) return RuleVersion(f->version);
  }
  return RuleVersion();
}

// Expects the exact block name: "rules_v2023_01_05" is found, the API form "v2023-01-05" gives
// null. The registry keeps ownership of the record behind the pointer.
const RuleFormat* Registry::Find(std::string_view version) const {
  for (const auto& f : formats_) {
    if (f->version == version) return f.get();
  }
  return nullptr;
}

// Initialisation of a local static is thread-safe, so concurrent first callers wait for one
// construction and the catalogue functions run once.
const Registry& registry() {
  // Built once and never destroyed: operations may still read it while the process exits.
  static const Registry* r = new Registry({newRuleFormat(
      std::string(kRulesV20230105), getBehaviorsSchemaV20230105(), getCriteriaSchemaV20230105(),
      getBehaviorsTablesV20230105(), getCriteriaTablesV20230105())});
  return *r;
}

// Each call returns a fresh map, to which the caller may add its own attributes; the rule blocks
// inside are shared.
SchemaMap schemas() {
  return registry().Schemas();
}

RulesBuilder NewBuilder(const sdk::schema::ResourceData* d) {
  return registry().NewBuilder(d);
}

RuleVersion GetUsedRuleFormat(sdk::schema::ResourceData* d) {
  return registry().GetUsedRuleFormat(d);
}

}  // namespace providers::property::ruleformats

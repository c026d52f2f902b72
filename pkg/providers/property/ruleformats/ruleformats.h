// The frozen rule formats of the property rule tree: the registry with each format's
// behaviour and criterion schemas, the rule blocks that a configuration writes, the reader
// that turns those blocks into the vobo client's rule records, and the pattern validators
// that the behaviour catalogues attach to their option entries.
//
// Everything a format holds is built once, on first use, and only read afterwards; the
// schema objects are shared between all the maps that schemas() hands out.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/vobo/rules.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "sdk/schema/resource_data.h"
#include "sdk/schema/schema.h"

namespace providers::property::ruleformats {

using SchemaMap = std::map<std::string, sdk::schema::Schema>;

// One rule format as the registry keeps it.
struct RuleFormat {
  // The block name, "rules_v2023_01_05".
  std::string version;
  // Behaviour key -> behaviour block (a list of at most one option block).
  SchemaMap behaviorsSchemas;
  // Criterion key -> criterion block, shaped like a behaviour block.
  SchemaMap criteriaSchemas;
  // "<camelCase path>.<value text>" -> the value written instead of that text.
  std::map<std::string, base::json::Value> typeMappings;
  // Plain lowerCamel conversion of a key -> the platform's name, where the two differ.
  std::map<std::string, std::string> nameMappings;
  // camelCase option paths ("behaviorName.option.field") whose one-element lists are written
  // as the object they hold.
  std::set<std::string, std::less<>> shouldFlatten;
};

// What a catalogue (of behaviours or of criteria) contributes to its format besides schemas.
struct FormatTables {
  std::vector<std::string> shouldFlatten;
  std::map<std::string, std::string> nameMappings;
  std::map<std::string, base::json::Value> typeMappings;
};

// ---- the catalogues of rules_v2023_01_05 ----
// Each call builds new schema objects; the registry calls each function once.

// The behaviour catalogue (defined by the catalogue's own source file).
SchemaMap getBehaviorsSchemaV20230105();
FormatTables getBehaviorsTablesV20230105();
// The criterion catalogue.
SchemaMap getCriteriaSchemaV20230105();
FormatTables getCriteriaTablesV20230105();

// The format record made from its two catalogues: their maps and their tables merged.
RuleFormat newRuleFormat(std::string version, SchemaMap behaviors, SchemaMap criteria,
                         const FormatTables& behaviorTables, const FormatTables& criteriaTables);

// ---- names and versions ----

// A format's block name; Version() is its API form: "rules_v2023_01_05" -> "v2023-01-05".
class RuleVersion {
 public:
  RuleVersion() = default;
  explicit RuleVersion(std::string name) : name_(std::move(name)) {}
  std::string Version() const;
  const std::string& String() const { return name_; }
  bool empty() const { return name_.empty(); }
  bool operator==(const RuleVersion&) const = default;

 private:
  std::string name_;
};

// A configuration key's platform name: lowerCamel conversion, then the format's corrections.
std::string platformName(const RuleFormat& format, std::string_view snake);

// ---- the reader ----

// "too many elements"
extern const base::error ErrTooManyElements;
// "cannot be used outside 'default' rule"
extern const base::error ErrOnlyInDefaultRule;
// "cannot be used in 'default' rule"
extern const base::error ErrNotInDefaultRule;

// A behaviour or criterion block that names more than the expected number of entries.
class TooManyElementsError final : public base::ErrorValue {
 public:
  TooManyElementsError(std::vector<std::string> names, int expected)
      : names_(std::move(names)), expected_(expected) {}
  // "expected %d element(s), got %d - [%v]"; the names joined by ", ".
  std::string Text() const override;
  std::vector<base::error> Unwrap() const override { return {ErrTooManyElements}; }
  const std::vector<std::string>& Names() const { return names_; }
  int Expected() const { return expected_; }

 private:
  std::vector<std::string> names_;
  int expected_;
};

// Reads the rule block of one format from a raw configuration.
class RulesBuilder {
 public:
  RulesBuilder(std::shared_ptr<const RuleFormat> format, ::tf::RawConfig config)
      : format_(std::move(format)), config_(std::move(config)) {}

  // The rule of the format's block with its behaviours, criteria, variables and children.
  base::Result<vobo::Rules> Build() const;

  const RuleFormat* format() const { return format_.get(); }

 private:
  std::shared_ptr<const RuleFormat> format_;
  ::tf::RawConfig config_;
};

// ---- the registry ----

// The rule block of a format: name, options, behaviours, criteria, variables and children.
std::shared_ptr<const sdk::schema::Resource> newRuleBlock(const RuleFormat& format);

class Registry {
 public:
  explicit Registry(std::vector<RuleFormat> formats);

  // A new map: one optional list of at most one rule block per format, each with an
  // exactly-one-of over all format blocks.
  SchemaMap Schemas() const;
  // A builder for the first format whose block the configuration holds; without one, a builder
  // whose Build fails.
  RulesBuilder NewBuilder(const sdk::schema::ResourceData* d) const;
  // The first format whose block is present; empty when none is.
  RuleVersion GetUsedRuleFormat(sdk::schema::ResourceData* d) const;

  const std::vector<std::shared_ptr<const RuleFormat>>& formats() const { return formats_; }
  const RuleFormat* Find(std::string_view version) const;

 private:
  std::vector<std::shared_ptr<const RuleFormat>> formats_;
  std::vector<std::shared_ptr<const sdk::schema::Resource>> blocks_;
};

// The process's registry: rules_v2023_01_05, built on first use.
const Registry& registry();

SchemaMap schemas();
RulesBuilder NewBuilder(const sdk::schema::ResourceData* d);
RuleVersion GetUsedRuleFormat(sdk::schema::ResourceData* d);

// ---- validators of option values ----

// A match of the pattern anywhere in the value's text (see validators.cpp for the dialect);
// the empty text passes. Failure: one error diagnostic on the value's path,
// "value %s: %q does not match the pattern %q", or "value %q does not match the pattern %q"
// when the path does not end in an attribute name.
sdk::schema::SchemaValidateDiagFunc validateRegex(std::string_view pattern);
// The same for a secret: the message leaves the value out.
sdk::schema::SchemaValidateDiagFunc validateSensitiveRegex(std::string_view pattern);
// Passes at the first validator that yields no error; otherwise all their diagnostics.
sdk::schema::SchemaValidateDiagFunc validateAny(
    std::vector<sdk::schema::SchemaValidateDiagFunc> validators);

// Null when the pattern compiles (validators of a pattern that does not refuse every
// non-empty value instead of stopping the program).
base::error checkPattern(std::string_view pattern);
// The text a value is matched as: texts unchanged, numbers and booleans in Go's default form.
std::string patternText(const sdk::schema::Any& value);

}  // namespace providers::property::ruleformats

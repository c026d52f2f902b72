// The criteria of rules_v2023_01_05 that the provider knows so far: the CP code match (whose
// CP code record is the one nested record that criteria share with behaviours) and the two
// criteria that behaviours of the format refer to by name. A criterion block has the shape of
// a behaviour block, common options included, so the reader treats both alike.
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats {

using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::schema::TypeBool;
using sdk::schema::TypeInt;
using sdk::schema::TypeList;
using sdk::schema::TypeString;

namespace {

// Lowercase hexadecimal digits in groups of 8, 4, 4, 4 and 12, anchored at both ends, so a capital
// "A" is refused. The validator returns before matching when the text is empty, so an empty uuid
// passes.
constexpr std::string_view kUUIDPattern =
    "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$";
// "origin-1.a" passes; "origin 1" fails on the blank. The "+" does not make the label mandatory,
// because the validator lets the empty text through.
constexpr std::string_view kOriginIDPattern = "^[a-zA-Z0-9_\\-\\.]+$";
constexpr std::string_view kExportOnly =
    "This field is only intended for export compatibility purposes, and modifying it will not "
    "impact your use of the behavior.";

// Attaches neither a validator nor an element type, so an option that needs one of them, such as
// uuid or products, writes out its Schema instead.
Schema field(sdk::schema::ValueType type, std::string description = {}) {
  return Schema{.Type = type, .Optional = true, .Description = std::move(description)};
}

// A nested block is a list whose element is a Resource. With max_items 1 it stands for a single
// object.
Schema block(std::string description, SchemaMap fields, int max_items) {
  return Schema{.Type = TypeList,
                .Optional = true,
                .Description = std::move(description),
                .Elem = std::make_shared<const Resource>(Resource{.Schema = std::move(fields)}),
                .MaxItems = max_items};
}

// A criterion block: the common options, then the criterion's own.
Schema criterion(std::string description, SchemaMap own) {
  SchemaMap options{
      {"locked", field(TypeBool,
                       "Indicates that your Korvel representative has locked this behavior or "
                       "criteria so that you can't modify it. This option is for internal usage "
                       "only.")},
      {"uuid", Schema{.Type = TypeString,
                      .Optional = true,
                      .Description =
                          "A uuid member indicates that at least one of its component behaviors "
                          "or criteria is advanced and read-only. You need to preserve this uuid "
                          "as well when modifying the rule tree. This option is for internal "
                          "usage only.",
                      .ValidateDiagFunc = validateRegex(kUUIDPattern)}},
      {"template_uuid", field(TypeString, "This option is for internal usage only.")},
  };
  // merge() moves over the entries whose key options does not hold yet and leaves the rest in own,
  // which is dropped on return. The common option therefore wins a clash: a criterion that brought
  // its own "uuid" would lose it without an error. For match_cp_code the result has four keys:
  // locked, template_uuid, uuid and value.
  options.merge(own);
  return block(std::move(description), std::move(options), 1);
}

// The record and its cp_code_limits are each a list of at most one block, and both have their path
// in getCriteriaTablesV20230105(). Another single nested block added here needs a path there too,
// or it is written as a list. products is a real list and so has no path.
Schema cpCodeRecord(std::string description) {
  return block(std::move(description),
               {
                   {"id", field(TypeInt)},
                   {"name", field(TypeString, std::string(kExportOnly))},
                   {"created_date", field(TypeInt, std::string(kExportOnly))},
                   {"description", field(TypeString, std::string(kExportOnly))},
                   {"products", Schema{.Type = TypeList,
                                       .Optional = true,
                                       .Description = std::string(kExportOnly),
                                       .Elem = Schema{.Type = TypeString}}},
                   {"cp_code_limits",
                    block(std::string(kExportOnly),
                          {
                              {"current_capacity", field(TypeInt, std::string(kExportOnly))},
                              {"limit", field(TypeInt, std::string(kExportOnly))},
                              {"limit_type", field(TypeString, std::string(kExportOnly))},
                          },
                          1)},
               },
               1);
}

}  // namespace

// The keys are the snake_case names that a configuration writes; platformName() turns them into
// the platform's form, match_cp_code into matchCpCode. Renaming a key therefore also changes the
// paths that the tables below must use.
SchemaMap getCriteriaSchemaV20230105() {
  SchemaMap out;
  out.emplace("match_cp_code",
              criterion("Matches the CP code that the request is tracked under. This criterion "
                        "can be used in includes.",
                        {{"value", cpCodeRecord("The CP code to match.")}}));
  out.emplace(
      "zephlins_origin",
      criterion("Matches an origin that an edge-logic policy assigns, by its label. This "
                "criterion cannot be used in includes.",
                {{"origin_id", Schema{.Type = TypeString,
                                      .Optional = true,
                                      .Description = "The label of the policy's origin.",
                                      .ValidateDiagFunc = validateRegex(kOriginIDPattern)}}}));
  out.emplace("recovery_config",
              criterion("Matches the recovery configuration that an origin failure recovery "
                        "policy names. This criterion can be used in includes.",
                        {{"config_name", field(TypeString,
                                               "The name of the recovery "
                                               "configuration.")}}));
  return out;
}

// Paths start at the criterion's camelCase name, and each nesting level needs its own entry: the
// first turns value [{id: 12}] into {id: 12}, the second does the same for the limits inside it.
// The name and type mappings stay empty, so this catalogue adds no corrections of its own to the
// format.
FormatTables getCriteriaTablesV20230105() {
  return FormatTables{
      .shouldFlatten = {"matchCpCode.value", "matchCpCode.value.cpCodeLimits"},
  };
}

}  // namespace providers::property::ruleformats

/*
 * Describes the shape of states written under schema version 0 and converts such a state to the
 * next shape. The declaration is assembled from the inside out: options, then behaviours and
 * criteria, then rule blocks nested four deep, then the top rule. The upgrade works on the raw
 * attribute map and does not consult the declaration. The name "rules" changes its meaning between
 * the two: here it is a set of blocks, after the upgrade it holds the JSON text.
 */
#include <memory>
#include <string>
#include <utility>

#include "pkg/providers/property/data_korvel_property_rules.h"

namespace providers::property {

namespace {

using sdk::schema::Any;
using sdk::schema::Resource;
using sdk::schema::Schema;

// Wraps a block as an optional set. The block is held by shared pointer, so copies of the returned
// schema refer to the same block and it must not be changed afterwards, which the const element
// type enforces.
Schema optionalSetOf(std::shared_ptr<const Resource> block) {
  return Schema{
      .Type = sdk::schema::TypeSet,
      .Optional = true,
      .Elem = sdk::schema::Elem(std::move(block)),
  };
}

// The option, behaviour and criterion sets are one schema value each, shared by every level.
const Schema& optionSetV0() {
  // Built on the first call and kept for the life of the process; initialisation of a local static
  // is thread-safe.
  static const Schema s = [] {
    auto option = std::make_shared<Resource>();
    option->Schema["key"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
    option->Schema["values"] = Schema{
        .Type = sdk::schema::TypeList,
        .Optional = true,
        .Elem = sdk::schema::Elem(sdk::schema::TypeString),
    };
    // Stands beside the "values" list: an option can carry one text or several, and neither is
    // required by the schema.
    option->Schema["value"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
    return optionalSetOf(option);
  }();
  return s;
}

// Behaviours and criteria have the same shape, a name with options. Each call makes a new block,
// but the option set inside it is the shared one.
std::shared_ptr<const Resource> itemBlockV0() {
  auto item = std::make_shared<Resource>();
  item->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  item->Schema["option"] = optionSetV0();
  return item;
}

const Schema& behaviorSetV0() {
  static const Schema s = optionalSetOf(itemBlockV0());
  return s;
}

const Schema& criteriaSetV0() {
  static const Schema s = optionalSetOf(itemBlockV0());
  return s;
}

// A rule block of the given level (1 to 4); levels 1 to 3 nest the next one.
std::shared_ptr<const Resource> ruleBlockV0(int level) {
  // The whole nesting is built eagerly, so the depth needs a bound: level 1 calls level 2, which
  // calls 3, which calls 4. Level 4 gets no "rule" attribute, and that ends the recursion.
  auto rule = std::make_shared<Resource>();
  rule->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  rule->Schema["comments"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  rule->Schema["criteria_match"] =
      Schema{.Type = sdk::schema::TypeString, .Optional = true, .Default = Any("all")};
  rule->Schema["criteria"] = criteriaSetV0();
  rule->Schema["behavior"] = behaviorSetV0();
  if (level < 4) rule->Schema["rule"] = optionalSetOf(ruleBlockV0(level + 1));
  return rule;
}

}  // namespace

// The top rule differs from the nested ones: it has no name, comments or criteria, but adds
// is_secure and the variables. Names, types and defaults must stay as they are, since stored
// states were written with them.
std::shared_ptr<Resource> dataKorvelPropertyRuleSchemaV0() {
  auto variable = std::make_shared<Resource>();
  variable->Schema["name"] = Schema{.Type = sdk::schema::TypeString, .Required = true};
  variable->Schema["description"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  variable->Schema["hidden"] = Schema{.Type = sdk::schema::TypeBool, .Required = true};
  variable->Schema["sensitive"] = Schema{.Type = sdk::schema::TypeBool, .Required = true};
  variable->Schema["value"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};

  auto top = std::make_shared<Resource>();
  top->Schema["criteria_match"] =
      Schema{.Type = sdk::schema::TypeString, .Optional = true, .Default = Any("all")};
  top->Schema["behavior"] = behaviorSetV0();
  top->Schema["is_secure"] =
      Schema{.Type = sdk::schema::TypeBool, .Optional = true, .Default = Any(false)};
  // Level 1 is the first level below the top rule, so a state can hold the top rule and four
  // levels under it.
  top->Schema["rule"] = optionalSetOf(ruleBlockV0(1));
  top->Schema["variable"] = optionalSetOf(variable);

  auto r = std::make_shared<Resource>();
  r->Schema["variables"] = Schema{.Type = sdk::schema::TypeString, .Optional = true};
  r->Schema["rules"] = optionalSetOf(top);
  r->Schema["json"] = Schema{
      .Type = sdk::schema::TypeString,
      .Computed = true,
      .Description = "JSON Rule representation",
  };
  return r;
}

// Works on its own copy of the map and leaves other attributes, such as the identifier, untouched.
// For example {id: "1", variables: "v", rules: [...], json: "J"} becomes {id: "1", rules: "J"}.
base::Result<sdk::schema::AnyMap> upgradeKorvelPropertyRuleStateV0(const base::Context&,
                                                                   sdk::schema::AnyMap raw_state,
                                                                   const std::any&) {
  raw_state.erase("variables");
  // Erased even when there is no "json" to replace it, since a set of blocks left under this name
  // would not fit an attribute that now holds text.
  raw_state.erase("rules");
  if (auto it = raw_state.find("json"); it != raw_state.end()) {
    // The value is moved out first, because erasing the entry destroys it and invalidates the
    // iterator.
    Any json = std::move(it->second);
    raw_state.erase(it);
    raw_state["rules"] = std::move(json);
  }
  return {std::move(raw_state), nullptr};
}

}  // namespace providers::property

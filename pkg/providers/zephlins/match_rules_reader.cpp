/*
 * Turns the `match_rules` blocks of a configuration into typed rules and stores their JSON and an
 * identifier, with everything specific to a type taken from a `MatchRuleSource` row. The row first
 * shapes the schema, then is captured by the read callback, which hands each block to the row's
 * builder. The parsers for object match values and forward settings are exported for such
 * builders, while the checking, rendering and storing happen here once all rules are built. Errors
 * are returned as values, and the first one ends the read.
 */
#include "pkg/providers/zephlins/match_rules_reader.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "base/crypto/crypto.h"
#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/zephlins/provider.h"
#include "sdk/validation/validation.h"

namespace providers::zephlins {
namespace {

using sdk::diag::Diagnostics;
using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using sdk::schema::ResourceData;
using sdk::schema::Schema;

// Missing keys yield a reference to a shared empty value, so callers can chain a typed getter
// without testing for presence. It has to be static because a reference is returned; otherwise the
// result refers into `m` and is valid only as long as that map is.
const Any& entry(const AnyMap& m, std::string_view key) {
  static const Any nil;
  auto it = m.find(std::string(key));
  return it == m.end() ? nil : it->second;
}

std::vector<std::string> textsAt(const AnyMap& m, std::string_view key) {
  std::vector<std::string> out;
  for (const auto& v : entry(m, key).ListValue()) out.push_back(v.StringValue());
  return out;
}

// The first element of a block set as a map; none for an absent or empty set.
base::Result<std::optional<AnyMap>> firstBlock(const AnyMap& m, std::string_view key,
                                               const char* what) {
  // A value that is not a set gives a null pointer here and is treated like an absent block, not
  // as an error.
  const sdk::schema::Set* set = entry(m, key).AsSet();
  if (!set || set->Len() == 0) return {std::nullopt, nullptr};
  const AnyList items = set->List();
  // `first` points into the local `items`, so the map is copied into the result before the list
  // goes away.
  const AnyMap* first = items.front().AsMap();
  if (!first) {
    return {std::nullopt, base::Errorf("%w: '%s' should be an object", tf::ErrValueType, what)};
  }
  return {*first, nullptr};
}

// Converts the texts of `value` to 64-bit integers in their given order, so ["10","-3"] becomes 10
// and -3. One bad text fails the whole block, and the numbers read before it are dropped.
base::Result<zc::ObjectMatchValue> getOMVRangeType(const AnyMap& block) {
  zc::ObjectMatchValueRange range{.Type = "range"};
  for (const auto& text : textsAt(block, "value")) {
    int64_t n = 0;
    const char* begin = text.data();
    // `std::from_chars` does not accept a leading plus sign, so it is stepped over: "+5" reads as
    // 5.
    if (!text.empty() && text[0] == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), n);
    // Has to come before the next check, which catches any error code and would report a
    // well-formed but too large number, such as 9223372036854775808, as a syntax error.
    if (ec == std::errc::result_out_of_range) {
      return {
          {},
          base::Errorf("cannot parse %s value as an integer: %s", text,
                       base::Sprintf("strconv.ParseInt: parsing %q: value out of range", text))};
    }
    // Parsing may succeed on a leading part only: for "1.5" it reads 1 and stops at the point, so
    // `end` must also have reached the end of the text.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
      return {{},
              base::Errorf("cannot parse %s value as an integer: %s", text,
                           base::Sprintf("strconv.ParseInt: parsing %q: invalid syntax", text))};
    }
    range.Value.push_back(n);
  }
  return {zc::ObjectMatchValue(std::move(range)), nullptr};
}

// The values of this kind come from the nested `options` block; the block's own `value` list is
// not read.
base::Result<zc::ObjectMatchValue> getOMVObjectType(const AnyMap& block) {
  zc::ObjectMatchValueObject object{.Name = textAt(block, "name"),
                                    .Type = "object",
                                    .NameCaseSensitive = boolAt(block, "name_case_sensitive"),
                                    .NameHasWildcard = boolAt(block, "name_has_wildcard")};
  auto [options, err] = firstBlock(block, "options", "options");
  if (err) return {{}, err};
  // Without an `options` block the member keeps its default instead of being filled with empty
  // settings.
  if (options) {
    object.Options = zc::Options{.Value = textsAt(*options, "value"),
                                 .ValueHasWildcard = boolAt(*options, "value_has_wildcard"),
                                 .ValueCaseSensitive = boolAt(*options, "value_case_sensitive"),
                                 .ValueEscaped = boolAt(*options, "value_escaped")};
  }
  return {zc::ObjectMatchValue(std::move(object)), nullptr};
}

// Joins the names in rule order behind "id", each after a colon, so rules "a" and "b" hash
// "id:a:b". Changing anything but a name or the order leaves the identifier as it was.
// `std::visit` is needed because each rule is a variant over the record types.
std::string getMatchRulesHashID(const zc::MatchRules& rules) {
  std::string text = "id";
  for (const auto& rule : rules.Rules()) {
    text += ':';
    text += std::visit([](const auto& r) { return r.Name; }, rule);
  }
  return base::crypto::Sha1Hex(text);
}

// Builds all rules before checking any, and writes to `d` only after the checks and the rendering
// have succeeded. A refused configuration therefore gets neither `json` nor an identifier from
// here.
Diagnostics readMatchRules(const MatchRuleSource& row, ResourceData* d) {
  auto [blocks, err] = tf::GetListValue("match_rules", d);
  if (err) return sdk::diag::FromErr(err);
  // Looks at all blocks first, so that the loop below can dereference `AsMap()` without a test and
  // a wrong type is reported ahead of any builder's error.
  for (const auto& b : blocks) {
    if (!b.AsMap()) return sdk::diag::Errorf("match rule is of invalid type: %s", b.TypeName());
  }
  zc::MatchRules rules;
  for (const auto& b : blocks) {
    // Starts as false for each block; a builder sets it when its error text must reach the user
    // without the "'match_rules' - " prefix.
    bool bare = false;
    auto [rule, berr] = row.build(*b.AsMap(), bare);
    if (berr) {
      if (bare) return sdk::diag::FromErr(berr);
      return sdk::diag::Errorf("'match_rules' - %s", berr);
    }
    rules.Add(std::move(rule));
  }
  // Checks the rules as a whole, so its messages can name a rule by its index, as in
  // "MatchRules[0]". They are passed on without a prefix.
  if (auto verr = rules.Validate()) return sdk::diag::FromErr(verr);
  auto [json, jerr] = indentedJSON(rules);
  if (jerr) return sdk::diag::FromErr(jerr);
  if (auto serr = d->Set("json", Any(json))) {
    return sdk::diag::Errorf("%v: %s", tf::ErrValueSetFailed, serr);
  }
  // Comes last, after `json` has been stored, so a failure on the way does not leave an identifier
  // set here.
  d->SetId(getMatchRulesHashID(rules));
  return {};
}

// Copies the row's views into owned strings, the form in which the lists of allowed values are
// given to the validator.
std::vector<std::string> texts(std::span<const std::string_view> values) {
  return {values.begin(), values.end()};
}

// Describes one element of `matches`. The nested blocks are built from the inside out, `options`,
// then the object match value, then the criteria, because each is moved into its parent and must
// be complete by then. The attribute names have to match the keys that `getMatchCriteria` and the
// object match value parsers look up, since a missing key reads silently as an empty value.
Schema criteriaBlock(const MatchRuleSource& row) {
  using sdk::schema::TypeBool;
  using sdk::schema::TypeList;
  using sdk::schema::TypeSet;
  using sdk::schema::TypeString;
  std::vector<std::string> omvTypes = {"simple", "object"};
  // The kinds allowed here must agree with the `ranges` flag a builder passes to
  // `parseObjectMatchValue`, or a kind accepted by the schema would be refused during the read.
  if (row.ranges) omvTypes.push_back("range");
  sdk::schema::Resource options;
  options.Schema = {
      {"value", Schema{.Type = TypeList,
                       .Optional = true,
                       .Description = "The value attributes in the incoming request to match on",
                       .Elem = sdk::schema::Elem(TypeString)}},
      {"value_has_wildcard",
       ruleFlag("Set to true if the entries for the value property include wildcards")},
      {"value_case_sensitive", ruleFlag("Set to true if the entries for the value property "
                                        "should be evaluated based on case sensitivity")},
      {"value_escaped",
       ruleFlag("Set to true if provided value should be compared in escaped form")},
  };
  sdk::schema::Resource omv;
  omv.Schema = {
      {"name", ruleText("If using a match type that supports name attributes, enter the value in "
                        "the incoming request to match on. The following match types support "
                        "this property: cookie, header, parameter, and query")},
      {"type", Schema{.Type = TypeString,
                      .Required = true,
                      .Description = row.objectTypeDescription,
                      .ValidateDiagFunc = tf::ValidateStringInSlice(omvTypes)}},
      {"name_case_sensitive", ruleFlag("Set to true if the entry for the name property should "
                                       "be evaluated based on case sensitivity")},
      {"name_has_wildcard",
       ruleFlag("Set to true if the entry for the name property includes wildcards")},
      {"options", Schema{.Type = TypeSet,
                         .Optional = true,
                         .Description = "If using the object type, use this set to list the "
                                        "values to match on (use only with the object type)",
                         .Elem = sdk::schema::Elem(std::move(options)),
                         .MaxItems = 1}},
      {"value", Schema{.Type = TypeList,
                       .Optional = true,
                       .Description = row.objectValueDescription,
                       .Elem = sdk::schema::Elem(TypeString)}},
  };
  sdk::schema::Resource criteria;
  criteria.Schema = {
      {"match_type", Schema{.Type = TypeString,
                            .Optional = true,
                            .Description = "The type of match used",
                            .ValidateDiagFunc = tf::ValidateStringInSlice(texts(row.matchTypes))}},
      {"match_value", ruleText("Depends on the matchType")},
      {"match_operator",
       Schema{.Type = TypeString,
              .Optional = true,
              .Description = "Valid entries for this property: contains, exists, and equals",
              .ValidateDiagFunc = tf::ValidateStringInSlice({"contains", "exists", "equals", ""})}},
      {"case_sensitive", ruleFlag("If true, the match is case sensitive")},
      {"negate", ruleFlag("If true, negates the match")},
      {"check_ips",
       Schema{.Type = TypeString,
              .Optional = true,
              .Description = "For clientip, continent, countrycode, proxy, and regioncode match "
                             "types, the part of the request that determines the IP address to "
                             "use",
              .ValidateDiagFunc = tf::ValidateStringInSlice(
                  {"CONNECTING_IP", "XFF_HEADERS", "CONNECTING_IP XFF_HEADERS", ""})}},
      // The reader takes one object match value: more than one is refused, not dropped.
      {"object_match_value", Schema{.Type = TypeSet,
                                    .Optional = true,
                                    .Description = row.objectDescription,
                                    .Elem = sdk::schema::Elem(std::move(omv)),
                                    .MaxItems = 1}},
  };
  return Schema{.Type = TypeList,
                .Optional = true,
                .Description = "Defines a set of match objects",
                .Elem = sdk::schema::Elem(std::move(criteria))};
}

}  // namespace

std::string textAt(const AnyMap& m, std::string_view key) {
  return entry(m, key).StringValue();
}
int64_t intAt(const AnyMap& m, std::string_view key) {
  return entry(m, key).IntValue();
}
double floatAt(const AnyMap& m, std::string_view key) {
  return entry(m, key).FloatValue();
}
bool boolAt(const AnyMap& m, std::string_view key) {
  return entry(m, key).BoolValue();
}

// Picks the parser by the block's `type`. With `ranges` off, "range" is refused like an unknown
// kind, and the error text lists only the kinds that are valid for the caller.
base::Result<zc::ObjectMatchValue> parseObjectMatchValue(const AnyMap& criteria, bool ranges) {
  auto [block, err] = firstBlock(criteria, "object_match_value", "object_match_value");
  if (err) return {{}, err};
  // No block, or one without a `type` key, gives an empty value and no error; whether the criteria
  // may do without one is left to the later check of the rules. A `type` that is present but empty
  // does reach the error below.
  if (!block || !block->contains("type")) return {zc::ObjectMatchValue(), nullptr};
  const std::string type = textAt(*block, "type");
  if (type == "object") return getOMVObjectType(*block);
  if (type == "simple") {
    return {zc::ObjectMatchValue(
                zc::ObjectMatchValueSimple{.Type = "simple", .Value = textsAt(*block, "value")}),
            nullptr};
  }
  if (ranges && type == "range") return getOMVRangeType(*block);
  if (ranges) {
    return {{},
            base::Errorf("'object_match_value' type '%s' is invalid. Must be one of: "
                         "'simple', 'range' or 'object'",
                         type)};
  }
  return {
      {},
      base::Errorf(
          "'object_match_value' type '%s' is invalid. Must be one of: 'simple' or 'object'", type)};
}

// Hands back the elements of the set as a list. An empty set gives an empty list without an error,
// so a caller must not take the first element unseen.
base::Result<AnyList> forwardSettings(const AnyMap& block) {
  const Any& v = entry(block, "forward_settings");
  const sdk::schema::Set* set = v.AsSet();
  if (!set) {
    // The empty set is made only to put the type name of a set into the message.
    return {{},
            base::Errorf("%v: 'forward_settings' should be an %s", tf::ErrValueType,
                         Any(sdk::schema::Set(nullptr)).TypeName())};
  }
  return {set->List(), nullptr};
}

Schema ruleText(const char* description) {
  return Schema{.Type = sdk::schema::TypeString,
                .Optional = true,
                .Description = description,
                .ValidateFunc = sdk::validation::StringLenBetween(0, 8192)};
}

Schema ruleFlag(const char* description) {
  return Schema{.Type = sdk::schema::TypeBool, .Optional = true, .Description = description};
}

// The block is required, so a rule without it fails on the schema. Which fields it has and how
// many blocks are allowed is up to the row.
Schema forwardSettingsBlock(std::map<std::string, Schema> fields, int maxItems) {
  sdk::schema::Resource block;
  block.Schema = std::move(fields);
  return Schema{.Type = sdk::schema::TypeSet,
                .Required = true,
                .Description = kForwardSettingsDescription,
                .Elem = sdk::schema::Elem(std::move(block)),
                .MaxItems = maxItems};
}

// Assembles the schema in the same way for each type and ties the read to it. The read callback
// keeps a reference to `row`, so the row must outlive the returned resource; a temporary must not
// be passed.
std::shared_ptr<sdk::schema::Resource> matchRuleDataSource(const MatchRuleSource& row) {
  using sdk::schema::TypeInt;
  using sdk::schema::TypeList;
  using sdk::schema::TypeString;
  std::map<std::string, Schema> rule = {
      {"name", ruleText("The name of the rule")},
      {"type", Schema{.Type = TypeString, .Computed = true, .Description = row.typeDescription}},
      {"start", Schema{.Type = TypeInt,
                       .Optional = true,
                       .Description = "The start time for this match (in seconds since the epoch)",
                       .ValidateFunc = sdk::validation::IntAtLeast(0)}},
      {"end", Schema{.Type = TypeInt,
                     .Optional = true,
                     .Description = "The end time for this match (in seconds since the epoch)",
                     .ValidateFunc = sdk::validation::IntAtLeast(0)}},
      {"matches", criteriaBlock(row)},
  };
  // Runs after the common attributes are in place and gets the map itself, so a row can add
  // attributes and also replace a common one by using its key.
  row.attributes(rule);
  sdk::schema::Resource ruleBlock;
  ruleBlock.Schema = std::move(rule);
  auto r = std::make_shared<sdk::schema::Resource>();
  // Optional for the schema, yet a configuration without it is still refused: the reader's lookup
  // fails with "value not found: match_rules".
  r->Schema["match_rules"] = Schema{.Type = TypeList,
                                    .Optional = true,
                                    .Description = row.rulesDescription,
                                    .Elem = sdk::schema::Elem(std::move(ruleBlock))};
  r->Schema["json"] =
      Schema{.Type = TypeString,
             .Computed = true,
             .Description = "A match_rules JSON structure generated from the schema"};
  r->ReadContext = [&row](const base::Context&, ResourceData* d, const std::any&) {
    return readMatchRules(row, d);
  };
  return r;
}

}  // namespace providers::zephlins

// What the catalogue's tests share: the fixed description texts, the walk from a dotted option
// name to its schema entry, a validator's verdict on a value and a runner for tables of such
// cases. Each area's test picks its own attribute path and checks. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fmt/fmt.h"
#include "base/json/json.h"
#include "pkg/providers/property/ruleformats/catalogue.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"
#include "pkg/providers/property/ruleformats/test_harness.h"

namespace providers::property::ruleformats::rulestest {

// The schema vocabulary every catalogue test speaks.
using sdk::schema::Any;
using sdk::schema::Resource;
using sdk::schema::Schema;
using sdk::schema::TypeBool;
using sdk::schema::TypeFloat;
using sdk::schema::TypeInt;
using sdk::schema::TypeList;
using sdk::schema::TypeString;
using sdk::values::Path;

inline constexpr std::string_view kExportText =
    "This field is only intended for export compatibility purposes, and modifying it will not "
    "impact your use of the behavior.";
inline constexpr std::string_view kIncludes = "This behavior can be used in includes.";
inline constexpr std::string_view kNoIncludes = "This behavior cannot be used in includes.";
inline constexpr std::string_view kInternal = "This behavior is for internal usage only.";

// Built once: the catalogue is large and the tests only read it.
inline const SchemaMap& catalogueMap() {
  static const SchemaMap m = getBehaviorsSchemaV20230105();
  return m;
}

inline RuleFormat realFormat() {
  return newRuleFormat(kFormat, getBehaviorsSchemaV20230105(), getCriteriaSchemaV20230105(),
                       getBehaviorsTablesV20230105(), getCriteriaTablesV20230105());
}

// The behaviour keys of one area, in the tables' (key) order.
inline std::vector<std::string> areaBehaviors(std::string_view area) {
  const catalogue::Tables& t = catalogue::rulesV20230105();
  std::vector<std::string> out;
  for (const auto& b : t.behaviors) {
    if (b.area < t.areas.size() && t.areas[b.area] == area) out.emplace_back(b.key);
  }
  return out;
}

// The element of a block entry; an empty one for any other entry, so that lookups just miss.
inline const Resource& elem(const Schema& s) {
  static const Resource none;
  return s.Elem.resource() ? *s.Elem.resource() : none;
}

inline const SchemaMap& options(const Schema& s) {
  return elem(s).Schema;
}

// The entry at "behavior.option.field"; null when there is none.
inline const Schema* find(const SchemaMap& m, std::string_view dotted) {
  const SchemaMap* map = &m;
  while (true) {
    size_t dot = dotted.find('.');
    auto it = map->find(std::string(dotted.substr(0, dot)));
    if (it == map->end()) return nullptr;
    if (dot == std::string_view::npos) return &it->second;
    map = &options(it->second);
    dotted.remove_prefix(dot + 1);
  }
}

// The attribute path the framework gives an option of the first behaviour of the first rule
// block: each name with the index 0 of its one-element list.
inline Path optionPath(std::string_view dotted) {
  Path p = Path().Attr(kFormat).Index(0).Attr("behavior").Index(0);
  while (true) {
    size_t dot = dotted.find('.');
    p = p.Attr(dotted.substr(0, dot));
    if (dot == std::string_view::npos) return p;
    p = p.Index(0);
    dotted.remove_prefix(dot + 1);
  }
}

// What each diagnostic must show besides its summary; the areas' tests ask for different sets.
struct DiagChecks {
  bool error = true;          // its severity is error
  bool at_path = true;        // it names the path it was given
  bool empty_detail = false;  // it has no detail
};

// What the entry's validator says of the value at `path`: the summaries, one a line; "" when
// it passes.
inline std::string validatorSays(const SchemaMap& m, std::string_view dotted, const Any& value,
                                 const Path& path, DiagChecks checks = {}) {
  const Schema* s = find(m, dotted);
  if (!s) return "no entry " + std::string(dotted);
  if (!s->ValidateDiagFunc) return "";
  std::string out;
  for (const auto& d : s->ValidateDiagFunc(value, path)) {
    out += d.Summary + "\n";
    if (checks.error) {
      EXPECT_EQ(d.Severity, sdk::diag::Error) << dotted;
    }
    if (checks.empty_detail) {
      EXPECT_EQ(d.Detail, "") << dotted;
    }
    if (checks.at_path) {
      EXPECT_EQ(d.AttributePath, path) << dotted;
    }
  }
  return out;
}

inline constexpr char kAnyRefusal[] = "*";

struct ValueCase {
  std::string entry;
  Any value;
  std::string want;  // "" passes; kAnyRefusal refuses with any message
};

using Says = std::function<std::string(std::string_view dotted, const Any& value)>;

// Each case through `says`. Some areas write a want without its last line end
// (`wants_end_lines` false); "" passes either way.
inline void expectCases(std::span<const ValueCase> cases, const Says& says,
                        bool wants_end_lines = true) {
  for (const auto& c : cases) {
    std::string got = says(c.entry, c.value);
    if (c.want == kAnyRefusal) {
      EXPECT_NE(got, "") << c.entry << " " << c.value.String();
    } else if (wants_end_lines || c.want.empty()) {
      EXPECT_EQ(got, c.want) << c.entry << " " << c.value.String();
    } else {
      EXPECT_EQ(got, c.want + "\n") << c.entry << " " << c.value.String();
    }
  }
}

inline std::string noMatch(std::string_view name, std::string_view value,
                           std::string_view pattern) {
  return base::Sprintf("value %s: %q does not match the pattern %q\n", name, value, pattern);
}

// A rendered rule tree without its indentation, so that a want fits on a line or two.
inline std::string compactJSON(std::string_view json) {
  base::json::Value doc;
  if (auto err = base::json::Unmarshal(json, doc)) {
    return "unreadable: " + base::Text(err) + ": " + std::string(json);
  }
  auto [out, err] = base::json::Marshal(doc);
  return err ? "unwritable: " + base::Text(err) : out;
}

// The rule tree a configuration renders to, compacted; the diagnostics instead when validating
// or reading it says anything, so that one comparison shows either.
inline std::string rendered(const Harness& h, std::string_view config) {
  std::string diags = h.validate(config);
  if (!diags.empty()) return diags;
  Harness::Read r = h.read(config);
  if (!r.diags.empty()) return r.diags;
  return compactJSON(r.json);
}

}  // namespace providers::property::ruleformats::rulestest

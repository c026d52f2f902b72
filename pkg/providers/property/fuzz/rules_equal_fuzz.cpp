// libFuzzer entry for the rule-tree comparison: the input holds two rule texts separated by
// the first zero byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/json/json.h"
#include "pkg/providers/property/diff_suppress_funcs.h"

namespace {

// The normalised text through the records alone; none when the text does not decode or encode.
std::optional<std::string> throughRecords(const std::string& text) {
  vobo::RulesUpdate doc;
  if (vobo::UnmarshalRules(text, doc)) return std::nullopt;
  providers::property::orderAllVariables(doc.Rules);
  auto [normal, err] = base::json::Marshal(doc);
  if (err) return std::nullopt;
  return normal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  std::string a(input.substr(0, cut));
  std::string b(cut == std::string_view::npos ? input : input.substr(cut + 1));
  auto [same, err] = providers::property::rulesJSONEqual(a, b);
  // A text is the same tree as itself, and the answer does not depend on the side.
  if (!err) {
    auto [back, err2] = providers::property::rulesJSONEqual(b, a);
    if (err2 || back != same) __builtin_trap();
  }
  auto [self, err3] = providers::property::rulesJSONEqual(a, a);
  if (!err3 && !self) __builtin_trap();
  // Nor on what was studied before: asked with nothing studied, the answer stays.
  providers::property::forgetRuleTreeStudies();
  auto [fresh, err4] = providers::property::rulesJSONEqual(a, b);
  if (fresh != same || (err4 == nullptr) != (err == nullptr)) __builtin_trap();
  // The one-pass writer and the lists it tells of answer as the records alone do.
  if (!err && !a.empty() && !b.empty() && a != b) {
    auto x = throughRecords(a), y = throughRecords(b);
    if (x && y && (*x == *y) != same) __builtin_trap();
  }
  for (const std::string* t : {&a, &b}) {
    if (auto normal = vobo::QuickNormalisedRules(*t)) {
      auto records = throughRecords(*t);
      if (!records || *records != *normal) __builtin_trap();
    }
  }
  return 0;
}

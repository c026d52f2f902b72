#include "pkg/providers/appsec/templates.h"

#include <mutex>
#include <utility>
#include <vector>

namespace providers::appsec {
namespace {

// The catalogue of tables joins here as it is written: (key, template text).
const std::vector<std::pair<std::string_view, std::string_view>>& catalogue() {
  static const std::vector<std::pair<std::string_view, std::string_view>> entries;
  return entries;
}

// Parsed once, on first use.
const base::tmpl::Set& templateSet() {
  static std::once_flag once;
  static base::tmpl::Set set;
  std::call_once(once, [] {
    for (const auto& [key, text] : catalogue()) {
      // A template that does not parse renders as the empty text.
      (void)set.Parse(key, text);
    }
  });
  return set;
}

}  // namespace

std::string RenderTemplates(std::string_view key, const base::tmpl::Value& data) {
  const auto& set = templateSet();
  if (!set.Has(key)) return {};
  std::string out;
  if (set.Execute(key, data, out)) return {};
  return out;
}

}  // namespace providers::appsec

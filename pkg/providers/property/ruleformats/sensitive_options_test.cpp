// The options that the rule formats mark sensitive are the ones whose platform names the rule
// tree client masks in its trace dumps.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "apiclient/pkg/vobo/rules.h"
#include "pkg/providers/property/ruleformats/ruleformats.h"

namespace providers::property::ruleformats {
namespace {

TEST(SensitiveOptions, EveryOneIsMaskedInTheRuleTreeDumps) {
  std::set<std::string> sensitive;
  std::function<void(const RuleFormat&, const SchemaMap&)> walk = [&](const RuleFormat& format,
                                                                      const SchemaMap& schemas) {
    for (const auto& [key, s] : schemas) {
      if (s.Sensitive) sensitive.insert(platformName(format, key));
      if (const sdk::schema::Resource* nested = s.Elem.resource()) walk(format, nested->Schema);
    }
  };
  for (const auto& format : registry().formats()) {
    walk(*format, format->behaviorsSchemas);
    walk(*format, format->criteriaSchemas);
  }
  const std::set<std::string> masked(vobo::sensitiveOptionMembers.begin(),
                                     vobo::sensitiveOptionMembers.end());
  EXPECT_EQ(sensitive, masked);
}

}  // namespace
}  // namespace providers::property::ruleformats

/*
 * Runs the one-pass encoder over the fixture files and requires each answer to equal what decoding
 * into records and encoding again gives, in compact and in indented form. Files it gives no answer
 * for are passed over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/json/json.h"

namespace providers::property {
namespace {

std::optional<std::string> fixtureViaRecords(const std::string& text) {
  vobo::RulesUpdate doc;
  if (base::json::Unmarshal(text, doc)) return std::nullopt;
  auto [out, err] = base::json::Marshal(doc);
  if (err) return std::nullopt;
  return out;
}

// Every rule tree of the product's fixtures.
TEST(QuickCanonicalRules, FixtureTreesAgreeWithTheRecords) {
  int answered = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(KORVEL_PROPERTY_TESTDATA)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    if (text.find("\"rules\"") == std::string::npos) continue;
    auto quick = vobo::QuickCanonicalRules(text);
    // No answer is allowed here, since a fixture may lie outside the plain form.
    if (!quick) continue;
    ++answered;
    auto records = fixtureViaRecords(text);
    ASSERT_TRUE(records.has_value()) << entry.path();
    EXPECT_EQ(*quick, *records) << entry.path();
    // The include stores the indented form, made from the canonical text.
    vobo::RulesUpdate doc;
    ASSERT_EQ(base::json::Unmarshal(text, doc), nullptr);
    auto [want, werr] = base::json::MarshalIndent(doc, "", "  ");
    auto [got, gerr] = base::json::Indent(*quick, "", "  ");
    ASSERT_EQ(werr, nullptr);
    ASSERT_EQ(gerr, nullptr);
    EXPECT_EQ(got, want) << entry.path();
  }
  // Guards against an empty pass: with a wrong directory, or an encoder that never answers, the
  // loop would compare nothing.
  EXPECT_GT(answered, 0);
}

}  // namespace
}  // namespace providers::property

// Rule errors and warnings before an activation, and the errors and warnings texts of
// activation answers.
#include "pkg/providers/property/rule_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/log/log.h"
#include "pkg/common/tf/tf.h"
#include "pkg/providers/property/resource_korvel_property_activation.h"
#include "sdk/schema/test_helpers.h"

namespace providers::property {
namespace {

// The declaration outlives the resource data made from it.
const sdk::schema::Resource& ruleErrorsActivationResource() {
  // Built once, on first use, and shared by the tests.
  static const auto r = resourcePropertyActivation();
  return *r;
}

using sdk::schema::AnyList;
using sdk::schema::AnyMap;

// Behavior name, error location and instance stay empty unless the test fills them in afterwards.
std::shared_ptr<vobo::Error> problem(std::string title, int status, std::string detail = {}) {
  auto e = std::make_shared<vobo::Error>();
  e->Type = "https://problems.example/rule";
  e->Title = std::move(title);
  e->Detail = std::move(detail);
  e->StatusCode = status;
  return e;
}

// Fills just the three inputs below; `rule_errors`, `errors` and `warnings` are left for the tests
// to set.
std::shared_ptr<sdk::schema::ResourceData> newData() {
  auto [d, err] = sdk::schema::TestResourceDataRaw(
      ruleErrorsActivationResource(),
      AnyMap{{"property_id", "prp_1"}, {"version", 3}, {"contact", AnyList{"a@example.com"}}});
  // An EXPECT, because the ASSERT macros can only be used in functions that return void.
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return d;
}

TEST(RuleErrors, OneErrorGivesTheDiagnosticWithTabIndentedJSON) {
  auto d = newData();
  // Made by hand because `problem()` also sets a type. Here five texts stay empty, and their keys
  // must still appear in the JSON.
  auto e = std::make_shared<vobo::Error>();
  e->Title = "T";
  e->StatusCode = 400;
  vobo::GetRuleTreeResponse rules;
  rules.Errors = {e};
  auto diags = checkRuleTreeErrorsAndWarnings(rules, d.get(), base::log::Discard());
  // An ASSERT, since the lines below index the first element.
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].Severity, sdk::diag::Error);
  // Comparing the whole text pins down the key order, the tabs and that the status code is written
  // as a number, without quotes.
  EXPECT_EQ(diags[0].Summary,
            "activation cannot continue due to rule errors: [\n"
            "\t{\n"
            "\t\t\"behavior_name\": \"\",\n"
            "\t\t\"detail\": \"\",\n"
            "\t\t\"error_location\": \"\",\n"
            "\t\t\"instance\": \"\",\n"
            "\t\t\"status_code\": 400,\n"
            "\t\t\"title\": \"T\",\n"
            "\t\t\"type\": \"\"\n"
            "\t}\n"
            "]");
  EXPECT_TRUE(diags[0].Detail.empty());
}

TEST(RuleErrors, ErrorsAreStoredAndLoggedWarningsOnlyLogged) {
  auto d = newData();
  auto [log_capture, logger] = base::log::NewCapture();
  vobo::GetRuleTreeResponse rules;
  auto located = problem("Unknown behavior", 400, "no such behavior");
  located->BehaviorName = "caching";
  located->ErrorLocation = "#/rules/behaviors/0";
  // The null sits between two real entries, so the test also shows that the walk goes on after it.
  rules.Errors = {located, nullptr, problem("Bad option", 422)};
  rules.Warnings = {problem("Deprecated <option>", 200)};

  auto diags = checkRuleTreeErrorsAndWarnings(rules, d.get(), logger);
  ASSERT_EQ(diags.size(), 1u);
  // The null entry is left out of the list and the text.
  auto stored = d->Get("rule_errors").ListValue();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].Field("behavior_name"), sdk::schema::Any("caching"));
  EXPECT_EQ(stored[0].Field("error_location"), sdk::schema::Any("#/rules/behaviors/0"));
  // The code is stored as a number, not as text.
  EXPECT_EQ(stored[0].Field("status_code"), sdk::schema::Any(400));
  EXPECT_EQ(stored[1].Field("title"), sdk::schema::Any("Bad option"));
  // None of the texts contains a brace, so the number of opening braces is the number of problems
  // written: 2 for 3 entries.
  EXPECT_EQ(std::count(diags[0].Summary.begin(), diags[0].Summary.end(), '{'), 2);

  auto entries = log_capture->Entries();
  // One entry for the whole error list and one for the whole warning list, in that order, however
  // many problems each holds.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].level, base::log::Level::Error);
  // Gets the same list, null included, so log entry, diagnostic and this text agree only if they
  // are made the same way.
  auto [errors_json, jerr] = ruleProblemsJSON(rules.Errors);
  ASSERT_EQ(jerr, nullptr);
  EXPECT_EQ(entries[0].message, "Property has rule errors " + errors_json);
  EXPECT_EQ(diags[0].Summary, "activation cannot continue due to rule errors: " + errors_json);
  EXPECT_EQ(entries[1].level, base::log::Level::Warn);
  // Texts are escaped as the encoder escapes HTML.
  EXPECT_NE(entries[1].message.find("Deprecated \\u003coption\\u003e"), std::string::npos)
      << entries[1].message;
  EXPECT_TRUE(entries[1].message.starts_with("Property has rule warnings [\n\t{"));
}

TEST(RuleErrors, WarningsAloneNeitherStopNorTouchRuleErrors) {
  auto d = newData();
  // An earlier value is put in first; without it, an untouched attribute could not be told from
  // one that was emptied.
  ASSERT_EQ(d->Set("rule_errors", AnyList{AnyMap{{"title", "earlier"}}}), nullptr);
  vobo::GetRuleTreeResponse rules;
  rules.Warnings = {problem("W", 200)};
  auto [log_capture, logger] = base::log::NewCapture();
  EXPECT_TRUE(checkRuleTreeErrorsAndWarnings(rules, d.get(), logger).empty());
  EXPECT_EQ(d->Get("rule_errors").ListValue().size(), 1u);
  // The single message is the warning.
  EXPECT_EQ(log_capture->Messages().size(), 1u);
  // Nothing at all: no diagnostic, no log entry.
  log_capture->Clear();
  // The capture was cleared just before, so a message found after this call would come from it.
  EXPECT_TRUE(checkRuleTreeErrorsAndWarnings({}, d.get(), logger).empty());
  EXPECT_TRUE(log_capture->Messages().empty());
}

TEST(RuleErrors, FlattenErrorArrayJoinsTheAPIErrorBlocks) {
  EXPECT_EQ(flattenErrorArray({}), "");
  auto a = problem("A", 400);
  auto b = problem("B", 500);
  EXPECT_EQ(flattenErrorArray({a}), a->Text());
  // The text of a record spans several lines itself, so line breaks in the flattened result do not
  // mark off the records.
  EXPECT_TRUE(a->Text().starts_with("API error: \n{\n\t\"type\": "));
  // The null entry adds neither text nor a second line break between the blocks.
  EXPECT_EQ(flattenErrorArray({a, nullptr, b}), a->Text() + "\n" + b->Text());
}

TEST(RuleErrors, SetErrorsAndWarningsStoresBothOrNamesTheFailure) {
  auto d = newData();
  EXPECT_EQ(setErrorsAndWarnings(d.get(), "E", "W"), nullptr);
  EXPECT_EQ(d->Get("errors"), sdk::schema::Any("E"));
  EXPECT_EQ(d->Get("warnings"), sdk::schema::Any("W"));
  // Empty texts are written too and replace the earlier "E"; an activation without problems can
  // thus clear old ones.
  EXPECT_EQ(setErrorsAndWarnings(d.get(), "", ""), nullptr);
  EXPECT_EQ(d->Get("errors"), sdk::schema::Any(""));

  // Resource data without the attributes fails with the fixed error in front.
  sdk::schema::Resource bare;
  // The schema knows only `other`, which makes setting `errors` fail.
  bare.Schema["other"] = sdk::schema::Schema{.Type = sdk::schema::TypeString, .Optional = true};
  auto [other, err] = sdk::schema::TestResourceDataRaw(bare, {});
  ASSERT_EQ(err, nullptr);
  auto set_err = setErrorsAndWarnings(other.get(), "E", "W");
  // Checks the wrapped error itself, while the next line checks that its text comes first in the
  // message.
  EXPECT_TRUE(base::Is(set_err, ::tf::ErrValueSetFailed)) << base::Text(set_err);
  EXPECT_TRUE(base::Text(set_err).starts_with("setting property value: ")) << base::Text(set_err);
}

}  // namespace
}  // namespace providers::property

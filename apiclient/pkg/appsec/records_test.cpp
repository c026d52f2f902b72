// Codecs and omission rules of the protection-control records that no operation test reaches.
#include <string>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/advanced_settings.h"
#include "apiclient/pkg/appsec/custom_deny.h"
#include "apiclient/pkg/appsec/custom_rule.h"
#include "apiclient/pkg/appsec/malware_policy.h"
#include "apiclient/pkg/appsec/rate_policy.h"
#include "apiclient/pkg/appsec/reputation.h"
#include "apiclient/pkg/appsec/slow_post.h"

namespace appsec {
namespace {

// EXPECT does not stop the test, so after a failed encoding the caller still gets the text and its
// own comparison runs too.
template <class T>
std::string encode(const T& v) {
  auto [text, err] = base::json::Marshal(v);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

// Decoding a condition's name must not fail on an unexpected kind of value. A text becomes a list
// of one, a list keeps its texts, and anything else tried here leaves the list empty.
TEST(Records, ConditionNameTakesATextOrAList) {
  struct Case {
    const char* name;
    const char* json;
    std::vector<std::string> want;
  };
  // In the last case 1 and null are skipped without ending the list, so "b" after them is still
  // kept.
  const Case cases[] = {
      {"text", R"("abc")", {"abc"}},
      {"list", R"(["a","b"])", {"a", "b"}},
      {"empty list", R"([])", {}},
      {"null", R"(null)", {}},
      {"number", R"(7)", {}},
      {"boolean", R"(true)", {}},
      {"object", R"({"a":"b"})", {}},
      {"list with other kinds", R"(["a",1,null,"b"])", {"a", "b"}},
  };
  for (const auto& c : cases) {
    CreateReputationProfileResponse out;
    // For the first case the body becomes {"condition":{"atomicConditions":[{"name":"abc"}]}}.
    std::string body = std::string(R"({"condition":{"atomicConditions":[{"name":)") + c.json +
                       "}]}}";
    auto err = base::json::Unmarshal(body, out);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    ASSERT_EQ(out.Condition.AtomicConditions.size(), 1u) << c.name;
    // Name is converted to a plain vector so that it can be compared with the wanted list.
    EXPECT_EQ(std::vector<std::string>(out.Condition.AtomicConditions[0].Name), c.want)
        << c.name;
  }
  // Encoding has one form only: a single name goes out as a list, even if it was read from a bare
  // text.
  CreateReputationProfileResponse out;
  out.Condition.AtomicConditions.push_back({.Name = {"x"}});
  EXPECT_NE(encode(out).find(R"("name":["x"])"), std::string::npos) << encode(out);
}

// An identifier is held as text whichever way it arrives. The list answer is used because the
// single read does not fill its ID.
TEST(Records, CustomDenyIdentifierTakesATextOrANumber) {
  struct Case {
    const char* json;
    const char* want;
  };
  // Whole numbers keep their digits, even 23 of them, which no 64-bit integer could hold. Others
  // lose their fraction toward zero: 42.9 gives "42", -0.5 gives "0" without a sign, and 4.2e1 is
  // worked out to "42". Values of the remaining kinds give an empty text and no error.
  const Case cases[] = {
      {R"("deny_custom_1")", "deny_custom_1"},
      {"42", "42"},
      {"-7", "-7"},
      {"12345678901234567890123", "12345678901234567890123"},
      {"42.9", "42"},
      {"-0.5", "0"},
      {"4.2e1", "42"},
      {"null", ""},
      {"true", ""},
      {"{}", ""},
      {"[1]", ""},
  };
  for (const auto& c : cases) {
    GetCustomDenyListResponse out;
    std::string body = std::string(R"({"customDenyList":[{"name":"n","id":)") + c.json + "}]}";
    auto err = base::json::Unmarshal(body, out);
    ASSERT_EQ(err, nullptr) << c.json << ": " << base::Text(err);
    ASSERT_EQ(out.CustomDenyList.size(), 1u);
    EXPECT_EQ(out.CustomDenyList[0].ID.value, c.want) << c.json;
  }
  CreateCustomDenyResponse created;
  // An identifier made of digits is still written as a JSON text, so one received as the number 42
  // would go back as "42" in quotes.
  created.ID = customDenyID("42");
  EXPECT_EQ(encode(created), R"({"name":"","id":"42","parameters":null})");
}

TEST(Records, FieldsTheReadsNeverFill) {
  // Decoding reports no error for the keys it drops, so only these zero values reveal that the
  // record does not take them.
  GetRatePolicyResponse policy;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":5,"used":true,"configId":1,"name":"p"})", policy),
            nullptr);
  EXPECT_EQ(policy.ID, 0);
  EXPECT_FALSE(policy.Used);
  EXPECT_EQ(policy.ConfigID, 0);
  EXPECT_EQ(encode(policy),
            R"({"name":"p","useXForwardForHeaders":false,"sameActionOnIpv6":false,)"
            R"("pathUriPositiveMatch":false})");

  GetRatePoliciesResponse list;
  ASSERT_EQ(base::json::Unmarshal(R"({"ratePolicies":[{"id":5,"used":{"by":[1]}}]})", list),
            nullptr);
  ASSERT_EQ(list.RatePolicies.size(), 1u);
  // Entries of the list keep the number and the raw "used" object that the single read leaves out.
  EXPECT_EQ(list.RatePolicies[0].ID, 5);
  EXPECT_EQ(list.RatePolicies[0].Used.bytes(), R"({"by":[1]})");

  GetReputationProfileResponse profile;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":9,"enabled":true,"name":"r"})", profile), nullptr);
  EXPECT_EQ(profile.ID, 0);
  EXPECT_FALSE(profile.Enabled);

  GetCustomRuleResponse rule;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":3,"name":"c"})", rule), nullptr);
  EXPECT_EQ(rule.ID, 0);
  // Create and read answers differ in this one respect: from identical JSON, only the created rule
  // gets its ID.
  CreateCustomRuleResponse createdRule;
  ASSERT_EQ(base::json::Unmarshal(R"({"id":3,"name":"c"})", createdRule), nullptr);
  EXPECT_EQ(createdRule.ID, 3);
  // An unset tag and unset conditions are written as null and not left out.
  EXPECT_EQ(encode(createdRule), R"({"id":3,"name":"c","tag":null,"conditions":null})");

  GetCustomDenyResponse deny;
  ASSERT_EQ(base::json::Unmarshal(
                R"({"id":"d","parameters":[{"displayName":"x","name":"n","value":"v"}]})", deny),
            nullptr);
  EXPECT_EQ(deny.ID.value, "");
  ASSERT_EQ(deny.Parameters.size(), 1u);
  EXPECT_EQ(deny.Parameters[0].DisplayName, "");
}

TEST(Records, OmissionRules) {
  // A filtered list with no match writes no list at all.
  EXPECT_EQ(encode(GetRatePoliciesResponse{}), "{}");
  EXPECT_EQ(encode(GetReputationProfilesResponse{}), "{}");
  // The unfiltered action list is written as null when empty, where the filtered lists above
  // vanish.
  EXPECT_EQ(encode(GetRatePolicyActionResponse{}), R"({"ratePolicyActions":null})");
  // The write answers' sub-records are written whole.
  EXPECT_EQ(encode(UpdateRatePolicyActionRequest{.ConfigID = 1, .Version = 2}),
            R"({"ipv4Action":"","ipv6Action":""})");
  EXPECT_EQ(encode(UpdateReputationAnalysisRequest{.ConfigID = 1}),
            R"({"forwardToHTTPHeader":false,"forwardSharedIPToHTTPHeaderAndSIEM":false})");
  EXPECT_EQ(encode(MalwarePolicyBody{}), R"({"id":0,"name":"","hostnames":null,"paths":null})");
  // Both thresholds are plain zeros in the request, whereas the answer below can leave one out.
  EXPECT_EQ(encode(UpdateSlowPostProtectionSettingRequest{}),
            R"({"configId":0,"version":0,"policyId":"","action":"",)"
            R"("slowRateThreshold":{"rate":0,"period":0},"durationThreshold":{"timeout":0}})");
  GetSlowPostProtectionSettingResponse slowPost;
  ASSERT_EQ(base::json::Unmarshal(R"({"action":"abort","durationThreshold":{"timeout":5}})",
                                  slowPost),
            nullptr);
  EXPECT_FALSE(slowPost.SlowRateThreshold.has_value());
  EXPECT_EQ(encode(slowPost), R"({"action":"abort","durationThreshold":{"timeout":5}})");
  UpdateReputationProfileResponse rateShaped;
  // Only two fragments are compared, so other members may change without breaking this test; the
  // whole text is printed on failure.
  std::string text = encode(rateShaped);
  EXPECT_NE(text.find(R"("hostNames":null)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("path":{"positiveMatch":false,"values":null})"), std::string::npos)
      << text;
}

// Override is stored as raw JSON and compared byte for byte. The last value is above the largest
// signed 64-bit integer, 9223372036854775807, and would lose digits as a double, so parsing it
// into a number could alter it.
TEST(Records, LoggingOverrideIsKeptAsReceived) {
  for (const char* v : {R"(true)", R"({"a":[1,2]})", R"("x")", R"(12345678901234567890)"}) {
    GetAdvancedSettingsLoggingResponse out;
    ASSERT_EQ(base::json::Unmarshal(std::string(R"({"override":)") + v + "}", out), nullptr);
    EXPECT_EQ(out.Override.bytes(), v);
  }
  RemoveAdvancedSettingsLoggingResponse removed;
  ASSERT_EQ(base::json::Unmarshal(R"({"cookies":{"type":"only","values":["a"]}})", removed),
            nullptr);
  // The cookies' "values" do not come back out: after decoding and encoding, only the type is
  // left.
  EXPECT_EQ(encode(removed.Cookies), R"({"type":"only"})");
}

TEST(Records, ChecksRequireTheirKeys) {
  EXPECT_EQ(base::Text(GetRatePolicyRequest{}.Validate()),
            "ConfigID: cannot be blank; ConfigVersion: cannot be blank; RatePolicyID: cannot be "
            "blank.");
  // With the other three keys filled, the error names ID alone, which shows that a valid key adds
  // nothing to the text.
  EXPECT_EQ(base::Text(UpdateCustomRuleActionRequest{.ConfigID = 1, .Version = 1,
                                                     .PolicyID = "p"}
                           .Validate()),
            "ID: cannot be blank.");
  EXPECT_EQ(base::Text(CreateMalwarePolicyRequest{.ConfigID = 1, .ConfigVersion = 1}.Validate()),
            "Policy: cannot be blank.");
  // An empty Policy object is enough to pass, since only its absence counts as blank.
  CreateMalwarePolicyRequest emptyPolicy{.ConfigID = 1, .ConfigVersion = 1};
  emptyPolicy.Policy.emplace();
  EXPECT_EQ(emptyPolicy.Validate(), nullptr);
  EXPECT_EQ(base::Text(UpdateMalwarePolicyActionsRequest{.ConfigID = 1, .Version = 1,
                                                         .PolicyID = "p"}
                           .Validate()),
            "MalwarePolicyActions: cannot be blank.");
  // The expected order is alphabetical, which puts PolicyID before Version.
  EXPECT_EQ(base::Text(GetSlowPostProtectionSettingRequest{}.Validate()),
            "ConfigID: cannot be blank; PolicyID: cannot be blank; Version: cannot be blank.");
}

}  // namespace
}  // namespace appsec

// Media delivery behaviours through the rules builder data source, end to end: in process and
// through the provider binary started as Terraform starts it, configuration -> validation ->
// rendered rule tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

constexpr char kRulesBuilder[] = "korvel_property_rules_builder";

// The status code of the error fallback is a text in the configuration and an integer in the
// rule tree; the rate and threshold tables stay arrays of objects.
const std::string kMediaRule = R"({"rules_v2023_01_05": [{"name": "default",
    "behavior": [
      {"partner_processing_fallback": [{"response_code_based": true, "response_codes": "404,500",
                                        "fallback_action_response_code_based": "RETURN_ERROR",
                                        "return_error_response_code_based": "502"}]},
      {"download_rate_limiting": [{"enabled": true,
          "bitrate_table": [{"bitrate_value": 2.5, "bitrate_unit": "MBPS"}],
          "threshold_table": [{"threshold_value": 10, "threshold_unit": "SECONDS"}]}]},
      {"segmented_media_optimization": [{"behavior": "LIVE", "dvr_window": "0m"}]}]}]})";
const std::string kMediaJSON = R"({
  "rules": {
    "behaviors": [
      {
        "name": "partnerProcessingFallback",
        "options": {
          "fallbackActionResponseCodeBased": "RETURN_ERROR",
          "responseCodeBased": true,
          "responseCodes": "404,500",
          "returnErrorResponseCodeBased": 502
        }
      },
      {
        "name": "downloadRateLimiting",
        "options": {
          "bitrateTable": [
            {
              "bitrateUnit": "MBPS",
              "bitrateValue": 2.5
            }
          ],
          "enabled": true,
          "thresholdTable": [
            {
              "thresholdUnit": "SECONDS",
              "thresholdValue": 10
            }
          ]
        }
      },
      {
        "name": "segmentedMediaOptimization",
        "options": {
          "behavior": "LIVE",
          "dvrWindow": "0m"
        }
      }
    ],
    "name": "default",
    "options": {}
  }
})";

class RulesBuilderMediaHost : public testing::RulesHostSuite<kRulesBuilder> {};

TEST_P(RulesBuilderMediaHost, MediaDeliveryRendersAndRefuses) {
  auto ds = dataSourcePropertyRulesBuilder();
  auto r = host().Read(*ds, kRulesBuilder, kMediaRule);
  ASSERT_TRUE(testing::RulesHost::Errors(r.diags).empty())
      << sdk::schema::testing::DiagText(r.diags);
  EXPECT_EQ(r.state["json"], kMediaJSON);

  // A segment duration outside its set is refused at validation, on its own path.
  auto refused = host().Read(*ds, kRulesBuilder, R"({"rules_v2023_01_05": [{"name": "default",
      "behavior": [{"segmented_media_optimization": [{"behavior": "LIVE"}]},
                   {"delivery_quality_profile": [{"segment_duration": 12}]}]}]})");
  EXPECT_EQ(sdk::schema::testing::DiagText(refused.diags),
            "error: expected segment_duration to be one of [2 4 6 8 10], got 12 "
            "@.rules_v2023_01_05[0].behavior[1].delivery_quality_profile[0].segment_duration\n");
  EXPECT_TRUE(refused.state.is_null());
  EXPECT_TRUE(host().api.Requests().empty());  // no API call
}

INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderMediaHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property

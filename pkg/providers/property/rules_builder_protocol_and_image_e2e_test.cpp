// The rules builder in process and through the provider binary, with the protocol, method and
// page-performance behaviours and the image and video optimisation behaviours: a refused value with
// its message and path, then the accepted configuration rendered as the rule tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

// Drives pairs of configurations through one shared check: the first must fail validation with an
// exact diagnostic and no state, the second must render to an exact JSON text. Each test supplies
// only behaviour fragments and expected texts, while the fixture wraps the fragments in a rule and
// performs both reads on the same data source object. The refused read comes first, so the
// accepted one also shows that the data source still works after a refusal.
constexpr char kRulesBuilderProtocolAndImageBuilder[] = "korvel_property_rules_builder";

// GoogleTest registers suites by name, so this name must be unique within a test binary even
// though the class sits in an unnamed namespace.
class RulesBuilderProtocolAndImageHost
    : public testing::RulesHostSuite<kRulesBuilderProtocolAndImageBuilder> {
 protected:
  // The configuration with one default rule whose behaviours are the given items.
  static std::string Rule(const std::string& behaviors) {
    // The fragment goes between the brackets of the behaviour list, so several behaviours must
    // arrive already separated by commas. The first one gets index 0 in diagnostic paths.
    return R"({"rules_v2023_01_05": [{"name": "default", "behavior": [)" + behaviors + "]}]}";
  }

  // Validation refuses the first configuration with exactly `refusal`; the second one is
  // accepted and renders as `json`.
  void Check(const std::string& refused, const std::string& refusal, const std::string& accepted,
             const std::string& json) {
    auto ds = dataSourcePropertyRulesBuilder();
    auto bad = host().Read(*ds, kRulesBuilderProtocolAndImageBuilder, Rule(refused));
    // Compares the whole diagnostic text, so an extra error or warning fails the check as well as
    // a changed message.
    EXPECT_EQ(sdk::schema::testing::DiagText(bad.diags), refusal);
    // A refusal must leave no partial result behind, hence a null state rather than one with an
    // empty json value.
    EXPECT_TRUE(bad.state.is_null());

    auto good = host().Read(*ds, kRulesBuilderProtocolAndImageBuilder, Rule(accepted));
    // ASSERT_TRUE returns from Check only, not from the calling test. Code added to a test after
    // its Check call would therefore still run when this fails.
    ASSERT_TRUE(testing::RulesHost::Errors(good.diags).empty())
        << sdk::schema::testing::DiagText(good.diags);
    EXPECT_EQ(good.state["json"], json);
    EXPECT_TRUE(host().api.Requests().empty());  // the builder calls no API
  }
};

// The refused and accepted fragments set the same field, redirect_status_code: 307 is outside the
// set [301 302], while 302 is inside it and renders as an integer. In the tree, i18n_charset stays
// an array although it has one entry, and sorting puts i18nCharset before i18nStatus, the reverse
// of the input.
TEST_P(RulesBuilderProtocolAndImageHost, ProtocolAndPagePerformance) {
  Check(R"({"http_strict_transport_security": [{"enable": true, "redirect": true,
                                                "redirect_status_code": 307}]})",
        "error: expected redirect_status_code to be one of [301 302], got 307 "
        "@.rules_v2023_01_05[0].behavior[0].http_strict_transport_security[0]"
        ".redirect_status_code\n",
        R"({"allow_post": [{"enabled": true, "allow_without_content_length": true}]},
           {"http_strict_transport_security": [{"enable": true, "max_age": "ONE_DAY",
                                                "redirect_status_code": 302}]},
           {"edge_side_includes": [{"enabled": true, "i18n_status": true,
                                    "i18n_charset": ["UTF-8"]}]},
           {"quic_offer_share": [{"enabled": true, "quic_offer_percentage": 50}]})",
        R"({
  "rules": {
    "behaviors": [
      {
        "name": "allowPost",
        "options": {
          "allowWithoutContentLength": true,
          "enabled": true
        }
      },
      {
        "name": "httpStrictTransportSecurity",
        "options": {
          "enable": true,
          "maxAge": "ONE_DAY",
          "redirectStatusCode": 302
        }
      },
      {
        "name": "edgeSideIncludes",
        "options": {
          "enabled": true,
          "i18nCharset": [
            "UTF-8"
          ],
          "i18nStatus": true
        }
      },
      {
        "name": "quicOfferShare",
        "options": {
          "enabled": true,
          "quicOfferPercentage": 50
        }
      }
    ],
    "name": "default",
    "options": {}
  }
})");
}

// The pattern refuses names ending in "-v". For "banner-v" the last character is v, which rules
// out [^v], and the one before it is a hyphen, which rules out [^-]. Plain "banner" passes, with
// "banne" matching the first part and r matching [^v]. In the accepted tree, cp_code_original and
// the cp_code_limits inside it both collapse from one-element lists to objects, whereas products
// remains an array.
TEST_P(RulesBuilderProtocolAndImageHost, ImageAndVideoOptimisation) {
  Check(R"({"image_policy_set_optimization": [{"enabled": true, "policy_set": "banner-v"}]})",
        "error: value policy_set: \"banner-v\" does not match the pattern "
        "\"^[a-zA-Z0-9_-]+([^-].|[^v])$\" "
        "@.rules_v2023_01_05[0].behavior[0].image_policy_set_optimization[0].policy_set\n",
        R"({"image_policy_set_optimization": [{"enabled": true, "policy_set": "banner",
               "cp_code_original": [{"id": 1234, "products": ["Image_Opt"],
                                     "cp_code_limits": [{"current_capacity": 7}]}]}]},
           {"image_optimization_request_override": [{"override": "WIDTH", "typesel": "VALUE",
                                                     "width": 640}]})",
        R"({
  "rules": {
    "behaviors": [
      {
        "name": "imagePolicySetOptimization",
        "options": {
          "cpCodeOriginal": {
            "cpCodeLimits": {
              "currentCapacity": 7
            },
            "id": 1234,
            "products": [
              "Image_Opt"
            ]
          },
          "enabled": true,
          "policySet": "banner"
        }
      },
      {
        "name": "imageOptimizationRequestOverride",
        "options": {
          "override": "WIDTH",
          "typesel": "VALUE",
          "width": 640
        }
      }
    ],
    "name": "default",
    "options": {}
  }
})");
}

// Runs both tests once per serving mode, with ServingName supplying the suffix that tells the
// modes apart in the test names.
INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderProtocolAndImageHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property

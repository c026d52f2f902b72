// Access control and protection behaviours over the plugin protocol, in process and through
// the provider binary as Terraform starts it: a rule with token checks, proxy detection,
// subcustomer switches and a firewall reference is validated and rendered into the rule tree; a bad
// salt is refused without being repeated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

// Used as a template argument below, which may be a named array with static storage but not a
// string literal.
constexpr char kAccessControlBuilder[] = "korvel_property_rules_builder";

// Adds nothing to the suite it derives from; a type of its own gives the tests a name and lets
// them be instantiated below for the serving modes.
class RulesBuilderAccessControlHost : public testing::RulesHostSuite<kAccessControlBuilder> {};

// Nested blocks are written as lists of one object, and each behaviour sits in an item of its own.
// The options mix texts, a list, integers, a nested block and flags, one of which is false.
const std::string kAccessRule = R"({"rules_v2023_01_05": [{"name": "default", "behavior": [
    {"segmented_content_protection": [{"enabled": true, "key": "0x0123456789abcdefABCDEF0123456789",
                                       "use_advanced": true, "salt": "0123456789abcdef",
                                       "header_for_salt": ["User-Agent", "X-Viewer"],
                                       "token_revocation_enabled": true, "revoked_list_id": 7}]},
    {"verify_json_web_token_for_device_messaging": [{"extract_location": "CLIENT_REQUEST_HEADER",
                                                     "custom_header": true,
                                                     "header_name": "X-Device-Token",
                                                     "extract_client_id": true,
                                                     "client_id": "clientId",
                                                     "enable_rs256": true}]},
    {"proxy_anonymizer_detection": [{"enabled": true, "enable_configuration_mode": "ADVANCED",
                                     "detect_tor_exit_node": true,
                                     "detect_tor_exit_node_action": "REDIRECT",
                                     "detect_tor_exit_node_redirecturl":
                                         "https://www.example.com/denied"}]},
    {"web_application_firewall": [{"firewall_configuration": [{"config_id": 31337,
                                                               "production_version": 4}]}]},
    {"subcustomer_hosting": [{"enabled": true, "partner_domain_suffix": "example.net",
                              "live_video_delivery": true, "web_application_firewall": false}]},
    {"deny_access": [{"reason": "geo-block", "enabled": true}]}]}]})";

// Compared as text, so indentation and key order count. Behaviours keep the order of the
// configuration, while options are sorted by byte: enableConfigurationMode precedes enabled
// because C sorts before d. Names turn from snake case to camel case, the one-element list
// firewall_configuration becomes a plain object, and the false flag is kept rather than left out.
const std::string kAccessJSON = R"({
  "rules": {
    "behaviors": [
      {
        "name": "segmentedContentProtection",
        "options": {
          "enabled": true,
          "headerForSalt": [
            "User-Agent",
            "X-Viewer"
          ],
          "key": "0x0123456789abcdefABCDEF0123456789",
          "revokedListId": 7,
          "salt": "0123456789abcdef",
          "tokenRevocationEnabled": true,
          "useAdvanced": true
        }
      },
      {
        "name": "verifyJsonWebTokenForDeviceMessaging",
        "options": {
          "clientId": "clientId",
          "customHeader": true,
          "enableRs256": true,
          "extractClientId": true,
          "extractLocation": "CLIENT_REQUEST_HEADER",
          "headerName": "X-Device-Token"
        }
      },
      {
        "name": "proxyAnonymizerDetection",
        "options": {
          "detectTorExitNode": true,
          "detectTorExitNodeAction": "REDIRECT",
          "detectTorExitNodeRedirecturl": "https://www.example.com/denied",
          "enableConfigurationMode": "ADVANCED",
          "enabled": true
        }
      },
      {
        "name": "webApplicationFirewall",
        "options": {
          "firewallConfiguration": {
            "configId": 31337,
            "productionVersion": 4
          }
        }
      },
      {
        "name": "subcustomerHosting",
        "options": {
          "enabled": true,
          "liveVideoDelivery": true,
          "partnerDomainSuffix": "example.net",
          "webApplicationFirewall": false
        }
      },
      {
        "name": "denyAccess",
        "options": {
          "enabled": true,
          "reason": "geo-block"
        }
      }
    ],
    "name": "default",
    "options": {}
  }
})";

TEST_P(RulesBuilderAccessControlHost, ValidatesAndRendersAccessControl) {
  auto ds = dataSourcePropertyRulesBuilder();

  // Refused at validation, on the salt's own path, and the secret appears nowhere.
  auto bad = host().Read(*ds, kAccessControlBuilder, R"({"rules_v2023_01_05": [{"name": "default",
      "behavior": [{"deny_access": [{"enabled": true}]},
                   {"verify_token_authorization": [{"salt": "HUSH-HUSH-SALT-17"}]}]}]})");
  // The salt has 17 characters where 16 are required. Index 1 in the path is the second behaviour
  // item; as the whole text is compared, the first item must add no diagnostic of its own.
  EXPECT_EQ(sdk::schema::testing::DiagText(bad.diags),
            "error: expected length of salt to be in the range (16 - 16) "
            "@.rules_v2023_01_05[0].behavior[1].verify_token_authorization[0].salt\n");
  EXPECT_TRUE(bad.state.is_null());
  // A prefix of the refused salt is enough here, because a text that holds the whole salt holds
  // the prefix too.
  host().never_logged.push_back("HUSH-HUSH");

  auto r = host().Read(*ds, kAccessControlBuilder, kAccessRule);
  // Stops the test on an error: a refused read leaves a null state, as shown above, and the
  // lookups below need a real one.
  ASSERT_TRUE(testing::RulesHost::Errors(r.diags).empty())
      << sdk::schema::testing::DiagText(r.diags);
  EXPECT_EQ(r.state["json"], kAccessJSON);
  // The format is reported in another spelling than the block's name: without the rules_ prefix
  // and with hyphens for underscores.
  EXPECT_EQ(r.state["rule_format"], "v2023-01-05");
  EXPECT_TRUE(host().api.Requests().empty());  // no API call
}

// Supplies the parameters: without an instantiation the TEST_P body above would not run.
// ServingName makes the mode part of the test's name.
INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderAccessControlHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property

// The edge-logic policy and visitor control behaviours in process and through the provider
// binary as Terraform drives it: refused values stop at validation, accepted ones reach the rule
// tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pkg/providers/property/data_korvel_property_rules_builder.h"
#include "pkg/providers/property/rules_template_e2e_test.h"
#include "sdk/schema/test_support.h"

namespace providers::property {
namespace {

// Wraps JSON behaviour fragments in one default rule, reads them through the data source and
// compares diagnostics and state with fixed text. The helper rule() builds each configuration,
// kSticky and kWaitingRoom are the accepted fragments, and kTree is what the two must render to
// together. One data source object serves all three reads, the refused ones first. The comparisons
// are exact, so a change to a fragment needs the matching change in kTree.
constexpr char kBuilderType[] = "korvel_property_rules_builder";

// The type name is a named array because a string literal cannot be a template argument.
class RulesBuilderEdgeLogicHost : public testing::RulesHostSuite<kBuilderType> {};

// Expects comma-separated behaviour objects without enclosing brackets; the closing text ends the
// behaviour list, the rule, the rule list and the root object.
std::string rule(const std::string& behaviors) {
  return R"({"rules_v2023_01_05": [{"name": "default", "behavior": [)" + behaviors + "]}]}";
}

// The one-element lists zephlin_policy and all_down_bro_vane render as plain objects, while
// failover_origin_map stays an array even with one entry. The status codes are strings here and
// remain strings in the tree.
const std::string kSticky = R"({"sticky_origin_load_balancing": [{"enabled": true,
    "zephlin_policy": [{"id": 1001, "name": "alb-main"}], "label": "shop",
    "stickiness_cookie_type": "DURATION", "stickiness_duration": "30m",
    "stickiness_cookie_salt": "pepper-1", "all_down_status_code": "503",
    "all_down_bro_vane": [{"cp_code": 98765, "download_domain_name": "maint.example.net",
                           "r5u_token": "tok-1"}],
    "all_down_bro_vane_file": "/maintenance/index.html", "failover_mode": "MANUAL",
    "failover_origin_map": [{"from_origin_id": "eu-1", "to_origin_ids": ["eu-2", "us-1"]}],
    "failover_status_codes": ["500", "503"]}]})";

// The policy has an id but no name, so its rendered object must hold the id alone. Here
// cp_code_limits is nested in waiting_room_cp_code, and both lists collapse to objects.
const std::string kWaitingRoom = R"({"stored_page_waiting_room": [{"enabled": true,
    "zephlin_policy": [{"id": 2002}], "allowed_user_cookie_duration": 600,
    "waiting_room_status_code": 503, "waiting_room_cache_ttl": 5,
    "waiting_room_cp_code": [{"id": 4242, "cp_code_limits": [{"limit": 100}]}],
    "waiting_room_directory": "/waiting"}]})";

// Behaviours keep their configuration order, but the keys inside each object are sorted: enabled
// comes first in the input and after the allDown keys here. Indentation counts too, since the
// whole text is compared.
constexpr char kTree[] = R"({
  "rules": {
    "behaviors": [
      {
        "name": "stickyOriginLoadBalancing",
        "options": {
          "allDownBroVane": {
            "cpCode": 98765,
            "downloadDomainName": "maint.example.net",
            "r5uToken": "tok-1"
          },
          "allDownBroVaneFile": "/maintenance/index.html",
          "allDownStatusCode": "503",
          "enabled": true,
          "failoverMode": "MANUAL",
          "failoverOriginMap": [
            {
              "fromOriginId": "eu-1",
              "toOriginIds": [
                "eu-2",
                "us-1"
              ]
            }
          ],
          "failoverStatusCodes": [
            "500",
            "503"
          ],
          "label": "shop",
          "stickinessCookieSalt": "pepper-1",
          "stickinessCookieType": "DURATION",
          "stickinessDuration": "30m",
          "zephlinPolicy": {
            "id": 1001,
            "name": "alb-main"
          }
        }
      },
      {
        "name": "storedPageWaitingRoom",
        "options": {
          "allowedUserCookieDuration": 600,
          "enabled": true,
          "waitingRoomCacheTtl": 5,
          "waitingRoomCpCode": {
            "cpCodeLimits": {
              "limit": 100
            },
            "id": 4242
          },
          "waitingRoomDirectory": "/waiting",
          "waitingRoomStatusCode": 503,
          "zephlinPolicy": {
            "id": 2002
          }
        }
      }
    ],
    "name": "default",
    "options": {}
  }
})";

TEST_P(RulesBuilderEdgeLogicHost, ValidatesThenRenders) {
  auto ds = dataSourcePropertyRulesBuilder();

  // A refused value stops the read at validation, with its message and path, before any call.
  auto refused = host().Read(*ds, kBuilderType, rule(kSticky + R"(, {"stored_page_waiting_room": [{
                                 "waiting_room_status_code": 302}]})"));
  // The number 302 is matched as text and fails on its first digit, as 3 is not in the leading
  // character set. The index behavior[1] follows from kSticky taking position 0, and the exact
  // match also shows that kSticky itself raises no diagnostic.
  EXPECT_EQ(sdk::schema::testing::DiagText(refused.diags),
            "error: value waiting_room_status_code: \"302\" does not match the pattern "
            "\"[2|4|5][0-9][0-9]\" "
            "@.rules_v2023_01_05[0].behavior[1].stored_page_waiting_room[0]."
            "waiting_room_status_code\n");
  EXPECT_TRUE(refused.state.is_null());

  // A refused salt is named, never repeated.
  auto salted = host().Read(*ds, kBuilderType, rule(R"({"sticky_origin_load_balancing": [{
      "stickiness_cookie_salt": "pepper and salt"}]})"));
  std::string text = sdk::schema::testing::DiagText(salted.diags);
  // The spaces in the salt break the pattern. Backslashes are doubled twice: once in the message,
  // which shows the pattern in quoted form, and again for the C++ literal.
  EXPECT_EQ(text,
            "error: value stickiness_cookie_salt does not match the pattern "
            "\"^[a-zA-Z0-9_\\\\-*\\\\.]+$\" "
            "@.rules_v2023_01_05[0].behavior[0].sticky_origin_load_balancing[0]."
            "stickiness_cookie_salt\n");
  // Still guards against a leaked salt if the expected message above is ever edited.
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("pepper")));

  auto r = host().Read(*ds, kBuilderType, rule(kSticky + ", " + kWaitingRoom));
  // A failed read stops the test here and prints its diagnostics, before the state is inspected.
  ASSERT_TRUE(testing::RulesHost::Errors(r.diags).empty())
      << sdk::schema::testing::DiagText(r.diags);
  EXPECT_EQ(r.state["json"], kTree);
  // The configuration gives the format only through the block name, so rules_v2023_01_05 must come
  // out as v2023-01-05.
  EXPECT_EQ(r.state["rule_format"], "v2023-01-05");
  EXPECT_TRUE(host().api.Requests().empty());
}

// Without this instantiation the TEST_P body would not run in any serving mode.
INSTANTIATE_TEST_SUITE_P(Serving, RulesBuilderEdgeLogicHost, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property

// The penalty box, WAF mode and threat intelligence operations on the wire, and the penalty box
// action check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

constexpr char kMode[] = R"({"current":"KRS 1.0 of 2026-01-01","mode":"KRS","eval":"disabled"})";

std::vector<OpCase> penaltyBoxCases() {
  std::vector<OpCase> c;
  c.push_back(OnPolicyCase<GetPenaltyBoxRequest, GetPenaltyBoxResponse>(
      {.name = "GetPenaltyBox",
       .want = {"GET", "/penalty-box"},
       .answer = R"({"action":"deny","penaltyBoxProtection":true})",
       .words = "get penalty box"},
      &APPSEC::GetPenaltyBox, {.Action = "ignored", .PenaltyBoxProtection = true},
      [](const GetPenaltyBoxResponse& out) {
        EXPECT_EQ(out.Action, "deny");
        EXPECT_TRUE(out.PenaltyBoxProtection);
      }));
  c.push_back(OnPolicyCase<GetPenaltyBoxesRequest, GetPenaltyBoxesResponse>(
      {.name = "GetPenaltyBoxes",
       .want = {"GET", "/penalty-box"},
       .answer = R"({"action":"alert"})",
       .words = "get penalty boxes"},
      &APPSEC::GetPenaltyBoxes, {}, [](const GetPenaltyBoxesResponse& out) {
        EXPECT_EQ(out.Action, "alert");
        EXPECT_FALSE(out.PenaltyBoxProtection);
      }));
  c.push_back(OnPolicyCase<UpdatePenaltyBoxRequest, UpdatePenaltyBoxResponse>(
      {.name = "UpdatePenaltyBox",
       .want = {"PUT", "/penalty-box", {}, R"({"action":"none","penaltyBoxProtection":false})"},
       .statuses = {200, 201},
       .answer = R"({"action":"none","penaltyBoxProtection":false})",
       .words = "update penalty box",
       .blankText = "struct validation: Action: cannot be blank; ConfigID: cannot be blank; "
                    "PolicyID: cannot be blank; Version: cannot be blank."},
      &APPSEC::UpdatePenaltyBox, {.Action = "none"},
      [](const UpdatePenaltyBoxResponse& out) { EXPECT_EQ(out.Action, "none"); }));
  c.push_back(OnPolicyCase<GetWAFModeRequest, GetWAFModeResponse>(
      {.name = "GetWAFMode", .want = {"GET", "/mode"}, .answer = kMode, .words = "get WAF mode"},
      &APPSEC::GetWAFMode, {}, [](const GetWAFModeResponse& out) {
        EXPECT_EQ(out.Mode, "KRS");
        EXPECT_EQ(out.Eval, "disabled");
      }));
  c.push_back(OnPolicyCase<GetWAFModesRequest, GetWAFModesResponse>(
      {.name = "GetWAFModes", .want = {"GET", "/mode"}, .answer = kMode, .words = "get WAF modes"},
      &APPSEC::GetWAFModes, {},
      [](const GetWAFModesResponse& out) { EXPECT_EQ(out.Mode, "KRS"); }));
  c.push_back(OnPolicyCase<UpdateWAFModeRequest, UpdateWAFModeResponse>(
      {.name = "UpdateWAFMode",
       .want = {"PUT", "/mode", {}, R"({"mode":"AAG"})"},
       .statuses = {200, 201},
       .answer = R"({"current":"KRS 1.0","mode":"AAG"})",
       .words = "update WAF mode"},
      &APPSEC::UpdateWAFMode, {{.Current = "KRS 1.0", .Mode = "AAG", .Eval = "enabled"}},
      [](const UpdateWAFModeResponse& out) { EXPECT_EQ(out.Mode, "AAG"); }));
  c.push_back(OnPolicyCase<GetThreatIntelRequest, GetThreatIntelResponse>(
      {.name = "GetThreatIntel",
       .want = {"GET", "/threat-intel"},
       .answer = R"({"threatIntel":"on"})",
       .words = "get threat intel"},
      &APPSEC::GetThreatIntel, {},
      [](const GetThreatIntelResponse& out) { EXPECT_EQ(out.ThreatIntel, "on"); }));
  c.push_back(OnPolicyCase<UpdateThreatIntelRequest, UpdateThreatIntelResponse>(
      {.name = "UpdateThreatIntel",
       .want = {"PUT", "/threat-intel", {}, R"({"threatIntel":"sometimes"})"},
       .statuses = {200, 201},
       .answer = R"({"threatIntel":"sometimes"})",
       .words = "update threat intel"},
      &APPSEC::UpdateThreatIntel, {.ThreatIntel = "sometimes"},
      [](const UpdateThreatIntelResponse& out) { EXPECT_EQ(out.ThreatIntel, "sometimes"); }));
  return c;
}

INSTANTIATE_TEST_SUITE_P(PenaltyBox, OperationTest, ::testing::ValuesIn(penaltyBoxCases()),
                         CaseName);

TEST(PenaltyBoxCheck, ActionMustBeOneOfTheList) {
  struct Case {
    std::string action;
    std::string text;  // empty: passes
  };
  for (const Case& c : std::vector<Case>{
           {"alert", ""},
           {"deny", ""},
           {"none", ""},
           {"", "Action: cannot be blank."},
           {"block",
            "Action: value 'block' is invalid. Must be one of: 'alert', 'deny' or "
            "'none'."},
           {"Deny",
            "Action: value 'Deny' is invalid. Must be one of: 'alert', 'deny' or "
            "'none'."},
           {"deny ",
            "Action: value 'deny ' is invalid. Must be one of: 'alert', 'deny' or "
            "'none'."},
       }) {
    EXPECT_EQ(TextOf(OnPolicy(UpdatePenaltyBoxRequest{.Action = c.action}).Validate()), c.text)
        << c.action;
  }
  // The read's record leaves the action alone.
  EXPECT_EQ(OnPolicy(GetPenaltyBoxRequest{.Action = "block"}).Validate(), nullptr);
}

TEST(PenaltyBoxRecords, WhatEachLeavesOut) {
  EXPECT_EQ(base::json::Marshal(GetPenaltyBoxResponse{}).value, R"({"action":""})");
  EXPECT_EQ(base::json::Marshal(GetPenaltyBoxesResponse{}).value, "{}");
  EXPECT_EQ(base::json::Marshal(UpdatePenaltyBoxResponse{}).value,
            R"({"action":"","penaltyBoxProtection":false})");
  EXPECT_EQ(base::json::Marshal(SecurityPoliciesPenaltyBox{}).value, "{}");
  EXPECT_EQ(base::json::Marshal(
                SecurityPoliciesPenaltyBox{{.Action = "deny", .PenaltyBoxProtection = true}})
                .value,
            R"({"action":"deny","penaltyBoxProtection":true})");
  EXPECT_EQ(base::json::Marshal(GetThreatIntelResponse{}).value, "{}");
}

TEST(PenaltyBoxWrites, NoContentIsARefusal) {
  Fake l("", 204);
  ASSERT_TRUE(l.ok());
  const base::Context ctx = base::Background();
  std::vector<base::error> errs = {
      l.Client().UpdatePenaltyBox(ctx, OnPolicy(UpdatePenaltyBoxRequest{.Action = "deny"})).err,
      l.Client().UpdateWAFMode(ctx, OnPolicy(UpdateWAFModeRequest{})).err,
      l.Client().UpdateThreatIntel(ctx, OnPolicy(UpdateThreatIntelRequest{})).err,
  };
  for (const auto& err : errs) {
    EXPECT_TRUE(IsRefusal(err, 204));
  }
}

}  // namespace
}  // namespace appsec::testing

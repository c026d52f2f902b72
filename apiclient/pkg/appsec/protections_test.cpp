// The protection switches on the wire: every single-switch family and the policy protections.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// Two switches on; every single-switch answer carries them all.
constexpr char kSwitches[] = R"({"applyApiConstraints":true,"applyNetworkLayerControls":true})";

// Works for any response type that has these four members, so one check serves the single-switch
// and the whole-policy answers. It reads the decoded struct, not the JSON text.
template <class Resp>
void expectSwitches(const Resp& out) {
  // These two are named in kSwitches, so they prove that the JSON names reach the right members.
  EXPECT_TRUE(out.ApplyAPIConstraints);
  EXPECT_TRUE(out.ApplyNetworkLayerControls);
  // These two are absent from kSwitches and must stay at false after decoding.
  EXPECT_FALSE(out.ApplyApplicationLayerControls);
  EXPECT_FALSE(out.ApplyMalwareControls);
}

// Builds the case for a read. Req and Resp are deduced from the member pointer, so a caller passes
// just the method and its wording. No statuses are given here, unlike in write, which names 200
// and 201.
template <class Req, class Resp>
OpCase read(std::string name, base::Result<Resp> (APPSEC::*op)(const base::Context&, const Req&),
            std::string words) {
  // The request goes in with its own switch members at their defaults; expectSwitches then looks
  // at the answer, not at the request.
  return OnPolicyCase<Req, Resp>({.name = std::move(name),
                                  .want = {"GET", "/protections"},
                                  .answer = kSwitches,
                                  .words = std::move(words)},
                                 op, Req{}, &expectSwitches<Resp>);
}

// A write of one switch, set true: the body is that switch alone.
template <auto Switch, class Req, class Resp>
OpCase write(std::string name, base::Result<Resp> (APPSEC::*op)(const base::Context&, const Req&),
             std::string words, const std::string& key) {
  // Value initialization leaves the other members at their defaults, so the one set below is the
  // one switch that differs. Switch picks the member and key the expected JSON name: if the two
  // disagree, the body comparison fails. With key applyRateControls the expected body is
  // {"applyRateControls":true}.
  Req req{};
  req.*Switch = true;
  // The answer is kSwitches whichever switch was written, so the check covers decoding and does
  // not expect an echo of the request.
  return OnPolicyCase<Req, Resp>({.name = std::move(name),
                                  .want = {"PUT", "/protections", {}, "{\"" + key + "\":true}"},
                                  .statuses = {200, 201},
                                  .answer = kSwitches,
                                  .words = std::move(words)},
                                 op, req, &expectSwitches<Resp>);
}

// Compared as text, so the member order and the lack of spaces count. The adjacent raw literals
// join into one string. It serves twice: as the body expected from a default policy request and as
// the JSON of a default PolicyProtectionsResponse.
constexpr char kAllOff[] =
    R"({"applyApiConstraints":false,"applyApplicationLayerControls":false,)"
    R"("applySnarvControls":false,"applyNetworkLayerControls":false,"applyRateControls":false,)"
    R"("applyReputationControls":false,)"
    R"("applySlowPostControls":false,"applyMalwareControls":false})";

// Collects the cases that the suite below runs. A new protection method needs a line here to be
// covered on the wire.
std::vector<OpCase> protectionCases() {
  std::vector<OpCase> c;
  c.push_back(read("GetAPIConstraintsProtection", &APPSEC::GetAPIConstraintsProtection,
                   "get API constraints protection"));
  // The member pointer is the one template argument given by hand; Req and Resp follow from the
  // method.
  c.push_back(write<&UpdateAPIConstraintsProtectionRequest::ApplyAPIConstraints>(
      "UpdateAPIConstraintsProtection", &APPSEC::UpdateAPIConstraintsProtection,
      "update API constraints protection", "applyApiConstraints"));
  // The singular and plural reads are separate methods with separate wordings, yet both are
  // expected to GET the same path.
  c.push_back(read("GetIPGeoProtection", &APPSEC::GetIPGeoProtection, "get IPGeo protection"));
  c.push_back(read("GetIPGeoProtections", &APPSEC::GetIPGeoProtections, "get IPGeo protections"));
  // IPGeo has no switch of its own here: it writes the network layer switch, under the same key as
  // UpdateNetworkLayerProtection.
  c.push_back(write<&UpdateIPGeoProtectionRequest::ApplyNetworkLayerControls>(
      "UpdateIPGeoProtection", &APPSEC::UpdateIPGeoProtection, "update IPGeo protection",
      "applyNetworkLayerControls"));
  c.push_back(
      read("GetMalwareProtection", &APPSEC::GetMalwareProtection, "get malware protection"));
  c.push_back(write<&UpdateMalwareProtectionRequest::ApplyMalwareControls>(
      "UpdateMalwareProtection", &APPSEC::UpdateMalwareProtection, "update malware protection",
      "applyMalwareControls"));
  c.push_back(read("GetNetworkLayerProtection", &APPSEC::GetNetworkLayerProtection,
                   "get network layer protection"));
  c.push_back(read("GetNetworkLayerProtections", &APPSEC::GetNetworkLayerProtections,
                   "get network layer protections"));
  c.push_back(write<&UpdateNetworkLayerProtectionRequest::ApplyNetworkLayerControls>(
      "UpdateNetworkLayerProtection", &APPSEC::UpdateNetworkLayerProtection,
      "update network layer protection", "applyNetworkLayerControls"));
  // A removal is expected as a PUT of the same switch, not as a DELETE. The value is true because
  // write sets it, which shows that the method passes it on.
  c.push_back(write<&RemoveNetworkLayerProtectionRequest::ApplyNetworkLayerControls>(
      "RemoveNetworkLayerProtection", &APPSEC::RemoveNetworkLayerProtection,
      "remove network layer protection", "applyNetworkLayerControls"));
  c.push_back(read("GetRateProtection", &APPSEC::GetRateProtection, "get rate protection"));
  c.push_back(read("GetRateProtections", &APPSEC::GetRateProtections, "get rate protections"));
  c.push_back(write<&UpdateRateProtectionRequest::ApplyRateControls>(
      "UpdateRateProtection", &APPSEC::UpdateRateProtection, "update rate protection",
      "applyRateControls"));
  c.push_back(read("GetReputationProtection", &APPSEC::GetReputationProtection,
                   "get reputation protection"));
  c.push_back(read("GetReputationProtections", &APPSEC::GetReputationProtections,
                   "get reputation protections"));
  c.push_back(write<&UpdateReputationProtectionRequest::ApplyReputationControls>(
      "UpdateReputationProtection", &APPSEC::UpdateReputationProtection,
      "update reputation protection", "applyReputationControls"));
  // As with the network layer removal, the caller's true must arrive unchanged.
  c.push_back(write<&RemoveReputationProtectionRequest::ApplyReputationControls>(
      "RemoveReputationProtection", &APPSEC::RemoveReputationProtection,
      "remove reputation protection", "applyReputationControls"));
  c.push_back(
      read("GetSlowPostProtection", &APPSEC::GetSlowPostProtection, "get slow post protection"));
  c.push_back(
      read("GetSlowPostProtections", &APPSEC::GetSlowPostProtections, "get slow post protections"));
  c.push_back(write<&UpdateSlowPostProtectionRequest::ApplySlowPostControls>(
      "UpdateSlowPostProtection", &APPSEC::UpdateSlowPostProtection, "update slow post protection",
      "applySlowPostControls"));
  c.push_back(read("GetWAFProtection", &APPSEC::GetWAFProtection, "get WAF protection"));
  c.push_back(read("GetWAFProtections", &APPSEC::GetWAFProtections, "get WAF protections"));
  // The WAF switch travels under the application layer name.
  c.push_back(write<&UpdateWAFProtectionRequest::ApplyApplicationLayerControls>(
      "UpdateWAFProtection", &APPSEC::UpdateWAFProtection, "update WAF protection",
      "applyApplicationLayerControls"));
  // The template arguments are spelled out, which lets a bare {} stand for the request.
  c.push_back(OnPolicyCase<GetPolicyProtectionsRequest, PolicyProtectionsResponse>(
      {.name = "GetPolicyProtections",
       .want = {"GET", "/protections"},
       .answer = kSwitches,
       .words = "get policy protections"},
      &APPSEC::GetPolicyProtections, {}, &expectSwitches<PolicyProtectionsResponse>));
  // The request is left at its defaults, and the body must still name all eight switches as false.
  c.push_back(OnPolicyCase<UpdatePolicyProtectionsRequest, PolicyProtectionsResponse>(
      {.name = "UpdatePolicyProtections",
       .want = {"PUT", "/protections", {}, kAllOff},
       .statuses = {200, 201},
       .answer = kSwitches,
       .words = "update policy protections"},
      &APPSEC::UpdatePolicyProtections, {}, &expectSwitches<PolicyProtectionsResponse>));
  // Shares the update's request type and expected body, so this removal too is a PUT of the full
  // set.
  c.push_back(OnPolicyCase<UpdatePolicyProtectionsRequest, PolicyProtectionsResponse>(
      {.name = "RemovePolicyProtections",
       .want = {"PUT", "/protections", {}, kAllOff},
       .statuses = {200, 201},
       .answer = kSwitches,
       .words = "remove policy protections"},
      &APPSEC::RemovePolicyProtections, {}, &expectSwitches<PolicyProtectionsResponse>));
  return c;
}

// Runs OperationTest once for each collected case. GoogleTest needs the names that CaseName gives
// to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Protections, OperationTest, ::testing::ValuesIn(protectionCases()),
                         CaseName);

// A switch is sent as the caller set it, false included; a Remove does not turn it off itself.
TEST(ProtectionWrites, SendWhatTheyAreGiven) {
  // One fake serves the three calls below and records them in order, so sent[0] belongs to the
  // first call.
  Fake l(kSwitches);
  ASSERT_TRUE(l.ok());
  const base::Context ctx = base::Background();
  // The switch is left at false, and the body must still carry it: dropping false would make
  // turning a protection off impossible to express.
  ASSERT_EQ(l.Client().UpdateRateProtection(ctx, OnPolicy(UpdateRateProtectionRequest{})).err,
            nullptr);
  RemoveReputationProtectionRequest reputation;
  reputation.ApplyReputationControls = true;
  ASSERT_EQ(l.Client().RemoveReputationProtection(ctx, OnPolicy(reputation)).err, nullptr);
  // Two of the eight switches are set; the other six must still appear as false.
  UpdatePolicyProtectionsRequest all;
  all.ApplyMalwareControls = true;
  all.ApplySnarvControls = true;
  ASSERT_EQ(l.Client().UpdatePolicyProtections(ctx, OnPolicy(all)).err, nullptr);
  auto sent = l.Sent();
  // A failed ASSERT leaves the test, so the indexing below never runs past the end.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].Body, R"({"applyRateControls":false})");
  EXPECT_EQ(sent[1].Body, R"({"applyReputationControls":true})");
  EXPECT_EQ(sent[2].Body, R"({"applyApiConstraints":false,"applyApplicationLayerControls":false,)"
                          R"("applySnarvControls":true,"applyNetworkLayerControls":false,)"
                          R"("applyRateControls":false,"applyReputationControls":false,)"
                          R"("applySlowPostControls":false,"applyMalwareControls":true})");
}

// The singular read's switch is named after the application layer; neither read sends it.
TEST(ProtectionReads, SwitchFieldsChangeNothingSent) {
  Fake l(kSwitches);
  ASSERT_TRUE(l.ok());
  GetIPGeoProtectionRequest one;
  // Set on one request and not on the other; the comparison below would show any trace of it in
  // the path, query or body.
  one.ApplyApplicationLayerControls = true;
  GetIPGeoProtectionsRequest all;
  ASSERT_EQ(l.Client().GetIPGeoProtection(base::Background(), OnPolicy(one)).err, nullptr);
  ASSERT_EQ(l.Client().GetIPGeoProtections(base::Background(), OnPolicy(all)).err, nullptr);
  auto sent = l.Sent();
  ASSERT_EQ(sent.size(), 2u);
  // The two requests are compared with each other, so the test does not repeat the path itself.
  EXPECT_EQ(sent[0].Path, sent[1].Path);
  EXPECT_EQ(sent[0].RawQuery, sent[1].RawQuery);
  EXPECT_EQ(sent[0].Body, "");
  EXPECT_EQ(sent[1].Body, "");
}

// Reads accept 200 only, writes 200 and 201: 201 to a read and 204 to a write are refusals.
TEST(ProtectionStatuses, ReadsAndWritesRefuseOtherSuccesses) {
  // The body is the same one that succeeds elsewhere, so the refusal can come from the status
  // alone.
  Fake l(kSwitches, 201);
  ASSERT_TRUE(l.ok());
  auto [read, rerr] =
      l.Client().GetWAFProtection(base::Background(), OnPolicy(GetWAFProtectionRequest{}));
  EXPECT_TRUE(IsRefusal(rerr, 201));

  // Changes the answer for the next call on the same fake.
  l.Answer(204, "");
  auto [wrote, werr] = l.Client().UpdatePolicyProtections(
      base::Background(), OnPolicy(UpdatePolicyProtectionsRequest{}));
  EXPECT_TRUE(IsRefusal(werr, 204));
}

TEST(ProtectionRecords, SingleSwitchAnswersOmitFalseAndPolicyProtectionsWriteAll) {
  // All switches are false here, so a record that omits false has nothing left to write.
  EXPECT_EQ(base::json::Marshal(GetWAFProtectionResponse{}).value, "{}");
  GetRateProtectionsResponse some;
  some.ApplyRateControls = true;
  some.ApplySnarvControls = true;
  // The order follows the record's declaration: applySnarvControls comes first although it was
  // assigned second.
  EXPECT_EQ(base::json::Marshal(some).value,
            R"({"applySnarvControls":true,"applyRateControls":true})");
  EXPECT_EQ(base::json::Marshal(PolicyProtectionsResponse{}).value, kAllOff);
}

}  // namespace
}  // namespace appsec::testing

// Hostnames and hostname coverage on the wire, the two paths of the selectable hostnames, and
// the coverage records' JSON.
#include "apiclient/pkg/appsec/operations_test.h"

namespace appsec::testing {
namespace {

// Builds a table of operation cases for the shared OperationTest and adds a few direct tests for
// behaviour the table does not cover. A case pairs a client call with the expected request, the
// accepted statuses, a canned answer and the failure words. Where it applies, it also holds an
// incomplete request with its validation text and identifiers that need escaping. The helpers
// selected() and qel() fix configuration 7 and version 3, so the literal paths and bodies must
// change together with them. The direct tests drive a Fake, arming an answer, making a call and
// then inspecting what was sent.
constexpr char kBlank2[] =
    "struct validation: ConfigID: cannot be blank; Version: cannot be blank.";
// The validation text lists its fields in alphabetical order, so SecurityPolicyID stands between
// ConfigID and Version.
constexpr char kBlank3[] =
    "struct validation: ConfigID: cannot be blank; SecurityPolicyID: cannot be blank; Version: "
    "cannot be blank.";
constexpr char kList[] = R"({"hostnameList":[{"hostname":"a.example"}]})";
constexpr char kQEL[] = R"({"protectedHostnames":["a.example"],"evalHostnames":["b.example"]})";

// One value feeds the singular and plural forms of both the read and the update. The reads expect
// no body although the hostname list is filled in.
SelectedHostnamesRequest selected() {
  return {.ConfigID = 7,
          .Version = 3,
          .HostnameList = std::vector<Hostname>{{"a.example"}, {"b.example"}}};
}
// Configuration and version travel in the body as well as in the path, so both places must agree
// with selected().
constexpr char kSelectedBody[] =
    R"({"configId":7,"version":3,"hostnameList":[{"hostname":"a.example"},{"hostname":"b.example"}]})";

// Value-initialises the request and sets only the three path values, leaving any hostname list
// unset. An update built this way therefore writes its lists as null unless the caller fills them.
template <class Req>
Req qel(std::string policy) {
  Req r{};
  r.ConfigID = 7;
  r.Version = 3;
  r.SecurityPolicyID = std::move(policy);
  return r;
}

std::vector<OpCase> hostnamesCases() {
  std::vector<OpCase> c;
  // The first call sets a contract and group too, yet the configuration path wins. With ConfigID
  // left at 0 the contract path is used, even though Version is 3. There "C/1?#%" must become
  // C%2F1%3F%23%25 to stay a single segment. The ".." contract gets its own call because dots are
  // not escaped in a URL and would remain a step to the parent path. The nullptr and "" only fill
  // the validation slots, since the fields are positional.
  c.push_back(
      {"GetSelectableHostnames",
       Do(&APPSEC::GetSelectableHostnames,
          GetSelectableHostnamesRequest{
              .ConfigID = 7, .Version = 3, .ContractID = "C-1", .GroupID = 5},
          std::function<void(const GetSelectableHostnamesResponse&)>(
              [](const GetSelectableHostnamesResponse& out) {
                // The size is asserted first so that a wrong answer leaves the lambda here instead
                // of indexing an empty list. ASSERT macros need a function returning void, which
                // this lambda is.
                ASSERT_EQ(out.AvailableSet.size(), 1u);
                EXPECT_TRUE(out.AvailableSet[0].ActiveInStaging);
              })),
       {"GET", "/appsec/v1/configs/7/versions/3/selectable-hostnames"},
       {200},
       R"({"availableSet":[{"hostname":"a.example","activeInStaging":true}]})",
       "get selectable hostnames",
       nullptr,
       "",
       Do(&APPSEC::GetSelectableHostnames,
          GetSelectableHostnamesRequest{.Version = 3, .ContractID = "C/1?#%", .GroupID = 5}),
       "/appsec/v1/contracts/C%2F1%3F%23%25/groups/5/selectable-hostnames",
       Do(&APPSEC::GetSelectableHostnames,
          GetSelectableHostnamesRequest{.ContractID = "..", .GroupID = 5}),
       "GetSelectableHostnamess"});
  // Shares its method, path and answer with the plural operation that follows; the name and the
  // failure words tell the two apart. The default request leaves both numbers at 0, which counts
  // as blank, so both are reported.
  c.push_back({"GetSelectedHostname",
               Do(&APPSEC::GetSelectedHostname, selected()),
               {"GET", "/appsec/v1/configs/7/versions/3/selected-hostnames"},
               {200},
               kList,
               "get selected hostname",
               Do(&APPSEC::GetSelectedHostname, GetSelectedHostnameRequest{}),
               kBlank2});
  c.push_back({"GetSelectedHostnames",
               Do(&APPSEC::GetSelectedHostnames, selected(),
                  std::function<void(const GetSelectedHostnamesResponse&)>(
                      [](const GetSelectedHostnamesResponse& out) {
                        ASSERT_EQ(out.HostnameList.size(), 1u);
                        EXPECT_EQ(out.HostnameList[0].Hostname, "a.example");
                      })),
               {"GET", "/appsec/v1/configs/7/versions/3/selected-hostnames"},
               {200},
               kList,
               "get selected hostnames",
               Do(&APPSEC::GetSelectedHostnames, GetSelectedHostnamesRequest{}),
               kBlank2});
  // The incomplete request sets Version, so ConfigID alone is named. This shows that fields which
  // pass stay out of the text. Both 200 and 201 count as success for the updates.
  c.push_back({"UpdateSelectedHostname",
               Do(&APPSEC::UpdateSelectedHostname, selected()),
               {"PUT", "/appsec/v1/configs/7/versions/3/selected-hostnames", {}, kSelectedBody},
               {200, 201},
               kList,
               "update selected hostname",
               Do(&APPSEC::UpdateSelectedHostname, UpdateSelectedHostnameRequest{.Version = 3}),
               "struct validation: ConfigID: cannot be blank."});
  c.push_back({"UpdateSelectedHostnames",
               Do(&APPSEC::UpdateSelectedHostnames, selected()),
               {"PUT", "/appsec/v1/configs/7/versions/3/selected-hostnames", {}, kSelectedBody},
               {200, 201},
               kList,
               "update selected hostnames",
               Do(&APPSEC::UpdateSelectedHostnames, UpdateSelectedHostnamesRequest{}),
               kBlank2});
  // Checks that the answer's "evalHostnames" lands in EvaluatedHosts and is not mixed up with the
  // protected list. The policy "a/b?c#d%e" holds the characters that would otherwise end or split
  // a path segment, and is expected as a%2Fb%3Fc%23d%25e.
  c.push_back(
      {"GetQELSelectedHostnames",
       Do(&APPSEC::GetQELSelectedHostnames, qel<GetQELSelectedHostnamesRequest>("p_1"),
          std::function<void(const GetQELSelectedHostnamesResponse&)>(
              [](const GetQELSelectedHostnamesResponse& out) {
                EXPECT_EQ(out.EvaluatedHosts, std::vector<std::string>{"b.example"});
              })),
       {"GET", "/appsec/v1/configs/7/versions/3/security-policies/p_1/qel-selected-hostnames"},
       {200},
       kQEL,
       "get QEL selected hostnames",
       Do(&APPSEC::GetQELSelectedHostnames, GetQELSelectedHostnamesRequest{}),
       kBlank3,
       Do(&APPSEC::GetQELSelectedHostnames, qel<GetQELSelectedHostnamesRequest>("a/b?c#d%e")),
       "/appsec/v1/configs/7/versions/3/security-policies/a%2Fb%3Fc%23d%25e/"
       "qel-selected-hostnames",
       Do(&APPSEC::GetQELSelectedHostnames, qel<GetQELSelectedHostnamesRequest>(".."))});
  c.push_back(
      {"UpdateQELSelectedHostnames",
       Do(&APPSEC::UpdateQELSelectedHostnames,
          [] {
            // The helper sets identifiers only, so the list is added inside a lambda called on the
            // spot. The evaluated hosts stay unset on purpose: the expected body must still carry
            // the key, as "evalHostnames":null.
            auto r = qel<UpdateQELSelectedHostnamesRequest>("p_1");
            r.ProtectedHosts = std::vector<std::string>{"a.example"};
            return r;
          }()),
       {"PUT",
        "/appsec/v1/configs/7/versions/3/security-policies/p_1/qel-selected-hostnames",
        {},
        R"({"configId":7,"version":3,"securityPolicyID":"p_1",)"
        R"("protectedHostnames":["a.example"],"evalHostnames":null})"},
       {200, 201},
       kQEL,
       "update QEL selected hostnames",
       Do(&APPSEC::UpdateQELSelectedHostnames,
          UpdateQELSelectedHostnamesRequest{.ConfigID = 7, .Version = 3}),
       "struct validation: SecurityPolicyID: cannot be blank.",
       Do(&APPSEC::UpdateQELSelectedHostnames, qel<UpdateQELSelectedHostnamesRequest>("a/b?c#d%e")),
       "/appsec/v1/configs/7/versions/3/security-policies/a%2Fb%3Fc%23d%25e/"
       "qel-selected-hostnames",
       Do(&APPSEC::UpdateQELSelectedHostnames, qel<UpdateQELSelectedHostnamesRequest>(".."))});
  // This path has a configuration but no version, so the request sets ConfigID alone. No
  // incomplete request is given for this operation.
  c.push_back({"GetFailoverHostnames",
               Do(&APPSEC::GetFailoverHostnames, GetFailoverHostnamesRequest{.ConfigID = 7},
                  std::function<void(const GetFailoverHostnamesResponse&)>(
                      [](const GetFailoverHostnamesResponse& out) {
                        // The answer does carry "ConfigID":7, so a 0 here proves that the decoder
                        // leaves this field alone. The hostname check that follows shows the rest
                        // of the same answer was decoded.
                        EXPECT_EQ(out.ConfigID, 0) << "not filled from the answer";
                        EXPECT_EQ(out.HostnameList.at(0).Hostname, "a.example");
                      })),
               {"GET", "/appsec/v1/configs/7/failover-hostnames"},
               {200},
               R"({"ConfigID":7,"configVersion":3,"hostnameList":[{"hostname":"a.example"}]})",
               "get failover hostnames"});
  // ConfigID, Version and Hostname are all set, yet the expected request has a bare path and no
  // query: none of the three reaches the wire.
  c.push_back({"GetApiHostnameCoverage",
               Do(&APPSEC::GetApiHostnameCoverage,
                  GetApiHostnameCoverageRequest{.ConfigID = 7, .Version = 3, .Hostname = "x"},
                  std::function<void(const GetApiHostnameCoverageResponse&)>(
                      [](const GetApiHostnameCoverageResponse& out) {
                        ASSERT_EQ(out.HostnameCoverage.size(), 1u);
                        // Both the list size and the optional must be asserted before the
                        // dereference, because reading an empty optional through the arrow is
                        // undefined behaviour.
                        ASSERT_TRUE(out.HostnameCoverage[0].Configuration.has_value());
                        EXPECT_EQ(out.HostnameCoverage[0].Configuration->ID, 7);
                      })),
               {"GET", "/appsec/v1/hostname-coverage"},
               {200},
               R"({"hostnameCoverage":[{"configuration":{"id":7},"status":"covered",)"
               R"("hostname":"a.example"}]})",
               "get API hostname coverage"});
  // The hostname checks query escaping. Sent raw, "a.example&x=1#" would be read as
  // hostname=a.example plus a second parameter x=1, with the rest cut off as a fragment. The API
  // targets mix a number and a string, so their decoding must accept elements of different kinds.
  c.push_back({"GetApiHostnameCoverageMatchTargets",
               Do(&APPSEC::GetApiHostnameCoverageMatchTargets,
                  GetApiHostnameCoverageMatchTargetsRequest{
                      .ConfigID = 7, .Version = 3, .Hostname = "a.example&x=1#"}),
               {"GET",
                "/appsec/v1/configs/7/versions/3/hostname-coverage/match-targets",
                {{"hostname", "a.example&x=1#"}}},
               {200},
               R"({"matchTargets":{"websiteTargets":[],"apiTargets":[1,"x"]}})",
               "get API hostname coverage match targets",
               Do(&APPSEC::GetApiHostnameCoverageMatchTargets,
                  GetApiHostnameCoverageMatchTargetsRequest{.Hostname = "a"}),
               kBlank2});
  // The incomplete request leaves Hostname empty as well, but the expected text names only
  // ConfigID and Version: a missing hostname is not a validation failure.
  c.push_back(
      {"GetApiHostnameCoverageOverlapping",
       Do(&APPSEC::GetApiHostnameCoverageOverlapping,
          GetApiHostnameCoverageOverlappingRequest{
              .ConfigID = 7, .Version = 3, .Hostname = "a.example"}),
       {"GET",
        "/appsec/v1/configs/7/versions/3/hostname-coverage/overlapping",
        {{"hostname", "a.example"}}},
       {200},
       R"({"overLappingList":[{"configId":8,"versionTags":["STAGING"]}]})",
       "get API hostname coverage overlapping",
       Do(&APPSEC::GetApiHostnameCoverageOverlapping, GetApiHostnameCoverageOverlappingRequest{}),
       kBlank2});
  return c;
}

// Test names come from CaseName, and GoogleTest requires them to be unique within an
// instantiation, so two cases must not produce the same one.
INSTANTIATE_TEST_SUITE_P(Hostnames, OperationTest, ::testing::ValuesIn(hostnamesCases()), CaseName);

TEST(Hostnames, SelectableHostnamesChooseTheirPathByConfiguration) {
  Fake fake("{}");
  // Arms a fresh answer, makes the call and returns the target of the last request. If nothing was
  // sent it returns an empty string, so the comparison fails cleanly instead of calling back() on
  // an empty list.
  auto target = [&](GetSelectableHostnamesRequest req) {
    fake.Answer(200, "{}");
    EXPECT_EQ(fake.Client().GetSelectableHostnames(base::Background(), req).err, nullptr);
    auto sent = fake.Sent();
    return sent.empty() ? std::string() : sent.back().Target;
  };
  EXPECT_EQ(target({.ConfigID = 7, .Version = 3, .ContractID = "C-1", .GroupID = 5}),
            "/appsec/v1/configs/7/versions/3/selectable-hostnames");
  EXPECT_EQ(target({.Version = 3, .ContractID = "C-1", .GroupID = 5}),
            "/appsec/v1/contracts/C-1/groups/5/selectable-hostnames");
  // An empty contract would name another endpoint: refused before sending.
  fake.Answer(200, "{}");
  // The default request has ConfigID 0, which selects the contract path, and its empty ContractID
  // is then the segment refused. The failure comes from building the request, hence "failed to
  // create" and not "request failed".
  auto [out, err] = fake.Client().GetSelectableHostnames(base::Background(), {});
  EXPECT_EQ(base::Text(err),
            "failed to create GetSelectableHostnames request: invalid path segment \"\"");
  // Two requests went out earlier in this test, so this check relies on Answer() also starting a
  // new record of what was sent.
  EXPECT_TRUE(fake.Sent().empty());
}

// An unset hostname is still sent as an empty parameter; dropping the key from the query would
// break this test.
TEST(Hostnames, MatchTargetsSendAnEmptyHostname) {
  Fake fake(R"({"matchTargets":{}})");
  ASSERT_EQ(
      fake.Client()
          .GetApiHostnameCoverageMatchTargets(base::Background(), {.ConfigID = 7, .Version = 3})
          .err,
      nullptr);
  EXPECT_EQ(fake.Sent().at(0).RawQuery, "hostname=");
}

// The list is optional, and the two states differ on the wire: unset is written as null, while a
// present but empty list is written as []. Collapsing them would change what an update says.
TEST(Hostnames, AnUnsetListIsNullAndAnEmptyOneAnArray) {
  Fake fake(kList);
  SelectedHostnamesRequest unset{.ConfigID = 7, .Version = 3};
  SelectedHostnamesRequest empty{
      .ConfigID = 7, .Version = 3, .HostnameList = std::vector<Hostname>{}};
  ASSERT_EQ(fake.Client().UpdateSelectedHostnames(base::Background(), unset).err, nullptr);
  ASSERT_EQ(fake.Client().UpdateSelectedHostnames(base::Background(), empty).err, nullptr);
  // Answer() is not called between the two updates, so both stay recorded in call order, with the
  // unset list at index 0.
  auto sent = fake.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Body, R"({"configId":7,"version":3,"hostnameList":null})");
  EXPECT_EQ(sent[1].Body, R"({"configId":7,"version":3,"hostnameList":[]})");
}

// Decodes each stored record, then encodes it again and compares the result with the same file, so
// a field lost or renamed in either direction shows up. The checks in between make sure that
// values really reached their fields.
TEST(Hostnames, CoverageRecordsGolden) {
  GetApiHostnameCoverageMatchTargetsResponse targets;
  ASSERT_EQ(base::json::Unmarshal(Golden("hostname_coverage_match_targets.json"), targets),
            nullptr);
  ASSERT_EQ(targets.MatchTargets.WebsiteTargets.size(), 2u);
  const auto& first = targets.MatchTargets.WebsiteTargets[0];
  ASSERT_TRUE(first.BypassNetworkLists.has_value());
  EXPECT_EQ(first.BypassNetworkLists->at(0).Name, "Office");
  ASSERT_TRUE(first.EffectiveSecurityControls.has_value());
  EXPECT_TRUE(first.EffectiveSecurityControls->ApplyRateControls);
  // The second target has no security controls, so the round trip also covers an absent optional
  // beside the present one in the first target.
  EXPECT_FALSE(targets.MatchTargets.WebsiteTargets[1].EffectiveSecurityControls.has_value());
  ASSERT_EQ(targets.MatchTargets.APITargets.size(), 1u);
  ExpectGolden(targets, "hostname_coverage_match_targets.json");

  GetApiHostnameCoverageResponse coverage;
  ASSERT_EQ(base::json::Unmarshal(Golden("hostname_coverage.json"), coverage), nullptr);
  ExpectGolden(coverage, "hostname_coverage.json");
}

}  // namespace
}  // namespace appsec::testing

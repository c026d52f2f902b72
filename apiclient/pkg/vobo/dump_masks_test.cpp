// The secrets of behaviour options in rule trees are masked in the trace dumps, sent and read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/vobo/vobo.h"
#include "base/log/log.h"

namespace vobo {
namespace {

using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

// Gives each member a value of its own, so a leak can be traced to its option. All values share
// the first four letters, the part that the mask leaves: "marker-of-option-salt" is expected in a
// dump as "mark****".
std::string marker(std::string_view member) {
  return "marker-of-option-" + std::string(member);
}

// A tree whose one behaviour holds every secret option, the last one inside a nested record.
std::string treeWithMarkers() {
  std::string options;
  for (std::string_view member : sensitiveOptionMembers) {
    // This one goes into the nested netStorage record below, which tests that masking reaches
    // deeper than the top level of the options.
    if (member == "r5uToken") continue;
    // The trailing comma is valid because netStorage always follows.
    options += "\"" + std::string(member) + "\":\"" + marker(member) + "\",";
  }
  options += R"("netStorage":{"cpCode":1,"r5uToken":")" + marker("r5uToken") + "\"}";
  return R"({"rules":{"name":"default","behaviors":[{"name":"b","options":{)" + options + "}}]}}";
}

TEST(TraceDumps, MaskEverySensitiveOptionOfARuleTree) {
  const std::string tree = treeWithMarkers();
  auto server = FakeServer::Start([&](const RecordedRequest&, FakeResponse& out) {
    // Dropping the tree's opening brace merges its "rules" member into the answer's object:
    // {"ruleFormat":"v2023-01-05","rules":{...}}. Both calls below get this same answer.
    out.JSON(R"({"ruleFormat":"v2023-01-05",)" + tree.substr(1), 200);
  });
  ASSERT_NE(server, nullptr);
  auto logs = base::log::NewCapture();
  auto client = Client(session::testing::NewSession(
      *server, {session::WithLog(logs.logger), session::WithHTTPTracing(true)}));

  // The update puts the markers into a request body as well as an answer; the read that follows
  // has them in its answer only.
  auto [updated, err] = client->UpdateRuleTree(
      base::Background(), {.PropertyID = "prp_3", .PropertyVersion = 4, .RulesJSON = tree});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto [read, rerr] =
      client->GetRuleTree(base::Background(), {.PropertyID = "prp_3", .PropertyVersion = 4});
  ASSERT_EQ(rerr, nullptr) << base::Text(rerr);
  ASSERT_EQ(read.Rules.Behaviors.size(), 1u);
  // Masking must work on the dumped text alone and leave the decoded options as they came.
  EXPECT_EQ(read.Rules.Behaviors[0].Options->at("salt").AsString(), marker("salt"))
      << "the value itself is kept";

  std::string dumps;
  for (const auto& e : logs.capture->Entries()) dumps += e.message + "\n";
  for (std::string_view member : sensitiveOptionMembers) {
    const std::string masked = "\"" + std::string(member) + "\":\"mark****\"";
    size_t first = dumps.find(masked);
    ASSERT_NE(first, std::string::npos) << member << " is dumped masked";
    // Searching from first + 1 demands a second occurrence, so a single masked dump is not enough.
    EXPECT_NE(dumps.find(masked, first + 1), std::string::npos)
        << member << ": the answer's dump too";
    // The full marker is looked for, as its first four letters are expected to show.
    EXPECT_EQ(dumps.find(marker(member)), std::string::npos) << member << " shows in a dump";
  }
}

}  // namespace
}  // namespace vobo

// The computed sets of the enrolment types keep every distinct element the platform lists: one
// challenge per domain of each kind, every enrolment of a contract, and each block of an
// enrolment whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pkg/providers/xqm/suite_test.h"

namespace providers::xqm::testing {
namespace {

// The sorted texts of one field of a stored set's elements.
std::vector<std::string> computedSetsTexts(const nlohmann::json& elements, const char* field) {
  std::vector<std::string> out;
  for (const auto& e : elements) out.push_back(e.at(field).dump());
  std::sort(out.begin(), out.end());
  return out;
}

class ComputedSets : public Suite {
 protected:
  // A DV enrolment waiting for its challenges, for the common name and two SANs.
  Value enrolWithChallenges() {
    return res("korvel_xqm_dv_enrollment")
        .Run({{.name = "create",
               .config = enrollmentConfig(R"("signature_algorithm":"SHA-256")",
                                          R"(["a.example.com","b.example.com"])")}});
  }
};

const std::vector<std::string> kComputedSetsDomains = {R"("a.example.com")", R"("b.example.com")",
                                                       R"("www.example.com")"};

TEST_P(ComputedSets, OneChallengePerDomainOfEachKind) {
  Value resource = enrolWithChallenges();
  Value read = data("korvel_xqm_enrollment").ReadOK(R"({"enrollment_id":10000})", "enrollment");
  for (const auto& [what, state] : {std::pair{"resource", resource}, std::pair{"data", read}}) {
    for (const char* kind : {"http_challenges", "dns_challenges"}) {
      auto challenges = attr(state, kind);
      EXPECT_EQ(computedSetsTexts(challenges, "domain"), kComputedSetsDomains) << what << kind;
      const std::string prefix = kind[0] == 'h' ? "http-" : "dns-";
      for (const auto& c : challenges) {
        EXPECT_EQ(c["response_body"], prefix + c["domain"].get<std::string>()) << what;
      }
    }
  }
  // The enrolment's own blocks, one element each, whole.
  auto network = attr(read, "network_configuration");
  ASSERT_EQ(network.size(), 1u);
  EXPECT_EQ(network[0]["geography"], "core");
  EXPECT_EQ(network[0]["quic_enabled"], true);
  EXPECT_EQ(network[0]["disallowed_tls_versions"], nlohmann::json({"TLSv1"}));
  ASSERT_EQ(attr(read, "csr").size(), 1u);
  EXPECT_EQ(attr(read, "csr")[0]["organizational_unit"], "Web");
  ASSERT_EQ(attr(read, "organization").size(), 1u);
  EXPECT_EQ(attr(read, "organization")[0]["city"], "Springfield");
}

TEST_P(ComputedSets, EveryEnrolmentOfAContract) {
  enrolWithChallenges();
  // Two more made elsewhere with the same body: they differ only in their identifiers.
  auto body = fake().Get(10000)->body;
  body.erase("location");
  fake().Seed(body, "C-1");
  fake().Seed(body, "C-1");
  fake().Seed(body, "C-2");
  Value got = data("korvel_xqm_enrollments").ReadOK(R"({"contract_id":"C-1"})", "enrollments");
  auto enrollments = attr(got, "enrollments");
  EXPECT_EQ(computedSetsTexts(enrollments, "enrollment_id"),
            (std::vector<std::string>{"10000", "10001", "10002"}));
  for (const auto& e : enrollments) {
    EXPECT_EQ(e["pending_changes"], e["enrollment_id"] == 10000) << e.dump();
    EXPECT_EQ(e["common_name"], "www.example.com");
    ASSERT_EQ(e["network_configuration"].size(), 1u);
    EXPECT_EQ(e["network_configuration"][0]["geography"], "core");
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, ComputedSets, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::xqm::testing

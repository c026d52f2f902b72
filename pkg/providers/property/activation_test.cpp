// Activation lookups and the wait, against a loopback fake API.
#include "pkg/providers/property/activation.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/json/json.h"
#include "pkg/providers/property/resource_korvel_property_activation.h"
#include "pkg/providers/property/vobo_errors.h"
#include "pkg/tools/tools.h"
#include "sdk/schema/test_helpers.h"

namespace providers::property {
namespace {

// The declaration outlives the resource data made from it.
const sdk::schema::Resource& activationResource() {
  static const auto r = resourcePropertyActivation();
  return *r;
}

using sdk::schema::AnyList;
using sdk::schema::AnyMap;
using session::testing::FakeResponse;
using session::testing::FakeServer;
using session::testing::RecordedRequest;

// Builds one record of prp_1. Both dates default to the same moment, so a row spells out a date
// only when the order matters to it.
vobo::Activation act(std::string id, int version, std::string network, std::string type,
                     std::string status, std::string submitted = "2023-05-30T08:15:00Z",
                     std::string updated = "2023-05-30T08:15:00Z") {
  return vobo::Activation{.ActivationID = std::move(id),
                          .ActivationType = std::move(type),
                          .PropertyID = "prp_1",
                          .PropertyVersion = version,
                          .Network = std::move(network),
                          .Status = std::move(status),
                          .SubmitDate = std::move(submitted),
                          .UpdateDate = std::move(updated)};
}

template <class T>
std::string marshal(const T& v) {
  // The check is EXPECT because ASSERT can only be used in functions that return void; a failed
  // encoding is recorded and the text is still returned.
  auto [text, err] = base::json::Marshal(v);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return text;
}

// The activations of prp_1, and the statuses that the reads of one activation go through.
class Activations : public ::testing::Test {
 protected:
  // Saves both lengths and cuts both to a millisecond. A cycle lasts the longer of the two, so
  // shortening just one would leave the polls waiting about a minute.
  void SetUp() override {
    saved_ = {activationPollInterval, activationPollMinimum};
    activationPollInterval = base::time::Millisecond;
    activationPollMinimum = base::time::Millisecond;
    server_ = FakeServer::Start([this](const RecordedRequest& r, FakeResponse& out) {
      // The handler reads what the test body sets through setList and setReads, so both sides take
      // the same mutex.
      std::lock_guard lock(mu_);
      if (r.Path == "/vobo/v1/properties/prp_1/activations") {
        vobo::GetActivationsResponse resp;
        resp.Activations.Items = list_;
        out.JSON(marshal(resp));
      } else if (r.Path == "/vobo/v1/properties/prp_1/activations/atv_1" && !reads_.empty()) {
        vobo::GetActivationResponse resp;
        resp.Activations.Items = {act("atv_1", 3, "STAGING", "ACTIVATE", reads_.front())};
        if (reads_.size() > 1) reads_.pop_front();
        out.JSON(marshal(resp));
      } else if (r.Path == "/vobo/v1/properties/prp_1/versions/latest") {
        out.JSON(R"({"propertyId":"prp_1","versions":{"items":[{"propertyVersion":7,)"
                 R"("stagingStatus":"ACTIVE","productionStatus":"INACTIVE"}]}})");
      } else {
        out.JSON(R"({"type":"not_found","title":"Not Found","statusCode":404})", 404);
      }
    });
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // server.
    ASSERT_NE(server_, nullptr);
    client_ = vobo::Client(session::testing::NewSession(*server_), {vobo::WithUsePrefixes(true)});
  }
  void TearDown() override {
    // The lengths are global to the process, so leaving them shortened would change the wait for
    // tests that run later.
    activationPollInterval = saved_.first;
    activationPollMinimum = saved_.second;
  }

  void setList(std::vector<vobo::Activation> list) {
    std::lock_guard lock(mu_);
    list_ = std::move(list);
  }
  // Statuses of the reads of atv_1; the last one stays.
  void setReads(std::deque<std::string> reads) {
    std::lock_guard lock(mu_);
    reads_ = std::move(reads);
  }

  std::pair<base::time::Duration, base::time::Duration> saved_;
  std::mutex mu_;
  std::vector<vobo::Activation> list_;
  std::deque<std::string> reads_;
  // Members are destroyed in reverse order, so the client and the server go before the mutex, list
  // and queue that the handler uses.
  std::unique_ptr<FakeServer> server_;
  std::shared_ptr<vobo::VOBO> client_;
};

// Each row is the whole list the fake returns, and the lookup asks for version 3 on STAGING every
// time. The ids only tell which record was kept. In the last row "yesterday" does no harm because
// that record has version 4 and is dropped before its date is parsed.
TEST_F(Activations, LookupKeepsTheLatestCandidate) {
  const std::vector<vobo::ActivationType> both = {"ACTIVATE", "DEACTIVATE"};
  struct Case {
    std::string name;
    std::vector<vobo::Activation> list;
    std::vector<vobo::ActivationType> types;
    std::string want;  // activation id; empty for none
  } cases[] = {
      {"later submit date wins",
       {act("a", 3, "STAGING", "ACTIVATE", "ACTIVE", "2023-05-30T08:15:00Z"),
        act("b", 3, "STAGING", "DEACTIVATE", "PENDING_DEACTIVATION", "2023-06-01T08:15:00Z")},
       both,
       "b"},
      {"equal dates keep the earlier in the list",
       {act("a", 3, "STAGING", "ACTIVATE", "PENDING"), act("b", 3, "STAGING", "ACTIVATE", "NEW")},
       both,
       "a"},
      {"type outside the set is no candidate",
       {act("a", 3, "STAGING", "DEACTIVATE", "ACTIVE", "2023-07-01T00:00:00Z"),
        act("b", 3, "STAGING", "ACTIVATE", "ZONE_2")},
       {"ACTIVATE"},
       "b"},
      {"finished, other version, other network: none",
       {act("a", 3, "STAGING", "ACTIVATE", "FAILED"), act("b", 3, "STAGING", "ACTIVATE", "ABORTED"),
        act("c", 4, "STAGING", "ACTIVATE", "ACTIVE"),
        act("d", 3, "PRODUCTION", "ACTIVATE", "ACTIVE"),
        act("e", 3, "STAGING", "ACTIVATE", "DEACTIVATED")},
       both,
       ""},
      {"a bad date outside the candidates is never parsed",
       {act("a", 4, "STAGING", "ACTIVATE", "ACTIVE", "yesterday"),
        act("b", 3, "STAGING", "ACTIVATE", "ZONE_3")},
       both,
       "b"},
  };
  for (const auto& c : cases) {
    setList(c.list);
    auto [found, err] =
        lookupActivation(base::Background(), *client_, "prp_1", 3, "STAGING", c.types);
    ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
    // No activation is compared as an empty id, which lets one column cover both outcomes.
    EXPECT_EQ(found ? found->ActivationID : "", c.want) << c.name;
  }
}

TEST_F(Activations, LookupFailsOnACandidateWithABadDate) {
  // The second date has a space for the T and no Z, so it does not fit the layout. The first
  // record is a valid candidate seen earlier, yet the lookup must return the error and not that
  // record.
  setList({act("a", 3, "STAGING", "ACTIVATE", "ACTIVE"),
           act("b", 3, "STAGING", "ACTIVATE", "PENDING", "2023-05-30 08:15:00")});
  auto [found, err] =
      lookupActivation(base::Background(), *client_, "prp_1", 3, "STAGING", {"ACTIVATE"});
  EXPECT_TRUE(base::Is(err, tools::ErrDateParse)) << base::Text(err);
  EXPECT_FALSE(found.has_value());
}

// Works on lists alone, without the fake. Submit dates are empty where update dates are given,
// since only update dates decide the order. In the last row the walk goes x, z, p, a: pending,
// still in a zone, another network, and then the activation in force.
TEST(FindLatestActive, PicksTheActivationInForce) {
  struct Case {
    std::string name;
    std::vector<vobo::Activation> list;
    std::string want;  // empty: ErrActivationNotFound
  } cases[] = {
      {"empty", {}, ""},
      {"latest active activation",
       {act("old", 2, "STAGING", "ACTIVATE", "ACTIVE", "", "2023-01-01T00:00:00Z"),
        act("new", 3, "STAGING", "ACTIVATE", "ACTIVE", "", "2023-02-01T00:00:00Z")},
       "new"},
      {"a later deactivation ends the walk",
       {act("a", 3, "STAGING", "ACTIVATE", "ACTIVE", "", "2023-01-01T00:00:00Z"),
        act("d", 3, "STAGING", "DEACTIVATE", "ACTIVE", "", "2023-02-01T00:00:00Z")},
       ""},
      {"other network and unfinished records are passed over",
       {act("a", 3, "STAGING", "ACTIVATE", "ACTIVE", "", "2023-01-01T00:00:00Z"),
        act("p", 4, "PRODUCTION", "DEACTIVATE", "ACTIVE", "", "2023-03-01T00:00:00Z"),
        act("z", 4, "STAGING", "ACTIVATE", "ZONE_1", "", "2023-04-01T00:00:00Z"),
        act("x", 4, "STAGING", "DEACTIVATE", "PENDING_DEACTIVATION", "", "2023-05-01T00:00:00Z")},
       "a"},
  };
  for (const auto& c : cases) {
    // The function takes its list by value, so it sorts a copy and the row stays as written.
    auto [a, err] = findLatestActive(c.list, "STAGING");
    if (c.want.empty()) {
      EXPECT_TRUE(base::Is(err, ErrActivationNotFound)) << c.name << ": " << base::Text(err);
      EXPECT_EQ(base::Text(err), "activation not found") << c.name;
    } else {
      ASSERT_EQ(err, nullptr) << c.name;
      EXPECT_EQ(a.ActivationID, c.want) << c.name;
    }
  }
}

// Counts the requests as well as the result, because an activation already in a final status must
// be judged without a read. The first row queues FAILED for that reason: a needless read would
// turn the expected success into an error.
TEST_F(Activations, PollEndsAtTheFinalStatus) {
  struct Case {
    std::string name;
    std::string start;
    std::deque<std::string> reads;
    size_t want_reads;
    std::string want_error;  // empty: the activation came back ACTIVE
  } cases[] = {
      {"already active: no read", "ACTIVE", {"FAILED"}, 0, ""},
      {"through the zones", "PENDING", {"ZONE_1", "ZONE_2", "ACTIVE"}, 3, ""},
      {"failed", "PENDING", {"FAILED"}, 1, "activation request failed in downstream system"},
      {"aborted", "NEW", {"ZONE_1", "ABORTED"}, 2, "activation request aborted"},
      {"aborted before any read", "ABORTED", {"ACTIVE"}, 0, "activation request aborted"},
  };
  for (const auto& c : cases) {
    setReads(c.reads);
    // Clears the count left by the row before, so want_reads holds for one row alone.
    server_->Reset();
    auto polled = pollActivation(base::Background(), *client_,
                                 act("atv_1", 3, "STAGING", "ACTIVATE", c.start), "prp_1");
    EXPECT_EQ(server_->Count(), c.want_reads) << c.name;
    if (c.want_error.empty()) {
      EXPECT_TRUE(polled.diags.empty()) << c.name;
      EXPECT_EQ(polled.activation.Status.value, "ACTIVE") << c.name;
    } else {
      ASSERT_EQ(polled.diags.size(), 1u) << c.name;
      EXPECT_EQ(polled.diags[0].Severity, sdk::diag::Error) << c.name;
      EXPECT_EQ(polled.diags[0].Summary, c.want_error) << c.name;
      // Abort and failure carry a summary only, unlike the time-out and the cancellation, which
      // also have a detail text.
      EXPECT_TRUE(polled.diags[0].Detail.empty()) << c.name;
    }
  }
  for (const auto& r : server_->Requests())
    EXPECT_EQ(r.Path, "/vobo/v1/properties/prp_1/activations/atv_1");
}

// The cycle is the longer of the two lengths: 10 seconds under a one-minute minimum gives one
// minute, and an interval of two minutes gives two.
TEST_F(Activations, PollCycleNeverShorterThanTheMinimum) {
  activationPollInterval = base::time::Second * 10;
  activationPollMinimum = base::time::Minute;
  EXPECT_EQ(activationPollCycle(), base::time::Minute);
  activationPollInterval = base::time::Minute * 2;
  EXPECT_EQ(activationPollCycle(), base::time::Minute * 2);

  // A short interval under a one-minute floor: the deadline comes first, before any read.
  activationPollInterval = base::time::Millisecond;
  // A read would find ACTIVE and end the wait without diagnostics. The 30 ms deadline falls well
  // inside the one-minute cycle, so the time-out must come first.
  setReads({"ACTIVE"});
  auto [ctx, cancel] = base::WithTimeout(base::Background(), std::chrono::milliseconds(30));
  auto polled =
      pollActivation(ctx, *client_, act("atv_1", 3, "STAGING", "ACTIVATE", "PENDING"), "prp_1");
  cancel();
  EXPECT_EQ(server_->Count(), 0u);
  ASSERT_EQ(polled.diags.size(), 1u);
  EXPECT_EQ(polled.diags[0].Summary, "Timeout waiting for activation status");
}

TEST_F(Activations, PollDeadlineAndCancellationAreErrors) {
  // The single status stays queued, so every read says PENDING and only the end of the context can
  // stop the wait.
  setReads({"PENDING"});
  {
    // Long enough for the process's first request (which loads the HTTP stack) on a busy
    // machine, so at least one read happens before the deadline.
    auto [ctx, cancel] = base::WithTimeout(base::Background(), std::chrono::milliseconds(500));
    auto polled =
        pollActivation(ctx, *client_, act("atv_1", 3, "STAGING", "ACTIVATE", "PENDING"), "prp_1");
    cancel();
    ASSERT_EQ(polled.diags.size(), 1u);
    EXPECT_EQ(polled.diags[0], diagErrActivationTimeout());
    EXPECT_GT(server_->Count(), 0u);
  }
  {
    auto [ctx, cancel] = base::WithCancel(base::Background());
    // The canceller below waits for a count of two. Requests left over from the first block could
    // satisfy it at once and cancel before this wait has begun.
    server_->Reset();
    // Two requests show that the wait has gone through at least one whole read and is polling, so
    // the cancellation meets a running wait and not its start.
    std::thread canceller([this, cancel = cancel] {
      while (server_->Count() < 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
      cancel();
    });
    auto polled =
        pollActivation(ctx, *client_, act("atv_1", 3, "STAGING", "ACTIVATE", "PENDING"), "prp_1");
    // The join has to come before the ASSERT: a failed ASSERT returns from the test, and
    // destroying a thread that is still joinable ends the process.
    canceller.join();
    ASSERT_EQ(polled.diags.size(), 1u);
    EXPECT_EQ(polled.diags[0], diagErrActivationCanceled());
  }
}

// The context is still alive when the read gets its 404, so the failure must keep the client's own
// text and not become a time-out or cancellation. A single failed read is enough to end the wait.
TEST_F(Activations, PollReadFailureIsAnErrorWithTheClientText) {
  setReads({});  // atv_1 is then unknown to the fake
  auto polled = pollActivation(base::Background(), *client_,
                               act("atv_1", 3, "STAGING", "ACTIVATE", "PENDING"), "prp_1");
  ASSERT_EQ(polled.diags.size(), 1u);
  EXPECT_EQ(polled.diags[0].Severity, sdk::diag::Error);
  // Only the start is compared, up to the brace that opens the error's JSON body.
  EXPECT_TRUE(polled.diags[0].Summary.starts_with("fetching activation: API error: \n{"))
      << polled.diags[0].Summary;
}

TEST(ActivationWaitErrors, TextsLineByLine) {
  // Both are errors; the time-out's sentences are not broken across lines.
  auto timeout = diagErrActivationTimeout();
  EXPECT_EQ(timeout.Severity, sdk::diag::Error);
  EXPECT_EQ(timeout.Summary, "Timeout waiting for activation status");
  // The text is written out in full here, so a changed word or line break in the diagnostic fails
  // the test. Only the link comes from the constant.
  EXPECT_EQ(timeout.Detail,
            "\nThe activation creation request has been started successfully, however the "
            "operation timeout was exceeded while waiting for the remote resource to update. "
            "You may retry the operation to continue to wait for the final status.\n\n"
            "It is recommended that the timeout for activation resources be set to greater "
            "than 90 minutes.\n"
            "See: " +
                std::string(resourceTimeoutsDocumentationURL) + "\n");
  auto canceled = diagErrActivationCanceled();
  EXPECT_EQ(canceled.Severity, sdk::diag::Error);
  EXPECT_EQ(canceled.Summary, "Operation canceled while waiting for activation status");
  EXPECT_EQ(canceled.Detail,
            "\nThe activation creation request has been started successfully, however the a "
            "cancellation was received\n"
            "while waiting for the remote resource to update. You may retry the operation to "
            "continue to wait for \n"
            "the final status.\n\n"
            "It is recommended that the timeout for activation resources be set to greater "
            "than 90 minutes.\n"
            "See: " +
                std::string(resourceTimeoutsDocumentationURL) + "\n");
}

// Adds a version and a contact to the attributes given, so each row states only the property and
// network it is about. An error is recorded without stopping, and the result may then be null, so
// callers with further steps check it.
std::shared_ptr<sdk::schema::ResourceData> configured(AnyMap raw) {
  raw.emplace("version", 3);
  raw.emplace("contact", AnyList{"a@example.com"});
  auto [d, err] = sdk::schema::TestResourceDataRaw(activationResource(), raw);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return d;
}

// Runs both resolvers on the same data. The rows cover an id with and without its prefix, the old
// `property` attribute, and short or differently cased network names. "production-1" shows that a
// name merely beginning like a known one is refused, which leaves the network empty but does not
// affect the property id.
TEST(ActivationResolvers, PropertyAndNetwork) {
  struct Case {
    AnyMap raw;
    std::string want_property, want_network, want_error;
  } cases[] = {
      {{{"property_id", "123"}}, "prp_123", "STAGING", ""},
      {{{"property_id", "prp_123"}, {"network", "p"}}, "prp_123", "PRODUCTION", ""},
      {{{"property", "prp_7"}, {"network", "prod"}}, "prp_7", "PRODUCTION", ""},
      {{{"property", "7"}, {"network", "Staging"}}, "prp_7", "STAGING", ""},
      {{{"property_id", "1"}, {"network", "production-1"}}, "prp_1", "", "network not recognized"},
  };
  for (const auto& c : cases) {
    auto d = configured(c.raw);
    ASSERT_NE(d, nullptr);
    auto [id, id_err] = resolvePropertyID(d.get());
    EXPECT_EQ(id_err, nullptr) << c.raw.begin()->second.String();
    EXPECT_EQ(id, c.want_property);
    auto [network, network_err] = networkAlias(d.get());
    EXPECT_EQ(network, c.want_network) << c.want_property;
    // The whole error text is compared, and an empty string stands for no error, so a row without
    // a wanted error also proves that none came.
    EXPECT_EQ(network_err ? base::Text(network_err) : "", c.want_error) << c.want_property;
  }
  // Neither attribute: the second read's failure.
  auto [d, err] = sdk::schema::TestResourceDataFromState(activationResource(), "x", {});
  ASSERT_EQ(err, nullptr);
  // The missing `property_id` sends the resolver on to `property`, which is missing too, so the
  // error names the second attribute.
  auto [id, id_err] = resolvePropertyID(d.get());
  EXPECT_EQ(base::Text(id_err), "value not found: property");
  // A stored state without a network reads as STAGING.
  auto [network, network_err] = networkAlias(d.get());
  EXPECT_EQ(network, "STAGING");
  EXPECT_EQ(network_err, nullptr);
}

// Covers both sources of the version. The configured data holds 3 and must be answered without a
// request; the empty state has none, so the 7 can only come from the fake's answer about the
// latest version.
TEST_F(Activations, VersionFromTheDataElseTheLatestActivatedOne) {
  auto d = configured({{"property_id", "prp_1"}});
  auto [v, err] = resolveVersion(base::Background(), d.get(), *client_, "prp_1", "STAGING");
  EXPECT_EQ(v, 3);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(server_->Count(), 0u);

  // The data is built from a state with no attributes because `configured` would add a version.
  // The network in the id plays no part here, as the resolver gets it as an argument.
  auto [state, serr] =
      sdk::schema::TestResourceDataFromState(activationResource(), "prp_1:PRODUCTION", {});
  ASSERT_EQ(serr, nullptr);
  auto [latest, lerr] =
      resolveVersion(base::Background(), state.get(), *client_, "prp_1", "PRODUCTION");
  EXPECT_EQ(lerr, nullptr) << base::Text(lerr);
  EXPECT_EQ(latest, 7);
  auto reqs = server_->Requests();
  // The fallback costs exactly one request, and its query must carry the network passed in. The
  // fake answers 7 whatever the network, so the result alone would not show a wrong one.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Path, "/vobo/v1/properties/prp_1/versions/latest");
  EXPECT_NE(reqs[0].RawQuery.find("activatedOn=PRODUCTION"), std::string::npos) << reqs[0].RawQuery;
}

}  // namespace
}  // namespace providers::property

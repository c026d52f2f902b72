// Include activations: the time-out setting, identifiers, the lookups and waits against the
// in-memory account, and the resource's life over the protocol (staging, production with a
// compliance record, a failed activation, refused updates, import, destroy).
#include "pkg/providers/property/resource_korvel_property_include_activation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "apiclient/pkg/vobo/vobo.h"
#include "pkg/providers/property/resource_korvel_property_include_fake_test.h"
#include "pkg/providers/property/vobo_errors.h"

namespace providers::property {
namespace {

using namespace includetest;  // NOLINT(google-build-using-namespace)
using ::testing::HasSubstr;

// Runs accepted and refused spellings through the parser. Every refused one must give the
// 30-minute default, never a partly read number such as 4 from "4.5".
TEST(IncludeActivationTimeout, MinutesFromTheEnvironment) {
  struct Case {
    const char* value;  // null: unset
    int64_t minutes;
  } cases[] = {
      {nullptr, 30}, {"", 30},  {"45", 45},  {"+5", 5},  {"abc", 30},
      {"4.5", 30},   {"0", 30}, {"-10", 30}, {"7m", 30}, {"99999999999999999999", 30},
  };
  // A variable of its own keeps the loop away from the one the resource reads.
  const char* name = "KORVEL_INCLUDE_ACTIVATION_TIMEOUT_TEST";
  for (const auto& c : cases) {
    if (c.value) {
      ::setenv(name, c.value, 1);
    } else {
      ::unsetenv(name);
    }
    // The default passed in is 30 minutes, so a case that expects 30 shows that the setting was
    // ignored.
    auto got = readTimeoutFromEnvOrDefault(name, includeActivationDefaultTimeout);
    EXPECT_EQ(got, base::time::Minute * c.minutes) << (c.value ? c.value : "unset");
  }
  ::unsetenv(name);

  // The resource takes its one time-out from the variable when it is declared.
  const char* saved = std::getenv(includeActivationTimeoutEnv);
  // Copied before the setenv below, which may invalidate the text getenv pointed to. Afterwards
  // the pointer itself is only tested for null.
  std::string saved_value = saved ? saved : "";
  ::setenv(includeActivationTimeoutEnv, "45", 1);
  // The variable must be set before this call, since the time-out is read while the resource is
  // being built.
  auto r = resourcePropertyIncludeActivation();
  ASSERT_TRUE(r->Timeouts.has_value());
  EXPECT_EQ(r->Timeouts->Default, std::optional(base::time::Minute * 45));
  EXPECT_FALSE(r->Timeouts->Create.has_value());
  // Restores the earlier value, or the absence of one, so that other tests in the process see the
  // environment they started with.
  if (saved) {
    ::setenv(includeActivationTimeoutEnv, saved_value.c_str(), 1);
  } else {
    ::unsetenv(includeActivationTimeoutEnv);
  }
}

TEST(IncludeActivationID, FourParts) {
  auto [id, err] = parsePropertyIncludeActivationResourceID("ctr_1:grp_2:inc_3:STAGING");
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(id.contractID, "ctr_1");
  EXPECT_EQ(id.groupID, "grp_2");
  EXPECT_EQ(id.includeID, "inc_3");
  EXPECT_EQ(id.network, "STAGING");
  // Three colons make four parts. The parser counts parts and does not look at what they hold.
  auto [empty, eerr] = parsePropertyIncludeActivationResourceID(":::");
  EXPECT_EQ(eerr, nullptr) << "empty parts are accepted";
  // Too few parts, too many, and none. The message ends with the identifier exactly as given, even
  // when it is empty.
  for (const char* bad : {"ctr_1:grp_2:inc_3", "a:b:c:d:e", ""}) {
    EXPECT_EQ(base::Text(parsePropertyIncludeActivationResourceID(bad).err),
              std::string("invalid include activation identifier: ") + bad)
        << bad;
  }
}

// A context can end by deadline or by cancellation, and each has its own wording. Both texts must
// name the last status seen.
TEST(IncludeActivationWait, TerminateProcessTexts) {
  auto [canceled, cancel] = base::WithCancel(base::Background());
  cancel();
  // A zero time-out has passed as soon as it is set, so the test need not wait for it.
  auto [expired, stop] = base::WithTimeout(base::Background(), std::chrono::nanoseconds(0));
  EXPECT_EQ(base::Text(terminateProcess(expired, "PENDING")),
            "timeout waiting for activation status: current status: PENDING");
  EXPECT_EQ(base::Text(terminateProcess(canceled, "ZONE_1")),
            "operation canceled while waiting for activation status, current status: ZONE_1");
  stop();
}

// The lookups and waits straight against the account, with a client of its own.
class IncludeActivationLookups : public ::testing::Test {
 protected:
  // The waits are saved before anything can fail, because googletest runs TearDown even after a
  // fatal failure in SetUp.
  void SetUp() override {
    saved_ = includeActivationWaits;
    // Polls every millisecond, so tests that go through several polls still finish quickly. The
    // setting is global, which is why TearDown must put it back.
    includeActivationWaits = {base::time::Millisecond, base::time::Millisecond};
    server_ = FakeAPI::Start();
    ASSERT_NE(server_, nullptr);
    api_.Install(*server_);
    client_ = vobo::Client(session::testing::NewSession(server_->server()),
                           {vobo::WithUsePrefixes(true)});
    // Three versions, so that the tests can tell an older, a current and a newer one apart. The
    // account knows the include as inc_1.
    api_.AddInclude("inc", "MICROSERVICES", 3);
  }
  void TearDown() override { includeActivationWaits = saved_; }

  // The fields not named here keep their defaults, which is why the request body expected further
  // down has an empty note and no acknowledgement.
  propertyIncludeActivationData data(int version, const std::string& network = "STAGING") {
    return {.includeID = "inc_1",
            .contractID = kContract,
            .groupID = kGroup,
            .version = version,
            .network = network,
            .notifyEmails = {"a@example.com"}};
  }
  // Counts the reads of one single activation, which shows how often a wait polled. Reads of the
  // whole list have another path and do not count.
  size_t reads(const std::string& id) const {
    size_t n = 0;
    for (const auto& r : server_->Requests()) {
      if (r.Method == "GET" && r.Path == "/vobo/v1/includes/inc_1/activations/" + id) ++n;
    }
    return n;
  }

  IncludeActivationWaits saved_{};
  // Members are destroyed in reverse order, so the client and the server go before the account
  // that was installed in the server. Keep this order when adding members.
  FakeIncludes api_;
  std::unique_ptr<FakeAPI> server_;
  std::shared_ptr<vobo::VOBO> client_;
};

// On staging the newest record is the failed version 3 from April, while the newest active one is
// version 2 from March. The two lookups must therefore give 3 and 2.
TEST_F(IncludeActivationLookups, NewestRecordByUpdateDateDecides) {
  // Listed out of date order; the other network's newer record never counts.
  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 2},
                      {"updateDate", "2024-03-01T00:00:00Z"}});
  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 1},
                      {"updateDate", "2024-01-01T00:00:00Z"}});
  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "FAILED"},
                      {"includeVersion", 3},
                      {"updateDate", "2024-04-01T00:00:00Z"}});
  // Dated later than every staging record, so it would win both lookups if the network were not
  // taken into account.
  api_.AddActivation({{"network", "PRODUCTION"},
                      {"activationType", "DEACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 2},
                      {"updateDate", "2025-01-01T00:00:00Z"}});
  auto ctx = base::Background();
  auto [newest, err] = findLatestActivationInNetwork(ctx, *client_, data(2).key());
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(newest.IncludeVersion, 3);
  auto [active, aerr] = getLatestActiveActivationInNetwork(ctx, *client_, data(2).key());
  ASSERT_EQ(aerr, nullptr) << base::Text(aerr);
  EXPECT_EQ(active.IncludeVersion, 2);

  // True needs the version and the type to match the latest active record of that network. Version
  // 1 on staging was active too, but version 2 came later, so it gives false.
  struct Case {
    int version;
    std::string network;
    vobo::ActivationType type;
    bool expected;
  } cases[] = {
      {2, "STAGING", vobo::ActivationTypeActivate, true},
      {1, "STAGING", vobo::ActivationTypeActivate, false},
      {2, "STAGING", vobo::ActivationTypeDeactivate, false},
      {2, "PRODUCTION", vobo::ActivationTypeDeactivate, true},
      {2, "PRODUCTION", vobo::ActivationTypeActivate, false},
  };
  for (const auto& c : cases) {
    auto [got, cerr] =
        isLatestActiveExpectedWithActivationType(ctx, *client_, data(c.version, c.network), c.type);
    EXPECT_EQ(cerr, nullptr) << base::Text(cerr);
    EXPECT_EQ(got, c.expected) << c.version << " " << c.network << " " << c.type.value;
  }
}

TEST_F(IncludeActivationLookups, NothingOnTheNetwork) {
  auto ctx = base::Background();
  // With no record there is nothing to wait for, and the wait must return at once without an
  // error.
  EXPECT_EQ(waitUntilNoPendingActivationInNetwork(ctx, *client_, data(1)), nullptr);
  // The check turns the missing record into a plain false, while the lookup beneath it reports the
  // same situation as ErrNoLatestIncludeActivation.
  auto [active, err] = isLatestActiveExpectedWithActivationType(ctx, *client_, data(1),
                                                                vobo::ActivationTypeActivate);
  EXPECT_EQ(err, nullptr);
  EXPECT_FALSE(active);
  EXPECT_TRUE(base::Is(getLatestActiveActivationInNetwork(ctx, *client_, data(1).key()).err,
                       ErrNoLatestIncludeActivation));
}

TEST_F(IncludeActivationLookups, CreationWaitRetriesUntilListed) {
  // The account leaves a new activation unlisted for two reads, so creation has to come back a
  // third time.
  api_.hidden_reads = 2;
  auto [id, err] = createNewActivation(base::Background(), *client_, data(2));
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(id, "atv_1");
  EXPECT_EQ(reads("atv_1"), 3u) << "two reads that do not list it yet, then the one that does";
  // One request despite three reads: the wait repeats the lookup and never the creation, which
  // would start a second activation.
  ASSERT_EQ(api_.requests_bodies.size(), 1u);
  // Compares the whole body, so a field added, dropped or renamed fails here. An empty note is
  // sent, not left out.
  EXPECT_EQ(api_.requests_bodies[0],
            json::parse(R"({"includeVersion":2,"network":"STAGING","note":"",
                           "notifyEmails":["a@example.com"],"acknowledgeAllWarnings":false,
                           "ignoreHttpErrors":true,"activationType":"ACTIVATE"})"));
}

TEST_F(IncludeActivationLookups, WaitsEndWithTheOperation) {
  // Never listed: the creation wait ends at the deadline instead of polling forever.
  api_.hidden_reads = 1 << 30;
  // A hundred milliseconds leaves room for many one-millisecond polls, so the wait ends inside its
  // loop and not on the first try.
  auto [ctx, stop] = base::WithTimeout(base::Background(), std::chrono::milliseconds(100));
  auto [id, err] = createNewActivation(ctx, *client_, data(2));
  EXPECT_EQ(base::Text(err), "activation context terminated: context deadline exceeded");
  stop();

  // Pending for ever: the status wait names the last status.
  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "PENDING"},
                      {"includeVersion", 1}});
  // Needs a context of its own, because the first one has already expired.
  auto [ctx2, stop2] = base::WithTimeout(base::Background(), std::chrono::milliseconds(100));
  EXPECT_EQ(base::Text(waitUntilNoPendingActivationInNetwork(ctx2, *client_, data(1))),
            "timeout waiting for activation status: current status: PENDING");
  stop2();
}

TEST_F(IncludeActivationLookups, OutcomeOfTheAwaitedActivation) {
  // The account numbers activations across the loop, so the identifiers in the texts depend on the
  // order of the cases: the second case creates atv_2 and the third atv_3.
  struct Case {
    std::string final_status;
    std::string error;
  } cases[] = {
      {"ACTIVE", ""},
      {"FAILED",
       "include activation atv_2 of version 2 on STAGING network ended with status FAILED"},
      {"ABORTED",
       "include activation atv_3 of version 2 on STAGING network ended with status ABORTED"},
  };
  for (const auto& c : cases) {
    api_.hidden_reads = 0;
    // An unfinished status comes before the final one, so the wait must not take ZONE_1 for an
    // outcome.
    api_.progression = {"ZONE_1", c.final_status};
    auto [id, err] = createNewActivation(base::Background(), *client_, data(2));
    ASSERT_EQ(err, nullptr) << c.final_status;
    auto outcome = waitForActivationOutcome(base::Background(), *client_, "inc_1", id);
    // A null outcome means success and is compared as an empty text.
    EXPECT_EQ(outcome ? base::Text(outcome) : "", c.error) << c.final_status;
  }
}

TEST_F(IncludeActivationLookups, MissingComplianceRecordOnProduction) {
  // The refusal is JSON placed inside a longer message, and its messageId is what marks the
  // missing record.
  api_.validation_error =
      R"(Activation failed: {"type":"error","status":400,"messageId":"missing_compliance_record","title":"compliance record must be specified"})";
  auto [id, err] = createNewActivation(base::Background(), *client_, data(2, "PRODUCTION"));
  // Only the start is compared: the explanation comes first, and the API's own error text follows
  // it.
  EXPECT_THAT(base::Text(err),
              ::testing::StartsWith("for 'PRODUCTION' network, 'compliance_record' must be "
                                    "specified: get include activation: API error:"));
}

// ---------------------------------------------------------------------------------------------
// The resource over the protocol.

constexpr char kPropertyIncludeActivationType[] = "korvel_property_include_activation";
const std::vector<std::string> kPrefixed = {"include_id", "contract_id", "group_id"};

// Identifiers are given without prefixes on purpose, while the state is expected to hold them with
// prefixes: "1-AB" turns into "ctr_1-AB".
std::string includeActivationConfig(int version, const std::string& network,
                                    const std::string& extra = "") {
  json cfg = {{"include_id", "1"},  {"contract_id", "1-AB"}, {"group_id", "15"},
              {"version", version}, {"network", network},    {"notify_emails", {"a@example.com"}},
              {"note", "first"}};
  // Keys in extra replace those of the base configuration, so a test can swap the note or add a
  // compliance record.
  if (!extra.empty()) cfg.update(json::parse(extra));
  return cfg.dump();
}

class IncludeActivationResource : public IncludeHost {
 protected:
  void SetUp() override {
    IncludeHost::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the account is used.
    if (IsSkipped() || HasFatalFailure()) return;
    api_.AddInclude("inc", "MICROSERVICES", 3);
    // Leaves each new activation unlisted for one read, so every create in these tests also goes
    // through the retry.
    api_.hidden_reads = 1;
  }
  korvel::testing::ResourceHarness& res() {
    return resource(kPropertyIncludeActivationType, kPrefixed);
  }
  Value null() { return res().Null(); }
  Value cfg(int version, const std::string& network, const std::string& extra = "") {
    return res().Config(includeActivationConfig(version, network, extra));
  }
  // For applies that are expected to fail: the plan must still be free of errors, and the raw
  // response is returned so that the test can look at its diagnostics.
  tf::ApplyResourceChangeResponse planThenApply(const Value& prior, const Value& c,
                                                const std::string& name) {
    Planned p = res().Plan(prior, c, name);
    EXPECT_TRUE(Errors(p.resp.diagnostics).empty()) << name << ": " << DiagText(p.resp.diagnostics);
    return res().Apply(prior, p, c, name);
  }
};

// Follows one resource through create, a refused change, a new version, a repeated create and
// destroy. The number of request bodies after each step shows whether anything was sent.
TEST_P(IncludeActivationResource, StagingLifecycle) {
  // Create: waits for the request to be listed and active, then reads what is active.
  Value state = res().PlanAndApply(null(), cfg(2, "STAGING"), "create");
  EXPECT_EQ(Str(state, "id"), "ctr_1-AB:grp_15:inc_1:STAGING");
  EXPECT_EQ(Str(state, "version"), "2");
  EXPECT_EQ(Str(state, "note"), "first");
  EXPECT_EQ(Texts(state, "notify_emails"), std::vector<std::string>{"a@example.com"});
  // The validations are stored as JSON text, so the order of the keys counts in this comparison.
  EXPECT_EQ(Str(state, "validations"),
            R"({"validationSummary":{"completePercent":100,"hasValidationError":false,)"
            R"("hasValidationWarning":false,"hasClientError":false,"hasSystemError":false},)"
            R"("network":"STAGING"})");
  ASSERT_EQ(api_.requests_bodies.size(), 1u);
  // Without a record the key is absent from the body, not sent as null or empty.
  EXPECT_FALSE(api_.requests_bodies[0].contains("complianceRecord"));

  // A note alone cannot change.
  auto refused = planThenApply(state, cfg(2, "STAGING", R"({"note":"second"})"), "note only");
  EXPECT_EQ(Errors(refused.diagnostics),
            std::vector<std::string>{
                "attributes such as 'note', 'notify_emails', 'auto_acknowledge_rule_warnings', "
                "'compliance_record' cannot be updated after resource creation without 'version' "
                "attribute modification"});
  // Still one: the update refuses the change before it sends anything.
  EXPECT_EQ(api_.requests_bodies.size(), 1u);

  // Note and version together: a new activation with the new note.
  state = res().PlanAndApply(state, cfg(3, "STAGING", R"({"note":"second"})"), "new version");
  EXPECT_EQ(Str(state, "version"), "3");
  ASSERT_EQ(api_.requests_bodies.size(), 2u);
  EXPECT_EQ(api_.requests_bodies[1]["note"], "second");

  // Applying the same version again sends nothing.
  Value again =
      res().PlanAndApply(null(), cfg(3, "STAGING", R"({"note":"second"})"), "already active");
  // The prior state is null, so this is a create that finds version 3 active. The identifier must
  // be set even though no request was made.
  EXPECT_EQ(Str(again, "id"), "ctr_1-AB:grp_15:inc_1:STAGING");
  EXPECT_EQ(api_.requests_bodies.size(), 2u);

  // Destroy: a deactivation of the version, awaited; then a read drops the resource.
  Planned gone = res().Plan(state, null(), "destroy");
  auto destroyed = res().Apply(state, gone, null(), "destroy");
  EXPECT_TRUE(Errors(destroyed.diagnostics).empty()) << DiagText(destroyed.diagnostics);
  ASSERT_EQ(api_.requests_bodies.size(), 3u);
  // The deactivation names version 3, taken from the state, and not the version first created.
  EXPECT_EQ(api_.requests_bodies[2]["activationType"], "DEACTIVATE");
  EXPECT_EQ(api_.requests_bodies[2]["includeVersion"], 3);
  // Reads with the state from before the destroy. The latest active record is now a deactivation,
  // so the result is a null state and no error.
  auto read = res().ReadRaw(state);
  EXPECT_TRUE(Errors(read.diagnostics).empty()) << DiagText(read.diagnostics);
  EXPECT_TRUE(res().Decode(read.new_state).IsNull()) << "deactivated: gone from the state";

  // A second destroy finds the deactivation in force and sends nothing.
  auto again_destroyed = res().Apply(state, gone, null(), "destroy again");
  EXPECT_TRUE(Errors(again_destroyed.diagnostics).empty());
  // The count stays at three, because the deactivation of version 3 is already the latest active
  // record.
  EXPECT_EQ(api_.requests_bodies.size(), 3u);
}

TEST_P(IncludeActivationResource, ProductionWithComplianceRecord) {
  // One block with four lists, of which only the first has an entry. The filled list decides the
  // reason that is sent.
  const char* record = R"({"compliance_record":[{"noncompliance_reason_none":[{
      "ticket_id":"T-1","customer_email":"c@example.com","peer_reviewed_by":"p@example.com",
      "unit_tested":true}],"noncompliance_reason_other":[],
      "noncompliance_reason_no_production_traffic":[],"noncompliance_reason_emergency":[]}]})";
  Value state = res().PlanAndApply(null(), cfg(1, "PRODUCTION", record), "production");
  EXPECT_EQ(Str(state, "id"), "ctr_1-AB:grp_15:inc_1:PRODUCTION");
  ASSERT_EQ(api_.requests_bodies.size(), 1u);
  EXPECT_EQ(api_.requests_bodies[0]["network"], "PRODUCTION");
  // The nested block becomes one flat object: the entry's fields in camel case, with the name of
  // the list turned into the reason "NONE".
  EXPECT_EQ(api_.requests_bodies[0]["complianceRecord"],
            json::parse(R"({"customerEmail":"c@example.com","peerReviewedBy":"p@example.com",
                           "ticketId":"T-1","unitTested":true,"noncomplianceReason":"NONE"})"));

  // Without a record the platform refuses the production activation.
  api_.validation_error =
      R"(failed: {"type":"error","status":400,"messageId":"missing_compliance_record"})";
  // The plan raises no error without a record; the refusal comes from the platform during the
  // apply.
  auto failed = planThenApply(null(), cfg(2, "PRODUCTION"), "no record");
  auto errs = Errors(failed.diagnostics);
  ASSERT_EQ(errs.size(), 1u) << DiagText(failed.diagnostics);
  EXPECT_THAT(errs[0], ::testing::StartsWith(
                           "for 'PRODUCTION' network, 'compliance_record' must be specified: "));
}

TEST_P(IncludeActivationResource, FailedActivationIsAnError) {
  // Starts as PENDING, so the create has to wait and learns of the failure only from a later read.
  api_.progression = {"PENDING", "FAILED"};
  auto resp = planThenApply(null(), cfg(2, "STAGING"), "failed");
  EXPECT_EQ(Errors(resp.diagnostics),
            std::vector<std::string>{
                "include activation atv_1 of version 2 on STAGING network ended with status "
                "FAILED"});
  // The identifier is set after a successful wait, so here it stays empty and no resource is
  // saved.
  EXPECT_TRUE(res().Decode(resp.new_state).IsNull()) << "no resource in state";
}

TEST_P(IncludeActivationResource, Import) {
  // The note holds only blanks and the address differs from the one in the test configuration, so
  // the values checked below can only come from this record.
  api_.AddActivation({{"network", "STAGING"},
                      {"activationType", "ACTIVATE"},
                      {"status", "ACTIVE"},
                      {"includeVersion", 2},
                      {"includeName", "inc"},
                      {"note", "   "},
                      {"notifyEmails", {"x@example.com"}}});
  auto resp = res().ImportRaw("ctr_1-AB:grp_15:inc_1:STAGING");
  ASSERT_TRUE(Errors(resp.diagnostics).empty()) << DiagText(resp.diagnostics);
  ASSERT_EQ(resp.imported_resources.size(), 1u);
  Value imported = res().Decode(resp.imported_resources[0].state);
  // The import keeps the identifier as typed, and the read below depends on it.
  EXPECT_EQ(Str(imported, "id"), "ctr_1-AB:grp_15:inc_1:STAGING");
  // As Terraform reads what it imported: with the import's private data.
  auto read = res().ReadRaw(imported, resp.imported_resources[0].private_state);
  ASSERT_TRUE(Errors(read.diagnostics).empty()) << DiagText(read.diagnostics);
  Value s = res().Decode(read.new_state);
  // The identifier names no version, so the 2 comes from the active record found by the read.
  EXPECT_EQ(Str(s, "version"), "2");
  EXPECT_EQ(Str(s, "note"), "") << "a note of blanks";
  EXPECT_EQ(Str(s, "contract_id"), kContract);
  EXPECT_EQ(Texts(s, "notify_emails"), std::vector<std::string>{"x@example.com"});

  // The network is missing, which leaves three parts. The import must fail before it looks
  // anything up.
  auto bad = res().ImportRaw("ctr_1-AB:grp_15:inc_1");
  EXPECT_EQ(
      Errors(bad.diagnostics),
      std::vector<std::string>{"invalid include activation identifier: ctr_1-AB:grp_15:inc_1"});

  // Nothing active on production: the read fails.
  auto none = res().ReadRaw(s.WithAttr("id", Value::String("ctr_1-AB:grp_15:inc_1:PRODUCTION")));
  // Only the identifier was changed, yet the read follows it and not the stored network, which
  // still says STAGING. A network with no activation gives an error, whereas a deactivated include
  // is dropped quietly.
  EXPECT_EQ(Errors(none.diagnostics),
            std::vector<std::string>{"no latest activation for given include"});
}

// Runs each TEST_P above once for every way of serving that BothServings lists, with ServingName
// giving the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Serving, IncludeActivationResource, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::property

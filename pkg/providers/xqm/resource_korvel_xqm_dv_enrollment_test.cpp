// The DV enrolment and its validation through the test host, against the fake that moves a
// change through its stages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pkg/providers/xqm/suite_test.h"

namespace providers::xqm::testing {
namespace {

class DVEnrollment : public Suite {
 protected:
  ResourceHarness& r() { return res("korvel_xqm_dv_enrollment"); }
  ResourceHarness& v() { return res("korvel_xqm_dv_validation"); }
};

std::vector<std::string> domains(const nlohmann::json& challenges) {
  std::vector<std::string> out;
  for (const auto& c : challenges) out.push_back(c.at("domain"));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(DVEnrollment, ChallengesPublishedValidatedUpdatedImportedDestroyed) {
  const std::string config = enrollmentConfig(R"("signature_algorithm":"SHA-256")");
  Value state = r().Run({{
      .name = "create",
      .config = config,
      .state = {{"id", "10000"},
                {"certificate_type", "san"},
                {"validation_type", "dv"},
                {"registration_authority", "lets-encrypt"},
                {"contract_id", "ctr_C-1"}},
      .requests =
          std::vector<std::string>{"POST " + kRoot, "GET " + kEnrollment, "GET " + kChange,
                                   "GET " + kChange, "GET " + kEnrollment, "GET " + kChange,
                                   "GET " + kChange + "/input/info/lets-encrypt-challenges"},
  }});
  // The contract goes without its prefix, the enrolment as a DV SAN enrolment.
  auto created = api().RequestsTo("POST", kRoot).at(0);
  EXPECT_EQ(created.RawQuery, "contractId=C-1");
  EXPECT_EQ(created.Header.Get("Content-Type"),
            "application/vnd.korvel.xqm.enrollment.v11+json; charset=utf-8");
  auto body = nlohmann::json::parse(created.Body);
  EXPECT_EQ(body["ra"], "lets-encrypt");
  EXPECT_EQ(body["enableMultiStackedCertificates"], false);
  EXPECT_EQ(body["networkConfiguration"]["dnsNameSettings"]["dnsNames"],
            nlohmann::json({"a.example.com"}));
  EXPECT_EQ(fake().StatusOf(10000), "coodinate-domain-validation");

  auto http = attr(state, "http_challenges");
  EXPECT_EQ(domains(http), (std::vector<std::string>{"a.example.com", "www.example.com"}));
  for (const auto& c : http)
    EXPECT_EQ(c["response_body"], "http-" + c["domain"].get<std::string>());
  EXPECT_EQ(domains(attr(state, "dns_challenges")), domains(http));
  // The common name is no SAN of the state when it is not configured as one.
  EXPECT_EQ(Texts(state, "sans"), std::vector<std::string>{"a.example.com"});

  // The challenges are published; the validation acknowledges them.
  api().Reset();
  Value validation = v().Run({{
      .name = "validate",
      .config = R"({"enrollment_id":10000})",
      .state = {{"id", "10000"}, {"status", "validate-domain"}},
      .requests = std::vector<std::string>{"GET " + kEnrollment, "GET " + kChange,
                                           "POST " + kChange +
                                               "/input/update/lets-encrypt-challenges-completed",
                                           "GET " + kEnrollment, "GET " + kChange},
      // The platform moves the change on after the acknowledgement, which the next read shows.
      .steady = false,
  }});
  EXPECT_EQ(bodies("POST", kChange + "/input/update/lets-encrypt-challenges-completed"),
            std::vector<std::string>{R"({"acknowledgement":"acknowledge"})"});
  validation = v().Read(validation, "validation refreshed");
  EXPECT_EQ(Str(validation, "status"), "complete");
  v().ExpectNoChange(validation, v().Config(R"({"enrollment_id":10000})"), "after the refresh");
  // The change completed on that read: no pending change is left.
  EXPECT_EQ(fake().StatusOf(10000), "");
  state = r().Read(state, "after validation");
  EXPECT_TRUE(attr(state, "http_challenges").empty());

  // A new SAN: the challenges are known after the apply, which shows the platform's.
  api().Reset();
  const std::string more = enrollmentConfig(R"("signature_algorithm":"SHA-256")",
                                            R"(["a.example.com","b.example.com"])");
  auto planned = r().Plan(state, r().Config(more), "plan a SAN");
  ASSERT_TRUE(planned.errors().empty()) << korvel::testing::JoinLines(planned.errors());
  for (const char* key : {"http_challenges", "dns_challenges"}) {
    EXPECT_TRUE(planned.value.GetAttr(key).IsUnknown()) << key;
  }
  state = r().Run({{.name = "add a SAN", .config = more}}, state);
  EXPECT_EQ(api().RequestsTo("PUT", kEnrollment).at(0).RawQuery,
            "allow-cancel-pending-changes=true");
  EXPECT_EQ(domains(attr(state, "dns_challenges")),
            (std::vector<std::string>{"a.example.com", "b.example.com", "www.example.com"}));

  // A change of the flags alone sends no update: the resource waits and reads.
  api().Reset();
  state = r().Run({{.name = "flags only",
                    .config = enrollmentConfig(
                        R"("signature_algorithm":"SHA-256","allow_duplicate_common_name":true)",
                        R"(["a.example.com","b.example.com"])")}},
                  state);
  EXPECT_TRUE(api().RequestsTo("PUT", kEnrollment).empty());

  // Import by enrolment and contract, then destroy with the pending changes.
  Value imported = r().Run({{.name = "import",
                             .import_id = "10000,ctr_C-1",
                             .state = {{"id", "10000"},
                                       {"contract_id", "ctr_C-1"},
                                       {"allow_duplicate_common_name", "false"},
                                       {"common_name", "www.example.com"}}}});
  EXPECT_EQ(Str(imported, "signature_algorithm"), "SHA-256");
  api().Reset();
  r().Run({{.name = "destroy",
            .destroy = true,
            .requests = std::vector<std::string>{"DELETE " + kEnrollment}}},
          state);
  EXPECT_EQ(api().Requests().at(0).RawQuery, "allow-cancel-pending-changes=true");
  EXPECT_FALSE(fake().Get(10000).has_value());

  // The validation is only forgotten.
  api().Reset();
  v().Run({{.name = "forget", .destroy = true, .requests = std::vector<std::string>{}}},
          validation);
}

TEST_P(DVEnrollment, MultiStackedCertificatesDeprecatedAndOff) {
  const Value config = r().Config(enrollmentConfig(
      R"("signature_algorithm":"SHA-256","enable_multi_stacked_certificates":true)"));
  const std::string warnings = korvel::testing::DiagText(r().Validate(config).diagnostics);
  EXPECT_NE(warnings.find("Deprecated, don't use; always false"), std::string::npos) << warnings;
  auto out = r().Change(r().Null(), config, "multi-stacked");
  ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
  auto body = nlohmann::json::parse(api().RequestsTo("POST", kRoot).at(0).Body);
  EXPECT_EQ(body["enableMultiStackedCertificates"], false);
}

TEST_P(DVEnrollment, ImportRefusals) {
  int64_t thirdParty = fake().Seed({{"validationType", "third-party"}}, "C-1");
  struct Case {
    std::string id, error;
  };
  for (const auto& c : std::vector<Case>{
           {"10000", "import id has to be a comma separated list of enrollment id and contract id"},
           {"1,2,3", "import id has to be a comma separated list of enrollment id and contract id"},
           {",C-1", "enrollment and contract IDs must have non empty values"},
           {"x1,C-1",
            "enrollment ID must be a number: strconv.Atoi: parsing \"x1\": invalid syntax"},
           {"99,C-1", "unable to fetch enrollment: fetching enrollment: API error: "},
           {std::to_string(thirdParty) + ",C-1",
            "unable to import: wrong validation type: expected 'dv', got 'third-party'"},
       }) {
    auto out = r().ImportAndRead(c.id);
    auto errs = korvel::testing::Errors(out.diags);
    ASSERT_EQ(errs.size(), 1u) << c.id;
    EXPECT_EQ(errs[0].rfind(c.error, 0), 0u) << c.id << ": " << errs[0];
  }
}

TEST_P(DVEnrollment, PreVerificationWarningsAcknowledgedOnlyWhenAllowed) {
  fake().SetPreVerificationWarnings("Certificate data is blank or missing.");
  auto refused = r().Change(
      r().Null(), r().Config(enrollmentConfig(R"("signature_algorithm":"SHA-256")")), "refused");
  auto errs = korvel::testing::Errors(refused.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0],
            "enrollment pre-verification returned warnings and the enrollment cannot be validated. "
            "Please fix the issues or set acknowledge_pre_verification_warnings flag to true then "
            "run 'terraform apply' again: Certificate data is blank or missing.");
  // The enrolment was made: its identifier stays in state.
  EXPECT_EQ(Str(refused.state, "id"), "10000");
  EXPECT_TRUE(
      api().RequestsTo("POST", kChange + "/input/update/pre-verification-warnings-ack").empty());

  // Allowed: acknowledged, then on to the challenges.
  Value state = r().Run(
      {{.name = "allowed",
        .config = enrollmentConfig(
            R"("signature_algorithm":"SHA-256","acknowledge_pre_verification_warnings":true)")}},
      refused.state);
  EXPECT_EQ(bodies("POST", kChange + "/input/update/pre-verification-warnings-ack"),
            std::vector<std::string>{R"({"acknowledgement":"acknowledge"})"});
  EXPECT_EQ(fake().StatusOf(10000), "coodinate-domain-validation");
}

TEST_P(DVEnrollment, ChangeErrorAndValidationRetries) {
  // A status error ends the wait with the platform's words.
  fake().SetChangeError("domain 100% unreachable");
  auto failed =
      r().Change(r().Null(), r().Config(enrollmentConfig(R"("signature_algorithm":"SHA-256")")),
                 "change error");
  EXPECT_EQ(korvel::testing::Errors(failed.diags),
            std::vector<std::string>{"domain 100% unreachable"});

  // A refused acknowledgement is sent again after a wait.
  fake().Reset();
  fake().RefuseChallengeAcks(1);
  r().Run({{.name = "create", .config = enrollmentConfig(R"("signature_algorithm":"SHA-256")")}});
  api().Reset();
  v().Run({{.name = "validate after a refusal",
            .config = R"({"enrollment_id":10000})",
            .state = {{"status", "validate-domain"}},
            .steady = false}});
  EXPECT_EQ(
      api().RequestsTo("POST", kChange + "/input/update/lets-encrypt-challenges-completed").size(),
      2u);

  // One that keeps failing ends with the last refusal.
  fake().Reset();
  fake().RefuseChallengeAcks(-1);
  r().Run(
      {{.name = "create again", .config = enrollmentConfig(R"("signature_algorithm":"SHA-256")")}});
  auto out = v().Change(v().Null(), v().Config(R"({"enrollment_id":10000})"), "keeps failing");
  auto errs = korvel::testing::Errors(out.diags);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].rfind("retry timeout reached - error sending acknowledgement request: "
                          "acknowledging lets-encrypt-challenges: API error: ",
                          0),
            0u)
      << errs[0];

  // Without a pending change there is nothing to confirm.
  fake().Reset();
  int64_t done = fake().Seed({{"validationType", "dv"}}, "C-1");
  api().Reset();
  v().Run({{.name = "nothing pending",
            .config = R"({"enrollment_id":)" + std::to_string(done) + "}",
            .state = {{"id", std::to_string(done)}, {"status", "<null>"}},
            .requests = std::vector<std::string>{"GET " + kRoot + "/" + std::to_string(done)}}});
}

// Domains taken from another resource made in the same apply are unknown at plan: so are the
// challenges then, and the apply shows the platform's, one per domain.
TEST_P(DVEnrollment, DomainsUnknownAtPlan) {
  const std::string signature = R"("signature_algorithm":"SHA-256")";
  const Value one = r().Config(enrollmentConfig(signature));
  const Value two = r().Config(enrollmentConfig(signature, R"(["a.example.com","b.example.com"])"));
  struct Case {
    std::string name;
    bool existing;  // over an enrolment made from `one`
    std::string unknown;
  };
  for (const auto& c : std::vector<Case>{{"common name", false, "common_name"},
                                         {"a SAN of a new enrolment", false, "sans.1"},
                                         {"a SAN added", true, "sans.1"}}) {
    SCOPED_TRACE(c.name);
    fake().Reset();
    Value prior = r().Null();
    if (c.existing) prior = r().PlanAndApply(prior, one, c.name + ": create");
    auto out =
        r().ChangeWithUnknowns(prior, korvel::testing::WithUnknown(two, {c.unknown}), two, c.name);
    ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
    for (const char* key : {"http_challenges", "dns_challenges"}) {
      EXPECT_TRUE(out.planned.GetAttr(key).IsUnknown()) << key;
      EXPECT_EQ(domains(attr(out.state, key)),
                (std::vector<std::string>{"a.example.com", "b.example.com", "www.example.com"}))
          << key;
    }
    r().ExpectNoChange(out.state, two, c.name + ": after");
  }

  // A common name that turns out empty is refused at apply as it is when known at plan.
  fake().Reset();
  std::string text = enrollmentConfig(signature);
  text.replace(text.find(R"("www.example.com")"), 17, R"("")");
  const Value blank = r().Config(text);
  const auto known = korvel::testing::Errors(r().Change(r().Null(), blank, "blank").diags);
  ASSERT_EQ(known, std::vector<std::string>{"value not found: common_name"});
  api().Reset();
  auto out =
      r().ChangeWithUnknowns(r().Null(), korvel::testing::WithUnknown(blank, {"common_name"}),
                             blank, "blank, unknown at plan");
  EXPECT_FALSE(out.planned.IsNull()) << "the plan passes";
  EXPECT_EQ(korvel::testing::Errors(out.diags), known);
  EXPECT_TRUE(api().RequestsTo("POST", kRoot).empty());
}

// An admin contact made without `title` and `address_line_two` (stored null), written again
// with them as the empty text and its email from a resource made in the same apply: the final
// plan, which finds the stored contact or a new one, holds either way.
TEST_P(DVEnrollment, ContactWithEmptyTextsAndAnEmailKnownOnlyAtApply) {
  const std::string signature = R"("signature_algorithm":"SHA-256")";
  auto written = [&](const std::string& email) {
    std::string text = enrollmentConfig(signature);
    const std::string admin = R"("admin_contact":[{"first_name":"Ada")";
    text.replace(text.find(admin), admin.size(),
                 R"("admin_contact":[{"title":"","address_line_two":"","first_name":"Ada")");
    const std::string from = R"("email":"ada@example.com")";
    text.replace(text.find(from), from.size(), R"("email":")" + email + R"(")");
    return r().Config(text);
  };
  for (const char* email : {"ada@example.com", "bob@example.com"}) {
    SCOPED_TRACE(email);
    fake().Reset();
    Value state = r().PlanAndApply(r().Null(), r().Config(enrollmentConfig(signature)), "create");
    const Value& contact = state.GetAttr("admin_contact").Elements().at(0);
    ASSERT_TRUE(contact.GetAttr("title").IsNull());
    ASSERT_TRUE(contact.GetAttr("address_line_two").IsNull());
    const Value config = written(email);
    auto out = r().ChangeWithUnknowns(
        state, korvel::testing::WithUnknown(config, {"admin_contact.0.email"}), config, email);
    ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
    EXPECT_EQ(out.state.GetAttr("admin_contact").Elements().at(0).GetAttr("email"),
              Value::String(email));
    r().ExpectNoChange(r().Read(out.state, "read"), config, "after the apply");
  }
}

// What an update plans for the challenges: unknown where the apply opens a new change or lets
// the wait move the open one on, as the state holds them where it only waits and reads.
TEST_P(DVEnrollment, ChallengesPlannedUnknownOnlyWhereTheApplyChangesThem) {
  const std::string signature = R"("signature_algorithm":"SHA-256")";
  const std::string contact = R"("organization":"Example","email":"ada@example.com")";
  auto edited = [&](std::string own, const std::string& from, const std::string& to) {
    std::string text = enrollmentConfig(std::move(own));
    if (!from.empty()) text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string name, config;
    bool unknown;
  };
  for (const auto& c : std::vector<Case>{
           {"a flag", edited(signature + R"(,"allow_duplicate_common_name":true)", "", ""), false},
           {"deprecated switch",
            edited(signature + R"(,"enable_multi_stacked_certificates":true)", "", ""), false},
           {"acknowledging warnings",
            edited(signature + R"(,"acknowledge_pre_verification_warnings":true)", "", ""), true},
           {"signature", edited(R"("signature_algorithm":"SHA-384")", "", ""), true},
           {"a contact's email",
            edited(signature, contact, R"("organization":"Example","email":"bob@example.com")"),
            true},
           {"chain type", edited(signature + R"(,"certificate_chain_type":"intermediate")", "", ""),
            true},
       }) {
    SCOPED_TRACE(c.name);
    fake().Reset();
    const Value state =
        r().PlanAndApply(r().Null(), r().Config(enrollmentConfig(signature)), "create");
    ASSERT_EQ(domains(attr(state, "dns_challenges")),
              (std::vector<std::string>{"a.example.com", "www.example.com"}));
    auto planned = r().Plan(state, r().Config(c.config), c.name);
    ASSERT_TRUE(planned.errors().empty()) << korvel::testing::JoinLines(planned.errors());
    for (const char* key : {"http_challenges", "dns_challenges"}) {
      if (c.unknown) {
        EXPECT_TRUE(planned.value.GetAttr(key).IsUnknown()) << key;
      } else {
        EXPECT_EQ(planned.value.GetAttr(key), state.GetAttr(key)) << key;
      }
    }
    // The apply answers the plan (the harness judges it), and a refresh changes nothing.
    Value applied = r().PlanAndApply(state, r().Config(c.config), c.name + ": apply");
    EXPECT_EQ(r().Read(applied, c.name + ": refresh"), applied);
    r().ExpectNoChange(applied, r().Config(c.config), c.name + ": after");
  }
}

// A contact field that was unset, set from a value known only at apply: its zero value reads as
// the stored one, but the apply may send a new contact, so the challenges are planned unknown;
// whichever value it turns out, the final plan holds and the apply answers it.
TEST_P(DVEnrollment, ContactFieldKnownOnlyAtApplyPlansTheChallengesUnknown) {
  const std::string signature = R"("signature_algorithm":"SHA-256")";
  const std::string from = R"("admin_contact":[{"first_name":"Ada")";
  for (const std::string field : {"title", "address_line_two"}) {
    for (const std::string value : {"Dr", ""}) {
      SCOPED_TRACE(field + " = \"" + value + "\"");
      fake().Reset();
      Value state = r().PlanAndApply(r().Null(), r().Config(enrollmentConfig(signature)), "create");
      std::string text = enrollmentConfig(signature);
      text.replace(text.find(from), from.size(),
                   R"("admin_contact":[{")" + field + R"(":")" + value + R"(","first_name":"Ada")");
      const Value config = r().Config(text);
      auto out = r().ChangeWithUnknowns(
          state, korvel::testing::WithUnknown(config, {"admin_contact.0." + field}), config,
          "contact field made in the same apply");
      ASSERT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{})
          << korvel::testing::DiagText(out.diags);
      for (const char* key : {"http_challenges", "dns_challenges"}) {
        EXPECT_TRUE(out.planned.GetAttr(key).IsUnknown()) << key;
      }
      r().ExpectNoChange(r().Read(out.state, "read"), config, "after the apply");
    }
  }
}

// The platform lists no challenge for a domain it has validated already: a SAN added to an
// enrolment whose domains were proven shows the new domain's challenges alone.
TEST_P(DVEnrollment, ValidatedDomainsGetNoChallenges) {
  const std::string signature = R"("signature_algorithm":"SHA-256")";
  Value state = r().PlanAndApply(r().Null(), r().Config(enrollmentConfig(signature)), "create");
  fake().SetValidatedDomains({"a.example.com", "www.example.com"});
  const Value more =
      r().Config(enrollmentConfig(signature, R"(["a.example.com","b.example.com"])"));
  state = r().PlanAndApply(state, more, "a SAN added");
  for (const char* key : {"http_challenges", "dns_challenges"}) {
    EXPECT_EQ(domains(attr(state, key)), std::vector<std::string>{"b.example.com"}) << key;
  }
  r().ExpectNoChange(r().Read(state, "refresh"), more, "after");
}

INSTANTIATE_TEST_SUITE_P(Servings, DVEnrollment, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::xqm::testing

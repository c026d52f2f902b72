// Every JSON document attribute through both servings, one table per family: a document as users
// write it (spaced out as in a heredoc, or compact with keys in order as jsonencode gives it),
// with keys its read leaves out when empty, keys it always writes left out, members it does not
// know and empty lists, applied as written and then planned empty, also in another key order and
// spacing with a final newline; the states earlier builds wrote for it (the platform's form, as
// an import stores it, and the text as written) upgraded and planned empty before and after a
// refresh; a changed value planned, applied and planned empty again; a document the read's
// record refuses kept to the comparison and the errors of the text as written.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fmt/fmt.h"
#include "pkg/korvel/testing/document_passes.h"
#include "pkg/korvel/testing/harness.h"
#include "pkg/providers/appsec/provider.h"
#include "pkg/providers/appsec/testing/fake_appsec.h"
#include "pkg/providers/appsec/testing/fake_protection_controls.h"
#include "pkg/providers/appsec/testing/fake_standing_settings.h"
#include "pkg/providers/appsec/testing/fake_targets_hosts.h"
#include "pkg/providers/appsec/testing/fake_waf_tuning.h"

namespace providers::appsec {
namespace {

using korvel::testing::DiagText;
using korvel::testing::Errors;
using korvel::testing::ResourceHarness;
using korvel::testing::Serving;
using korvel::testing::Str;
using nlohmann::json;
using sdk::values::Value;

constexpr char kDocumentsPolicy[] = "AAAA_81230";
constexpr int kDocumentsRule = 699989;

struct DocumentRow {
  std::string type;  // after "korvel_appsec_"
  std::string attribute;
  json attrs;                // the other attributes; config_id is the test's
  std::string written;       // as users write it
  std::string changed;       // a value of it changed
  std::string changedMark;   // in the stored text once the change is applied
  std::string refused;       // JSON that the read's record refuses
  std::string refusedError;  // the beginning of the one error it ends with
};

// One row's life on a configuration of its own.
void runDocumentRow(ResourceHarness& r, const DocumentRow& row, int config) {
  SCOPED_TRACE(row.type);
  auto configOf = [&](const std::string& doc) {
    json c = row.attrs;
    c["config_id"] = config;
    c[row.attribute] = doc;
    return c.dump();
  };
  // In another key order and spacing, with a final newline: the apply answers the text as
  // written and the refresh keeps it (Run judges both).
  const std::string other = korvel::testing::RespeltJSON(row.written);
  const Value first = r.Run({{.name = "respelt", .config = configOf(other)}});
  EXPECT_EQ(Str(first, row.attribute), other);
  r.Run({{.name = "forgotten", .destroy = true}}, first);

  const Value applied = r.Run({{.name = "as written", .config = configOf(row.written)}});
  EXPECT_EQ(Str(applied, row.attribute), row.written);

  // The states earlier builds wrote: the platform's form, as an import stores it, and the
  // text as written.
  const Value written = r.Config(configOf(row.written));
  std::vector<Value> earlierStates = {applied};
  // The sequence has no import: the sequence tests give its state as the platform answers it.
  if (row.type != "match_target_sequence") {
    auto imported = r.ImportAndRead(Str(applied, "id"));
    ASSERT_EQ(Errors(imported.diags), std::vector<std::string>{}) << DiagText(imported.diags);
    earlierStates.push_back(imported.state);
  }
  for (const Value& stored : earlierStates) {
    auto upgraded = r.Upgrade(0, korvel::testing::JSONOf(stored));
    ASSERT_EQ(Errors(upgraded.diagnostics), std::vector<std::string>{})
        << DiagText(upgraded.diagnostics);
    const Value earlier = r.Decode(upgraded.upgraded_state);
    r.ExpectNoChange(earlier, written, "the earlier build's state, without a refresh");
    auto refreshed = r.Refresh(earlier);
    ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{}) << DiagText(refreshed.diags);
    r.ExpectNoChange(refreshed.state, written, "the earlier build's state, after a refresh");
  }

  auto planned = r.Plan(applied, r.Config(configOf(row.changed)), "a changed value");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_EQ(Str(planned.value, row.attribute), row.changed) << "the change is planned";
  const Value changed = r.Run({{.name = "changed", .config = configOf(row.changed)}}, applied);
  EXPECT_NE(Str(changed, row.attribute).find(row.changedMark), std::string::npos)
      << Str(changed, row.attribute);

  r.Run({{.name = "refused", .config = configOf(row.refused), .error = row.refusedError}}, changed);
}

// What a suite shares a serving: the provider over the family's fake and a harness per type.
template <class Fake>
struct DocumentsShared : korvel::testing::SuiteProvider<Fake> {
  std::map<std::string, std::unique_ptr<ResourceHarness>> resources;
};

template <class Fake>
DocumentsShared<Fake>* startDocuments(Serving serving, const std::vector<DocumentRow>& rows) {
  auto* shared = new DocumentsShared<Fake>;
  auto options = korvel::testing::ServedOptions(serving, Subprovider());
  std::vector<std::string> types;
  for (const DocumentRow& row : rows) types.push_back("korvel_appsec_" + row.type);
  shared->Start(options, types);
  if (!shared->ready()) return shared;
  // The document attributes hold the platform's form, not the text as configured.
  for (const DocumentRow& row : rows) {
    shared->resources["korvel_appsec_" + row.type] = std::make_unique<ResourceHarness>(
        *shared->provider, "korvel_appsec_" + row.type, std::vector<std::string>{row.attribute});
  }
  return shared;
}

// A configuration with one version that nothing activated.
int documentsConfig(testing::FakeAppsec& configs) {
  testing::FakeAppsec::Config c{.name = "documents", .description = "documents"};
  c.versions[1] = {.number = 1};
  return configs.Add(c);
}

// ---------------------------------------------------------------------------------------------
// Conditions and exceptions of rules and attack groups.

struct ConditionFakes {
  testing::FakeAppsec configs;
  testing::FakeWAFTuning waf{configs};
  void Install(session::testing::FakeAPI& api) {
    configs.Install(api);
    waf.Install(api);
  }
  void Reset() {
    configs.Reset();
    waf.Reset();
  }
};
using ConditionShared = DocumentsShared<ConditionFakes>;

std::vector<DocumentRow> conditionRows() {
  const json rule{{"security_policy_id", kDocumentsPolicy},
                  {"rule_id", kDocumentsRule},
                  {"rule_action", "deny"}};
  const json group{{"security_policy_id", kDocumentsPolicy},
                   {"attack_group", "SQL"},
                   {"attack_group_action", "deny"}};
  return {
      {"rule", "condition_exception", rule,
       R"({
  "conditions": [
    { "type": "requestHeaderMatch", "header": "x-debug", "value": "on", "positiveMatch": true }
  ]
})",
       R"({"conditions":[{"header":"x-debug","positiveMatch":true,"type":"requestHeaderMatch","value":"off"}]})",
       R"("value":"off")",
       R"({"conditions":[{"header":"x-debug","positiveMatch":true,"type":"requestHeaderMatch","value":["on"]}]})",
       "update rule request failed: unmarshaling output: json: cannot unmarshal array"},
      {"eval_rule", "condition_exception", rule,
       R"({"conditions":[{"ips":["198.51.100.0/24"],"positiveMatch":true,"type":"ipMatch","valueCase":false}],"exception":{"headerCookieOrParamValues":[]}})",
       R"({"conditions":[{"ips":["203.0.113.0/24"],"positiveMatch":true,"type":"ipMatch"}],"exception":{}})",
       "203.0.113.0/24",
       R"({"conditions":[{"header":["x"],"positiveMatch":true,"type":"requestHeaderMatch"}]})",
       "update eval rule request failed: unmarshaling output: json: cannot unmarshal array"},
      {"attack_group", "condition_exception", group,
       R"({
  "advancedExceptions": {
    "conditions": [
      { "type": "requestHeaderMatch", "header": "x-a", "value": "b", "valueCase": false,
        "positiveMatch": true }
    ],
    "headerCookieOrParamValues": [ { "values": ["v"] } ]
  }
})",
       R"({"advancedExceptions":{"conditions":[{"header":"x-a","positiveMatch":true,"type":"requestHeaderMatch","value":"b"}],"headerCookieOrParamValues":[{"values":["w"]}]}})",
       R"("values":["w"])",
       R"({"advancedExceptions":{"headerCookieOrParamValues":[{"values":"v"}]}})",
       "update attack group request failed: unmarshaling output: json: cannot unmarshal string"},
      {"eval_group", "condition_exception", group,
       R"({"conditions":[{"type":"pathMatch","paths":["/x"]}],"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"names":["q"],"selector":"ARGS","wildcard":false}]}})",
       R"({"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"names":["r"],"selector":"ARGS"}]}})",
       R"("names":["r"])",
       R"({"exception":{"specificHeaderCookieParamXmlOrJsonNames":[{"names":"q"}]}})",
       "update eval group request failed: unmarshaling output: json: cannot unmarshal string"},
  };
}

class ConditionDocuments
    : public korvel::testing::ServedSuiteOf<ConditionDocuments, ConditionShared> {
 public:
  static ConditionShared* start(Serving serving) {
    return startDocuments<ConditionFakes>(serving, conditionRows());
  }
};

TEST_P(ConditionDocuments, EachDocumentPlansNothingAfterItsApply) {
  for (const DocumentRow& row : conditionRows()) {
    const int config = documentsConfig(shared_->fake.configs);
    shared_->fake.waf.AddPolicy(config, kDocumentsPolicy, {kDocumentsRule}, {"SQL"});
    runDocumentRow(*shared_->resources.at("korvel_appsec_" + row.type), row, config);
  }
}

// A read whose answer carries no conditions keeps the text as configured: that text too is
// compared in the form the read would store, before a refresh and after it.
TEST_P(ConditionDocuments, ATextKeptAsConfiguredComparesAsStored) {
  ResourceHarness& r = *shared_->resources.at("korvel_appsec_rule");
  const int config = documentsConfig(shared_->fake.configs);
  shared_->fake.waf.AddPolicy(config, kDocumentsPolicy, {kDocumentsRule}, {"SQL"}, "KRS", "deny");
  const std::string kept = R"({"conditions": [{"type": "pathMatch", "paths": ["/a"], "ips": []}]})";
  auto state = [&](const std::string& doc) {
    return json{{"id", base::Sprintf("%d:%s:%d", config, kDocumentsPolicy, kDocumentsRule)},
                {"config_id", config},
                {"security_policy_id", kDocumentsPolicy},
                {"rule_id", kDocumentsRule},
                {"rule_action", "deny"},
                {"condition_exception", doc}}
        .dump();
  };
  auto config_of = [&](const std::string& doc) {
    json c = json::parse(state(doc));
    c.erase("id");
    return r.Config(c.dump());
  };
  const Value held = r.State(state(kept));
  const std::string reformatted =
      R"({"conditions":[{"paths":["/a"],"positiveMatch":false,"type":"pathMatch"}]})";
  r.ExpectNoChange(held, config_of(reformatted), "reformatted, without a refresh");
  auto refreshed = r.Refresh(held);
  ASSERT_EQ(Errors(refreshed.diags), std::vector<std::string>{}) << DiagText(refreshed.diags);
  EXPECT_EQ(Str(refreshed.state, "condition_exception"), kept);
  r.ExpectNoChange(refreshed.state, config_of(reformatted), "reformatted, after a refresh");
  auto planned = r.Plan(held, config_of(R"({"conditions":[{"type":"pathMatch","paths":["/b"]}]})"),
                        "another path");
  ASSERT_EQ(planned.errors(), std::vector<std::string>{});
  EXPECT_NE(Str(planned.value, "condition_exception").find("/b"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Serving, ConditionDocuments, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// ---------------------------------------------------------------------------------------------
// Match targets and their order.

struct TargetFakes {
  testing::FakeAppsec configs;
  testing::FakeTargetsHosts targets{configs};
  void Install(session::testing::FakeAPI& api) {
    configs.Install(api);
    targets.Install(api);
  }
  void Reset() {
    configs.Reset();
    targets.Reset();
  }
};
using TargetShared = DocumentsShared<TargetFakes>;

// The sequence names the two targets given.
std::vector<DocumentRow> targetRows(int64_t first = 0, int64_t second = 0) {
  auto sequence = [&](int64_t a, int64_t b) {
    return base::Sprintf(R"([{"sequence":1,"targetId":%d},{"sequence":2,"targetId":%d}])", a, b);
  };
  return {
      {"match_target", "match_target", json::object(),
       base::Sprintf(R"({
  "type": "website",
  "hostnames": ["b.example.test", "a.example.test"],
  "filePaths": ["/*"],
  "fileExtensions": [],
  "isNegativeFileExtensionMatch": false,
  "securityPolicy": { "policyId": %q }
})",
                     kDocumentsPolicy),
       base::Sprintf(
           R"({"fileExtensions":["php"],"filePaths":["/*"],"hostnames":["a.example.test","b.example.test"],"securityPolicy":{"policyId":%q},"type":"website"})",
           kDocumentsPolicy),
       R"("fileExtensions":["php"])",
       base::Sprintf(
           R"({"hostnames":"a.example.test","securityPolicy":{"policyId":%q},"type":"website"})",
           kDocumentsPolicy),
       "update match target request failed: unmarshaling output: json: cannot unmarshal string"},
      {"match_target_sequence", "match_target_sequence", json::object(),
       base::Sprintf(R"({"configId":1,"configVersion":1,"targetSequence":%s,"type":"website"})",
                     sequence(first, second)),
       base::Sprintf(R"({"targetSequence":%s,"type":"website"})", sequence(second, first)),
       base::Sprintf(R"({"sequence":1,"targetId":%d})", second),
       R"({"targetSequence":[{"sequence":"1","targetId":1}],"type":"website"})",
       "json: cannot unmarshal string"},
  };
}

class TargetDocuments : public korvel::testing::ServedSuiteOf<TargetDocuments, TargetShared> {
 public:
  static TargetShared* start(Serving serving) {
    return startDocuments<TargetFakes>(serving, targetRows());
  }
};

// A website target of the policy in the configuration's first version, added on the platform.
int64_t websiteTarget(testing::FakeTargetsHosts& targets, int config, const char* host) {
  return targets.AddTarget(config, 1,
                           json{{"type", "website"},
                                {"hostnames", {host}},
                                {"securityPolicy", {{"policyId", kDocumentsPolicy}}}});
}

// The body of the last order sent for the configuration's first version.
std::string targetDocumentsLastPut(session::testing::FakeAPI& api, int config) {
  const std::string path =
      base::Sprintf("/appsec/v1/configs/%d/versions/1/match-targets/sequence", config);
  std::string body;
  for (const auto& req : api.Requests()) {
    if (req.Method == "PUT" && req.Path == path) body = req.Body;
  }
  return body;
}

// Both ways a platform may number an order it is sent.
using Numbering = testing::FakeTargetsHosts::Numbering;
constexpr Numbering kNumberings[] = {Numbering::AsSent, Numbering::ByPosition};

std::string numberingName(Numbering n) {
  return n == Numbering::AsSent ? "numbers kept" : "numbered by position";
}

// The items of an order, each a number and a target, in the order given.
using SequenceItems = std::vector<std::pair<int64_t, int64_t>>;

std::string sequenceList(const SequenceItems& items) {
  std::string out;
  for (const auto& item : items) {
    out += base::Sprintf(R"(%s{"sequence":%d,"targetId":%d})", out.empty() ? "" : ",", item.first,
                         item.second);
  }
  return "[" + out + "]";
}

// As users write it.
std::string sequenceDocument(const SequenceItems& items) {
  return R"({"type":"website","targetSequence":)" + sequenceList(items) + "}";
}

// The record's encoding: as the read stores it, and as the update sends a document.
std::string sequenceEncoded(const SequenceItems& items) {
  return R"({"targetSequence":)" + sequenceList(items) + R"(,"type":"website"})";
}

// The website order the platform holds for the configuration's first version.
SequenceItems heldOrder(testing::FakeTargetsHosts& targets, int config) {
  SequenceItems out;
  const json listed = targets.Targets(config, 1);
  for (const json& t : listed["websiteTargets"]) {
    out.emplace_back(t.value("sequence", int64_t{0}), t.value("targetId", int64_t{0}));
  }
  return out;
}

// What the build before stored after an apply, and what a read stores: the platform's answer.
Value answeredState(ResourceHarness& r, int config, const SequenceItems& held) {
  return r.State(json{{"id", base::Sprintf("%d:website", config)},
                      {"config_id", config},
                      {"match_target_sequence", sequenceEncoded(held)}}
                     .dump());
}

TEST_P(TargetDocuments, EachDocumentPlansNothingAfterItsApply) {
  testing::FakeTargetsHosts& targets = shared_->fake.targets;
  for (Numbering numbering : kNumberings) {
    SCOPED_TRACE(numberingName(numbering));
    targets.SetNumbering(numbering);
    for (size_t i = 0; i < targetRows().size(); ++i) {
      const int config = documentsConfig(shared_->fake.configs);
      auto target = [&](const char* host) { return websiteTarget(targets, config, host); };
      const int64_t first = target("c.example.test"), second = target("d.example.test");
      const DocumentRow row = targetRows(first, second)[i];
      runDocumentRow(*shared_->resources.at("korvel_appsec_" + row.type), row, config);
    }
  }
}

// The platform keeps the targets in the order their numbers give and answers them so: a
// document that lists them otherwise is that order, sent as written and then planned as
// nothing; one that gives a target another place is a change, sent, then planned as nothing.
TEST_P(TargetDocuments, TheOrderIsTheOneTheNumbersGive) {
  testing::FakeTargetsHosts& targets = shared_->fake.targets;
  ResourceHarness& r = *shared_->resources.at("korvel_appsec_match_target_sequence");
  for (Numbering numbering : kNumberings) {
    SCOPED_TRACE(numberingName(numbering));
    targets.SetNumbering(numbering);
    const int config = documentsConfig(shared_->fake.configs);
    auto target = [&](const char* host) { return websiteTarget(targets, config, host); };
    const int64_t a = target("a.example.test"), b = target("b.example.test");
    auto configOf = [&](const SequenceItems& items) {
      return json{{"config_id", config}, {"match_target_sequence", sequenceDocument(items)}}.dump();
    };
    auto heldTargets = [&]() {
      std::vector<int64_t> out;
      for (const auto& item : heldOrder(targets, config)) out.push_back(item.second);
      return out;
    };
    auto lastPut = [&]() { return targetDocumentsLastPut(*shared_->api, config); };

    // b first, listed last.
    const SequenceItems listedOtherwise = {{2, a}, {1, b}};
    const Value state =
        r.Run({{.name = "listed against its order", .config = configOf(listedOtherwise)}});
    EXPECT_EQ(lastPut(), sequenceEncoded(listedOtherwise));
    EXPECT_EQ(heldTargets(), (std::vector<int64_t>{b, a}));
    r.ExpectNoChange(state, r.Config(configOf({{1, b}, {2, a}})), "listed in its order");
    r.ExpectNoChange(state, r.Config(configOf({{5, b}, {9, a}})), "other numbers");

    // a first: planned as written, sent, then nothing.
    const SequenceItems moved = {{2, b}, {1, a}};
    auto planned = r.Plan(state, r.Config(configOf(moved)), "a target moved");
    ASSERT_EQ(planned.errors(), std::vector<std::string>{});
    EXPECT_EQ(Str(planned.value, "match_target_sequence"), sequenceDocument(moved));
    const Value after = r.Run({{.name = "moved", .config = configOf(moved)}}, state);
    EXPECT_EQ(after.GetAttr("id"), state.GetAttr("id"));
    EXPECT_EQ(lastPut(), sequenceEncoded(moved));
    EXPECT_EQ(heldTargets(), (std::vector<int64_t>{a, b}));

    // Made from targets of the same apply: unknown at plan, the same once known.
    shared_->api->Reset();
    const Value written = r.Config(configOf(listedOtherwise));
    auto unknown = r.ChangeWithUnknowns(
        after, korvel::testing::WithUnknown(written, {"match_target_sequence"}), written,
        "from targets of the same apply");
    ASSERT_EQ(Errors(unknown.diags), std::vector<std::string>{}) << DiagText(unknown.diags);
    EXPECT_TRUE(unknown.planned.GetAttr("match_target_sequence").IsUnknown());
    // Sent in the order written.
    EXPECT_EQ(lastPut(), sequenceEncoded(listedOtherwise));
    EXPECT_EQ(heldTargets(), (std::vector<int64_t>{b, a}));
    r.ExpectNoChange(r.Read(unknown.state, "read"), written, "after the apply");
  }
}

// A platform orders the targets that share a number among themselves (the fake: the order they
// were made in when it keeps the numbers, the reverse of their listing when it numbers by
// position). A document that gives targets one number plans nothing after its apply, after a
// refresh, and over the state an earlier build stored of it, the platform's answer, however it
// lists them.
TEST_P(TargetDocuments, EqualNumbersPlanNothingInThePlatformsOrder) {
  testing::FakeTargetsHosts& targets = shared_->fake.targets;
  ResourceHarness& r = *shared_->resources.at("korvel_appsec_match_target_sequence");
  const char* const hosts[] = {"a.example.test", "b.example.test", "c.example.test"};
  // The items by number and the target's index among the targets made in order.
  struct Tied {
    const char* name;
    size_t made;
    SequenceItems items;
  } cases[] = {
      {"all three tied, listed against their order", 3, {{5, 2}, {5, 1}, {5, 0}}},
      {"two tied, listed against their order", 2, {{1, 1}, {1, 0}}},
      {"two tied, listed in their order", 2, {{1, 0}, {1, 1}}},
      {"three, a pair tied first", 3, {{1, 1}, {1, 0}, {2, 2}}},
      {"three, a pair tied last, listed apart", 3, {{2, 2}, {1, 0}, {2, 1}}},
  };
  for (Numbering numbering : kNumberings) {
    SCOPED_TRACE(numberingName(numbering));
    targets.SetNumbering(numbering);
    for (const Tied& c : cases) {
      SCOPED_TRACE(c.name);
      const int config = documentsConfig(shared_->fake.configs);
      std::vector<int64_t> made;
      for (size_t i = 0; i < c.made; ++i) made.push_back(websiteTarget(targets, config, hosts[i]));
      SequenceItems items;
      for (const auto& item : c.items) items.emplace_back(item.first, made[item.second]);
      const Value written = r.Config(
          json{{"config_id", config}, {"match_target_sequence", sequenceDocument(items)}}.dump());

      shared_->api->Reset();
      auto applied = r.ChangeWithUnknowns(
          r.Null(), korvel::testing::WithUnknown(written, {"match_target_sequence"}), written,
          "made from targets of the same apply");
      ASSERT_EQ(Errors(applied.diags), std::vector<std::string>{}) << DiagText(applied.diags);
      EXPECT_EQ(targetDocumentsLastPut(*shared_->api, config), sequenceEncoded(items));
      const SequenceItems held = heldOrder(targets, config);
      if (numbering == Numbering::ByPosition) {
        // The platform's answer is not the document: the comparison has work to do.
        EXPECT_NE(sequenceEncoded(held), sequenceEncoded(items));
        for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].first, int64_t(i) + 1);
      }
      r.ExpectNoChange(applied.state, written, "after the apply");
      r.ExpectNoChange(r.Read(applied.state, "refresh"), written, "after a refresh");

      const Value answered = answeredState(r, config, held);
      r.ExpectNoChange(answered, written, "the platform's answer as the state");
      r.ExpectNoChange(r.Read(answered, "refresh"), written,
                       "the platform's answer as the state, after a refresh");
    }
  }
}

// A run given other members, a run split and places joined into a run that the platform's
// order does not fit are each a change: planned as written, sent, then nothing. Joining places
// the platform's order fits plans nothing; splitting a run the platform holds (it keeps the
// numbers it was sent) is a change, and where it numbers by position there is no run to split.
TEST_P(TargetDocuments, ARunChangedIsSent) {
  testing::FakeTargetsHosts& targets = shared_->fake.targets;
  ResourceHarness& r = *shared_->resources.at("korvel_appsec_match_target_sequence");
  for (Numbering numbering : kNumberings) {
    SCOPED_TRACE(numberingName(numbering));
    targets.SetNumbering(numbering);
    const int config = documentsConfig(shared_->fake.configs);
    auto target = [&](const char* host) { return websiteTarget(targets, config, host); };
    const int64_t a = target("a.example.test"), b = target("b.example.test"),
                  c = target("c.example.test");
    auto written = [&](const SequenceItems& items) {
      return r.Config(
          json{{"config_id", config}, {"match_target_sequence", sequenceDocument(items)}}.dump());
    };
    // Planned as written, sent, then nothing before and after a refresh: the state after.
    auto sent = [&](const Value& prior, const SequenceItems& items, const std::string& name) {
      SCOPED_TRACE(name);
      shared_->api->Reset();
      auto out = r.Change(prior, written(items), name);
      EXPECT_EQ(Errors(out.diags), std::vector<std::string>{}) << DiagText(out.diags);
      EXPECT_EQ(Str(out.planned, "match_target_sequence"), sequenceDocument(items));
      EXPECT_EQ(targetDocumentsLastPut(*shared_->api, config), sequenceEncoded(items));
      r.ExpectNoChange(out.state, written(items), name + ", after the apply");
      const Value read = r.Read(out.state, name + ", refresh");
      r.ExpectNoChange(read, written(items), name + ", after a refresh");
      return read;
    };

    Value state = sent(r.Null(), {{1, b}, {1, a}, {2, c}}, "a pair tied");
    state = sent(state, {{1, c}, {2, b}, {2, a}}, "the run given other members");
    state = sent(state, {{1, c}, {2, b}, {3, a}}, "the run split");
    state = sent(state, {{1, c}, {1, a}, {2, b}}, "places joined into a run");
    r.ExpectNoChange(state, written({{1, b}, {1, c}, {1, a}}), "all joined into one run");

    // The platform's order written as places, over the platform's answer as the state.
    const SequenceItems held = heldOrder(targets, config);
    SequenceItems split;
    for (size_t i = 0; i < held.size(); ++i) {
      split.emplace_back(10 * (int64_t(i) + 1), held[i].second);
    }
    const Value answered = answeredState(r, config, held);
    if (numbering == Numbering::AsSent) {
      sent(answered, split, "the platform's run split in its order");
    } else {
      r.ExpectNoChange(answered, written(split), "the platform's order as places");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, TargetDocuments, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// ---------------------------------------------------------------------------------------------
// The protection controls held as documents.

struct ControlFakes {
  testing::FakeAppsec configs;
  testing::FakeProtectionControls controls{configs};
  void Install(session::testing::FakeAPI& api) {
    configs.Install(api);
    controls.Install(api);
  }
  void Reset() {
    configs.Reset();
    controls.Reset();
  }
};
using ControlShared = DocumentsShared<ControlFakes>;

std::vector<DocumentRow> controlRows() {
  return {
      {"rate_policy", "rate_policy", json::object(),
       R"({
  "name": "Page views",
  "matchType": "path",
  "type": "WAF",
  "averageThreshold": 5,
  "burstThreshold": 8,
  "burstWindow": 5,
  "clientIdentifier": "ip",
  "requestType": "ClientRequest",
  "pathMatchType": "Custom",
  "path": { "positiveMatch": true, "values": ["/login"] },
  "fileExtensions": { "positiveMatch": false, "values": [] },
  "hostnames": []
})",
       R"({"averageThreshold":7,"burstThreshold":8,"burstWindow":5,"clientIdentifier":"ip","matchType":"path","name":"Page views","path":{"positiveMatch":true,"values":["/login"]},"pathMatchType":"Custom","requestType":"ClientRequest","type":"WAF"})",
       R"("averageThreshold":7)", R"({"averageThreshold":"5","name":"Page views","type":"WAF"})",
       "update rate policy request failed: unmarshaling output: json: cannot unmarshal string"},
      {"reputation_profile", "reputation_profile", json::object(),
       R"({"condition":{"atomicConditions":[{"className":"AsNumberCondition","nameWildcard":false,"positiveMatch":true,"value":["64496"]}]},"context":"WEBSCRP","enabled":true,"name":"Scrapers","sharedIpHandling":"NON_SHARED","threshold":5})",
       R"({"condition":{"atomicConditions":[{"className":"AsNumberCondition","positiveMatch":true,"value":["64496"]}]},"context":"WEBSCRP","name":"Scrapers","sharedIpHandling":"NON_SHARED","threshold":6})",
       R"("threshold":6)", R"({"context":"WEBSCRP","name":"Scrapers","threshold":"5"})",
       "get reputation profile request failed: unmarshaling output: json: cannot unmarshal string"},
      {"malware_policy", "malware_policy", json::object(),
       R"({
  "name": "Uploads",
  "hostnames": ["www.example.test"],
  "paths": [],
  "contentTypes": [ { "name": "application/pdf", "encodedContentAttributes": [] } ]
})",
       R"({"contentTypes":[{"name":"application/pdf"}],"hostnames":["www.example.test"],"name":"Uploads","paths":["/upload"]})",
       R"("paths":["/upload"])", R"({"hostnames":"www.example.test","name":"Uploads"})",
       "json: cannot unmarshal string"},
      {"custom_rule", "custom_rule", json::object(),
       R"({"conditions":[{"positiveMatch":true,"type":"pathMatch","value":["/admin"],"valueCase":false}],"description":"","name":"Block admin","samplingRate":0,"tag":["admin"]})",
       R"({"conditions":[{"positiveMatch":true,"type":"pathMatch","value":["/root"],"valueCase":false}],"name":"Block admin","tag":["admin"]})",
       R"("value":["/root"])", R"({"name":"Block admin","tag":"admin"})",
       "update custom rule request failed: unmarshaling output: json: cannot unmarshal string"},
      {"custom_deny", "custom_deny", json::object(),
       R"({ "name": "deny page", "description": "", "parameters": [] })",
       R"({"name":"deny page","parameters":[{"name":"response_status_code","value":"403"}]})",
       R"("name":"response_status_code")", R"({"name":"deny page","parameters":{}})",
       "update custom deny request failed: unmarshaling output: json: cannot unmarshal object"},
      {"malware_policy_actions", "malware_policy_actions",
       json{{"security_policy_id", kDocumentsPolicy}},
       R"({"malwarePolicyActions":[{"action":"deny","id":7,"name":"Uploads","unscannedAction":"alert"}]})",
       R"({"malwarePolicyActions":[{"action":"alert","id":7,"unscannedAction":"alert"}]})",
       R"("action":"alert")", R"({"malwarePolicyActions":)",
       "\"malware_policy_actions\" contains an invalid JSON"},
  };
}

class ControlDocuments : public korvel::testing::ServedSuiteOf<ControlDocuments, ControlShared> {
 public:
  static ControlShared* start(Serving serving) {
    return startDocuments<ControlFakes>(serving, controlRows());
  }
};

TEST_P(ControlDocuments, EachDocumentPlansNothingAfterItsApply) {
  for (const DocumentRow& row : controlRows()) {
    const int config = documentsConfig(shared_->fake.configs);
    runDocumentRow(*shared_->resources.at("korvel_appsec_" + row.type), row, config);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, ControlDocuments, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// ---------------------------------------------------------------------------------------------
// Advanced settings held as documents.

struct SettingFakes : testing::FakeAppsecWithStandingSettings {
  void Reset() {
    appsec.Reset();
    settings.Reset();
  }
};
using SettingShared = DocumentsShared<SettingFakes>;

std::vector<DocumentRow> settingRows() {
  return {
      {"advanced_settings_logging", "logging", json::object(),
       R"({
  "allowSampling": true,
  "cookies": { "type": "all", "values": [] },
  "customHeaders": { "type": "none" },
  "standardHeaders": { "type": "only", "values": ["Referer"] }
})",
       R"({"allowSampling":true,"cookies":{"type":"only","values":["session"]},"customHeaders":{"type":"none"},"standardHeaders":{"type":"only","values":["Referer"]}})",
       R"("values":["session"])", R"({"allowSampling":"yes"})",
       "update advanced settings logging request failed: unmarshaling output: json: cannot "
       "unmarshal string"},
      {"advanced_settings_attack_payload_logging", "attack_payload_logging",
       json{{"security_policy_id", ""}},
       R"({"enabled":true,"note":"kept for the team","requestBody":{"type":"NONE"},"responseBody":{"type":"ATTACK_PAYLOAD"}})",
       R"({"enabled":false,"requestBody":{"type":"NONE"},"responseBody":{"type":"ATTACK_PAYLOAD"}})",
       R"("enabled":false)", R"({"enabled":"yes"})",
       "update advanced settings attack payload logging request failed: unmarshaling output: json: "
       "cannot unmarshal string"},
      {"advanced_settings_pragma_header", "pragma_header", json::object(),
       R"({
  "action": "REMOVE",
  "excludeCondition": [
    { "type": "requestHeaderValueMatch", "positiveMatch": true, "header": "accept",
      "value": ["text/html"] }
  ]
})",
       R"({"action":"REMOVE","excludeCondition":[{"header":"accept","positiveMatch":true,"type":"requestHeaderValueMatch","value":["text/plain"]}]})",
       R"("value":["text/plain"])", R"({"action":"REMOVE","excludeCondition":{}})",
       "update advanced settings pragma request failed: unmarshaling output: json: cannot "
       "unmarshal object"},
  };
}

class SettingDocuments : public korvel::testing::ServedSuiteOf<SettingDocuments, SettingShared> {
 public:
  static SettingShared* start(Serving serving) {
    return startDocuments<SettingFakes>(serving, settingRows());
  }
};

TEST_P(SettingDocuments, EachDocumentPlansNothingAfterItsApply) {
  for (const DocumentRow& row : settingRows()) {
    const int config = documentsConfig(shared_->fake.appsec);
    runDocumentRow(*shared_->resources.at("korvel_appsec_" + row.type), row, config);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, SettingDocuments, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::appsec

// The network list resource in process and through the test host: elements by mode, case, the
// contract and group checks, import and destroy.
#include "pkg/providers/networklists/resource_korvel_networklist_network_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pkg/providers/networklists/suite_test.h"

namespace providers::networklists::testing {
namespace {

// Picks the resource that the fixture's r() returns.
constexpr char kNetworkListType[] = "korvel_networklist_network_list";
// The base path from which tests build the expected request lines and look up recorded bodies.
const std::string kNetworkListLists = std::string(kRoot) + "/network-lists";

// Gives each test the harness for this one resource. The fake platform and the request record come
// from Suite, and the instantiation below runs the tests once for each way of serving the
// provider.
class NetworkList : public Suite {
 protected:
  ResourceHarness& r() { return res(kNetworkListType); }
};

// Walks one list through the three modes. Each step starts from the state the step before
// returned, so their order matters.
TEST_P(NetworkList, CreatedWithElementsThenChangedByModeAndDestroyed) {
  // Create makes three requests: the search for lists of the same name, the creation, and the read
  // that fills the state.
  Value state = r().Run({
      {.name = "create",
       .config = R"({"name":"Blocked","type":"IP","description":"bad hosts","mode":"REPLACE",
                    "list":["10.0.0.1","10.0.0.2"]})",
       .state = {{"id", "NL_1"},
                 {"uniqueid", "NL_1"},
                 {"network_list_id", "NL_1"},
                 {"sync_point", "1"},
                 {"mode", "REPLACE"},
                 {"description", "bad hosts"}},
       .requests = std::vector<std::string>{"GET " + kNetworkListLists, "POST " + kNetworkListLists,
                                            "GET " + kNetworkListLists + "/NL_1"}},
  });
  // The attribute is a set, so its texts are sorted before they are compared.
  EXPECT_EQ(sorted(Texts(state, "list")), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(nlohmann::json::parse(bodies("POST", kNetworkListLists).at(0))["list"].size(), 2u);

  // Another tool adds an element; APPEND keeps it and adds the configured ones it lacks.
  fake().SetElements("NL_1", {"10.0.0.2", "10.0.0.1", "10.0.0.9"});
  // The sync point is 1 after the create, 2 after the outside change and 3 after this update.
  state = r().Run(
      {
          {.name = "append",
           .config = R"({"name":"Blocked","type":"IP","description":"bad hosts","mode":"APPEND",
                        "list":["10.0.0.1","10.0.0.3"]})",
           .state = {{"mode", "APPEND"}, {"sync_point", "3"}},
           .requests = std::vector<std::string>{"GET " + kNetworkListLists + "/NL_1",
                                                "PUT " + kNetworkListLists + "/NL_1",
                                                "GET " + kNetworkListLists + "/NL_1"}},
      },
      state);
  EXPECT_EQ(fake().List("NL_1")->at("list"),
            nlohmann::json({"10.0.0.2", "10.0.0.1", "10.0.0.9", "10.0.0.3"}));
  EXPECT_EQ(sorted(Texts(state, "list")), (std::vector<std::string>{"10.0.0.1", "10.0.0.3"}));
  // The changed elements left the sync point open until apply; the update sent 0.
  auto put = nlohmann::json::parse(bodies("PUT", kNetworkListLists + "/NL_1").at(0));
  EXPECT_EQ(put["syncPoint"], 0);
  EXPECT_EQ(put["uniqueId"], "NL_1");

  state = r().Run(
      {
          {.name = "remove",
           .config = R"({"name":"Blocked","type":"IP","description":"bad hosts","mode":"REMOVE",
                        "list":["10.0.0.2","10.0.0.9"]})",
           .state = {{"mode", "REMOVE"}}},
          {.name = "destroy",
           .destroy = true,
           .requests = std::vector<std::string>{"DELETE " + kNetworkListLists + "/NL_1"}},
      },
      state);
  EXPECT_FALSE(fake().List("NL_1").has_value());
}

TEST_P(NetworkList, RemoveAndAppendWatchOnlyTheConfiguredElements) {
  std::string id = fake().Seed("Geo", "GEO", {"US", "CA", "MX"});
  // An import has no configuration, so the mode falls back to REPLACE and the whole list is taken.
  Value state = r().Run({{.name = "import",
                          .import_id = id,
                          .state = {{"mode", "REPLACE"}, {"name", "Geo"}, {"type", "GEO"}}}});
  // Nothing configured: the elements are upper-cased.
  EXPECT_EQ(sorted(Texts(state, "list")), (std::vector<std::string>{"CA", "MX", "US"}));
  // The read does not store the contract, so after an import it stays null rather than becoming an
  // empty text.
  EXPECT_EQ(Str(state, "contract_id"), "<null>");

  // The configured "ca" has to match the platform's "CA", which shows that removal ignores case.
  state =
      r().Run({{.name = "remove ca", .config = R"({"name":"Geo","type":"GEO","description":"seeded",
                                 "mode":"REMOVE","list":["ca"]})"}},
              state);
  // The remaining elements keep the platform's texts.
  EXPECT_EQ(fake().List(id)->at("list"), nlohmann::json({"US", "MX"}));
  // In REMOVE mode the state names the elements that are absent, so "ca" here means that CA is
  // gone.
  EXPECT_EQ(Texts(state, "list"), std::vector<std::string>{"ca"});

  // An element that reappears shows as a planned change, and the next apply removes it again.
  fake().SetElements(id, {"US", "CA"});
  // With CA back on the list, "ca" no longer qualifies and the state holds an empty set.
  Value refreshed = r().Read(state, "refresh");
  EXPECT_EQ(Texts(refreshed, "list"), std::vector<std::string>{});
  auto planned = r().Plan(refreshed, r().Config(R"({"name":"Geo","type":"GEO",
      "description":"seeded","mode":"REMOVE","list":["ca"]})"),
                          "plan");
  // The step from an empty set to {"ca"} is a change of the elements, which opens the sync point.
  EXPECT_EQ(Str(planned.value, "sync_point"), "<unknown>") << "the list changes";
  // Starts from the refreshed state, not the earlier one, in which "ca" still counts as removed
  // and nothing would be planned.
  r().Run(
      {{.name = "remove ca again", .config = R"({"name":"Geo","type":"GEO","description":"seeded",
                         "mode":"REMOVE","list":["ca"]})"}},
      refreshed);
  EXPECT_EQ(fake().List(id)->at("list"), nlohmann::json({"US"}));
}

TEST_P(NetworkList, AConfigurationMixingCasesSettles) {
  Value state =
      r().Run({{.name = "create", .config = R"({"name":"Geo","type":"GEO","description":"d",
                                       "mode":"REPLACE","list":["us","CA"]})"}});
  // Sent lower-cased, read back in each element's configured case: the plan is empty (the
  // runner's steady check).
  EXPECT_EQ(sorted(fake().List("NL_1")->at("list").get<std::vector<std::string>>()),
            (std::vector<std::string>{"ca", "us"}));
  // The platform returns "us" and "ca". The first equals a configured text, the second matches
  // "CA" when case is ignored and takes that spelling.
  EXPECT_EQ(sorted(Texts(state, "list")), (std::vector<std::string>{"CA", "us"}));
}

// Covers the pair rule on create, then the rule that a stored contract or group cannot change.
TEST_P(NetworkList, ContractAndGroupGoTogether) {
  struct Case {
    std::string name, extra, error;
  } cases[] = {
      {"contract alone", R"("contract_id":"C-1")",
       "If either a contract_id or group_id is provided, both must be provided"},
      {"group alone", R"("group_id":5)",
       "If either a contract_id or group_id is provided, both must be provided"},
  };
  // The empty request list asserts that the refusal comes before anything is sent, even the search
  // by name.
  for (const auto& c : cases) {
    // Clears the requests recorded so far, so that each case is judged by its own.
    api().Reset();
    r().Run({{.name = c.name,
              .config =
                  R"({"name":"B","type":"IP","description":"d","mode":"REPLACE",)" + c.extra + "}",
              .error = c.error,
              .requests = std::vector<std::string>{}}});
  }
  Value state = r().Run({{.name = "both",
                          .config = R"({"name":"B","type":"IP","description":"d",
                                       "mode":"REPLACE","contract_id":"C-1","group_id":10})",
                          .state = {{"contract_id", "C-1"}, {"group_id", "10"}}}});
  // The refused creates sent nothing, so the first recorded POST is the one with both values.
  auto posted = nlohmann::json::parse(bodies("POST", kNetworkListLists).at(0));
  EXPECT_EQ(posted["contractId"], "C-1");
  EXPECT_EQ(posted["groupId"], 10);

  struct Change {
    std::string config, error;
  } changes[] = {
      {R"("contract_id":"C-2","group_id":10)",
       "contract_id value C-2 specified in configuration differs from resource ID's value C-1"},
      {R"("contract_id":"C-1","group_id":11)",
       "group_id value 11 specified in configuration differs from resource ID's value 10"},
  };
  // Each case changes one value and keeps the other, so exactly one error is expected and its text
  // shows which check raised it.
  for (const auto& c : changes) {
    api().Reset();
    auto planned = r().Plan(state,
                            r().Config(R"({"name":"B","type":"IP","description":"d",)"
                                       R"("mode":"REPLACE",)" +
                                       c.config + "}"),
                            c.config);
    ASSERT_EQ(planned.errors().size(), 1u) << c.config;
    EXPECT_EQ(planned.errors()[0], c.error);
    // The refusal belongs to the plan, so the platform is not contacted.
    EXPECT_EQ(api().Count(), 0u);
  }
}

// A contract or group taken from another resource of the same apply is unknown at plan: the
// plan passes, and the plan made once it is known refuses a changed one with the same text.
TEST_P(NetworkList, ContractAndGroupUnknownAtPlanAreCheckedOnceKnown) {
  const std::string base = R"({"name":"B","type":"IP","description":"d","mode":"REPLACE",)";
  Value state =
      r().Run({{.name = "create", .config = base + R"("contract_id":"C-1","group_id":10})"}});
  // The elements differ between the cases, so that an update is due even where contract and group
  // stay the same.
  struct Case {
    std::string attr, element, changed, error;
  } cases[] = {
      {"contract_id", "10.0.0.1", R"("contract_id":"C-2","group_id":10)",
       "contract_id value C-2 specified in configuration differs from resource ID's value C-1"},
      {"group_id", "10.0.0.2", R"("contract_id":"C-1","group_id":11)",
       "group_id value 11 specified in configuration differs from resource ID's value 10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    // Another element, with the same contract and group.
    Value same =
        r().Config(base + R"("list":[")" + c.element + R"("],"contract_id":"C-1","group_id":10})");
    // The first plan sees the attribute as unknown; the configuration with the known value follows
    // for the apply.
    auto out = r().ChangeWithUnknowns(state, korvel::testing::WithUnknown(same, {c.attr}), same,
                                      "the same " + c.attr);
    EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
    EXPECT_EQ(Str(out.planned, c.attr), "<unknown>");
    EXPECT_EQ(Texts(out.state, "list"), std::vector<std::string>{c.element});
    // Once known, the value equals the stored one, so the check lets the update through.
    EXPECT_EQ(Str(out.state, c.attr), Str(state, c.attr));
    // The second half and the next case go on from the updated list.
    state = out.state;

    Value changed = r().Config(base + R"("list":[")" + c.element + R"("],)" + c.changed + "}");
    api().Reset();
    // The first plan cannot compare an unknown value and passes. The refusal comes when the value
    // is known, and still before the update is sent.
    out = r().ChangeWithUnknowns(state, korvel::testing::WithUnknown(changed, {c.attr}), changed,
                                 "another " + c.attr);
    EXPECT_EQ(Str(out.planned, c.attr), "<unknown>") << "the first plan passes";
    EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{c.error});
    // The list itself was not written to.
    EXPECT_TRUE(api().RequestsTo("PUT", kNetworkListLists + "/NL_1").empty());
  }
}

// Elements taken from another resource of the same apply are unknown at plan: the sync point,
// which the platform moves with every change of the elements, is planned unknown too, also
// over a list that had none.
TEST_P(NetworkList, ElementsUnknownAtPlanLeaveTheSyncPointOpen) {
  const std::string bare = R"({"name":"B","type":"IP","description":"d","mode":"REPLACE")";
  // Created without `list`, so the attribute is null and the later change goes from null to
  // unknown.
  Value state = r().Run({{.name = "create", .config = bare + "}", .state = {{"sync_point", "1"}}}});
  Value config = r().Config(bare + R"(,"list":["10.0.0.1","10.0.0.2"]})");
  auto out = r().ChangeWithUnknowns(state, korvel::testing::WithUnknown(config, {"list"}), config,
                                    "elements from another resource");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  // An unknown list might change, and that is enough to open the sync point.
  EXPECT_EQ(Str(out.planned, "sync_point"), "<unknown>");
  // The create gave 1 and the update moved it to 2; had the plan kept 1, the result would
  // contradict it.
  EXPECT_EQ(Str(out.state, "sync_point"), "2");
  EXPECT_EQ(sorted(Texts(out.state, "list")), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

// "ip" and "replace" differ from accepted values just in case, so this also shows that the match
// is exact.
TEST_P(NetworkList, ValidationNamesTheAcceptedValues) {
  auto planned = r().Plan(r().Null(), r().Config(R"({"name":"B","type":"ip","description":"d",
      "mode":"replace"})"),
                          "validate");
  auto errors = planned.errors();
  // Sorted so that the test does not depend on which attribute is validated first.
  std::sort(errors.begin(), errors.end());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "expected mode to be one of [APPEND REPLACE REMOVE], got replace",
                        "expected type to be one of [IP GEO], got ip"}));
}

// Covers both outcomes of a failed DELETE: a refusal keeps the resource, a missing list lets it
// go.
TEST_P(NetworkList, ARefusedDeleteKeepsTheList) {
  Value state = r().Run({{.name = "create", .config = R"({"name":"B","type":"IP","description":"d",
                                       "mode":"REPLACE","list":["10.1.1.1"]})"}});
  // A 409 is not the "not found" answer that delete tolerates, so it has to surface as an error.
  fake().RefuseDelete(409, R"({"type":"conflict","title":"Conflict","detail":"list is active"})");
  auto out = r().Remove(state, "destroy refused");
  EXPECT_EQ(korvel::testing::Errors(out.diags),
            std::vector<std::string>{"Title: Conflict; Type: conflict; Detail: list is active"});
  EXPECT_EQ(Str(out.state, "id"), "NL_1") << "the list stays in the state";
  EXPECT_TRUE(fake().List("NL_1").has_value());

  // A list that is already gone counts as removed.
  fake().Reset();
  out = r().Remove(state, "destroy of a list that is gone");
  EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{});
  EXPECT_TRUE(out.state.IsNull());
}

// Each TEST_P above runs once per serving, under the name ServingName gives it.
INSTANTIATE_TEST_SUITE_P(Serving, NetworkList, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

// Calls the element functions directly, without a provider or a fake platform, and compares
// results in order, since these functions return vectors and not sets.
TEST(NetworkListElements, ByMode) {
  struct Case {
    std::string name, mode;
    std::vector<std::string> current, configured, want;
  } updates[] = {
      {"append",
       "APPEND",
       {"10.0.0.2", "10.0.0.1"},
       {"10.0.0.1", "10.0.0.3"},
       {"10.0.0.2", "10.0.0.1", "10.0.0.3"}},
      {"remove", "REMOVE", {"US", "CA", "MX"}, {"ca"}, {"US", "MX"}},
      {"replace", "REPLACE", {"US"}, {"Ca", "US"}, {"ca", "us"}},
  };
  // The replace case ignores the current "US" and lower-cases {"Ca","US"} to {"ca","us"}; the
  // remove case leaves the remaining texts in upper case.
  for (const auto& c : updates) {
    EXPECT_EQ(updateElements(c.mode, c.current, c.configured, lowerCased(c.configured)), c.want)
        << c.name;
  }
  EXPECT_EQ(createElements("REMOVE", {"us"}, false), std::vector<std::string>{});
  // The repetition is dropped just when a list of the same name exists, as the next line shows.
  EXPECT_EQ(createElements("APPEND", {"us", "us"}, false), (std::vector<std::string>{"us", "us"}));
  EXPECT_EQ(createElements("APPEND", {"us", "us"}, true), std::vector<std::string>{"us"});
  EXPECT_EQ(createElements("REPLACE", {"us", "ca"}, true), (std::vector<std::string>{"us", "ca"}));

  // One platform list serves each read below, so the differences come from the mode and the
  // configured spelling alone.
  nl::GetNetworkListResponse list{.List = {"us", "ca", "mx"}};
  struct Read {
    std::string name, mode;
    std::vector<std::string> configured, want;
  } reads[] = {
      {"append finds the present ones", "APPEND", {"US", "FR"}, {"US"}},
      {"remove keeps those that are gone", "REMOVE", {"ca", "FR"}, {"FR"}},
      {"remove of absent ones stores them all", "REMOVE", {"fr", "de"}, {"fr", "de"}},
      {"remove with every one present stores none", "REMOVE", {"CA", "us"}, {}},
      {"replace holds the whole list", "REPLACE", {"CA"}, {"US", "CA", "MX"}},
      {"replace, last element lower case", "", {"CA", "de"}, {"us", "CA", "mx"}},
  };
  // In the last case the empty mode acts as REPLACE. "CA" keeps its configured case, while "us"
  // and "mx" stay lower because the last configured element, "de", is lower case; with just "CA"
  // configured they turn upper.
  for (const auto& c : reads) {
    EXPECT_EQ(resolveNetworkList(c.mode, c.configured, list), c.want) << c.name;
  }
}

}  // namespace
}  // namespace providers::networklists::testing

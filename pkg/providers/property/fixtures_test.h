// What the package's tests share besides the harness: fixture files of testdata/ and a meta
// over a session to a fake API, for calling resource functions directly.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/vobo/rules.h"
#include "apiclient/pkg/vobo/rules_canonical.h"
#include "base/cache/cache.h"
#include "base/json/json.h"
#include "base/log/log.h"
#include "pkg/korvel/meta.h"

namespace providers::property::testing {

// A fixture file of testdata/.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A meta over a session to the fake API with a cache of its own.
inline korvel::MetaPtr NewMeta(session::testing::FakeAPI& api,
                               base::log::Logger log = base::log::Discard(),
                               bool cache_enabled = true) {
  return korvel::NewOperationMeta(korvel::MetaOptions{
      .operation_id = "op-1",
      .log = std::move(log),
      .session = session::testing::NewSession(api.server()),
      .cache_enabled = cache_enabled,
      .cache = std::make_shared<base::cache::Cache>(),
  });
}

// A rules document of every member of every record of a tree (option numbers in other forms than
// their canonical ones), in three forms: in order (the one-pass writer's), with unordered
// variables and with a key in another letter case (both left to the records).
inline std::vector<std::string> RuleTreeForms() {
  const std::string every = R"({"comments":"top <&> é","rules":{
      "name":"default","options":{"is_secure":true},"comments":"rule \"c\"\n",
      "advancedOverride":"<xml/>","uuid":"u-1","templateUuid":"t-1","templateLink":"/t",
      "criteriaMustSatisfy":"any","criteriaLocked":true,
      "customOverride":{"name":"o","overrideId":"cbo_1"},
      "behaviors":[{"name":"origin","locked":true,"uuid":"b-1","templateUuid":"bt",
        "options":{"s":"x\u00e9\t\"\\<>&\u2028","i":80,"f":2.50,"e":1e21,"z":-0.0,"t":true,"n":null,
                   "a":[1,"two",[false],{"k":"v"}],"o":{"z":1,"a":{"b":[]}}}},
        {"name":"empty","options":{}},{"name":"none","options":null}],
      "criteria":[{"name":"path","options":{"values":["/a/*"],"matchOperator":"MATCHES_ONE_OF"}}],
      "variables":[{"name":"PMUSER_A","value":"1","description":"d","hidden":true,
                    "sensitive":false},
                   {"name":"PMUSER_B","value":null,"description":null,"hidden":false,
                    "sensitive":true}],
      "children":[{"name":"c1","behaviors":[{"name":"b","options":{"k":"v"}}],
                   "children":[{"name":"g","criteria":[],"unknown":{"x":1}}]},
                  {"name":"c2","children":[]}]}})";
  std::string unordered = every;
  unordered.replace(unordered.find("PMUSER_A"), 8, "PMUSER_Z");
  std::string other_case = every;
  other_case.replace(other_case.find("\"name\":\"c2\""), 6, "\"Name\"");
  return {every, unordered, other_case};
}

// Rules documents written as users write them, each with a twin that changes one value: keys
// left out and keys the records do not know, empty and null lists, jsonencode's member order,
// variables against name order, numbers spelled otherwise.
struct RuleDocument {
  const char* name;
  std::string rules, changed;
};
inline std::vector<RuleDocument> RuleDocumentsAsWritten() {
  auto options = [](const char* o) {
    return std::string(R"({"rules":{"behaviors":[{"name":"b","options":)") + o +
           R"(}],"name":"default","options":{}}})";
  };
  return {
      {"keys left out", R"({"rules":{"name":"default"}})",
       R"({"rules":{"name":"default","comments":"c"}})"},
      {"empty lists",
       R"({"rules":{"name":"default","options":{},"behaviors":[],"children":[],"criteria":[],
           "variables":[]}})",
       R"({"rules":{"name":"default","options":{},"behaviors":[{"name":"b","options":{}}],
           "children":[],"criteria":[],"variables":[]}})"},
      {"null lists and empty texts",
       R"({"comments":"","rules":{"name":"default","options":{"is_secure":false},
           "behaviors":null,"children":null,"criteria":null,"variables":null,"uuid":"",
           "comments":"","criteriaMustSatisfy":""}})",
       R"({"comments":"","rules":{"name":"default","options":{"is_secure":true},
           "behaviors":null,"children":null,"criteria":null,"variables":null}})"},
      {"members the records do not know",
       R"({"ruleFormat":"v2023-01-05","rules":{"name":"default","options":{},"x":[1],
           "behaviors":[{"name":"origin","options":{"port":80},"extra":{}}]}})",
       R"({"ruleFormat":"v2023-01-05","rules":{"name":"default","options":{},"x":[1],
           "behaviors":[{"name":"origin","options":{"port":81},"extra":{}}]}})"},
      {"jsonencode's order, variables against name order",
       R"({"rules":{"behaviors":[{"name":"caching","options":{"ttl":"1d"}}],
           "children":[{"name":"a","options":{}}],"name":"default","options":{},
           "variables":[{"description":null,"hidden":false,"name":"PMUSER_B","sensitive":false,
                         "value":"2"},
                        {"hidden":false,"name":"PMUSER_A","sensitive":false,"value":"1"}]}})",
       R"({"rules":{"behaviors":[{"name":"caching","options":{"ttl":"1d"}}],
           "children":[{"name":"a","options":{}}],"name":"default","options":{},
           "variables":[{"description":null,"hidden":false,"name":"PMUSER_B","sensitive":false,
                         "value":"2"},
                        {"hidden":false,"name":"PMUSER_A","sensitive":false,"value":"3"}]}})"},
      {"numbers spelled otherwise", options(R"({"port":80.0,"limit":1e21,"zero":-0.0,"r":2.50})"),
       options(R"({"port":81.0,"limit":1e21,"zero":-0.0,"r":2.50})")},
  };
}

// What the records make of a rules document: its encoding, indented when an indent is given.
inline std::string ViaRecords(std::string_view text, std::string_view indent = {}) {
  vobo::RulesUpdate doc;
  EXPECT_EQ(vobo::UnmarshalRules(text, doc), nullptr) << text;
  return base::json::MarshalIndent(doc, "", indent).value;
}

}  // namespace providers::property::testing

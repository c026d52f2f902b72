// The JSON difference suppressors: one table of cases per comparison, each with the old text
// (the stored one) first.
#include "pkg/providers/appsec/diff_suppress_funcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace providers::appsec {
namespace {

using Suppressor = bool (*)(const std::string&, const std::string&, const std::string&,
                            sdk::schema::ResourceData*);

struct Case {
  std::string name;
  std::string old_text;
  std::string new_text;
  bool equal;
};

void check(Suppressor f, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(f("attr", c.old_text, c.new_text, nullptr), c.equal) << c.name;
  }
}

TEST(Suppressors, Generic) {
  check(suppressEquivalentJSONDiffsGeneric,
        {
            {"whitespace, member order and number form", R"({"a":1,"b":[1,2]})",
             "{ \"b\" : [1, 2],\n \"a\": 1.0 }", true},
            {"array order counts", R"({"b":[1,2]})", R"({"b":[2,1]})", false},
            {"member removed from the new side", R"({"a":1,"b":2})", R"({"a":1})", false},
            {"member removed from the old side", R"({"a":1})", R"({"a":1,"b":2})", false},
            {"empty old text", "", R"({"a":1})", false},
            {"empty old and new texts", "", "", false},
            {"identical texts that are no JSON", "{oops", "{oops", false},
            {"new text no JSON", R"({"a":1})", R"({"a":1)", false},
        });
}

TEST(Suppressors, CustomDeny) {
  check(suppressCustomDenyJSONDiffs,
        {
            {"parameters reordered",
             R"({"name":"deny","parameters":[{"name":"a","value":"1"},{"name":"b","value":"2"}]})",
             R"({"parameters":[{"name":"b","value":"2"},{"name":"a","value":"1"}],"name":"deny"})",
             true},
            {"equal names sorted by value",
             R"({"name":"d","parameters":[{"name":"a","value":"2"},{"name":"a","value":"1"}]})",
             R"({"name":"d","parameters":[{"name":"a","value":"1"},{"name":"a","value":"2"}]})",
             true},
            {"an id on one side only", R"({"id":"deny_custom_1","name":"d"})", R"({"name":"d"})",
             true},
            {"a differing value", R"({"name":"d","parameters":[{"name":"a","value":"1"}]})",
             R"({"name":"d","parameters":[{"name":"a","value":"2"}]})", false},
            {"a parameter removed on the new side",
             R"({"name":"d","parameters":[{"name":"a","value":"1"},{"name":"b","value":"2"}]})",
             R"({"name":"d","parameters":[{"name":"a","value":"1"}]})", false},
            {"a parameter removed on the old side",
             R"({"name":"d","parameters":[{"name":"a","value":"1"}]})",
             R"({"name":"d","parameters":[{"name":"a","value":"1"},{"name":"b","value":"2"}]})",
             false},
            {"a member of the wrong type", R"({"name":"d"})", R"({"name":7})", false},
            {"undecodable", R"({"name":"d"})", "not json", false},
        });
}

TEST(Suppressors, MatchTarget) {
  check(suppressEquivalentMatchTargetDiffs,
        {
            {"identical texts that are no JSON", "{x", "{x", true},
            {"hostnames reordered, other target ids",
             R"({"type":"website","hostnames":["a.test","b.test"],"targetId":1})",
             R"({"type":"website","hostnames":["b.test","a.test"],"targetId":7})", true},
            {"apis reordered", R"({"type":"api","apis":[{"id":2,"name":"b"},{"id":1,"name":"a"}]})",
             R"({"type":"api","apis":[{"id":1,"name":"a"},{"id":2,"name":"b"}]})", true},
            {"bypass network lists reordered",
             R"({"bypassNetworkLists":[{"name":"a","id":"1"},{"name":"b","id":"2"}]})",
             R"({"bypassNetworkLists":[{"name":"b","id":"2"},{"name":"a","id":"1"}]})", false},
            {"an empty hostnames list against none", R"({"type":"website","hostnames":[]})",
             R"({"type":"website"})", false},
            {"one more file path on the new side", R"({"filePaths":["/a"]})",
             R"({"filePaths":["/a","/b"]})", false},
            {"one more file path on the old side", R"({"filePaths":["/a","/b"]})",
             R"({"filePaths":["/a"]})", false},
            {"isNegativePathMatch absent against present", R"({"type":"website"})",
             R"({"type":"website","isNegativePathMatch":false})", false},
            {"undecodable new text", R"({"type":"website"})", "[1", false},
        });
}

TEST(Suppressors, ConditionExceptionAndMalwarePolicy) {
  check(
      suppressEquivalentJSONDiffsConditionException,
      {
          {"identical texts that are no JSON", "oops", "oops", true},
          {"members reordered",
           R"({"exception":{"headerCookieOrParamValues":["a"]},"conditions":[]})",
           R"({"conditions":[],"exception":{"headerCookieOrParamValues":["a"]}})", true},
          {"list members reordered",
           R"({"conditions":[{"type":"ipMatch","ips":["1.1.1.1","2.2.2.2"],"positiveMatch":true}]})",
           R"({"conditions":[{"type":"ipMatch","ips":["2.2.2.2","1.1.1.1"],"positiveMatch":true}]})",
           false},
          {"a condition removed",
           R"({"conditions":[{"type":"a","positiveMatch":true},{"type":"b","positiveMatch":true}]})",
           R"({"conditions":[{"type":"a","positiveMatch":true}]})", false},
          {"undecodable", R"({"conditions":[]})", R"({"conditions":[})", false},
      });
  check(suppressEquivalentMalwarePolicyJSONDiffs,
        {
            {"identical texts that are no JSON", "oops", "oops", true},
            {"member order", R"({"id":3,"name":"m","hostnames":["a"]})",
             R"({"hostnames":["a"],"name":"m","id":3})", true},
            {"hostnames reordered", R"({"name":"m","hostnames":["a","b"]})",
             R"({"name":"m","hostnames":["b","a"]})", false},
            {"no id against a non-zero id", R"({"name":"m"})", R"({"id":12,"name":"m"})", false},
            {"a path removed", R"({"name":"m","paths":["/a","/b"]})",
             R"({"name":"m","paths":["/a"]})", false},
        });
}

TEST(Suppressors, Logging) {
  check(
      suppressEquivalentLoggingSettingsDiffs,
      {
          {"value lists reordered",
           R"({"override":true,"cookies":{"type":"only","values":["a","b"]},"customHeaders":{"type":"all"},"standardHeaders":{"type":"none"}})",
           R"({"override":true,"cookies":{"type":"only","values":["b","a"]},"customHeaders":{"type":"all"},"standardHeaders":{"type":"none"}})",
           true},
          {"an empty values list against none", R"({"cookies":{"type":"only","values":[]}})",
           R"({"cookies":{"type":"only"}})", false},
          {"a value removed", R"({"cookies":{"type":"only","values":["a","b"]}})",
           R"({"cookies":{"type":"only","values":["a"]}})", false},
          {"a differing type", R"({"cookies":{"type":"only"}})", R"({"cookies":{"type":"all"}})",
           false},
          {"undecodable", R"({"override":true})", R"({"override":"yes"})", false},
      });
  check(
      suppressEquivalentAttackPayloadLoggingSettingsDiffs,
      {
          {"whitespace only, override true both",
           R"({"override":true,"enabled":true,"requestBody":{"type":"NONE"},"responseBody":{"type":"ATTACK_PAYLOAD"}})",
           R"({ "override": true, "enabled": true, "requestBody": {"type": "NONE"}, "responseBody": {"type": "ATTACK_PAYLOAD"} })",
           true},
          {"override false against none", R"({"override":false,"enabled":true})",
           R"({"enabled":true})", false},
          {"a differing body type", R"({"requestBody":{"type":"NONE"}})",
           R"({"requestBody":{"type":"ATTACK_PAYLOAD"}})", false},
          {"undecodable", R"({"enabled":true})", "", false},
      });
}

TEST(Suppressors, AtomicConditionLists) {
  struct ListCase {
    std::string name;
    std::vector<std::string> old_list, new_list;
    bool equal;
  } cases[] = {
      {"reordered, case ignored", {"A", "b"}, {"B", "a"}, true},
      {"non-ASCII case ignored", {"ÄRGER", "Straße"}, {"straße", "ärger"}, true},
      {"a repeated member is counted", {"a", "a"}, {"a", "b"}, false},
      {"the other way round", {"a", "b"}, {"a", "a"}, false},
      {"a member removed", {"a", "b"}, {"a"}, false},
      {"both empty", {}, {}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suppressAtomicConditionSliceDiffs(c.old_list, c.new_list), c.equal) << c.name;
  }
}

std::string profile(const std::string& condition, const std::string& extra = "") {
  return R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED",)" +
         extra + R"("condition":)" + condition + "}";
}

TEST(Suppressors, ReputationProfile) {
  const std::string two_of_one_class =
      R"({"atomicConditions":[{"className":"RequestHeaderCondition","value":["x"],"positiveMatch":true},)"
      R"({"className":"RequestHeaderCondition","value":["y"],"positiveMatch":true}]})";
  const std::string two_of_one_class_reformatted =
      R"({ "atomicConditions": [ {"positiveMatch": true, "className": "RequestHeaderCondition", "value": ["Y"]},)"
      R"( {"className": "RequestHeaderCondition", "value": ["X"], "positiveMatch": true} ] })";
  check(
      suppressEquivalentReputationProfileDiffs,
      {
          {"nameCase dropped on the new side",
           profile(R"({"atomicConditions":[{"className":"c","nameCase":true}]})"),
           profile(R"({"atomicConditions":[{"className":"c"}]})"), true},
          {"nameCase added on the new side", profile(R"({"atomicConditions":[{"className":"c"}]})"),
           profile(R"({"atomicConditions":[{"className":"c","nameCase":true}]})"), false},
          {"HostCondition positiveMatch either way",
           profile(R"({"atomicConditions":[{"className":"HostCondition","positiveMatch":false}]})"),
           profile(R"({"atomicConditions":[{"className":"HostCondition","positiveMatch":true}]})"),
           true},
          {"value lists reordered, case ignored",
           profile(R"({"atomicConditions":[{"className":"c","value":["A","b"]}]})"),
           profile(R"({"atomicConditions":[{"className":"c","value":["B","a"]}]})"), true},
          {"value list with a repeated member",
           profile(R"({"atomicConditions":[{"className":"c","value":["a","a"]}]})"),
           profile(R"({"atomicConditions":[{"className":"c","value":["a","b"]}]})"), false},
          {"checkIps left out on the new side",
           profile(R"({"atomicConditions":[{"className":"c","checkIps":"connecting"}]})"),
           profile(R"({"atomicConditions":[{"className":"c"}]})"), true},
          {"no positiveMatch against true", profile(R"({"atomicConditions":[]})"),
           profile(R"({"atomicConditions":[],"positiveMatch":true})"), true},
          {"no positiveMatch against false", profile(R"({"atomicConditions":[]})"),
           profile(R"({"atomicConditions":[],"positiveMatch":false})"), false},
          {"id, description and enabled differ",
           profile(R"({"atomicConditions":[]})", R"("id":1,)"),
           profile(R"({"atomicConditions":[]})", R"("id":2,"description":"d","enabled":true,)"),
           true},
          {"two conditions of one class, reformatted copy", profile(two_of_one_class),
           profile(two_of_one_class_reformatted), true},
          {"two conditions of one class against one of them twice", profile(two_of_one_class),
           profile(
               R"({"atomicConditions":[{"className":"RequestHeaderCondition","value":["x"],"positiveMatch":true},)"
               R"({"className":"RequestHeaderCondition","value":["x"],"positiveMatch":true}]})"),
           false},
          {"a condition removed", profile(two_of_one_class),
           profile(
               R"({"atomicConditions":[{"className":"RequestHeaderCondition","value":["x"],"positiveMatch":true}]})"),
           false},
          {"a condition of another class", profile(R"({"atomicConditions":[{"className":"a"}]})"),
           profile(R"({"atomicConditions":[{"className":"b"}]})"), false},
          {"a differing threshold", profile(R"({"atomicConditions":[]})"),
           R"({"name":"p","context":"WEBSCRP","threshold":6,"sharedIpHandling":"NON_SHARED","condition":{"atomicConditions":[]}})",
           false},
          {"new text no JSON, compared as an empty profile", profile(R"({"atomicConditions":[]})"),
           "oops", false},
          {"both texts no JSON: two empty profiles", "oops", "{", true},
      });
}

}  // namespace
}  // namespace providers::appsec

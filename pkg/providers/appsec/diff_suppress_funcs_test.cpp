// The JSON difference suppressors: one table of cases per comparison, each with the old text
// (the stored one) first; then every document attribute over the text its read stores.
#include "pkg/providers/appsec/diff_suppress_funcs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apiclient/pkg/appsec/appsec.h"
#include "base/json/passes.h"
#include "base/testing/stored_form.h"

namespace providers::appsec {
namespace {

using Suppressor = bool (*)(const std::string&, const std::string&, const std::string&,
                            sdk::schema::ResourceData*);

// One comparison: old_text goes in as the stored side and new_text as the configured side, and the
// two do not swap freely, since some rules answer differently each way round. A true equal means
// the suppressor reports no difference, so nothing would be planned.
struct Case {
  std::string name;
  std::string old_text;
  std::string new_text;
  // The expected return value of the suppressor itself: true hides the difference, false lets it
  // show in the plan.
  bool equal;
};

// Runs a table through one suppressor. The key is a fixed text and the resource data is null, so a
// suppressor that starts to read either of them can no longer be driven by these tables as they
// are.
void check(Suppressor f, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the name is
    // streamed because all rows fail on this same line.
    EXPECT_EQ(f("attr", c.old_text, c.new_text, nullptr), c.equal) << c.name;
  }
}

// Old is what the platform answered; new the document. Each document is judged on a state that
// keeps the numbers it was sent (targets that share one in an order of its own) and on one that
// numbers by position (1, 2, 3, ..., its own order among the ties).
TEST(Suppressors, MatchTargetSequenceInProcessingOrder) {
  // "2a 1b": target a numbered 2, then target b numbered 1.
  auto list = [](const std::string& items) {
    // Turns the shorthand into a JSON array, keeping the items in the order given. That order
    // matters: it is what the rows mean by listed as or against the platform's order, apart from
    // the sequence numbers.
    std::string out;
    std::istringstream in(items);
    // Reading with >> splits on whitespace and yields no empty items, so item.back() below is
    // valid on each pass.
    for (std::string item; in >> item;) {
      // Everything before the last character is the number and the last character names the
      // target, so numbers may have several digits: 10a becomes sequence 10 with targetId 3001006,
      // and 2b becomes sequence 2 with targetId 3001007. The number is pasted in as text, so it
      // must already be valid JSON. The comma is put before each item but the first, while out is
      // still empty.
      out += (out.empty() ? "" : ",") + std::string(R"({"sequence":)") +
             item.substr(0, item.size() - 1) + R"(,"targetId":)" +
             std::to_string(3001006 + (item.back() - 'a')) + "}";
    }
    return "[" + out + "]";
  };
  // The configured side, with type written before targetSequence. The stored side below has them
  // the other way round, so no row can pass merely because the two texts are identical.
  auto doc = [&](const std::string& items) {
    return R"({"type":"website","targetSequence":)" + list(items) + "}";
  };
  // The stored side. It is written by hand here and not through storedAs, which lets a row pick
  // the numbers and the listing that the platform is supposed to have answered.
  auto stored = [&](const std::string& items) {
    return R"({"targetSequence":)" + list(items) + R"(,"type":"website"})";
  };
  // One document judged against two stored states. Both expectations stand in the same row because
  // a document can be equal to one state and different from the other, as the split runs are.
  struct Row {
    const char* name;
    const char* doc;
    const char* kept;  // the numbers the platform was sent
    // The answer expected when the stored text is built from kept, where equal numbers can occur.
    bool equalKept;
    // The same targets renumbered 1, 2, 3 by place. No number repeats here, so the rule against
    // splitting a stored run cannot come into play and only the order of the targets decides.
    const char* byPosition;
    bool equalByPosition;
  };
  // Worked rows. Document 1b 1a 2c has the runs b,a and c; kept 1a 1b 2c gives a and b as its next
  // two targets, then c, so they are equal. Document 1a 2b 3c against the same kept text ends its
  // first run between a and b, which share the number 1 there: a split, so a difference. Against
  // 1a 2b 3c by position nothing is shared, so it is equal. In 2c 1a 2b the tied targets are
  // listed apart, which shows that runs come from the numbers and not from neighbours in the list.
  const Row rows[] = {
      // Places.
      {"listed against the platform's order", "2a 1b", "1b 2a", true, "1b 2a", true},
      {"other numbers, the same order", "5b 9a", "1b 2a", true, "1b 2a", true},
      {"a target given another place", "1a 2b", "1b 2a", false, "1b 2a", false},
      {"the same numbers, listed as the other order", "2b 1a", "1b 2a", false, "1b 2a", false},
      // Ties.
      {"two tied, listed against the platform's order", "1b 1a", "1a 1b", true, "1a 2b", true},
      {"two tied, listed as the platform's order", "1a 1b", "1a 1b", true, "1a 2b", true},
      {"two tied, the platform's other order", "4a 4b", "1b 1a", true, "1b 2a", true},
      {"all three tied, listed against the platform's order", "5c 5b 5a", "5a 5b 5c", true,
       "1a 2b 3c", true},
      {"all three tied, in the platform's own order", "5c 5b 5a", "5b 5a 5c", true, "1b 2c 3a",
       true},
      {"three, a pair tied first", "1b 1a 2c", "1a 1b 2c", true, "1a 2b 3c", true},
      {"three, a pair tied last, listed apart", "2c 1a 2b", "1a 2b 2c", true, "1a 2c 3b", true},
      {"three, a pair tied, another member in front", "1b 1c 2a", "1a 1b 2c", false, "1a 2b 3c",
       false},
      // A run given other members.
      {"a run given other members", "1c 2b 2a", "1a 1b 2c", false, "1a 2b 3c", false},
      {"a run one item earlier", "1a 1b 2c", "1a 2b 2c", false, "1a 2c 3b", false},
      {"a target twice in a run", "1a 1a", "1a 1b", false, "1a 2b", false},
      // A run split: a change where the platform holds the run; where it numbers by position,
      // only when the places are not its order.
      {"a run split in the platform's order", "1a 2b 3c", "1a 1b 2c", false, "1a 2b 3c", true},
      {"a run split, other numbers", "10a 20b 30c", "1a 1b 2c", false, "1a 2b 3c", true},
      {"a run split against the platform's order", "1b 2a 3c", "1a 1b 2c", false, "1a 2b 3c",
       false},
      {"a run of three split after its first", "1a 2c 2b", "5a 5b 5c", false, "1a 2b 3c", true},
      // Places joined into a run: nothing where the platform's order fits.
      {"places joined into a run", "1b 1a 2c", "3a 5b 8c", true, "1a 2b 3c", true},
      {"places and a run joined into one", "1c 1a 1b", "1a 1b 2c", true, "1a 2b 3c", true},
      {"places joined, another member in", "1a 1c 2b", "3a 5b 8c", false, "1a 2b 3c", false},
      // What else the document holds.
      {"a target left out", "1b", "1b 2a", false, "1b 2a", false},
      {"a target more", "1b 2a 3c", "1b 2a", false, "1b 2a", false},
  };
  // Each row gives two independent checks, and the suffix in the message tells which stored state
  // failed.
  for (const Row& row : rows) {
    // The stored text goes first. Swapping the arguments would change the outcome for ties: a new
    // run may join separate stored places, as 1b 1a 2c does over 3a 5b 8c, but it may not split a
    // stored run.
    EXPECT_EQ(
        suppressEquivalentMatchTargetSequenceDiffs("k", stored(row.kept), doc(row.doc), nullptr),
        row.equalKept)
        << row.name << ", numbers kept";
    // The same document again, now over distinct numbers. For 1a 1b 2c, whose kept row 1a 2b 2c
    // fails on a split, the text by position is 1a 2c 3b and fails for another reason: its first
    // two targets are a and c, not a and b.
    EXPECT_EQ(suppressEquivalentMatchTargetSequenceDiffs("k", stored(row.byPosition), doc(row.doc),
                                                         nullptr),
              row.equalByPosition)
        << row.name << ", numbered by position";
  }
  // Cases the shorthand cannot express, as doc and stored fix the type and write the list. In the
  // first the targets are spelt out as b at 1 and a at 2, the same as the stored side, so only the
  // differing type can make the answer false.
  check(
      suppressEquivalentMatchTargetSequenceDiffs,
      {
          {"another type", stored("1b 2a"),
           R"({"type":"api","targetSequence":[{"sequence":1,"targetId":3001007},{"sequence":2,"targetId":3001006}]})",
           false},
          {"no items against an empty list", R"({"targetSequence":[],"type":"website"})",
           R"({"type":"website"})", true},
      });
}

// Here the parameter list is a set with counts: its order does not matter, its members do. The id
// does not count at all.
TEST(Suppressors, CustomDeny) {
  // The pair with equal names is needed because ordering by name alone would leave the values as
  // 2, 1 on one side and 1, 2 on the other. Removal is checked from both sides, so that a
  // comparison walking just one of the two lists would be caught. A number in place of the name
  // makes the record refuse the text, and the comparison as written then sees "d" against 7.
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

// Which lists are ordered differs by member: hostnames and apis may be reordered,
// bypassNetworkLists may not. The targetId is ignored, as 1 against 7 shows.
TEST(Suppressors, MatchTarget) {
  // Identical texts count as equal here even when they do not decode, unlike in the sequence
  // comparison. An empty hostnames list equals a missing one, but isNegativePathMatch keeps absent
  // and false apart, so a record that turned that member into a plain boolean would break the last
  // case but one. The file paths are tried with the extra entry on either side, so that neither
  // list can be taken for a prefix of the other.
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
            {"an empty hostnames list against none, which the read stores alike",
             R"({"type":"website","hostnames":[]})", R"({"type":"website"})", true},
            {"one more file path on the new side", R"({"filePaths":["/a"]})",
             R"({"filePaths":["/a","/b"]})", false},
            {"one more file path on the old side", R"({"filePaths":["/a","/b"]})",
             R"({"filePaths":["/a"]})", false},
            {"isNegativePathMatch absent against present", R"({"type":"website"})",
             R"({"type":"website","isNegativePathMatch":false})", false},
            {"undecodable new text", R"({"type":"website"})", "[1", false},
        });
}

// Two comparisons that ignore the order of members but not that of list entries, and that both
// accept identical texts before any decoding matters.
TEST(Suppressors, ConditionExceptionAndMalwarePolicy) {
  // The two ips are the same on both sides and differ only in order, which is enough for a
  // difference. The removed condition is the last one, so the shared first condition must not be
  // enough for equality.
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
  // Hostnames keep their order here, in contrast to the match target comparison where reordering
  // them is no change. The id does not count: a document with id 12 equals a stored text without
  // one, since the state is stored without the id and would otherwise plan a change after each
  // apply.
  check(suppressEquivalentMalwarePolicyJSONDiffs,
        {
            {"identical texts that are no JSON", "oops", "oops", true},
            {"member order", R"({"id":3,"name":"m","hostnames":["a"]})",
             R"({"hostnames":["a"],"name":"m","id":3})", true},
            {"hostnames reordered", R"({"name":"m","hostnames":["a","b"]})",
             R"({"name":"m","hostnames":["b","a"]})", false},
            {"no id against a non-zero id, which the read leaves out", R"({"name":"m"})",
             R"({"id":12,"name":"m"})", true},
            {"a path removed", R"({"name":"m","paths":["/a","/b"]})",
             R"({"name":"m","paths":["/a"]})", false},
        });
}

// The two logging comparisons treat override differently: in the first a missing override is the
// same as false, in the second it is not. Sharing one rule between them would break one of the two
// tables.
TEST(Suppressors, Logging) {
  // Value lists are compared without regard to order. The case of override false against
  // allowSampling false looks like two different members, but each text leaves the other member at
  // false, so both decode to the same settings. Null also ends as false. A text such as "yes" is
  // refused by the record and so differs from true.
  check(
      suppressEquivalentLoggingSettingsDiffs,
      {
          {"value lists reordered",
           R"({"override":true,"cookies":{"type":"only","values":["a","b"]},"customHeaders":{"type":"all"},"standardHeaders":{"type":"none"}})",
           R"({"override":true,"cookies":{"type":"only","values":["b","a"]},"customHeaders":{"type":"all"},"standardHeaders":{"type":"none"}})",
           true},
          {"an empty values list against none, which the read stores alike",
           R"({"cookies":{"type":"only","values":[]}})", R"({"cookies":{"type":"only"}})", true},
          {"a value removed", R"({"cookies":{"type":"only","values":["a","b"]}})",
           R"({"cookies":{"type":"only","values":["a"]}})", false},
          {"a differing type", R"({"cookies":{"type":"only"}})", R"({"cookies":{"type":"all"}})",
           false},
          {"override false against none, both read as false", R"({"override":false})",
           R"({"allowSampling":false})", true},
          {"override null against false", R"({"override":null})", R"({"override":false})", true},
          {"override true against none", R"({"override":true})", R"({})", false},
          {"an override that is no boolean", R"({"override":true})", R"({"override":"yes"})",
           false},
      });
  // An override of false against none is a difference here, so the record has to keep whether the
  // member was present. The first case differs in whitespace alone and shows that the raw texts
  // are not what is compared.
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

// The list comparison behind the reputation profile's kind of values, called directly. It takes
// lists and no key or resource data, so check cannot drive it and the loop is written out.
TEST(Suppressors, AtomicConditionLists) {
  // Both lists may be empty, and two empty ones are equal. The repeated member is tried in both
  // directions: every entry of a, a occurs in a, b, so a plain lookup from old to new would
  // wrongly accept it, while the reverse pair would catch a lookup from new to old. Folding letter
  // case must reach beyond ASCII for Ä to meet ä; the ß is the same on both sides, so nothing here
  // asks whether it equals ss.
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

// Builds a profile around a condition, holding name, context, threshold and sharedIpHandling fixed
// so that a case differs only in what it passes. Both arguments are pasted in as JSON text. A
// non-empty extra must be whole members ending in a comma, as in "id":1, because the condition
// member follows it directly.
std::string profile(const std::string& condition, const std::string& extra = "") {
  return R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED",)" +
         extra + R"("condition":)" + condition + "}";
}

// Several rules here hold in one direction only: nameCase or nameWildcard true on the old side and
// dropped on the new side is no change, while nameCase or valueWildcard newly set to true is one.
// The argument order of each case is therefore part of what it tests.
TEST(Suppressors, ReputationProfile) {
  // Two conditions that share a class and differ only in their value, so the class name is not
  // enough to pair them up.
  const std::string two_of_one_class =
      R"({"atomicConditions":[{"className":"RequestHeaderCondition","value":["x"],"positiveMatch":true},)"
      R"({"className":"RequestHeaderCondition","value":["y"],"positiveMatch":true}]})";
  // The same two conditions in the opposite order, with other spacing, member order and letter
  // case. Y has to find y and X has to find x; pairing by position would compare x with Y.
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
          {"nameWildcard dropped on the new side",
           profile(R"({"atomicConditions":[{"className":"c","nameWildcard":true}]})"),
           profile(R"({"atomicConditions":[{"className":"c","nameWildcard":false}]})"), true},
          {"valueWildcard added on the new side",
           profile(R"({"atomicConditions":[{"className":"c"}]})"),
           profile(R"({"atomicConditions":[{"className":"c","valueWildcard":true}]})"), false},
          {"checkIps spelt with an escape",
           profile(R"({"atomicConditions":[{"className":"c","checkIps":"connecting"}]})"),
           profile(R"({"atomicConditions":[{"className":"c","checkIps":"conn\u0065cting"}]})"),
           true},
          {"a differing checkIps",
           profile(R"({"atomicConditions":[{"className":"c","checkIps":"connecting"}]})"),
           profile(R"({"atomicConditions":[{"className":"c","checkIps":"xff"}]})"), false},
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

// The text a read stores after an apply that sends the document: the read's record's encoding.
template <class Record>
std::string storedAs(const std::string& doc) {
  // The text comes with an error that is null on success, so a document the record refuses fails
  // the calling test here, with the document in the message. ASSERT cannot be used, as it needs a
  // function that returns void; the text is handed back either way and the caller carries on.
  auto [text, err] = base::json::StoredForm<Record>(doc);
  EXPECT_EQ(err, nullptr) << doc;
  return text;
}

// The malware policy's read also leaves the id out and writes the keys in order.
std::string storedMalwarePolicy(const std::string& doc) {
  // Goes through a generic value because the id has to be removed after the record has had its
  // effect on the other members. A document with id 3 and the same one without an id therefore end
  // as the same stored text.
  base::json::Value v;
  EXPECT_EQ(base::json::Unmarshal(storedAs<::appsec::MalwarePolicyBody>(doc), v), nullptr);
  // Erased whatever its value, so an id of 0 goes as well as any other.
  v.MutableObject().erase("id");
  return base::json::Marshal(v).value;
}

// One attribute for the test that follows an apply: a document, how its read would store it, and
// documents that must plan a change over it.
struct StoredCase {
  // The attribute, then what makes its document worth testing; it serves only as the trace label
  // of a failure.
  const char* attribute;
  Suppressor suppress;
  // A plain function pointer, so a row can name either an instance of storedAs for its record or a
  // function of its own, as the malware policy does for the dropped id.
  std::string (*stored)(const std::string&);
  std::string written;               // as users write it
  // Each entry must be accepted by the record, since its own stored text is built too, and must
  // differ under the suppressor's rules in both directions. Reordered hostnames would not do for
  // match_target, nor would a dropped nameWildcard for reputation_profile.
  std::vector<std::string> changed;  // each a real change of a value
};

// One or more documents for each suppressor that takes texts. The written ones hold what a read
// changes: empty lists, false flags, ids or members the record does not know. The changed ones
// mostly drop those, so that the named value is what differs; in rate_policy the first moves
// averageThreshold from 5 to 7 and leaves out the id, the empty description and the empty
// hostnames.
std::vector<StoredCase> storedCases() {
  // The written texts contain the spaces and line breaks of the raw strings, so they cannot equal
  // their stored form as plain text. In match_target_sequence the second change ties 10 and 12 at
  // 1 with 11 at 2: the stored order is 10, 11, 12, so the run of two should be 10 and 11 and a
  // change is planned. In custom_rule the second change only leaves out valueCase, which has to
  // differ from false.
  return {
      {"pragma_header: exclude conditions without name, valueCase, valueWildcard, useHeaders",
       suppressEquivalentPragmaHeaderDiffs,
       storedAs<::appsec::GetAdvancedSettingsPragmaResponse>,
       R"({"action": "REMOVE", "excludeCondition": [{"type": "requestHeaderValueMatch",
           "positiveMatch": true, "header": "accept", "value": ["text/html"]}]})",
       {R"({"action":"REMOVE","excludeCondition":[{"type":"requestHeaderValueMatch","positiveMatch":true,"header":"accept","value":["text/plain"]}]})",
        R"({"action":"REMOVE","excludeCondition":[{"type":"requestHeaderValueMatch","positiveMatch":true,"header":"accept","value":["text/html"],"useHeaders":true}]})",
        R"({"action":"REMOVE","conditionOperator":"OR","excludeCondition":[{"type":"requestHeaderValueMatch","positiveMatch":true,"header":"accept","value":["text/html"]}]})"}},
      {"attack group condition_exception: valueCase false, header values without valueWildcard",
       suppressEquivalentAttackGroupConditionExceptionDiffs,
       storedAs<::appsec::AttackGroupConditionException>,
       R"({"advancedExceptions": {"conditions": [{"type": "requestHeaderMatch", "header": "x-a",
           "value": "b", "valueCase": false, "positiveMatch": true}],
           "headerCookieOrParamValues": [{"values": ["v"]}]}})",
       {R"({"advancedExceptions":{"conditions":[{"type":"requestHeaderMatch","header":"x-a","value":"b","valueCase":true,"positiveMatch":true}],"headerCookieOrParamValues":[{"values":["v"]}]}})",
        R"({"advancedExceptions":{"conditions":[{"type":"requestHeaderMatch","header":"x-a","value":"b","positiveMatch":true}],"headerCookieOrParamValues":[{"values":["v"],"valueWildcard":true}]}})"}},
      {"rule condition_exception: a condition whose value is a text",
       suppressEquivalentJSONDiffsConditionException,
       storedAs<::appsec::RuleConditionException>,
       R"({ "conditions": [ { "type": "requestHeaderMatch", "header": "x-debug", "value": "on",
            "positiveMatch": true, "valueCase": false } ] })",
       {R"({"conditions":[{"type":"requestHeaderMatch","header":"x-debug","value":"off","positiveMatch":true}]})",
        R"({"conditions":[{"type":"requestHeaderMatch","header":"x-debug","value":"on","positiveMatch":false}]})"}},
      {"match_target: an empty fileExtensions list",
       suppressEquivalentMatchTargetDiffs,
       storedAs<::appsec::GetMatchTargetResponse>,
       R"({"type": "website", "hostnames": ["b.test", "a.test"], "filePaths": ["/*"],
           "fileExtensions": [], "isNegativeFileExtensionMatch": false,
           "securityPolicy": {"policyId": "p1"}})",
       {R"({"type":"website","hostnames":["b.test","a.test"],"filePaths":["/*"],"fileExtensions":["php"],"securityPolicy":{"policyId":"p1"}})",
        R"({"type":"website","hostnames":["b.test","c.test"],"filePaths":["/*"],"securityPolicy":{"policyId":"p1"}})",
        R"({"type":"website","hostnames":["b.test","a.test"],"filePaths":["/*"],"securityPolicy":{"policyId":"p2"}})"}},
      {"malware_policy: empty paths and encodedContentAttributes, an id",
       suppressEquivalentMalwarePolicyJSONDiffs,
       storedMalwarePolicy,
       R"({"id": 0, "name": "m", "hostnames": ["a.test"], "paths": [],
           "contentTypes": [{"name": "application/pdf", "encodedContentAttributes": []}]})",
       {R"({"name":"m","hostnames":["a.test"],"paths":["/upload"],"contentTypes":[{"name":"application/pdf"}]})",
        R"({"name":"m","hostnames":["a.test"],"paths":[],"contentTypes":[{"name":"application/zip"}]})",
        R"({"name":"m","hostnames":["a.test"],"logFilename":true,"contentTypes":[{"name":"application/pdf"}]})"}},
      {"custom_deny: an empty parameters list",
       suppressCustomDenyJSONDiffs,
       storedAs<::appsec::GetCustomDenyResponse>,
       R"({"name": "d", "parameters": []})",
       {R"({"name":"d","parameters":[{"name":"response_status_code","value":"403"}]})",
        R"({"name":"d","description":"x","parameters":[]})"}},
      {"logging: cookies with an empty values list",
       suppressEquivalentLoggingSettingsDiffs,
       storedAs<::appsec::GetAdvancedSettingsLoggingResponse>,
       R"({"allowSampling": true, "cookies": {"type": "all", "values": []},
           "customHeaders": {"type": "none"},
           "standardHeaders": {"type": "only", "values": ["Referer", "Accept"]}})",
       {R"({"allowSampling":true,"cookies":{"type":"only","values":["session"]},"customHeaders":{"type":"none"},"standardHeaders":{"type":"only","values":["Referer","Accept"]}})",
        R"({"allowSampling":false,"cookies":{"type":"all"},"customHeaders":{"type":"none"},"standardHeaders":{"type":"only","values":["Referer","Accept"]}})",
        R"({"override":true,"allowSampling":true,"cookies":{"type":"all"},"customHeaders":{"type":"none"},"standardHeaders":{"type":"only","values":["Referer","Accept"]}})"}},
      {"rate_policy: keys always written left out, empty ones written, an id",
       suppressEquivalentRatePolicyDiffs,
       storedAs<::appsec::GetRatePolicyResponse>,
       R"({"id": 12, "name": "Page views", "matchType": "path", "type": "WAF",
           "averageThreshold": 5, "burstThreshold": 8, "burstWindow": 5, "clientIdentifier": "ip",
           "requestType": "ClientRequest", "description": "", "hostnames": [],
           "path": {"positiveMatch": true, "values": ["/login"]}})",
       {R"({"name":"Page views","matchType":"path","type":"WAF","averageThreshold":7,"burstThreshold":8,"burstWindow":5,"clientIdentifier":"ip","requestType":"ClientRequest","path":{"positiveMatch":true,"values":["/login"]}})",
        R"({"name":"Page views","matchType":"path","type":"WAF","averageThreshold":5,"burstThreshold":8,"burstWindow":5,"clientIdentifier":"ip","requestType":"ClientRequest","sameActionOnIpv6":true,"path":{"positiveMatch":true,"values":["/login"]}})"}},
      {"custom_rule: switches false, an empty description",
       suppressEquivalentCustomRuleDiffs,
       storedAs<::appsec::GetCustomRuleResponse>,
       R"({"name": "r", "description": "", "tag": ["t"], "conditions": [{"type": "pathMatch",
           "positiveMatch": true, "value": ["/a"], "valueCase": false}], "samplingRate": 0})",
       {R"({"name":"r","tag":["t"],"conditions":[{"type":"pathMatch","positiveMatch":true,"value":["/b"],"valueCase":false}]})",
        R"({"name":"r","tag":["t"],"conditions":[{"type":"pathMatch","positiveMatch":true,"value":["/a"]}]})"}},
      {"malware_policy_actions: a member the record does not know",
       suppressEquivalentMalwarePolicyActionsDiffs,
       storedAs<::appsec::GetMalwarePolicyActionsResponse>,
       R"({"malwarePolicyActions": [{"id": 1, "action": "deny", "unscannedAction": "alert",
           "note": "x"}]})",
       {R"({"malwarePolicyActions":[{"id":1,"action":"alert","unscannedAction":"alert"}]})"}},
      {"match_target_sequence: a member the write does not send",
       suppressEquivalentMatchTargetSequenceDiffs,
       storedAs<::appsec::GetMatchTargetSequenceResponse>,
       R"({"type": "website", "configId": 5, "targetSequence": [{"sequence": 1, "targetId": 10},
           {"sequence": 2, "targetId": 11}, {"sequence": 3, "targetId": 12}]})",
       {R"({"type":"website","targetSequence":[{"sequence":1,"targetId":11},{"sequence":2,"targetId":10},{"sequence":3,"targetId":12}]})",
        R"({"type":"website","targetSequence":[{"sequence":1,"targetId":10},{"sequence":1,"targetId":12},{"sequence":2,"targetId":11}]})"}},
      {"attack_payload_logging: a member the record does not know",
       suppressEquivalentAttackPayloadLoggingSettingsDiffs,
       storedAs<::appsec::GetAdvancedSettingsAttackPayloadLoggingResponse>,
       R"({"enabled": true, "requestBody": {"type": "NONE"},
           "responseBody": {"type": "ATTACK_PAYLOAD"}, "note": "x"})",
       {R"({"enabled":false,"requestBody":{"type":"NONE"},"responseBody":{"type":"ATTACK_PAYLOAD"}})",
        R"({"override":false,"enabled":true,"requestBody":{"type":"NONE"},"responseBody":{"type":"ATTACK_PAYLOAD"}})"}},
      {"reputation_profile: flags false and an empty value list",
       suppressEquivalentReputationProfileDiffs,
       storedAs<::appsec::GetReputationProfileResponse>,
       R"({"name": "p", "context": "WEBSCRP", "threshold": 5, "sharedIpHandling": "NON_SHARED",
           "enabled": true, "condition": {"atomicConditions": [{"className": "AsNumberCondition",
           "value": ["1"], "nameWildcard": false, "host": [], "positiveMatch": true}]}})",
       {R"({"name":"p","context":"WEBSCRP","threshold":6,"sharedIpHandling":"NON_SHARED","condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["1"],"positiveMatch":true}]}})",
        R"({"name":"p","context":"WEBSCRP","threshold":5,"sharedIpHandling":"NON_SHARED","condition":{"atomicConditions":[{"className":"AsNumberCondition","value":["2"],"positiveMatch":true}]}})"}},
  };
}

// What an apply leaves in the state plans nothing against the document as written, a changed
// value is planned over it, and the changed document's own stored text plans nothing again.
TEST(StoredDocuments, AppliedPlansNothingAndAChangePlans) {
  // The stored texts are produced afresh from each document by the read's record and not written
  // by hand, so a change to a record is tested against its suppressor at once.
  for (const StoredCase& c : storedCases()) {
    SCOPED_TRACE(c.attribute);
    const std::string stored = c.stored(c.written);
    // The state right after an apply against the unchanged configuration; a false here would mean
    // a plan that shows the same difference after every apply.
    EXPECT_TRUE(c.suppress("k", stored, c.written, nullptr)) << stored;
    for (const std::string& changed : c.changed) {
      // Guards the other side: a suppressor that returned true for everything would pass the check
      // above but fail this one.
      EXPECT_FALSE(c.suppress("k", stored, changed, nullptr)) << changed;
      // The changed document once applied must settle as well, so that the change is planned once
      // and not again.
      EXPECT_TRUE(c.suppress("k", c.stored(changed), changed, nullptr)) << changed;
      // Going back to the first document is a change too. This is why changed cannot use a flag
      // whose removal is ignored: nameWildcard true in a reputation profile would pass the check
      // two lines up and then fail here.
      EXPECT_FALSE(c.suppress("k", c.stored(changed), c.written, nullptr)) << changed;
    }
  }
}

// The records are compared in place: what comparing the stored texts would answer, with no text
// decoded twice and nothing encoded.
TEST(StoredDocuments, TheRecordsAnswerAsTheirStoredTexts) {
  // Checks a suppressor against a simple model of itself: encode both documents as the read would
  // and compare the two texts. It fits only comparisons that add no rules of their own, so those
  // that reorder lists or ignore letter case are not in this table.
  struct Pairwise {
    const char* attribute;
    Suppressor suppress;
    std::string (*stored)(const std::string&);
    // True for the three attributes whose stored texts are compared as generic values, where 1 and
    // 1.0 are the same number; false where the stored texts themselves must match.
    bool byValue;  // the comparison of the stored texts: generic values, else the texts
    // Small documents chosen to lie close together: a list that is empty, missing or filled, an
    // object that is empty or missing, the same entries in another order. Each must be accepted by
    // the record, because storedAs reports a refusal as a failure.
    std::vector<std::string> docs;
  } cases[] = {
      {"rate_policy",
       suppressEquivalentRatePolicyDiffs,
       storedAs<::appsec::GetRatePolicyResponse>,
       true,
       {R"({"name":"a","hosts":{"values":["x"],"positiveMatch":true}})",
        R"({"name":"a","hosts":{"values":["x"],"positiveMatch":false}})",
        R"({"name":"a","hosts":{"values":["x"]}})", R"({"name":"a","hostnames":["x"]})",
        R"({"name":"a","condition":{"atomicConditions":[{"className":"c","value":{"b":1, "a":[1, 2]}}]}})",
        R"({"name":"a","condition":{"atomicConditions":[{"className":"c","value":{"a":[1,2],"b":1.0}}]}})",
        R"({"name":"a","condition":{"atomicConditions":[{"className":"c","value":{"a":[2,1],"b":1}}]}})",
        R"({"name":"a","condition":{"atomicConditions":[]}})", R"({"name":"a","condition":{}})"}},
      {"pragma_header",
       suppressEquivalentPragmaHeaderDiffs,
       storedAs<::appsec::GetAdvancedSettingsPragmaResponse>,
       true,
       {R"({"excludeCondition":[{"type":"a","value":[]}]})",
        R"({"excludeCondition":[{"type":"a"}]})", R"({"excludeCondition":[]})", R"({})",
        R"({"excludeCondition":[{"type":"a"},{"type":"b"}]})",
        R"({"excludeCondition":[{"type":"b"},{"type":"a"}]})"}},
      {"custom_rule",
       suppressEquivalentCustomRuleDiffs,
       storedAs<::appsec::GetCustomRuleResponse>,
       true,
       {R"({"name":"r","conditions":[{"type":"t","nameCase":false}]})",
        R"({"name":"r","conditions":[{"type":"t"}]})", R"({"name":"r","conditions":[]})",
        R"({"name":"r","loggingOptions":{"a":1}})",
        R"({"name":"r","loggingOptions":{ "a" : 1.0 }})",
        R"({"name":"r","effectiveTimePeriod":{"startDate":"s"}})", R"({"name":"r"})"}},
      {"rule condition_exception",
       suppressEquivalentJSONDiffsConditionException,
       storedAs<::appsec::RuleConditionException>,
       false,
       {R"({"conditions":[]})", R"({})", R"({"conditions":[{"type":"t","ips":[]}]})",
        R"({"conditions":[{"type":"t"}]})", R"({"exception":{}})",
        R"({"exception":{"specificHeaderCookieOrParamNames":[]}})",
        R"({"exception":{"anyHeaderCookieOrParam":[]}})"}},
      {"malware_policy",
       suppressEquivalentMalwarePolicyJSONDiffs,
       storedMalwarePolicy,
       false,
       {R"({"name":"m","id":3})", R"({"name":"m"})", R"({"name":"m","hostnames":[]})",
        R"({"name":"m","contentTypes":[]})", R"({"name":"m","contentTypes":[{"name":"a"}]})",
        R"({"name":"m","contentTypes":[{"name":"a","encodedContentAttributes":[{"path":"/p"}]}]})"}},
  };
  for (const auto& c : cases) {
    for (const std::string& a : c.docs) {
      for (const std::string& b : c.docs) {
        // The form of b is needed only for the expected answer; the suppressor is given b as
        // written, just as it would meet a configuration.
        const std::string sa = c.stored(a), sb = c.stored(b);
        // In rate_policy the value with b as 1 and the one with b as 1.0 and its members swapped
        // are the same by value, although their texts may differ, while the list 2, 1 is not the
        // same as 1, 2.
        const bool want = c.byValue ? base::json::SameValue(sa, sb) : sa == sb;
        // Both documents go into the message because the attribute alone would not tell which of
        // the many pairs failed.
        EXPECT_EQ(c.suppress("k", sa, b, nullptr), want) << c.attribute << ": " << a << " / " << b;
      }
    }
  }
  // One decoding of each text, nothing encoded.
  const base::json::Passes before = base::json::PassesOnThisThread();
  // The two texts differ, so no shortcut for identical texts can answer and both have to be
  // decoded. They are equal only through the record: the old one writes three flags as false that
  // the new one leaves out, and the new one has an empty hostnames list that the old one lacks.
  EXPECT_TRUE(suppressEquivalentRatePolicyDiffs(
      "k",
      R"({"name":"a","useXForwardForHeaders":false,"sameActionOnIpv6":false,"pathUriPositiveMatch":false})",
      R"({"name":"a","hostnames":[]})", nullptr));
  // Read straight after the call and on the same thread, since the counters belong to the thread
  // and any other JSON work in between would be counted too.
  const base::json::Passes after = base::json::PassesOnThisThread();
  // The counters run on from earlier work, so only the difference means anything. Two is one
  // decoding for the old text and one for the new; trying a generic decoding first and the record
  // second would raise it.
  EXPECT_EQ(after.decodes - before.decodes, 2u);
  // Zero shows that the records themselves are compared: building the stored texts and comparing
  // those would give the same answer but would count here.
  EXPECT_EQ(after.encodes - before.encodes, 0u);
}

// A document the read's record refuses keeps the comparison of the text as written.
TEST(StoredDocuments, ARefusedDocumentIsComparedAsWritten) {
  // The record takes no 5.0 for an integer, so that text falls back to generic values, where 5 and
  // 5.0 are equal. Both sides of this case carry useXForwardForHeaders, because the fallback no
  // longer fills in keys that a record would write. A quoted "5" stays different from 5 there, and
  // so does 5.5.
  check(suppressEquivalentRatePolicyDiffs,
        {
            {"a number written as a fraction, equal by value",
             R"({"name":"a","averageThreshold":5,"useXForwardForHeaders":false})",
             R"({"name":"a","averageThreshold":5.0,"useXForwardForHeaders":false})", true},
            {"a text where a number belongs", R"({"name":"a","averageThreshold":5})",
             R"({"name":"a","averageThreshold":"5"})", false},
            {"a fraction where an integer belongs, beside an empty list",
             R"({"name":"a","burstWindow":5})", R"({"name":"a","burstWindow":5.5,"hostnames":[]})",
             false},
        });
  // The record holds a condition's value as a text, so a list is refused. The fallback still looks
  // past whitespace and the order of members, which the first case needs to be equal, but it does
  // not treat "a" and a list holding only "a" as the same.
  check(
      suppressEquivalentJSONDiffsConditionException,
      {
          {"values as lists, kept as configured", R"({"conditions":[{"type":"t","value":["a"]}]})",
           R"({ "conditions": [ {"value": ["a"], "type": "t"} ] })", true},
          {"a list against the stored text", R"({"conditions":[{"type":"t","value":"a"}]})",
           R"({"conditions":[{"type":"t","value":["a"]}]})", false},
      });
  // The refused sequence "1" is not read as the number 1. Identical texts that do not decode are a
  // difference here, whereas the match target, condition exception and malware policy comparisons
  // accept them, so a shared early test for identical texts would break this case.
  check(suppressEquivalentMatchTargetSequenceDiffs,
        {
            {"a sequence number as a text",
             R"({"targetSequence":[{"sequence":1,"targetId":2}],"type":"website"})",
             R"({"targetSequence":[{"sequence":"1","targetId":2}],"type":"website"})", false},
            {"identical texts that are no JSON", "{oops", "{oops", false},
        });
  // A single text is not taken for a list with one entry: the record refuses it, and as written
  // "a" and a list holding "a" are different.
  check(suppressEquivalentMalwarePolicyJSONDiffs,
        {
            {"hostnames as a text", R"({"hostnames":["a"],"name":"m","paths":null})",
             R"({"name":"m","hostnames":"a"})", false},
        });
}

}  // namespace
}  // namespace providers::appsec

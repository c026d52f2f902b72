// The plan checker on values: what the host tolerates from a Go SDK provider, and nothing else.
#include "sdk/framework_tests/plancheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>

#include "sdk/values/codec.h"

namespace sdk::framework_tests {
namespace {

using values::Type;
using values::Value;

// The type is the protocol's JSON text, so a plain string type keeps its quotes. Required is
// derived: an attribute that is neither optional nor computed. So (false, false) gives a required
// argument, (false, true) one that only the provider sets, and (true, true) one that either may
// set.
tf::Attribute Attr(std::string name, std::string type, bool optional, bool computed) {
  tf::Attribute a;
  a.name = std::move(name);
  a.type = std::move(type);
  a.required = !optional && !computed;
  a.optional = optional;
  a.computed = computed;
  return a;
}

// Sets only the name, the nesting and the body; any other field keeps what a fresh tf::NestedBlock
// starts with. The block is taken by value and moved in, so the caller's own copy stays usable.
tf::NestedBlock Nested(std::string name, tf::NestedBlock::NestingMode nesting, tf::Block block) {
  tf::NestedBlock nb;
  nb.type_name = std::move(name);
  nb.nesting = nesting;
  nb.block = std::move(block);
  return nb;
}

// Arguments, optional computed attributes (which `defaulted` may name), a list and a set
// written as values, and blocks of each nesting.
const tf::Block& Schema() {
  // Built on first use and never freed, so the reference stays valid for the whole test program.
  // Values and checks all go through this one block, so a change to it touches every case below.
  static const tf::Block* block = [] {
    constexpr const char* kString = R"("string")";
    constexpr const char* kNumber = R"("number")";
    tf::Block rule;
    // The port is optional and computed, which lets a case name "rule.port" as defaulted or leave
    // it out. The tags give a block an optional collection whose null can be compared with a
    // written empty list.
    rule.attributes = {Attr("value", kString, false, false), Attr("uid", kString, false, true),
                       Attr("port", kNumber, true, true),
                       Attr("tags", R"(["list","string"])", true, false)};
    tf::Block member;
    member.attributes = {Attr("host", kString, false, false)};
    tf::Block timeouts;
    timeouts.attributes = {Attr("create", kString, true, false)};
    auto* b = new tf::Block;
    // The attributes id, label, region, count and weight carry the same flags, optional and
    // computed. What separates them is the `defaulted` list of a case: some cases name region or
    // weight there, while none names label or count.
    b->attributes = {
        Attr("id", kString, true, true),
        Attr("name", kString, false, false),
        Attr("note", kString, true, false),
        Attr("label", kString, true, true),
        Attr("region", kString, true, true),
        Attr("count", kNumber, true, true),
        Attr("weight", kNumber, true, true),
        Attr("ports", R"(["list","number"])", true, false),
        Attr("hops", R"(["set",["object",{"host":"string","weight":"number"}]])", true, false)};
    // One block type for each nesting the cases need. V fills in an absent set or list as an empty
    // collection and leaves the single block null, so a new nesting mode here needs a look at V as
    // well.
    b->block_types = {Nested("member", tf::NestedBlock::NestingMode::kSet, member),
                      Nested("rule", tf::NestedBlock::NestingMode::kList, rule),
                      Nested("timeouts", tf::NestedBlock::NestingMode::kSingle, timeouts)};
    return b;
  }();
  return *block;
}

// Walks down one path and rebuilds each enclosing value on the way back, leaving the value passed
// in as it was. For the steps "rule", "1", "value" it takes attribute rule, then element 1, then
// attribute value, puts an unknown there, and wraps it again in the object, the list and the outer
// object.
Value MarkUnknown(const Value& v, const std::vector<std::string>& steps, size_t at) {
  // At the end of the path the whole value is replaced, keeping its type. A path may therefore
  // stop early: "rule" makes the entire block list unknown, while "rule.0.uid" touches one text.
  if (at == steps.size()) return Value::Unknown(v.type());
  const std::string& step = steps[at];
  // Only an object takes a step as an attribute name. Anything else is treated as a list or a set
  // and takes the step as a decimal index, so these paths cannot go through a map.
  if (v.type().IsObject()) {
    return v.WithAttr(step, MarkUnknown(v.GetAttr(step), steps, at + 1));
  }
  size_t i = 0;
  std::from_chars(step.data(), step.data() + step.size(), i);
  // The index counts in the order Elements() returns, which matters for a set with more than one
  // member. An index past the end throws from at() and so fails the test instead of marking
  // nothing.
  std::vector<Value> elems = v.Elements();
  elems.at(i) = MarkUnknown(elems.at(i), steps, at + 1);
  // The collection is rebuilt as the kind it was, with its own element type, so the result still
  // fits the type that the schema implies.
  return v.type().IsSet() ? Value::Set(v.type().ElementType(), std::move(elems))
                          : Value::List(v.type().ElementType(), std::move(elems));
}

// A value of the schema from JSON (absent blocks empty), with the parts at the dotted paths
// ("rule.1.value", "ports") unknown.
Value V(const std::string& json, const std::vector<std::string>& unknown = {}) {
  Type t = ImpliedType(Schema());
  // The text "null" stands for a missing object, the prior state of a create. It returns before
  // the paths are looked at, so unknown parts given with it have no effect.
  if (json == "null") return Value::Null(t);
  auto [v, err] = values::DecodeJSON(json, t);
  EXPECT_EQ(err, nullptr) << base::Text(err) << " in " << json;
  for (const auto& nb : Schema().block_types) {
    Value b = v.GetAttr(nb.type_name);
    // Only a block that the JSON left out is filled in. Blocks written in the JSON, even as an
    // empty list, stay as decoded.
    if (!b.IsNull()) continue;
    if (nb.nesting == tf::NestedBlock::NestingMode::kList) {
      // An absent block list is an empty list to the host and not a null one, and the same holds
      // for a set of blocks below. A null left here would differ from the values the checker is
      // meant to judge.
      v = v.WithAttr(nb.type_name, Value::List(b.type().ElementType(), {}));
    } else if (nb.nesting == tf::NestedBlock::NestingMode::kSet) {
      v = v.WithAttr(nb.type_name, Value::Set(b.type().ElementType(), {}));
    }
  }
  // Paths are applied after the absent blocks are filled and one after the other, each to the
  // result of the last. So "rule" can turn a list that the JSON never mentioned into an unknown
  // one, and "rule.0.value" and "rule.0.uid" both end up unknown.
  for (const auto& path : unknown) {
    std::vector<std::string> steps;
    // Splits at the dots. For "rule.1.value" the first dot is at 4 and gives "rule", the next at 6
    // gives "1", and from 7 on no dot is found, so the rest, "value", is the last step. A path
    // without a dot gives one step.
    for (size_t start = 0;;) {
      size_t dot = path.find('.', start);
      // With no further dot the count passed to substr is npos, which takes the rest of the text.
      steps.push_back(path.substr(start, dot == std::string::npos ? dot : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    v = MarkUnknown(v, steps, 0);
  }
  return v;
}

// One problem per line, used as the failure message so that a failed case shows all the checker's
// findings.
std::string Lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += p + "\n";
  return out;
}

// An empty `want` demands no finding at all. Otherwise there must be exactly one finding and it
// must begin with `want`, so a second, unexpected departure fails the case too.
void ExpectFinding(const std::vector<std::string>& problems, const std::string& want) {
  if (want.empty()) {
    EXPECT_THAT(problems, ::testing::IsEmpty()) << Lines(problems);
  } else {
    EXPECT_THAT(problems, ::testing::ElementsAre(::testing::StartsWith(want))) << Lines(problems);
  }
}

// The cases fill these fields by position, so their order matters: several neighbours share a
// type, and swapping them would still compile. The prior has no list of unknown paths, since a
// stored state is wholly known.
struct PlanCase {
  std::string name;
  std::string prior;  // "null" for a create
  std::string config;
  std::vector<std::string> config_unknown;
  std::string planned;
  std::vector<std::string> planned_unknown;
  std::vector<std::string> defaulted;
  std::string want;  // the one finding's beginning; empty when the plan is valid
};

// Each case builds its three values afresh. The expectations do not stop the test, so one failing
// case leaves the later ones to run, and the trace tells which name a failure belongs to.
void RunPlanCases(const std::vector<PlanCase>& cases) {
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ExpectFinding(CheckPlan(Schema(), V(tc.prior), V(tc.config, tc.config_unknown),
                            V(tc.planned, tc.planned_unknown), tc.defaulted),
                  tc.want);
  }
}

// Several cases expect this same finding, raised when a block list is unknown as a whole without
// leave to be.
constexpr char kBlockUnknown[] =
    "rule: attribute representing nested block must not be unknown itself";

// A list may be unknown as a whole when the stored list is as long and a known part differs at its
// position. With [80, unknown] configured, a stored [443, 80] allows it (80 against 443), a stored
// [80, 443] does not since 80 agrees, and a stored [443] does not since the lengths are 1 and 2.
TEST(CheckPlan, AListIsUnknownAsAWholeOnlyWhereItsStoredOrderMayStillHold) {
  // This stored state has no id, and so the plans in the cases using it leave the id null too.
  // That keeps the rule list the only thing the checker can object to.
  const std::string two_rules =
      R"({"name":"a","rule":[{"value":"x","uid":"u1"},{"value":"y","uid":"u2"}]})";
  // Where a path marks a value unknown, the JSON text at that place is a mere placeholder: the 0
  // in [80,0] and the "z" of a second rule are never seen by the checker. In the zero value case
  // the stored tags are null and the written ones [], which counts as agreement, so the unknown
  // list is refused.
  RunPlanCases({
      {"a block list on a create",
       "null",
       R"({"name":"a","rule":[{"value":"x"}]})",
       {"rule.0.value"},
       R"({"name":"a"})",
       {"id", "rule"},
       {},
       kBlockUnknown},
      {"a block list over a stored one of another length",
       R"({"id":"i","name":"a","rule":[{"value":"x","uid":"u1"}]})",
       R"({"name":"a","rule":[{"value":"y"},{"value":"z"}]})",
       {"rule.1.value"},
       R"({"id":"i","name":"a"})",
       {"rule"},
       {},
       kBlockUnknown},
      {"a block list whose known parts disagree with the stored one at a position",
       two_rules,
       R"({"name":"a","rule":[{"value":"y"},{"value":"z"}]})",
       {"rule.1.value"},
       R"({"name":"a"})",
       {"rule"},
       {},
       ""},
      {"a block list whose known parts agree with the stored one",
       two_rules,
       R"({"name":"a","rule":[{"value":"x"},{"value":"z"}]})",
       {"rule.1.value"},
       R"({"name":"a"})",
       {"rule"},
       {},
       kBlockUnknown},
      {"a block list whose zero value agrees with a stored null",
       two_rules,
       R"({"name":"a","rule":[{"value":"x","tags":[]},{"value":"z"}]})",
       {"rule.1.value"},
       R"({"name":"a"})",
       {"rule"},
       {},
       kBlockUnknown},
      {"a block list planned element by element",
       "null",
       R"({"name":"a","rule":[{"value":"x"}]})",
       {"rule.0.value"},
       R"({"name":"a","rule":[{"value":"x"}]})",
       {"id", "rule.0.value", "rule.0.uid", "rule.0.port"},
       {},
       ""},
      {"a list on a create",
       "null",
       R"({"name":"a","ports":[80,0]})",
       {"ports.1"},
       R"({"name":"a"})",
       {"id", "ports"},
       {},
       "ports: planned value"},
      {"a list whose known parts disagree with the stored one at a position",
       R"({"id":"i","name":"a","ports":[443,80]})",
       R"({"name":"a","ports":[80,0]})",
       {"ports.1"},
       R"({"id":"i","name":"a"})",
       {"ports"},
       {},
       ""},
      {"a list whose known parts agree with the stored one",
       R"({"id":"i","name":"a","ports":[80,443]})",
       R"({"name":"a","ports":[80,0]})",
       {"ports.1"},
       R"({"id":"i","name":"a"})",
       {"ports"},
       {},
       "ports: planned value"},
      {"a list over a stored one of another length",
       R"({"id":"i","name":"a","ports":[443]})",
       R"({"name":"a","ports":[80,0]})",
       {"ports.1"},
       R"({"id":"i","name":"a"})",
       {"ports"},
       {},
       "ports: planned value"},
      {"a list planned element by element",
       "null",
       R"({"name":"a","ports":[80,0]})",
       {"ports.1"},
       R"({"name":"a","ports":[80,0]})",
       {"id", "ports.1"},
       {},
       ""},
  });
}

TEST(CheckPlan, ANullIsKeptForAZeroValueOnlyWhereTheProviderDoesNotCompute) {
  // Note, count and weight are absent here and so null. The same text serves as prior and as plan,
  // so a case asks whether the stored null may stay when the configuration writes a zero value.
  const std::string stored = R"({"id":"i","name":"a"})";
  // The pairs differ in one input. Weight 0 over a null passes when "weight" is named as defaulted
  // and is a finding when it is not. For a block, "rule.port" is the name that counts and "port"
  // alone does nothing. Names carry no index, though the finding does: "rule[0].port".
  RunPlanCases({
      {"an argument", stored, R"({"name":"a","note":""})", {}, stored, {}, {}, ""},
      {"an argument on a create",
       "null",
       R"({"name":"a","note":""})",
       {},
       R"({"name":"a"})",
       {"id"},
       {},
       "note: planned value null does not match config value"},
      {"an optional computed number",
       stored,
       R"({"name":"a","count":0})",
       {},
       stored,
       {},
       {},
       "count: planned value null does not match config value"},
      {"a number computed only through its default",
       stored,
       R"({"name":"a","weight":0})",
       {},
       stored,
       {},
       {"weight"},
       ""},
      {"the same number when nothing says it is defaulted",
       stored,
       R"({"name":"a","weight":0})",
       {},
       stored,
       {},
       {},
       "weight: planned value null"},
      {"an attribute of a block computed only through its default",
       R"({"id":"i","name":"a","rule":[{"value":"x","uid":"u1"}]})",
       R"({"name":"a","rule":[{"value":"x","port":0}]})",
       {},
       R"({"id":"i","name":"a","rule":[{"value":"x","uid":"u1"}]})",
       {},
       {"rule.port"},
       ""},
      {"the same attribute named at the top only",
       R"({"id":"i","name":"a","rule":[{"value":"x","uid":"u1"}]})",
       R"({"name":"a","rule":[{"value":"x","port":0}]})",
       {},
       R"({"id":"i","name":"a","rule":[{"value":"x","uid":"u1"}]})",
       {},
       {"port"},
       "rule[0].port: planned value null"},
  });
}

// For the label, which is never named as defaulted, an empty text counts as not set: a create must
// plan it unknown, and an update must keep what is stored, be that null or "x".
TEST(CheckPlan, TheEmptyTextOfAnOptionalComputedTextReadsAsUnset) {
  // The last case mirrors the first with region in place of label. Naming region as defaulted
  // makes its "" a written value, so the unknown that was right for label becomes a departure.
  RunPlanCases({
      {"a create plans it unknown",
       "null",
       R"({"name":"a","label":""})",
       {},
       R"({"name":"a"})",
       {"id", "label"},
       {},
       ""},
      {"a create plans no null",
       "null",
       R"({"name":"a","label":""})",
       {},
       R"({"name":"a"})",
       {"id"},
       {},
       "label: planned value null does not match config value"},
      {"an update keeps a stored null",
       R"({"id":"i","name":"a"})",
       R"({"name":"a","label":""})",
       {},
       R"({"id":"i","name":"a"})",
       {},
       {},
       ""},
      {"an update keeps a stored text",
       R"({"id":"i","name":"a","label":"x"})",
       R"({"name":"a","label":""})",
       {},
       R"({"id":"i","name":"a","label":"x"})",
       {},
       {},
       ""},
      {"an update plans nothing unknown",
       R"({"id":"i","name":"a","label":"x"})",
       R"({"name":"a","label":""})",
       {},
       R"({"id":"i","name":"a"})",
       {"label"},
       {},
       "label: planned value"},
      {"a text computed only through its default reads as written",
       "null",
       R"({"name":"a","region":""})",
       {},
       R"({"name":"a"})",
       {"id", "region"},
       {"region"},
       "region: planned value"},
  });
}

// The freedom needs two things at once: a part of the member unknown in the configuration, and a
// configured zero at the place that is planned unknown. Host unknown with weight 0 passes; weight
// 5 fails, and so does weight 0 beside a known host. The set as a whole may still not be unknown.
TEST(CheckPlan, ASetMemberNotWhollyKnownMayHoldUnknownInPlaceOfItsZeroValues) {
  // The last case uses a set of blocks where the others use a set written as a value. Blocks fall
  // under the stricter rule that none is unknown itself, even where its only attribute is unknown
  // in the configuration.
  RunPlanCases({
      {"its zero value unknown",
       "null",
       R"({"name":"a","hops":[{"host":"h","weight":0}]})",
       {"hops.0.host"},
       R"({"name":"a","hops":[{"host":"h","weight":0}]})",
       {"id", "hops.0.host", "hops.0.weight"},
       {},
       ""},
      {"another value unknown",
       "null",
       R"({"name":"a","hops":[{"host":"h","weight":5}]})",
       {"hops.0.host"},
       R"({"name":"a","hops":[{"host":"h","weight":5}]})",
       {"id", "hops.0.host", "hops.0.weight"},
       {},
       "hops: planned value"},
      {"a wholly known member",
       "null",
       R"({"name":"a","hops":[{"host":"h","weight":0}]})",
       {},
       R"({"name":"a","hops":[{"host":"h","weight":0}]})",
       {"id", "hops.0.weight"},
       {},
       "hops: planned value"},
      {"the set unknown as a whole",
       "null",
       R"({"name":"a","hops":[{"host":"h","weight":0}]})",
       {"hops.0.host"},
       R"({"name":"a"})",
       {"id", "hops"},
       {},
       "hops: planned value"},
      {"a member of a set of blocks unknown itself",
       "null",
       R"({"name":"a","member":[{"host":"h"}]})",
       {"member.0.host"},
       R"({"name":"a","member":[{"host":"h"}]})",
       {"id", "member.0"},
       {},
       "member: element representing nested block must not be unknown itself"},
  });
}

// The final plan against the first, and the apply against its plan, nested blocks by their
// nesting mode.
TEST(CheckFinalPlanAndApply, LaterValuesKeepWhatThePlanKnew) {
  // The flag picks the check: CheckApply when true, CheckFinalPlan when false. `later` is then the
  // applied state or the final plan, and both sides can hold unknowns, which lets a case ask what
  // happens when a known value is lost.
  struct Case {
    std::string name;
    bool apply;
    std::string planned;
    std::vector<std::string> planned_unknown;
    std::string later;
    std::vector<std::string> later_unknown;
    std::string want;
  };
  // A whole rule block as JSON, spliced into the lists below as often as a case needs, so that
  // block counts of 1, 2 and 3 differ in nothing but their number.
  const std::string rule = R"({"value":"x","uid":"u"})";
  // Sets of blocks may shrink but not grow: two planned members, one with an unknown host, may end
  // as the single "g", since the unknown can turn out equal to it, while one member becoming two
  // is a finding. Lists keep their length, and the finding names the first extra position: [80] to
  // [80,443] reports element 1.
  const std::vector<Case> cases = {
      {"a block list planned unknown takes any count",
       false,
       R"({"id":"i","name":"a"})",
       {"rule"},
       R"({"id":"i","name":"a","rule":[)" + rule + "," + rule + "," + rule + "]}",
       {},
       ""},
      {"a block list planned known keeps its count",
       false,
       R"({"id":"i","name":"a","rule":[)" + rule + "]}",
       {},
       R"({"id":"i","name":"a","rule":[)" + rule + "," + rule + "]}",
       {},
       "rule: block count changed from 1 to 2"},
      {"a block list's elements keep their known values",
       false,
       R"({"id":"i","name":"a","rule":[)" + rule + "]}",
       {"rule.0.uid"},
       R"({"id":"i","name":"a","rule":[{"value":"y","uid":"u"}]})",
       {},
       "rule[0].value: was \"x\", but now \"y\""},
      {"a block set may lose members that turn out equal",
       false,
       R"({"id":"i","name":"a","member":[{"host":"h"},{"host":"g"}]})",
       {"member.0.host"},
       R"({"id":"i","name":"a","member":[{"host":"g"}]})",
       {},
       ""},
      {"a block set never grows",
       false,
       R"({"id":"i","name":"a","member":[{"host":"h"}]})",
       {"member.0.host"},
       R"({"id":"i","name":"a","member":[{"host":"g"},{"host":"h"}]})",
       {},
       "member: block set length changed from 1 to 2"},
      {"a single block planned unknown may be absent",
       false,
       R"({"id":"i","name":"a"})",
       {"timeouts"},
       R"({"id":"i","name":"a"})",
       {},
       ""},
      {"a known value stays known",
       false,
       R"({"id":"i","name":"a","note":"n"})",
       {},
       R"({"id":"i","name":"a"})",
       {"note"},
       "note: was known, but now unknown"},
      {"a list never grows",
       false,
       R"({"id":"i","name":"a","ports":[80]})",
       {},
       R"({"id":"i","name":"a","ports":[80,443]})",
       {},
       "ports: new element 1 has appeared"},
      {"an apply fills what the plan left unknown",
       true,
       R"({"name":"a"})",
       {"id"},
       R"({"id":"i","name":"a"})",
       {},
       ""},
      {"an apply leaves nothing unknown",
       true,
       R"({"name":"a"})",
       {"id"},
       R"({"name":"a"})",
       {"id"},
       "id: unknown after apply"},
      {"an apply's block set never grows",
       true,
       R"({"id":"i","name":"a","member":[{"host":"h"}]})",
       {"member.0.host"},
       R"({"id":"i","name":"a","member":[{"host":"g"},{"host":"h"}]})",
       {},
       "member: block set length changed from 1 to 2"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Both values go through V, so blocks that a case leaves out are empty on both sides and do
    // not count as a change.
    Value planned = V(tc.planned, tc.planned_unknown);
    Value later = V(tc.later, tc.later_unknown);
    // The two checks share their wanted texts except where they must differ: an unknown id is a
    // finding after an apply, while in a final plan a value that was planned unknown may still be
    // so.
    ExpectFinding(
        tc.apply ? CheckApply(Schema(), planned, later) : CheckFinalPlan(Schema(), planned, later),
        tc.want);
  }
}

}  // namespace
}  // namespace sdk::framework_tests

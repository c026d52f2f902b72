// The record resource's TTL read back, and TXT record data through the test host: texts with
// backslashes and quotes written as configured, records of several character strings kept, the
// spellings that planned nothing still planning nothing, and states of the earlier build.
#include <gtest/gtest.h>

#include <algorithm>

#include "pkg/providers/dns/suite_test.h"
#include "pkg/tools/tools.h"

namespace providers::dns::testing {
namespace txt {
namespace {

const char kZone[] = "ex.com";
const char kHost[] = "t.ex.com";

std::string txtConfig(const std::vector<std::string>& targets, int ttl = 300) {
  return recordConfig(kHost, "TXT", R"("target":)" + nlohmann::json(targets).dump(), ttl);
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string txtID() {
  return std::string(kZone) + "#" + kHost + "#TXT";
}

using RecordTtl = Suite;
using RecordTxt = Suite;

// Another tool set the record set's TTL: the refresh reads it, the plan sets it back, and the
// apply writes it. AAAA data that reads as written ends its read early; MX has its own rule.
TEST_P(RecordTtl, ChangedOnThePlatformIsPlannedBack) {
  struct Case {
    const char* type;
    std::string host;
    std::string attrs;
  } cases[] = {
      {"A", "a.ex.com", R"("target":["10.0.0.1"])"},
      {"AAAA", "six.ex.com", R"("target":["2001:db8::1"])"},
      {"MX", "mx.ex.com", R"("target":["mx1.ex.com"],"priority":10)"},
      {"TXT", kHost, R"("target":["v=spf1 -all"])"},
      {"SRV", "_sip._tcp.ex.com", R"("target":["a.ex.com"],"priority":1,"weight":2,"port":3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fake().Reset();
    const std::string config = recordConfig(c.host, c.type, c.attrs);
    Value state = record().Run({{.name = "create", .config = config}});
    auto held = fake().RecordSet(kZone, c.host, c.type);
    ASSERT_TRUE(held.has_value());
    const std::vector<std::string> data = held->rdata;
    fake().SeedSet(kZone, c.host, c.type, {301, data});

    auto read = record().Refresh(state);
    ASSERT_TRUE(korvel::testing::Errors(read.diags).empty())
        << korvel::testing::DiagText(read.diags);
    EXPECT_EQ(Str(read.state, "ttl"), "301");
    auto plan = record().Plan(read.state, record().Config(config), "plan");
    ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
    EXPECT_EQ(Str(plan.value, "ttl"), "300");
    EXPECT_FALSE(plan.value == read.state) << "the TTL is planned back";

    record().Run({{.name = "set back", .config = config}}, read.state);
    held = fake().RecordSet(kZone, c.host, c.type);
    EXPECT_EQ(held->ttl, 300);
    EXPECT_EQ(held->rdata, data);
  }
}

// Each edit reaches the platform as configured, and the next plan is empty: a change next to a
// backslash or a quote is no respelling, and a text's final quote is its own.
TEST_P(RecordTxt, EditsNextToBackslashesAndQuotesAreWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> from, to;
    std::vector<std::string> created, edited;  // the platform's data afterwards
  } cases[] = {
      {"a final backslash dropped", {R"(abc\)"}, {"abc"}, {R"("abc\\")"}, {R"("abc")"}},
      {"a backslash added", {"abc"}, {R"(abc\)"}, {R"("abc")"}, {R"("abc\\")"}},
      {"a backslash before a quote dropped",
       {R"(a\"b)"},
       {R"(a"b)"},
       {R"("a\\\"b")"},
       {R"("a\"b")"}},
      {"a final quote", {"say hi"}, {R"(say "hi")"}, {R"("say hi")"}, {R"("say \"hi\"")"}},
      {"a final quote dropped",
       {R"(say "hi")"},
       {R"(say "hi)"},
       {R"("say \"hi\"")"},
       {R"("say \"hi")"}},
      {"enclosed in two pairs", {"hello"}, {R"(""hello"")"}, {R"("hello")"}, {R"("\"hello\"")"}},
      {"one string of two",
       {R"("part1" "part2")"},
       {R"(part1 part2)"},
       {R"("part1" "part2")"},
       {R"("part1 part2")"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake().Reset();
    Value state = record().Run({{.name = "create", .config = txtConfig(c.from)}});
    EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata, c.created);
    auto plan = record().Plan(state, record().Config(txtConfig(c.to)), "plan");
    ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
    EXPECT_EQ(korvel::testing::Texts(plan.value, "target"), c.to);
    // Run reads and plans again after each apply: that plan is empty.
    record().Run({{.name = "edit", .config = txtConfig(c.to)}}, state);
    EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata, c.edited);
  }
  // The new text is another resource's, unknown at plan.
  fake().Reset();
  Value state = record().Run({{.name = "create", .config = txtConfig({"keep", R"(abc\)"})}});
  const Value known = record().Config(txtConfig({"keep", "abc"}));
  auto out = record().ChangeWithUnknowns(state, korvel::testing::WithUnknown(known, {"target.1"}),
                                         known, "a text made in the same apply");
  ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
  EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata,
            (std::vector<std::string>{R"("abc")", R"("keep")"}));
  record().ExpectNoChange(record().Read(out.state, "read"), known, "after the apply");
}

// A record of several character strings, as long texts such as DKIM keys are kept: the import
// stores a target that plans nothing, and that target written back, after an edit of the TTL or
// of another element, or into a new record, sends exactly those strings.
TEST_P(RecordTxt, SeveralCharacterStringsAreKept) {
  const std::string dkim = R"("v=DKIM1; k=rsa; " "p=MIIB\"x\\y" "AQAB")";
  const std::string dkimTarget = R"(v=DKIM1; k=rsa; " "p=MIIB\"x\\y" "AQAB)";
  struct Case {
    std::vector<std::string> held;
    std::vector<std::string> imported;  // `target` after the import
    std::vector<std::vector<std::string>> configured;
  } cases[] = {
      {{R"("part1" "part2")"},
       {R"(part1" "part2)"},
       {{R"(part1" "part2)"}, {R"("part1" "part2")"}}},
      {{dkim, R"("other")"}, {dkimTarget, "other"}, {{dkimTarget, "other"}, {"other", dkim}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held.front());
    for (const auto& list : c.configured) {
      SCOPED_TRACE(nlohmann::json(list).dump());
      fake().Reset();
      fake().SeedSet(kZone, kHost, "TXT", {300, c.held});
      Value state =
          record().Run({{.name = "import", .config = txtConfig(list), .import_id = txtID()}});
      EXPECT_EQ(korvel::testing::Texts(state, "target"), c.imported);
      state = record().Run({{.name = "ttl", .config = txtConfig(list, 600)}}, state);
      auto held = fake().RecordSet(kZone, kHost, "TXT");
      EXPECT_EQ(held->ttl, 600);
      EXPECT_EQ(sorted(held->rdata), sorted(c.held));
    }
  }
  // Another element edited: the strings of the one left alone go back as they are.
  fake().Reset();
  fake().SeedSet(kZone, kHost, "TXT", {300, {dkim, R"("other")"}});
  Value state = record().Run({{.name = "import", .import_id = txtID()}});
  state = record().Run({{.name = "edit", .config = txtConfig({dkimTarget, "changed"})}}, state);
  EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata,
            (std::vector<std::string>{R"("changed")", dkim}));

  // The target an import stores, written into a new record, makes the record the import read.
  fake().Reset();
  state = record().Run({{.name = "create", .config = txtConfig({R"(part1" "part2)"})}});
  EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata,
            std::vector<std::string>{R"("part1" "part2")"});
  Value imported = record().Import(txtID(), "import");
  EXPECT_EQ(korvel::testing::Texts(imported, "target"), korvel::testing::Texts(state, "target"));
  // Blanks between the strings are not the strings': one blank is sent.
  record().Run({{.name = "respaced", .config = txtConfig({R"(part1"   "part2)"})}}, state);
  EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata,
            std::vector<std::string>{R"("part1" "part2")"});
}

// What the platform holds against configurations that planned nothing before: they still plan
// nothing, after an import and after the read of a record made here.
TEST_P(RecordTxt, RespellingsPlanNothing) {
  struct Case {
    std::vector<std::string> held;
    std::vector<std::vector<std::string>> configured;
  } cases[] = {
      {{R"("hello")"}, {{"hello"}, {R"("hello")"}}},
      {{R"("a \"b\" \\c")"}, {{R"(a "b" \c)"}, {R"("a "b" \c")"}}},
      {{R"("x")", R"("y")"}, {{"y", R"("x")"}, {"x", "y"}}},
      {{R"("")"}, {{""}, {R"("")"}}},
      {{R"("\"quoted\"")"}, {{R"(""quoted"")"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held.front());
    for (const auto& list : c.configured) {
      SCOPED_TRACE(nlohmann::json(list).dump());
      fake().Reset();
      fake().SeedSet(kZone, kHost, "TXT", {300, c.held});
      record().Run({{.name = "import", .config = txtConfig(list), .import_id = txtID()}});
      fake().Reset();
      record().Run({{.name = "create", .config = txtConfig(list)}});
      EXPECT_EQ(fake().RecordSet(kZone, kHost, "TXT")->rdata, sorted(c.held));
    }
  }
}

// A state and configuration of the earlier build, which took every quote off both ends of a
// configured text and sent a stored record of several strings as one, and read SPF data as it
// stood and sent it unescaped: the refresh and plan change nothing, but for a text whose own
// quote at an end or backslash was lost, or whose strings went as one, which one update writes.
TEST_P(RecordTxt, StatesOfTheEarlierBuild) {
  struct Case {
    const char* name;
    std::vector<std::string> configured;
    std::vector<std::string> held;     // what the earlier build wrote or imported
    std::vector<std::string> stored;   // `target` as it read that
    std::vector<std::string> written;  // after this build's apply; empty: no change planned
    std::string type = "TXT";
  } cases[] = {
      {"plain", {"abc"}, {R"("abc")"}, {"abc"}, {}},
      {"inner quotes and backslashes",
       {R"(a "b" \c)", R"(abc\)"},
       {R"("a \"b\" \\c")", R"("abc\\")"},
       {R"(a "b" \c)", R"(abc\)"},
       {}},
      {"enclosed", {R"("hello")"}, {R"("hello")"}, {"hello"}, {}},
      {"imported two strings",
       {R"(part1" "part2)"},
       {R"("part1" "part2")"},
       {R"(part1" "part2)"},
       {}},
      {"imported two strings, written as held",
       {R"("part1" "part2")"},
       {R"("part1" "part2")"},
       {R"(part1" "part2)"},
       {}},
      {"a final quote lost",
       {R"(say "hi")"},
       {R"("say \"hi")"},
       {R"(say "hi)"},
       {R"("say \"hi\"")"}},
      // The same for the quotes it took off a text's start, and for a second enclosing pair.
      {"a first quote lost", {R"("hi)"}, {R"("hi")"}, {"hi"}, {R"("\"hi")"}},
      {"two enclosing pairs", {R"(""hi"")"}, {R"("hi")"}, {"hi"}, {R"("\"hi\"")"}},
      // Two strings, imported or configured, that it sent as one holding `" "`.
      {"two strings sent as one",
       {R"(part1" "part2)"},
       {R"("part1\" \"part2")"},
       {R"(part1" "part2)"},
       {R"("part1" "part2")"}},
      {"two strings configured whole, sent as one",
       {R"("part1" "part2")"},
       {R"("part1\" \"part2")"},
       {R"(part1" "part2)"},
       {R"("part1" "part2")"}},
      {"SPF", {"v=spf1 -all"}, {R"("v=spf1 -all")"}, {R"("v=spf1 -all")"}, {}, "SPF"},
      {"SPF enclosed", {R"("v=spf1 -all")"}, {R"("v=spf1 -all")"}, {R"("v=spf1 -all")"}, {}, "SPF"},
      {"SPF of two strings",
       {R"("v=spf1 a " "-all")"},
       {R"("v=spf1 a " "-all")"},
       {R"("v=spf1 a " "-all")"},
       {},
       "SPF"},
      {"SPF whose backslash went unescaped",
       {R"(v=spf1 exists:%{i}.a\b -all)"},
       {R"("v=spf1 exists:%{i}.a\b -all")"},
       {R"("v=spf1 exists:%{i}.a\b -all")"},
       {R"("v=spf1 exists:%{i}.a\\b -all")"},
       "SPF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake().Reset();
    fake().SeedSet(kZone, kHost, c.type, {300, c.held});
    const std::string id = std::string(kZone) + "#" + kHost + "#" + c.type;
    nlohmann::json earlier = {{"id", id},
                              {"zone", kZone},
                              {"name", kHost},
                              {"recordtype", c.type},
                              {"ttl", 300},
                              {"target", c.stored},
                              {"record_sha", tools::GetSHAString(c.held.front())}};
    auto read = record().Refresh(record().State(earlier.dump()));
    ASSERT_TRUE(korvel::testing::Errors(read.diags).empty())
        << korvel::testing::DiagText(read.diags);
    const std::string config =
        recordConfig(kHost, c.type, R"("target":)" + nlohmann::json(c.configured).dump());
    if (c.written.empty()) {
      record().ExpectNoChange(read.state, record().Config(config), "plan");
      EXPECT_EQ(fake().RecordSet(kZone, kHost, c.type)->rdata, c.held);
      continue;
    }
    auto plan = record().Plan(read.state, record().Config(config), "plan");
    ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
    EXPECT_FALSE(plan.value == read.state) << "one update is planned";
    record().Run({{.name = "apply", .config = config}}, read.state);
    EXPECT_EQ(fake().RecordSet(kZone, kHost, c.type)->rdata, c.written);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, RecordTtl, korvel::testing::BothServings(),
                         korvel::testing::ServingName);
INSTANTIATE_TEST_SUITE_P(Serving, RecordTxt, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace txt
}  // namespace providers::dns::testing

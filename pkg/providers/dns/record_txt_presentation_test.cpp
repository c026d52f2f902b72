// TXT and SPF data in the platform's presentation form through the test host: escapes read as
// the bytes they stand for and written back as those bytes, one string holding `" "` kept as one,
// texts longer than a character string sent as strings of 255 bytes, and one-string data that
// the configuration reads as several strings planned as an update that writes them.
#include <gtest/gtest.h>

#include <algorithm>

#include "pkg/providers/dns/suite_test.h"

namespace providers::dns::testing {
namespace txtform {
namespace {

const char kZone[] = "ex.com";
const char kHost[] = "p.ex.com";

using korvel::testing::Texts;
using Strings = std::vector<std::vector<std::string>>;

std::string config(const std::string& type, const std::vector<std::string>& targets,
                   int ttl = 300) {
  return recordConfig(kHost, type, R"("target":)" + nlohmann::json(targets).dump(), ttl);
}

std::string idOf(const std::string& type) {
  return std::string(kZone) + "#" + kHost + "#" + type;
}

// Records as the character strings they hold, in any order.
Strings stringsOf(const std::vector<std::string>& rdata) {
  Strings out;
  for (const auto& text : rdata) {
    auto strings = api::CharacterStrings(text);
    EXPECT_TRUE(strings.has_value()) << text;
    out.push_back(strings.value_or(std::vector<std::string>{}));
  }
  std::sort(out.begin(), out.end());
  return out;
}

const std::string a255(255, 'a'), b45(45, 'b');

class TxtPresentation : public Suite {
 protected:
  // The platform's record set of the type, as character strings.
  static Strings held(const std::string& type) {
    auto set = fake().RecordSet(kZone, kHost, type);
    if (!set) {
      ADD_FAILURE() << "no " << type << " record set";
      return {};
    }
    return stringsOf(set->rdata);
  }
};

// A record made on the platform beside `"x"`, imported, then edited three ways: the other
// element, the element itself, the TTL. Each edit leaves the platform holding the strings the
// configuration means, the bytes the record held where it left them, and the next plan is empty.
// The platform's own spelling, configured, is the same record.
TEST_P(TxtPresentation, PlatformFormsSurviveEveryEdit) {
  struct Case {
    const char* what;
    std::string type;
    std::string held;    // beside `"x"`, as the platform writes it
    std::string stored;  // the target the import stores for it
    std::string edited;  // that target edited
    std::vector<std::string> editedStrings;
  } cases[] = {
      {"an escaped semicolon",
       "TXT",
       R"("v=DKIM1\059 k=rsa")",
       "v=DKIM1; k=rsa",
       "v=DKIM1; k=ed25519",
       {"v=DKIM1; k=ed25519"}},
      {"UTF-8 as \\DDD", "TXT", R"("caf\195\169")", "café", "café crème", {"café crème"}},
      {"bytes that are no UTF-8",
       "TXT",
       R"("caf\233")",
       R"("caf\233")",
       R"("caf\233 cr\232me")",
       {"caf\xe9 cr\xe8me"}},
      {"one string holding a quote, a blank and a quote",
       "TXT",
       R"("a\" \"b")",
       R"("a\" \"b")",
       R"("a\" \"c")",
       {R"(a" "c)"}},
      {"one string of a quote, a blank and a quote",
       "TXT",
       R"("\" \"")",
       R"("\" \"")",
       R"("\" \"!")",
       {R"(" "!)"}},
      {"two strings",
       "TXT",
       R"("v=DKIM1; " "p=MIIB\059")",
       R"(v=DKIM1; " "p=MIIB;)",
       R"(v=DKIM1; " "p=MIIC;)",
       {"v=DKIM1; ", "p=MIIC;"}},
      {"a long text as the platform splits it",
       "TXT",
       "\"" + a255 + "\" \"" + b45 + "\"",
       a255 + b45,
       a255 + b45 + "b",
       {a255, b45 + "b"}},
      {"a final backslash",
       "SPF",
       R"("v=spf1 -all\\")",
       R"(v=spf1 -all\)",
       "v=spf1 -all",
       {"v=spf1 -all"}},
      {"UTF-8 as \\DDD",
       "SPF",
       R"("v=spf1 a:caf\195\169.ex -all")",
       "v=spf1 a:café.ex -all",
       "v=spf1 a:thé.ex -all",
       {"v=spf1 a:thé.ex -all"}},
      {"two strings",
       "SPF",
       R"("v=spf1 ip4:192.0.2.0/24 " "-all")",
       R"(v=spf1 ip4:192.0.2.0/24 " "-all)",
       R"(v=spf1 ip4:192.0.2.0/24 " "~all)",
       {"v=spf1 ip4:192.0.2.0/24 ", "~all"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.what);
    const std::vector<std::string> platform = {c.held, R"("x")"};
    struct Edit {
      const char* name;
      std::vector<std::string> targets;
      int ttl;
      Strings want;
    } edits[] = {
        {"the other element", {c.stored, "y"}, 300, stringsOf({c.held, R"("y")"})},
        {"the element", {c.edited, "x"}, 300, Strings{c.editedStrings, {"x"}}},
        {"the TTL", {c.stored, "x"}, 600, stringsOf(platform)},
    };
    for (auto& e : edits) {
      SCOPED_TRACE(e.name);
      std::sort(e.want.begin(), e.want.end());
      fake().Reset();
      fake().SeedSet(kZone, kHost, c.type, {300, platform});
      Value state = record().Run({{.name = "import",
                                   .config = config(c.type, {c.stored, "x"}),
                                   .import_id = idOf(c.type)}});
      EXPECT_EQ(Texts(state, "target"), (std::vector<std::string>{c.stored, "x"}));
      record().Run({{.name = "edit", .config = config(c.type, e.targets, e.ttl)}}, state);
      EXPECT_EQ(held(c.type), e.want);
      EXPECT_EQ(fake().RecordSet(kZone, kHost, c.type)->ttl, e.ttl);
    }
    fake().Reset();
    fake().SeedSet(kZone, kHost, c.type, {300, platform});
    record().Run({{.name = "configured as held",
                   .config = config(c.type, platform),
                   .import_id = idOf(c.type)}});
  }
}

// A configured text longer than a character string goes as consecutive strings of 255 bytes, which
// the platform takes (its fake refuses longer ones); a split the user wrote is kept, a string of it
// over 255 bytes cut again. The record reads back as the configuration, a TTL edit sends it as
// held, an edit of the text writes the new strings, and each next plan is empty.
TEST_P(TxtPresentation, LongTextsGoAsStringsOf255Bytes) {
  std::string key = "v=DKIM1; k=rsa; p=";
  while (key.size() < 400) key += "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8A";
  const std::string first = key.substr(0, 255), rest = key.substr(255);
  const std::string c200(200, 'c'), d100(100, 'd');
  struct Case {
    const char* what;
    std::string type;
    std::string target, edited;
    Strings strings, editedStrings;
  } cases[] = {
      {"a DKIM key", "TXT", key, key + "Q", {{first, rest}}, {{first, rest + "Q"}}},
      {"in enclosing quotes",
       "TXT",
       "\"" + key + "\"",
       "\"" + key + "Q\"",
       {{first, rest}},
       {{first, rest + "Q"}}},
      {"two full strings",
       "TXT",
       (key + key).substr(0, 510),
       (key + key).substr(0, 510) + "Q",
       {{first, (key + key).substr(255, 255)}},
       {{first, (key + key).substr(255, 255), "Q"}}},
      {"the user's own split",
       "TXT",
       c200 + "\" \"" + d100,
       c200 + "\" \"" + d100 + "d",
       {{c200, d100}},
       {{c200, d100 + "d"}}},
      {"a string of the user's over 255 bytes",
       "TXT",
       key + "\" \"x",
       key + "\" \"y",
       {{first, rest, "x"}},
       {{first, rest, "y"}}},
      {"an SPF record",
       "SPF",
       "v=spf1 " + key,
       "v=spf1 " + key + "Q",
       {{("v=spf1 " + key).substr(0, 255), ("v=spf1 " + key).substr(255)}},
       {{("v=spf1 " + key).substr(0, 255), ("v=spf1 " + key).substr(255) + "Q"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.what);
    fake().Reset();
    Value state = record().Run({{.name = "create", .config = config(c.type, {c.target})}});
    EXPECT_EQ(held(c.type), c.strings);
    const std::vector<std::string> data = fake().RecordSet(kZone, kHost, c.type)->rdata;
    state = record().Run({{.name = "ttl", .config = config(c.type, {c.target}, 600)}}, state);
    EXPECT_EQ(fake().RecordSet(kZone, kHost, c.type)->rdata, data);
    record().Run({{.name = "edit", .config = config(c.type, {c.edited}, 600)}}, state);
    EXPECT_EQ(held(c.type), c.editedStrings);
  }
  // Made elsewhere, split as DNS tools split it: the import stores the one text, which plans
  // nothing against the configured text.
  fake().Reset();
  fake().SeedSet(kZone, kHost, "TXT", {300, {"\"" + first + "\" \"" + rest + "\""}});
  Value state =
      record().Run({{.name = "import", .config = config("TXT", {key}), .import_id = idOf("TXT")}});
  EXPECT_EQ(Texts(state, "target"), std::vector<std::string>{key});
}

// One string that holds `" "` is no record of several strings. Imported, it plans an update
// against a configuration of the several strings it reads like, and that update writes them;
// the configuration of the one string plans nothing.
TEST_P(TxtPresentation, OneStringHoldingQuotesIsNotSeveral) {
  struct Case {
    std::string held;
    std::string stored;
    std::vector<std::string> several;  // configurations of several strings
    Strings written;
  } cases[] = {
      {R"("part1\" \"part2")",
       R"("part1\" \"part2")",
       {R"(part1" "part2)", R"("part1" "part2")"},
       {{"part1", "part2"}}},
      {R"("\" \"")", R"("\" \"")", {R"("" "")"}, {{"", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    for (const auto& target : c.several) {
      SCOPED_TRACE(target);
      fake().Reset();
      fake().SeedSet(kZone, kHost, "TXT", {300, {c.held}});
      Value state = record().Import(idOf("TXT"), "import");
      state = record().Read(state, "read");
      EXPECT_EQ(Texts(state, "target"), std::vector<std::string>{c.stored});
      auto plan = record().Plan(state, record().Config(config("TXT", {target})), "plan");
      ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
      EXPECT_EQ(Texts(plan.value, "target"), std::vector<std::string>{target});
      record().Run({{.name = "apply", .config = config("TXT", {target})}}, state);
      EXPECT_EQ(held("TXT"), c.written);
    }
    fake().Reset();
    fake().SeedSet(kZone, kHost, "TXT", {300, {c.held}});
    record().Run(
        {{.name = "import", .config = config("TXT", {c.stored}), .import_id = idOf("TXT")}});
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, TxtPresentation, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace txtform
}  // namespace providers::dns::testing

// Record data through the test host, field by field: HINFO and NAPTR character strings are the
// text they hold, written as one escaped string each, whether made on the platform or configured,
// and edited (the TTL, another field, the field itself) with the platform's data read as
// character strings and an empty plan after each apply; states of the earlier build, which stored
// the platform's spelling, plan nothing; the empty string `""` is a value, imported, configured
// or in a state of either earlier build; fields of the platform's SVCB, MX and CAA data set apart
// by any run of blanks and tabs, and of configured CAA and MX data by single blanks; and valid
// records that the checks refuse keep their TTL editable after an import.
#include <gtest/gtest.h>

#include "pkg/providers/dns/suite_test.h"
#include "pkg/tools/tools.h"

namespace providers::dns::testing {
namespace fields {
namespace {

const char kZone[] = "ex.com";

std::string importID(const std::string& name, const std::string& type) {
  return std::string(kZone) + "#" + name + "#" + type;
}

// The one record the platform holds as the character strings it reads as (NAPTR's numbers and
// replacement among them).
std::vector<std::string> heldStrings(const std::optional<FakeDNS::Set>& held) {
  if (!held || held->rdata.size() != 1) {
    ADD_FAILURE() << "not one record";
    return {};
  }
  auto strings = api::CharacterStrings(held->rdata.front());
  EXPECT_TRUE(strings.has_value()) << held->rdata.front();
  return strings.value_or(std::vector<std::string>{});
}

std::string hinfo(const std::string& hardware, const std::string& software) {
  return R"("hardware":)" + nlohmann::json(hardware).dump() + R"(,"software":)" +
         nlohmann::json(software).dump();
}

std::string naptr(int preference, const std::string& flags, const std::string& service,
                  const std::string& regexp) {
  return R"("order":100,"preference":)" + std::to_string(preference) + R"(,"flagsnaptr":)" +
         nlohmann::json(flags).dump() + R"(,"service":)" + nlohmann::json(service).dump() +
         R"(,"regexp":)" + nlohmann::json(regexp).dump() + R"(,"replacement":".")";
}

struct StringsCase {
  const char* what;
  const char* type;
  std::string name;
  std::vector<std::string> platform;  // made on the platform so; empty: made by a create
  std::string config;                 // the type's attributes, as the platform holds them
  std::vector<std::string> strings;   // what the platform holds, read as character strings
  std::string other;                  // another field edited
  std::vector<std::string> afterOther;
  std::string own;  // the field itself edited
  std::vector<std::string> afterOwn;
};

using RecordFields = Suite;

TEST_P(RecordFields, StringsAreTheTextTheyHold) {
  const std::string sip = R"(!^(.*) x$!sip:\1@example.com!)";
  const StringsCase cases[] = {
      {"HINFO, a backslash and a blank",
       "HINFO",
       "h.ex.com",
       {},
       hinfo(R"(C:\Program Files)", "Linux"),
       {R"(C:\Program Files)", "Linux"},
       hinfo(R"(C:\Program Files)", "Linux 6"),
       {R"(C:\Program Files)", "Linux 6"},
       hinfo(R"(D:\x y)", "Linux 6"),
       {R"(D:\x y)", "Linux 6"}},
      {"HINFO, quotes inside",
       "HINFO",
       "h.ex.com",
       {},
       hinfo(R"(say "x y")", "Linux"),
       {R"(say "x y")", "Linux"},
       hinfo(R"(say "x y")", "BSD"),
       {R"(say "x y")", "BSD"},
       hinfo(R"(say "x")", "BSD"),
       {R"(say "x")", "BSD"}},
      {"HINFO, an unbalanced quote",
       "HINFO",
       "h.ex.com",
       {},
       hinfo(R"("abc)", "Linux"),
       {R"("abc)", "Linux"},
       hinfo(R"("abc)", "Linux 6"),
       {R"("abc)", "Linux 6"},
       hinfo(R"(abc")", "Linux 6"),
       {R"(abc")", "Linux 6"}},
      {"HINFO made on the platform",
       "HINFO",
       "h.ex.com",
       {R"("C:\\Program Files" "say \"x y\"")"},
       hinfo(R"(C:\Program Files)", R"(say "x y")"),
       {R"(C:\Program Files)", R"(say "x y")"},
       hinfo(R"(C:\Program Files)", "Linux"),
       {R"(C:\Program Files)", "Linux"},
       hinfo("PC", "Linux"),
       {"PC", "Linux"}},
      // The platform's own spelling written in the configuration, and bytes beyond ASCII.
      {"HINFO in the platform's spelling",
       "HINFO",
       "h.ex.com",
       {R"("PC Intel" "caf\195\169")"},
       hinfo(R"("PC Intel")", "caf\xc3\xa9"),
       {"PC Intel", "caf\xc3\xa9"},
       hinfo(R"("PC Intel")", R"("caf\195\169 2")"),
       {"PC Intel", "caf\xc3\xa9 2"},
       hinfo("PC AMD", R"("caf\195\169 2")"),
       {"PC AMD", "caf\xc3\xa9 2"}},
      {"NAPTR, a regular expression with a blank",
       "NAPTR",
       "sip.ex.com",
       {R"(100 10 "U" "E2U+sip" "!^(.*) x$!sip:\\1@example.com!" .)"},
       naptr(10, "U", "E2U+sip", sip),
       {"100", "10", "U", "E2U+sip", sip, "."},
       naptr(20, "U", "E2U+sip", sip),
       {"100", "20", "U", "E2U+sip", sip, "."},
       naptr(20, "U", "E2U+sip", R"(!^(.*)$!sip:\1@ex.com!)"),
       {"100", "20", "U", "E2U+sip", R"(!^(.*)$!sip:\1@ex.com!)", "."}},
      // An escape of the platform's own (\059 is ";") is the byte it stands for.
      {"NAPTR with an escaped byte",
       "NAPTR",
       "sip.ex.com",
       {R"(100 10 "U" "E2U+sip" "!^.*$!sip:a\059b@ex.com!" .)"},
       naptr(10, "U", "E2U+sip", "!^.*$!sip:a;b@ex.com!"),
       {"100", "10", "U", "E2U+sip", "!^.*$!sip:a;b@ex.com!", "."},
       naptr(10, "S", "E2U+sip", "!^.*$!sip:a;b@ex.com!"),
       {"100", "10", "S", "E2U+sip", "!^.*$!sip:a;b@ex.com!", "."},
       naptr(10, "S", "E2U+sip", "!^.*$!sip:c;d@ex.com!"),
       {"100", "10", "S", "E2U+sip", "!^.*$!sip:c;d@ex.com!", "."}},
      {"NAPTR made here, quotes and a backslash",
       "NAPTR",
       "sip.ex.com",
       {},
       naptr(10, "U", R"(E2U+"x")", sip),
       {"100", "10", "U", R"(E2U+"x")", sip, "."},
       naptr(30, "U", R"(E2U+"x")", sip),
       {"100", "30", "U", R"(E2U+"x")", sip, "."},
       naptr(30, "U", "E2U+sip", sip),
       {"100", "30", "U", "E2U+sip", sip, "."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake().Reset();
    Value state;
    const std::string config = recordConfig(c.name, c.type, c.config);
    if (c.platform.empty()) {
      state = record().Run({{.name = "create", .config = config}});
    } else {
      fake().SeedSet(kZone, c.name, c.type, {300, c.platform});
      // Run's import reads what it imported, then reads and plans again: nothing.
      state = record().Run(
          {{.name = "import", .config = config, .import_id = importID(c.name, c.type)}});
      EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, c.platform);
    }
    EXPECT_EQ(heldStrings(fake().RecordSet(kZone, c.name, c.type)), c.strings);
    const std::vector<std::string> before = fake().RecordSet(kZone, c.name, c.type)->rdata;

    state = record().Run(
        {{.name = "ttl edit", .config = recordConfig(c.name, c.type, c.config, 600)}}, state);
    auto held = fake().RecordSet(kZone, c.name, c.type);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->ttl, 600);
    EXPECT_EQ(held->rdata, before) << "the TTL edit sends the data as the platform holds it";

    // Run plans and reads again after each apply: the next plan is empty.
    state = record().Run(
        {{.name = "edit of another field", .config = recordConfig(c.name, c.type, c.other, 600)}},
        state);
    EXPECT_EQ(heldStrings(fake().RecordSet(kZone, c.name, c.type)), c.afterOther);
    record().Run(
        {{.name = "edit of the field", .config = recordConfig(c.name, c.type, c.own, 600)}}, state);
    EXPECT_EQ(heldStrings(fake().RecordSet(kZone, c.name, c.type)), c.afterOwn);
  }

  // The new value is another resource's, unknown at plan.
  fake().Reset();
  Value state =
      record().Run({{.name = "create",
                     .config = recordConfig("h.ex.com", "HINFO", hinfo("PC", R"(say "x y")"))}});
  const Value known =
      record().Config(recordConfig("h.ex.com", "HINFO", hinfo(R"(C:\x y)", R"(say "x y")")));
  auto out = record().ChangeWithUnknowns(state, korvel::testing::WithUnknown(known, {"hardware"}),
                                         known, "hardware made in the same apply");
  ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
  EXPECT_EQ(heldStrings(fake().RecordSet(kZone, "h.ex.com", "HINFO")),
            (std::vector<std::string>{R"(C:\x y)", R"(say "x y")"}));
  record().ExpectNoChange(record().Read(out.state, "read"), known, "after the apply");
}

// A state of the earlier build, which stored each string as the platform spelt it (quotes and
// escapes), against configurations that planned nothing over it: neither the plan without a
// refresh nor the refresh and plan change anything. A configuration that the earlier comparison
// took for another text (an unbalanced quote) plans one update, which writes what it says.
TEST_P(RecordFields, StatesOfTheEarlierBuild) {
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::vector<std::string> held;        // on the platform
    std::string stored;                   // the type's attributes as the earlier build stored them
    std::vector<std::string> configured;  // the type's attributes
    std::vector<std::string> written = {};  // after the apply, as strings; empty: no change
  } cases[] = {
      {"HINFO quoted",
       "HINFO",
       "h.ex.com",
       {R"("INTEL" "LINUX")"},
       hinfo(R"("INTEL")", R"("LINUX")"),
       {hinfo("INTEL", "LINUX"), hinfo(R"("INTEL")", R"("LINUX")")}},
      {"HINFO with blanks",
       "HINFO",
       "h.ex.com",
       {R"("PC Intel" "Linux 6.1")"},
       hinfo(R"("PC Intel")", R"("Linux 6.1")"),
       {hinfo("PC Intel", "Linux 6.1"), hinfo(R"("PC Intel")", R"("Linux 6.1")")}},
      {"HINFO bare",
       "HINFO",
       "h.ex.com",
       {"INTEL LINUX"},
       hinfo("INTEL", "LINUX"),
       {hinfo("INTEL", "LINUX"), hinfo(R"("INTEL")", "LINUX")}},
      {"NAPTR",
       "NAPTR",
       "sip.ex.com",
       {R"(100 10 "U" "E2U+sip" "!^.*$!sip:info@ex.com!" .)"},
       naptr(10, R"("U")", R"("E2U+sip")", R"("!^.*$!sip:info@ex.com!")"),
       {naptr(10, "U", "E2U+sip", "!^.*$!sip:info@ex.com!"),
        naptr(10, R"("U")", R"("E2U+sip")", R"("!^.*$!sip:info@ex.com!")")}},
      {"HINFO, an unbalanced quote",
       "HINFO",
       "h.ex.com",
       {R"("INTEL" "LINUX")"},
       hinfo(R"("INTEL")", R"("LINUX")"),
       {hinfo(R"("INTEL)", "LINUX")},
       {R"("INTEL)", "LINUX"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& configured : c.configured) {
      SCOPED_TRACE(configured);
      fake().Reset();
      fake().SeedSet(kZone, c.name, c.type, {300, c.held});
      const Value earlier =
          record().State(R"({"id":")" + importID(c.name, c.type) + R"(","zone":"ex.com","name":")" +
                         c.name + R"(","recordtype":")" + c.type + R"(","ttl":300,"record_sha":")" +
                         tools::GetSHAString(c.held.front()) + R"(",)" + c.stored + "}");
      const Value config = record().Config(recordConfig(c.name, c.type, configured));
      auto read = record().Refresh(earlier);
      ASSERT_TRUE(korvel::testing::Errors(read.diags).empty())
          << korvel::testing::DiagText(read.diags);
      if (c.written.empty()) {
        record().ExpectNoChange(earlier, config, "plan without a refresh");
        record().ExpectNoChange(read.state, config, "plan after the refresh");
        EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, c.held);
        continue;
      }
      auto plan = record().Plan(read.state, config, "plan");
      ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
      EXPECT_FALSE(plan.value == read.state) << "one update is planned";
      record().Run({{.name = "apply", .config = recordConfig(c.name, c.type, configured)}},
                   read.state);
      EXPECT_EQ(heldStrings(fake().RecordSet(kZone, c.name, c.type)), c.written);
    }
  }
}

// Valid records that the checks of configured data refuse: imported, their TTL edit sends the
// data as the platform holds it; an edit of their data, and a create, are still refused.
TEST_P(RecordFields, DataAsHeldIsNotCheckedAgain) {
  const std::string key =
      "mdsswUyr3DPW132mOi8V9xESWE8jTo0dxCjjnopKl+GqJxpVXckHAeF+KkxLbxILfDLUT0rAK9iUzy1L53eKGQ==";
  const std::string digest = "d2abde240d7cd3ee6b4b28c54df034b97983a1d16e8a410e4561cb106618e971";
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::vector<std::string> platform;
    std::string config;  // the platform's data
    std::string edited;  // another field of the data edited, the refused value kept
    std::string refusal;
  } cases[] = {
      {"TLSA usage 0 (PKIX-TA)",
       "TLSA",
       "_443._tcp.ex.com",
       {"0 0 1 " + digest},
       R"("usage":0,"selector":0,"match_type":1,"certificate":")" + digest + R"(")",
       R"("usage":0,"selector":1,"match_type":1,"certificate":")" + digest + R"(")",
       "configuration argument usage must be set for TLSA"},
      {"SRV without a service",
       "SRV",
       "_sip._tcp.ex.com",
       {"0 0 0 ."},
       R"("target":["."],"priority":0,"weight":0,"port":0)",
       R"("target":["."],"priority":0,"weight":1,"port":0)",
       "configuration argument port must be set for SRV"},
      {"NSEC3PARAM with 0 iterations",
       "NSEC3PARAM",
       "ex.com",
       {"1 0 0 -"},
       R"("algorithm":1,"flags":0,"iterations":0,"salt":"-")",
       R"("algorithm":1,"flags":1,"iterations":0,"salt":"-")",
       "configuration argument iterations must be set for NSEC3PARAM"},
      {"CAA value with a blank",
       "CAA",
       "ex.com",
       {R"(0 issue "ca.example.net; account=230123")"},
       R"("target":["0 issue \"ca.example.net; account=230123\""])",
       R"("target":["0 issue \"ca.example.net; account=230124\""])",
       R"(configuration argument CAA target 0 issue "ca.example.net; account=230124" is invalid)"},
      {"DNSKEY revoked",
       "DNSKEY",
       "ex.com",
       {"385 3 13 " + key},
       R"("flags":385,"protocol":3,"algorithm":13,"key":")" + key + R"(")",
       R"("flags":385,"protocol":3,"algorithm":14,"key":")" + key + R"(")",
       "configuration argument flags must not be 385 for DNSKEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake().Reset();
    fake().SeedSet(kZone, c.name, c.type, {300, c.platform});
    const std::string path =
        std::string(kRoot) + "/zones/ex.com/names/" + c.name + "/types/" + c.type;
    Value state = record().Run({{.name = "import",
                                 .config = recordConfig(c.name, c.type, c.config),
                                 .import_id = importID(c.name, c.type)}});
    state = record().Run(
        {{.name = "ttl edit",
          .config = recordConfig(c.name, c.type, c.config, 600),
          .requests = std::vector<std::string>{"GET " + path, "PUT " + path, "GET " + path}}},
        state);
    auto held = fake().RecordSet(kZone, c.name, c.type);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->ttl, 600);
    EXPECT_EQ(held->rdata, c.platform);

    auto edit = record().Change(state, record().Config(recordConfig(c.name, c.type, c.edited, 600)),
                                "edit");
    EXPECT_EQ(korvel::testing::Errors(edit.diags),
              std::vector<std::string>{"DNS record validation failure for " + c.name});
    EXPECT_NE(korvel::testing::DiagText(edit.diags).find(c.refusal), std::string::npos)
        << korvel::testing::DiagText(edit.diags);
    EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, c.platform);

    fake().Reset();
    auto create = record().Change(
        record().Null(), record().Config(recordConfig(c.name, c.type, c.config)), "create");
    EXPECT_EQ(korvel::testing::Errors(create.diags),
              std::vector<std::string>{"DNS record validation failure for recordset " + c.name});
    EXPECT_FALSE(fake().RecordSet(kZone, c.name, c.type).has_value());
  }
}

// LOC sizes to the centimetre over RFC 1876's whole range and fields set apart by any blanks;
// DNSSEC algorithms written as mnemonics read as their numbers, so that a field edit writes
// them so; each edit written as configured, and the next plan empty.
TEST_P(RecordFields, LocationsAndAlgorithms) {
  const std::string key = "AwEAAagAIKlVZrpC6Ia7gEzahOR+9W29 euxhJhVVLOyQbSEW0O8gcCjF";
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::vector<std::string> platform;  // empty: made by a create
    std::string config;
    std::vector<std::string> held;  // after the create or the import
    std::string edited;
    std::vector<std::string> afterEdit;
  } cases[] = {
      {"LOC at the highest altitude",
       "LOC",
       "loc.ex.com",
       {},
       R"("target":["42 21 54 N 71 6 18 W 42849672.95m"])",
       {"42 21 54 N 71 6 18 W 42849672.95m 1.00m 10000.00m 10.00m"},
       R"("target":["42 21 54 N 71 6 18 W 42849672.94m"])",
       {"42 21 54 N 71 6 18 W 42849672.94m 1.00m 10000.00m 10.00m"}},
      {"LOC with the largest size and precisions",
       "LOC",
       "loc.ex.com",
       {"42 21 54 N 71 6 18 W 0.00m 90000000.00m 90000000.00m 90000000.00m"},
       R"("target":["42 21 54 N 71 6 18 W 0m 90000000m 90000000m 90000000m"])",
       {"42 21 54 N 71 6 18 W 0.00m 90000000.00m 90000000.00m 90000000.00m"},
       R"("target":["42 21 54 N 71 6 18 W 0m 89999999.99m 90000000m 90000000m"])",
       {"42 21 54 N 71 6 18 W 0.00m 89999999.99m 90000000.00m 90000000.00m"}},
      {"LOC with tabs and runs of blanks",
       "LOC",
       "loc.ex.com",
       {},
       R"("target":["42\t21  54 N 71 6 18 W\t-24m 30m"])",
       {"42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"},
       R"("target":["42\t21  54 N 71 6 18 W\t-25m 30m"])",
       {"42 21 54 N 71 6 18 W -25.00m 30.00m 10000.00m 10.00m"}},
      {"DNSKEY algorithm as a mnemonic",
       "DNSKEY",
       "ex.com",
       {"257 3 RSASHA256 " + key},
       R"("flags":257,"protocol":3,"algorithm":8,"key":")" + key + R"(")",
       {"257 3 RSASHA256 " + key},
       R"("flags":256,"protocol":3,"algorithm":8,"key":")" + key + R"(")",
       {"256 3 8 " + key}},
      {"DS algorithm as a mnemonic",
       "DS",
       "sub.ex.com",
       {"60485 ECDSAP256SHA256 2 2BB183AF5F22588179A53B0A98631FAD1A292118"},
       R"("keytag":60485,"algorithm":13,"digest_type":2,)"
       R"("digest":"2BB183AF5F22588179A53B0A98631FAD1A292118")",
       {"60485 ECDSAP256SHA256 2 2BB183AF5F22588179A53B0A98631FAD1A292118"},
       R"("keytag":60486,"algorithm":13,"digest_type":2,)"
       R"("digest":"2BB183AF5F22588179A53B0A98631FAD1A292118")",
       {"60486 13 2 2BB183AF5F22588179A53B0A98631FAD1A292118"}},
      {"RRSIG algorithm as a mnemonic",
       "RRSIG",
       "a.ex.com",
       {"A ED25519 2 3600 20250101000000 20240101000000 12345 ex.com. c2ln bmF0"},
       R"("type_covered":"A","algorithm":15,"labels":2,"original_ttl":3600,)"
       R"("expiration":"20250101000000","inception":"20240101000000","keytag":12345,)"
       R"("signer":"ex.com.","signature":"c2ln bmF0")",
       {"A ED25519 2 3600 20250101000000 20240101000000 12345 ex.com. c2ln bmF0"},
       R"("type_covered":"A","algorithm":15,"labels":3,"original_ttl":3600,)"
       R"("expiration":"20250101000000","inception":"20240101000000","keytag":12345,)"
       R"("signer":"ex.com.","signature":"c2ln bmF0")",
       {"A 15 3 3600 20250101000000 20240101000000 12345 ex.com. c2ln bmF0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake().Reset();
    Value state;
    if (c.platform.empty()) {
      state = record().Run({{.name = "create", .config = recordConfig(c.name, c.type, c.config)}});
    } else {
      fake().SeedSet(kZone, c.name, c.type, {300, c.platform});
      state = record().Run({{.name = "import",
                             .config = recordConfig(c.name, c.type, c.config),
                             .import_id = importID(c.name, c.type)}});
    }
    EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, c.held);
    record().Run({{.name = "edit", .config = recordConfig(c.name, c.type, c.edited)}}, state);
    EXPECT_EQ(fake().RecordSet(kZone, c.name, c.type)->rdata, c.afterEdit);
  }
}

// NSEC3 data without types in its bitmaps (an empty non-terminal's) is built without a trailing
// blank: the record hash a read keeps is that of the data as the platform holds it.
TEST_P(RecordFields, Nsec3WithoutTypes) {
  const std::string name = "empty.ex.com";
  const std::string data = "1 1 12 AABBCCDD 2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S";
  fake().SeedSet(kZone, name, "NSEC3", {300, {data}});
  Value state = record().Run({{.name = "import", .import_id = importID(name, "NSEC3")}});
  EXPECT_EQ(Str(state, "type_bitmaps"), "");
  EXPECT_EQ(Str(state, "record_sha"), tools::GetSHAString(data));
  state = record().Read(state, "refresh");
  EXPECT_EQ(Str(state, "record_sha"), tools::GetSHAString(data));
}

// The record data the platform holds at the name; none when it holds no record set there.
std::vector<std::string> heldRdata(const FakeDNS& fake, const std::string& name,
                                   const std::string& type) {
  auto held = fake.RecordSet(kZone, name, type);
  return held ? held->rdata : std::vector<std::string>{};
}

// The ways a configuration writes a field that holds the empty string: left out, as the empty
// text (which Terraform cannot tell from no value), or as `""`.
enum class EmptyAs { LeftOut, EmptyText, Quotes };

const char* nameOf(EmptyAs as) {
  return as == EmptyAs::LeftOut ? "left out" : as == EmptyAs::EmptyText ? "the empty text" : "\"\"";
}

// The attributes (JSON members, "" for none), then each of `empty` written as `as` says.
std::string withEmpty(std::string attrs, const std::vector<std::string>& empty, EmptyAs as) {
  for (const auto& field : empty) {
    if (as == EmptyAs::LeftOut) continue;
    if (!attrs.empty()) attrs += ',';
    attrs += R"(")" + field + (as == EmptyAs::Quotes ? R"(":"\"\"")" : R"(":"")");
  }
  return attrs;
}

std::string naptrFields(int order, int preference, const std::string& more,
                        const std::string& replacement) {
  return R"("order":)" + std::to_string(order) + R"(,"preference":)" + std::to_string(preference) +
         more + R"(,"replacement":)" + nlohmann::json(replacement).dump();
}

// Empty character strings made on the platform are values: imported under each way of writing
// them, then given a TTL edit and an edit of another field, they stay empty strings on the
// platform, the checks find them set, and the next plan is empty.
TEST_P(RecordFields, EmptyStringsImportedThenEdited) {
  const std::string sip = "!^.*$!sip:x@example.com!";
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::string platform;
    std::string attrs;               // the other fields, as the platform holds them
    std::vector<std::string> empty;  // the fields that hold the empty string
    std::string edited;              // another field edited
    std::vector<std::string> emptyAfter;
    std::vector<std::string> afterEdit;  // the platform's strings
  } cases[] = {
      {"NAPTR with a replacement, order edited",
       "NAPTR",
       "_sip._udp.ex.com",
       R"(100 50 "s" "SIP+D2U" "" _sip._udp.example.com.)",
       naptrFields(100, 50, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com."),
       {"regexp"},
       naptrFields(90, 50, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com."),
       {"regexp"},
       {"90", "50", "s", "SIP+D2U", "", "_sip._udp.example.com."}},
      {"NAPTR without flags and service, preference edited",
       "NAPTR",
       "sip.ex.com",
       R"(100 10 "" "" ")" + sip + R"(" .)",
       naptrFields(100, 10, R"(,"regexp":")" + sip + R"(")", "."),
       {"flagsnaptr", "service"},
       naptrFields(100, 20, R"(,"regexp":")" + sip + R"(")", "."),
       {"flagsnaptr", "service"},
       {"100", "20", "", "", sip, "."}},
      {"NAPTR without service, preference edited",
       "NAPTR",
       "sip.ex.com",
       R"(100 10 "U" "" ")" + sip + R"(" .)",
       naptrFields(100, 10, R"(,"flagsnaptr":"U","regexp":")" + sip + R"(")", "."),
       {"service"},
       naptrFields(100, 20, R"(,"flagsnaptr":"U","regexp":")" + sip + R"(")", "."),
       {"service"},
       {"100", "20", "U", "", sip, "."}},
      {"HINFO of two empty strings, software set",
       "HINFO",
       "h.ex.com",
       R"("" "")",
       "",
       {"hardware", "software"},
       R"("software":"Linux")",
       {"hardware"},
       {"", "Linux"}},
  };
  for (const auto& c : cases) {
    for (EmptyAs as : {EmptyAs::LeftOut, EmptyAs::EmptyText, EmptyAs::Quotes}) {
      SCOPED_TRACE(std::string(c.what) + ", the empty string " + nameOf(as));
      fake().Reset();
      fake().SeedSet(kZone, c.name, c.type, {300, {c.platform}});
      auto config = [&](const std::string& attrs, const std::vector<std::string>& empty, int ttl) {
        return recordConfig(c.name, c.type, withEmpty(attrs, empty, as), ttl);
      };
      // Run's import reads what it imported, then reads and plans again: nothing.
      Value state = record().Run({{.name = "import",
                                   .config = config(c.attrs, c.empty, 300),
                                   .import_id = importID(c.name, c.type)}});
      for (const auto& field : c.empty) EXPECT_EQ(Str(state, field), R"("")") << field;

      state = record().Run({{.name = "ttl edit", .config = config(c.attrs, c.empty, 600)}}, state);
      auto held = fake().RecordSet(kZone, c.name, c.type);
      ASSERT_TRUE(held.has_value());
      EXPECT_EQ(held->ttl, 600);
      EXPECT_EQ(held->rdata, std::vector<std::string>{c.platform});

      record().Run(
          {{.name = "edit of another field", .config = config(c.edited, c.emptyAfter, 600)}},
          state);
      EXPECT_EQ(heldStrings(fake().RecordSet(kZone, c.name, c.type)), c.afterEdit);
    }
  }
}

// A configured `""` is the empty string, set: the record is made with it (planned as written and
// sent as `""`), it plans nothing afterwards, and an edit of another field keeps it. The empty
// text, which Terraform takes for no value, is refused as a field left out is.
TEST_P(RecordFields, ConfiguredEmptyStringsAreMade) {
  const std::string sip = "!^.*$!sip:x@example.com!";
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::string attrs;  // without the fields that hold the empty string
    std::vector<std::string> empty;
    std::string sent;
    std::string edited;
    std::string afterEdit;
    std::string refusal;  // the empty fields written as the empty text
  } cases[] = {
      {"NAPTR with an empty regexp",
       "NAPTR",
       "_sip._udp.ex.com",
       naptrFields(100, 50, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com."),
       {"regexp"},
       R"(100 50 "s" "SIP+D2U" "" _sip._udp.example.com.)",
       naptrFields(100, 60, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com."),
       R"(100 60 "s" "SIP+D2U" "" _sip._udp.example.com.)",
       "configuration argument regexp must be set for NAPTR"},
      {"NAPTR with empty flags and service",
       "NAPTR",
       "sip.ex.com",
       naptrFields(100, 10, R"(,"regexp":")" + sip + R"(")", "."),
       {"flagsnaptr", "service"},
       R"(100 10 "" "" ")" + sip + R"(" .)",
       naptrFields(90, 10, R"(,"regexp":")" + sip + R"(")", "."),
       R"(90 10 "" "" ")" + sip + R"(" .)",
       "configuration argument flagsnaptr must be set for NAPTR"},
      {"HINFO with an empty hardware",
       "HINFO",
       "h.ex.com",
       R"("software":"Linux")",
       {"hardware"},
       R"("" Linux)",
       R"("software":"BSD")",
       R"("" BSD)",
       "configuration argument hardware must be set for HINFO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake().Reset();
    const std::string config =
        recordConfig(c.name, c.type, withEmpty(c.attrs, c.empty, EmptyAs::Quotes));
    auto plan = record().Plan(record().Null(), record().Config(config), "plan of the create");
    ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
    for (const auto& field : c.empty) EXPECT_EQ(Str(plan.value, field), R"("")") << field;
    // Run plans and reads again after each apply: the next plan is empty.
    Value state = record().Run({{.name = "create", .config = config}});
    EXPECT_EQ(heldRdata(fake(), c.name, c.type), std::vector<std::string>{c.sent});
    record().Run(
        {{.name = "edit of another field",
          .config = recordConfig(c.name, c.type, withEmpty(c.edited, c.empty, EmptyAs::Quotes))}},
        state);
    EXPECT_EQ(heldRdata(fake(), c.name, c.type), std::vector<std::string>{c.afterEdit});

    fake().Reset();
    auto refused =
        record().Change(record().Null(),
                        record().Config(recordConfig(
                            c.name, c.type, withEmpty(c.attrs, c.empty, EmptyAs::EmptyText))),
                        "create with the empty text");
    EXPECT_EQ(korvel::testing::Errors(refused.diags),
              std::vector<std::string>{"DNS record validation failure for recordset " + c.name});
    EXPECT_NE(korvel::testing::DiagText(refused.diags).find(c.refusal), std::string::npos)
        << korvel::testing::DiagText(refused.diags);
    EXPECT_FALSE(fake().RecordSet(kZone, c.name, c.type).has_value());
  }

  // The empty string is another resource's, unknown at plan.
  fake().Reset();
  const std::string attrs =
      naptrFields(100, 50, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com.");
  const Value known = record().Config(
      recordConfig("_sip._udp.ex.com", "NAPTR", withEmpty(attrs, {"regexp"}, EmptyAs::Quotes)));
  auto out =
      record().ChangeWithUnknowns(record().Null(), korvel::testing::WithUnknown(known, {"regexp"}),
                                  known, "regexp made in the same apply");
  ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
  EXPECT_EQ(heldRdata(fake(), "_sip._udp.ex.com", "NAPTR"),
            std::vector<std::string>{R"(100 50 "s" "SIP+D2U" "" _sip._udp.example.com.)"});
  record().ExpectNoChange(record().Read(out.state, "read"), known, "after the apply");
}

// Empty strings in states of the earlier builds: the build before the last stored the platform's
// `""`, the last the empty text. Upgraded, either plans nothing with the empty string configured
// as `""` or as the empty text, before and after a refresh, which keeps the stored spelling;
// nothing is written. An edit of another field then applies, with a refresh first or without,
// and sends the empty strings as the platform holds them: the last build's empty text, left as
// it was, is the platform's empty string, not a field left out.
TEST_P(RecordFields, EmptyStringStatesOfEarlierBuilds) {
  const std::string naptr = R"(100 50 "s" "SIP+D2U" "" _sip._udp.example.com.)";
  const std::string others =
      naptrFields(100, 50, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com.");
  struct Case {
    const char* what;
    const char* type;
    std::string name;
    std::string held;
    std::string stored;  // the type's attributes as that build stored them
    std::string attrs;   // the other fields, as configured
    std::vector<std::string> empty;
    std::string edited;  // an edit of another field: what is configured, and what it writes
    std::vector<std::string> emptyEdited;
    std::string written;
  } cases[] = {
      {"NAPTR of the build before the last",
       "NAPTR",
       "_sip._udp.ex.com",
       naptr,
       naptrFields(100, 50, R"(,"flagsnaptr":"\"s\"","service":"\"SIP+D2U\"","regexp":"\"\"")",
                   "_sip._udp.example.com."),
       others,
       {"regexp"},
       naptrFields(100, 60, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com."),
       {"regexp"},
       R"(100 60 "s" "SIP+D2U" "" _sip._udp.example.com.)"},
      {"NAPTR of the last build",
       "NAPTR",
       "_sip._udp.ex.com",
       naptr,
       withEmpty(others, {"regexp"}, EmptyAs::EmptyText),
       others,
       {"regexp"},
       naptrFields(100, 60, R"(,"flagsnaptr":"s","service":"SIP+D2U")", "_sip._udp.example.com."),
       {"regexp"},
       R"(100 60 "s" "SIP+D2U" "" _sip._udp.example.com.)"},
      {"HINFO of the build before the last",
       "HINFO",
       "h.ex.com",
       R"("" "")",
       withEmpty("", {"hardware", "software"}, EmptyAs::Quotes),
       "",
       {"hardware", "software"},
       R"("software":"Linux")",
       {"hardware"},
       R"("" Linux)"},
      {"HINFO of the last build",
       "HINFO",
       "h.ex.com",
       R"("" "")",
       withEmpty("", {"hardware", "software"}, EmptyAs::EmptyText),
       "",
       {"hardware", "software"},
       R"("software":"Linux")",
       {"hardware"},
       R"("" Linux)"},
  };
  for (const auto& c : cases) {
    for (EmptyAs configured : {EmptyAs::Quotes, EmptyAs::EmptyText}) {
      SCOPED_TRACE(std::string(c.what) + ", configured as " + nameOf(configured));
      fake().Reset();
      api().Reset();
      fake().SeedSet(kZone, c.name, c.type, {300, {c.held}});
      const std::string raw = R"({"id":")" + importID(c.name, c.type) +
                              R"(","zone":"ex.com","name":")" + c.name + R"(","recordtype":")" +
                              c.type + R"(","ttl":300,"record_sha":")" +
                              tools::GetSHAString(c.held) + R"(",)" + c.stored + "}";
      auto upgraded = record().Upgrade(0, raw);
      ASSERT_TRUE(korvel::testing::Errors(upgraded.diagnostics).empty())
          << korvel::testing::DiagText(upgraded.diagnostics);
      const Value earlier = record().Decode(upgraded.upgraded_state);
      const Value config =
          record().Config(recordConfig(c.name, c.type, withEmpty(c.attrs, c.empty, configured)));
      record().ExpectNoChange(earlier, config, "plan without a refresh");
      auto read = record().Refresh(earlier);
      ASSERT_TRUE(korvel::testing::Errors(read.diags).empty())
          << korvel::testing::DiagText(read.diags);
      // The read keeps the stored spelling of the empty field: the platform's is the same.
      for (const auto& field : c.empty) {
        EXPECT_EQ(Str(read.state, field), Str(earlier, field)) << field;
      }
      record().ExpectNoChange(read.state, config, "plan after the refresh");
      const std::string path =
          std::string(kRoot) + "/zones/ex.com/names/" + c.name + "/types/" + c.type;
      EXPECT_TRUE(api().RequestsTo("PUT", path).empty());

      const Value edited = record().Config(
          recordConfig(c.name, c.type, withEmpty(c.edited, c.emptyEdited, configured)));
      for (const bool refreshed : {true, false}) {
        SCOPED_TRACE(refreshed ? "edited after a refresh" : "edited without a refresh");
        fake().SeedSet(kZone, c.name, c.type, {300, {c.held}});
        auto out = record().Change(refreshed ? read.state : earlier, edited, "edit");
        ASSERT_TRUE(korvel::testing::Errors(out.diags).empty())
            << korvel::testing::DiagText(out.diags);
        EXPECT_EQ(heldRdata(fake(), c.name, c.type), std::vector<std::string>{c.written});
        record().ExpectNoChange(record().Read(out.state, "read"), edited, "after the edit");
      }
    }
  }
}

// SVCB and HTTPS data whose fields are apart by runs of blanks or tabs, imported: the priority
// and the target are read whole and the parameters as their own text, so a priority edit writes
// the record with its target and parameters.
TEST_P(RecordFields, ServiceFieldsApartByAnyBlanks) {
  struct Case {
    const char* type;
    std::string platform;
    std::string target, params;
    std::string afterEdit;
  } cases[] = {
      {"SVCB", "1  svc.example.com.  alpn=h2", "svc.example.com.", "alpn=h2",
       "2 svc.example.com. alpn=h2"},
      {"HTTPS", "1\t.\talpn=h2", ".", "alpn=h2", "2 . alpn=h2"},
      {"HTTPS", "1 \tsvc.example.com.\t alpn=h2  port=8443", "svc.example.com.",
       "alpn=h2  port=8443", "2 svc.example.com. alpn=h2  port=8443"},
  };
  const std::string name = "_svc.ex.com";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    fake().Reset();
    fake().SeedSet(kZone, name, c.type, {300, {c.platform}});
    auto config = [&](int priority) {
      return recordConfig(name, c.type,
                          R"("svc_priority":)" + std::to_string(priority) + R"(,"target_name":)" +
                              nlohmann::json(c.target).dump() + R"(,"svc_params":)" +
                              nlohmann::json(c.params).dump());
    };
    Value state = record().Run(
        {{.name = "import", .config = config(1), .import_id = importID(name, c.type)}});
    EXPECT_EQ(Str(state, "target_name"), c.target);
    EXPECT_EQ(Str(state, "svc_params"), c.params);
    record().Run({{.name = "priority edit", .config = config(2)}}, state);
    EXPECT_EQ(heldRdata(fake(), name, c.type), std::vector<std::string>{c.afterEdit});
  }
}

// What the user configures for CAA and MX is read at single blanks: a tab or a run of blanks
// between CAA fields is refused by the check, naming the target, and an MX element of more than
// two fields or with a tab by the merge, before anything is sent; a tab inside a quoted CAA
// value is part of the value, created and read back as written.
TEST_P(RecordFields, ConfiguredFieldsApartBySingleBlanks) {
  for (const std::string target : {"0\tissue \"ca.example.net\"", "0 issue  \"ca.example.net\""}) {
    SCOPED_TRACE(target);
    api().Reset();
    auto out = record().Change(
        record().Null(),
        record().Config(
            recordConfig("ex.com", "CAA", R"("target":)" + nlohmann::json::array({target}).dump())),
        "create");
    EXPECT_EQ(korvel::testing::Errors(out.diags),
              std::vector<std::string>{"DNS record validation failure for recordset ex.com"});
    EXPECT_NE(korvel::testing::DiagText(out.diags).find("configuration argument CAA target " +
                                                        target + " is invalid"),
              std::string::npos)
        << korvel::testing::DiagText(out.diags);
    EXPECT_EQ(api().Sent(), std::vector<std::string>{});
  }

  const std::string value = "0 issue \"ca\tx\"";
  Value state = record().Run(
      {{.name = "CAA value with a tab",
        .config = recordConfig("ex.com", "CAA",
                               R"("target":)" + nlohmann::json::array({value}).dump())}});
  EXPECT_EQ(heldRdata(fake(), "ex.com", "CAA"), std::vector<std::string>{value});
  EXPECT_EQ(korvel::testing::Texts(record().Read(state, "read back"), "target"),
            std::vector<std::string>{value});

  for (const std::string target :
       {"10  mx1.example.net.", "10 mx1.example.net. x", "ten mx1.example.net.",
        "10\tmx1.example.net.", "mx1.example.net.\t"}) {
    SCOPED_TRACE(target);
    api().Reset();
    auto out = record().Change(
        record().Null(),
        record().Config(recordConfig(
            "mx.ex.com", "MX",
            R"("target":)" + nlohmann::json::array({"mx0.example.net.", target}).dump() +
                R"(,"priority":20)")),
        "create");
    EXPECT_EQ(korvel::testing::Errors(out.diags), std::vector<std::string>{"Record bind failure"});
    EXPECT_NE(korvel::testing::DiagText(out.diags).find("Invalid MX Record format"),
              std::string::npos)
        << korvel::testing::DiagText(out.diags);
    // The diagnostic points at the element.
    ASSERT_EQ(out.diags.size(), 1u);
    EXPECT_EQ(
        out.diags[0].attribute,
        (sdk::tfprotov5::AttributePath{{sdk::tfprotov5::AttributePathStep::AttributeName("target"),
                                        sdk::tfprotov5::AttributePathStep::ElementKeyInt(1)}}));
    EXPECT_EQ(api().Sent(), std::vector<std::string>{});
  }
}

// The platform's CAA data is read at any run of blanks and tabs, its value one string: imported,
// it plans nothing against a configuration of that data.
TEST_P(RecordFields, PlatformCaaFieldsApartByAnyBlanks) {
  const std::vector<std::string> platform = {"0\tissue \"ca.example.net\"",
                                             "0  issuewild  \"ca.example.net; account=1\""};
  fake().SeedSet(kZone, "ex.com", "CAA", {300, platform});
  Value state = record().Run(
      {{.name = "import",
        .config = recordConfig("ex.com", "CAA", R"("target":)" + nlohmann::json(platform).dump()),
        .import_id = importID("ex.com", "CAA")}});
  EXPECT_EQ(korvel::testing::Texts(state, "target"), platform);
}

// The platform's MX data is read at any run of blanks and tabs: its hosts keep their places
// through a merge; imported, it plans nothing, and an edit removes the hosts the state held;
// a state of the last build with an element of two blanks plans nothing either.
TEST_P(RecordFields, PlatformMxFieldsApartByAnyBlanks) {
  const std::vector<std::string> platform = {"10\tmx1.ex.com.", "20  mx3.ex.com."};
  fake().SeedSet(kZone, "mx.ex.com", "MX", {300, platform});
  record().Run(
      {{.name = "MX merged",
        .config = recordConfig("mx.ex.com", "MX", R"("target":["mx2.ex.com"],"priority":30)")}});
  EXPECT_EQ(heldRdata(fake(), "mx.ex.com", "MX"),
            (std::vector<std::string>{"30 mx2.ex.com.", "10 mx1.ex.com.", "20 mx3.ex.com."}));

  fake().SeedSet(kZone, "mx.ex.com", "MX", {300, platform});
  const std::string imported = R"("target":)" + nlohmann::json(platform).dump();
  Value state = record().Run({{.name = "import",
                               .config = recordConfig("mx.ex.com", "MX", imported),
                               .import_id = importID("mx.ex.com", "MX")}});
  EXPECT_EQ(korvel::testing::Texts(state, "target"), platform);
  // The hosts the state held leave the merge with their priorities: mx1 goes, mx3 takes 30.
  record().Run({{.name = "edit",
                 .config = recordConfig("mx.ex.com", "MX", R"("target":["30 mx3.ex.com."])")}},
               state);
  EXPECT_EQ(heldRdata(fake(), "mx.ex.com", "MX"), std::vector<std::string>{"30 mx3.ex.com."});

  // The last build sent a configured element of two blanks as written.
  const std::string written = "10  mx1.example.net.";
  fake().SeedSet(kZone, "mx.ex.com", "MX", {300, {written}});
  const std::string hash = tools::GetSHAString(written);
  auto upgraded =
      record().Upgrade(0, R"({"id":"ex.com-mx.ex.com-MX-)" + hash +
                              R"(","zone":"ex.com","name":"mx.ex.com","recordtype":"MX","ttl":300,)"
                              R"("record_sha":")" +
                              hash + R"(","target":[")" + written + R"("]})");
  ASSERT_TRUE(korvel::testing::Errors(upgraded.diagnostics).empty())
      << korvel::testing::DiagText(upgraded.diagnostics);
  const Value earlier = record().Decode(upgraded.upgraded_state);
  const Value config = record().Config(
      recordConfig("mx.ex.com", "MX", R"("target":)" + nlohmann::json::array({written}).dump()));
  record().ExpectNoChange(earlier, config, "plan without a refresh");
  auto read = record().Refresh(earlier);
  ASSERT_TRUE(korvel::testing::Errors(read.diags).empty()) << korvel::testing::DiagText(read.diags);
  record().ExpectNoChange(read.state, config, "plan after the refresh");
  EXPECT_EQ(heldRdata(fake(), "mx.ex.com", "MX"), std::vector<std::string>{written});
}

INSTANTIATE_TEST_SUITE_P(Serving, RecordFields, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace fields
}  // namespace providers::dns::testing

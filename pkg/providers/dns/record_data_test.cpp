// Record data of every type as the platform writes it, parsed into the resource's attributes
// and written back by the body builder; what the builder refuses; the spelling comparisons.
#include <gtest/gtest.h>

#include "base/log/log.h"
#include "base/utf8/utf8.h"
#include "pkg/providers/dns/record.h"
#include "sdk/schema/test_helpers.h"

namespace providers::dns {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyMap;

// Only the MX merge asks the meta for a client; no case here is MX.
class noMeta final : public korvel::OperationMeta {
 public:
  korvel::Logger Log(const base::log::Fields&) const override { return base::log::Discard(); }
  std::string OperationID() const override { return "test"; }
  std::shared_ptr<session::Session> Session() const override { return nullptr; }
  base::error CacheGetRaw(const korvel::Subprovider&, std::string_view,
                          const std::function<base::error(std::string_view)>&) const override {
    return base::New("no cache");
  }
  base::error CacheSetRaw(const korvel::Subprovider&, std::string_view,
                          const std::function<base::Result<std::string>()>&) const override {
    return nullptr;
  }
};

Any anyOfAttr(const api::AttrValue& v) {
  return std::visit([](const auto& x) { return Any(x); }, v);
}

// The body the builder makes from the attributes that the parse of the data gives.
base::Result<api::RecordBody> rebuilt(const std::string& type,
                                      const std::vector<std::string>& rdata) {
  static const auto resource = resourceDNSv2Record();
  AnyMap state{{"zone", Any("ex.com")},
               {"name", Any("n.ex.com")},
               {"recordtype", Any(type)},
               {"ttl", Any(int64_t{300})}};
  for (const auto& [key, value] : api::ParseRData(type, rdata)) state[key] = anyOfAttr(value);
  if (type == "TXT" || type == "SPF") {
    // As the read stores it.
    sdk::schema::AnyList texts;
    for (const auto& t : rdata) texts.emplace_back(txtRecordTarget(t));
    state["target"] = Any(texts);
  }
  auto [d, err] = sdk::schema::TestResourceDataFromState(*resource, "id", state);
  if (err) return {{}, err};
  noMeta meta;
  return bindRecord(base::Background(), meta, d.get(), base::log::Discard());
}

TEST(RecordData, EveryTypeParsedAndWrittenBack) {
  struct Case {
    const char* type;
    std::vector<std::string> rdata;
    std::vector<std::string> back;  // empty: the data itself
  } cases[] = {
      {"A", {"10.0.0.1", "192.0.2.9"}, {}},
      {"AAAA", {"2001:db8::1"}, {"2001:0db8:0000:0000:0000:0000:0000:0001"}},
      {"CNAME", {"host.ex.com."}, {}},
      {"LOC", {"52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000.00m 10.00m"}, {}},
      {"NS", {"ns1.ex.com.", "ns2.ex.com."}, {}},
      {"PTR", {"p.ex.com."}, {}},
      {"SPF", {"\"v=spf1 -all\""}, {}},
      {"TXT", {R"("a \"b\" \\c")"}, {}},
      {"AFSDB", {"1 a.ex.com."}, {}},
      {"DNSKEY", {"257 3 8 AwEAAa k2"}, {}},
      {"DS", {"60485 5 1 2BB183AF5F22588179A53B0A 98631FAD"}, {}},
      // The same strings, quoted only where they need it.
      {"HINFO", {"\"INTEL\" \"LINUX\""}, {"INTEL LINUX"}},
      {"NAPTR", {"100 10 \"U\" \"E2U+sip\" \"!^.*$!sip:i@ex!\" ."}, {}},
      {"NSEC3", {"1 1 12 aabbccdd 2vptu5timamqttgl4luu9kg21e0aor3s A"}, {}},
      {"NSEC3PARAM", {"1 0 12 aabbccdd"}, {}},
      {"RP", {"mbox.ex.com. txt.ex.com."}, {}},
      {"RRSIG", {"A 8 2 3600 20250101000000 20240101000000 12345 ex.com. c2ln bmF0"}, {}},
      {"SRV", {"1 2 3 a.ex.com."}, {}},
      {"SSHFP", {"1 2 abcdef"}, {}},
      {"SOA", {"ns1.ex.com. hostmaster.ex.com. 2024010101 14400 7200 604800 1200"}, {}},
      {"KORVELCDN", {"edge.ex.com"}, {}},
      {"KORVELTLC", {"DNS_NAME tlc.ex.com."}, {}},
      {"CAA", {"0 issue \"ca1.example\""}, {}},
      {"CAA", {"0 issue \"ca\tx\""}, {}},
      {"CERT", {"PGP 2 3 abc"}, {}},
      {"CERT", {"1 2 3 abc"}, {}},
      {"TLSA", {"3 1 1 abcdef"}, {}},
      {"SVCB", {"1 svc.ex.com. alpn=h2 port=8443"}, {}},
      {"HTTPS", {"0 alias.ex.com."}, {}},
      {"SVCB", {"0 alias.ex.com."}, {}},
      // Fields with blanks inside, as DNS tools print them, and the shorter forms.
      {"SSHFP", {"4 2 4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42"}, {}},
      {"TLSA", {"3 1 1 0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566"}, {}},
      {"CERT", {"1 12345 8 MIIBIjANBgkq hkiG9w0BAQEF"}, {}},
      {"CERT", {"PKIX 12345 RSASHA256 MIIBIjANBgkq"}, {"PKIX 12345 8 MIIBIjANBgkq"}},
      {"NSEC3", {"1 1 12 AABBCCDD 2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S A RRSIG"}, {}},
      {"HINFO", {R"("PC Intel" "Linux 6.1")"}, {}},
      {"HINFO", {R"(INTEL "Linux 6.1")"}, {}},
      {"HINFO", {R"("C:\\Program Files" "say \"x y\"")"}, {}},
      {"HINFO", {R"("\"abc" Linux)"}, {}},
      {"NAPTR", {R"(100 10 "U" "E2U+sip" "!^(.*) x$!sip:\\1@example.com!" .)"}, {}},
      // Empty strings, and fields apart by runs of blanks and tabs.
      {"HINFO", {R"("" "")"}, {}},
      {"NAPTR", {R"(100 50 "s" "SIP+D2U" "" _sip._udp.ex.com.)"}, {}},
      {"NAPTR", {R"(100 10 "" "" "!^.*$!sip:x@ex.com!" .)"}, {}},
      {"SVCB", {"1  svc.ex.com.  alpn=h2"}, {"1 svc.ex.com. alpn=h2"}},
      {"HTTPS", {"1\t.\talpn=h2 port=8443"}, {"1 . alpn=h2 port=8443"}},
      {"DNSKEY", {"257 3 RSASHA256 AwEAAa k2"}, {"257 3 8 AwEAAa k2"}},
      {"DS", {"60485 ECDSAP256SHA256 2 2BB183AF"}, {"60485 13 2 2BB183AF"}},
      {"RRSIG",
       {"A RSASHA256 2 3600 20250101000000 20240101000000 12345 ex.com. c2ln"},
       {"A 8 2 3600 20250101000000 20240101000000 12345 ex.com. c2ln"}},
      // No type in the bitmaps (an empty non-terminal): no trailing blank.
      {"NSEC3", {"1 1 12 aabbccdd 2vptu5timamqttgl4luu9kg21e0aor3s"}, {}},
      {"LOC", {"90 0 0.000 S 180 0 0.000 W 42849672.95m 90000000.00m 0.00m 89999999.99m"}, {}},
      {"LOC",
       {"42 21 54 N 71 6 18 W -24m 30m"},
       {"42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.rdata.front());
    auto [body, err] = rebuilt(c.type, c.rdata);
    ASSERT_EQ(err, nullptr) << base::Text(err);
    EXPECT_EQ(body.Target, c.back.empty() ? c.rdata : c.back);
    EXPECT_EQ(body.RecordType, c.type);
    EXPECT_EQ(body.TTL, 300);
  }
}

TEST(RecordData, MalformedTargetsAreRefused) {
  struct Case {
    const char* type;
    std::vector<std::string> targets;
    std::string error;
  } cases[] = {
      {"AAAA", {"not an address"}, "AAAA target \"not an address\" is not an IP address"},
      {"CAA", {"0 issue"}, "CAA record is of invalid format"},
      {"CAA", {"0\tissue ca1"}, "CAA record is of invalid format"},
      {"x", {"a"}, "unable to create a Record Body for n.ex.com : x"},
  };
  static const auto resource = resourceDNSv2Record();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.targets.front());
    AnyMap state{{"zone", Any("ex.com")},
                 {"name", Any("n.ex.com")},
                 {"recordtype", Any(c.type)},
                 {"ttl", Any(int64_t{300})},
                 {"target", Any(c.targets)}};
    auto [d, err] = sdk::schema::TestResourceDataFromState(*resource, "id", state);
    ASSERT_EQ(err, nullptr);
    noMeta meta;
    auto [body, berr] = bindRecord(base::Background(), meta, d.get(), base::log::Discard());
    EXPECT_EQ(base::Text(berr), c.error);
  }
  // LOC data in a shorter form is written in full, data that is no location as it stands; a
  // size that is no number as 0.00.
  auto log = base::log::Discard();
  EXPECT_EQ(padCoordinates("52 22 23.000 N 4 53 32.000 E -2m 0m 10000m", log),
            "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000.00m 10.00m");
  EXPECT_EQ(padCoordinates("42 21 54 N 71 6 18 W -24m 30m", log),
            "42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m");
  EXPECT_EQ(padCoordinates("52 22 23.000 N", log), "52 22 23.000 N");
  EXPECT_EQ(padCoordinates("52 22 23.000 N 4 53 32.000 E -2m abcm 10000m 10m", log),
            "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000.00m 10.00m");
}

// CAA targets of the state are the platform's data, read at runs of blanks and tabs, the value
// one character string to the last field; configured ones are read at single blanks, where a
// tab between fields fails the build and two blanks the check, before anything is sent.
TEST(RecordData, CaaTargetsReadAsWhoseDataTheyAre) {
  const std::string invalid = "CAA record is of invalid format";
  struct Case {
    Targets whose;
    std::string target;
    std::string built;  // or the build's error
    std::string error;
    std::string check;  // a configured target's check error
  } cases[] = {
      {Targets::Stored, "0\tissue \"ca.example.net\"", "0\tissue \"ca.example.net\"", "", ""},
      {Targets::Stored, "0  issue  \"ca.example.net\"", "0  issue  \"ca.example.net\"", "", ""},
      {Targets::Stored, "0 \tissuewild\t ca.example.net\t", "0 \tissuewild\t \"ca.example.net\"\t",
       "", ""},
      {Targets::Stored, "0 issue \"ca.example.net; account=1\"",
       "0 issue \"ca.example.net; account=1\"", "", ""},
      {Targets::Stored, "0 issue \"ca\tx\"", "0 issue \"ca\tx\"", "", ""},
      {Targets::Stored, "0\tissue", "", invalid, ""},
      {Targets::Configured, "0 issue ca.example.net", "0 issue \"ca.example.net\"", "", ""},
      {Targets::Configured, "0 issue \"ca\tx\"", "0 issue \"ca\tx\"", "", ""},
      {Targets::Configured, "0\tissue \"ca.example.net\"", "", invalid,
       "configuration argument CAA target 0\tissue \"ca.example.net\" is invalid"},
      {Targets::Configured, "0 issue  \"ca.example.net\"", "0 issue \"\" \"ca.example.net\"", "",
       "configuration argument CAA target 0 issue  \"ca.example.net\" is invalid"},
  };
  auto text = [](const base::error& e) { return e ? e->Text() : std::string(); };
  static const auto resource = resourceDNSv2Record();
  for (const auto& c : cases) {
    SCOPED_TRACE((c.whose == Targets::Stored ? "stored " : "configured ") + c.target);
    AnyMap state{{"zone", Any("ex.com")},
                 {"name", Any("n.ex.com")},
                 {"recordtype", Any("CAA")},
                 {"ttl", Any(int64_t{300})},
                 {"target", Any(std::vector<std::string>{c.target})}};
    auto [d, err] = sdk::schema::TestResourceDataFromState(*resource, "id", state);
    ASSERT_EQ(err, nullptr);
    noMeta meta;
    auto [body, berr] =
        bindRecord(base::Background(), meta, d.get(), base::log::Discard(), c.whose);
    EXPECT_EQ(text(berr), c.error);
    if (!berr) {
      EXPECT_EQ(body.Target, std::vector<std::string>{c.built});
    }
    if (c.whose == Targets::Configured) {
      EXPECT_EQ(text(validateRecord(d.get())), c.check);
    }
  }
}

// An HINFO value is one character string of the text it holds: written in quotes, escaped,
// where the user quoted it or the text needs them (blanks, quotes, backslashes, bytes outside
// printable ASCII, none at all).
TEST(RecordData, HinfoValuesWithBlanksAreOneString) {
  static const auto resource = resourceDNSv2Record();
  struct Case {
    std::string hardware, software, sent;
  } cases[] = {
      {"PC Intel", "Linux 6.6", R"("PC Intel" "Linux 6.6")"},
      {R"("PC Intel")", "Linux 6.6", R"("PC Intel" "Linux 6.6")"},
      {R"(\"PC Intel\")", R"(say "x" y)", R"("\\\"PC Intel\\\"" "say \"x\" y")"},
      {"INTEL", "LINUX", "INTEL LINUX"},
      {R"(C:\Program Files)", "Linux", R"("C:\\Program Files" Linux)"},
      {R"("abc)", "Linux", R"("\"abc" Linux)"},
      {R"("INTEL")", R"("\"x\"")", R"("INTEL" "\"x\"")"},
      {"caf\xc3\xa9", "a;b", R"("caf\195\169" "a;b")"},
      {"", "(x)", "\"\" \"(x)\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hardware + " / " + c.software);
    AnyMap state{{"zone", Any("ex.com")},       {"name", Any("n.ex.com")},
                 {"recordtype", Any("HINFO")},  {"ttl", Any(int64_t{300})},
                 {"hardware", Any(c.hardware)}, {"software", Any(c.software)}};
    auto [d, err] = sdk::schema::TestResourceDataFromState(*resource, "id", state);
    ASSERT_EQ(err, nullptr);
    noMeta meta;
    auto [body, berr] = bindRecord(base::Background(), meta, d.get(), base::log::Discard());
    ASSERT_EQ(berr, nullptr) << base::Text(berr);
    EXPECT_EQ(body.Target, std::vector<std::string>{c.sent});
  }
}

TEST(RecordData, SpellingsThatCountAsEqual) {
  auto log = base::log::Discard();
  struct Case {
    const char* type;
    std::vector<std::string> oldList, newList;
    std::string o, n;
    bool suppressed;
  } cases[] = {
      {"A", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.2", "10.0.0.1"}, "10.0.0.1", "10.0.0.2", true},
      {"A", {"10.0.0.1"}, {"10.0.0.1", "10.0.0.3"}, "10.0.0.1", "10.0.0.1", false},
      {"AAAA",
       {"2001:0db8:0000:0000:0000:0000:0000:0001"},
       {"2001:db8::1"},
       "2001:0db8:0000:0000:0000:0000:0000:0001",
       "2001:db8::1",
       true},
      {"AAAA", {"x"}, {"x"}, "x", "y", false},
      {"MX", {"10 mx1."}, {"10 mx1"}, "10 mx1.", "10 mx1", true},
      {"TXT", {R"("say \"hi\"")"}, {R"(say "hi")"}, R"("say \"hi\"")", R"(say "hi")", true},
      {"CAA", {"0 issue \"ca1\""}, {"0 issue ca1"}, "0 issue \"ca1\"", "0 issue ca1", true},
      {"CNAME", {"host."}, {"host"}, "host.", "host", true},
      {"CNAME", {"host."}, {"other"}, "host.", "other", false},
      // One record replaced, the others moved: each stored record is somewhere in the new
      // list, but the lists do not hold the same records, so no element is suppressed (a
      // suppressed element keeps its stored record, and the new one would be lost).
      {"A", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.9", "10.0.0.1"}, "10.0.0.2", "10.0.0.1", false},
      {"A", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.9", "10.0.0.1"}, "10.0.0.1", "10.0.0.9", false},
      {"A",
       {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
       {"10.0.0.44", "10.0.0.1", "10.0.0.2"},
       "10.0.0.3",
       "10.0.0.2",
       false},
      // Each stored record counts once.
      {"A", {"10.0.0.1", "10.0.0.1"}, {"10.0.0.1", "10.0.0.2"}, "10.0.0.1", "10.0.0.2", false},
      {"A", {"10.0.0.1", "10.0.0.2"}, {"10.0.0.2", "10.0.0.2"}, "10.0.0.1", "10.0.0.2", false},
      // The same records in another order and another spelling, type by type.
      {"AAAA",
       {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:0db8:0000:0000:0000:0000:0000:0002"},
       {"2001:db8::2", "2001:db8::1"},
       "2001:0db8:0000:0000:0000:0000:0000:0001",
       "2001:db8::2",
       true},
      {"AAAA",
       {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:0db8:0000:0000:0000:0000:0000:0002"},
       {"2001:db8::9", "2001:db8::1"},
       "2001:0db8:0000:0000:0000:0000:0000:0001",
       "2001:db8::9",
       false},
      {"TXT",
       {R"("say \"hi\"")", R"("plain")"},
       {"plain", R"(say "hi")"},
       R"("say \"hi\"")",
       "plain",
       true},
      {"TXT", {R"("a")", R"("b")"}, {"n", "a"}, R"("b")", "a", false},
      {"CAA",
       {"0 issue \"ca1\"", "0 issuewild \"ca2\""},
       {"0 issuewild ca2", "0 issue ca1"},
       "0 issue \"ca1\"",
       "0 issuewild ca2",
       true},
      {"NS", {"ns1.", "ns2."}, {"ns2", "ns1"}, "ns1.", "ns2", true},
      {"NS", {"ns1.", "ns2."}, {"ns9", "ns1"}, "ns2.", "ns1", false},
      {"SRV", {"a.", "b."}, {"b", "a."}, "a.", "b", true},
      // LOC: the platform's two decimals and a shorter form's defaults are the same location.
      {"LOC",
       {"42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"},
       {"42 21 54 N 71 6 18 W -24m 30m"},
       "42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m",
       "42 21 54 N 71 6 18 W -24m 30m",
       true},
      {"LOC",
       {"52 22 23 N 4 53 32 E -2.00m 1.00m 10000.00m 10.00m"},
       {"52 22 23 N 4 53 32 E -2m 1m 10000m 10m"},
       "52 22 23 N 4 53 32 E -2.00m 1.00m 10000.00m 10.00m",
       "52 22 23 N 4 53 32 E -2m 1m 10000m 10m",
       true},
      {"LOC",
       {"42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"},
       {"42 21 54 N 71 6 18 W -25m 30m"},
       "42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m",
       "42 21 54 N 71 6 18 W -25m 30m",
       false},
      // MX compares the whole lists in order, as before.
      {"MX", {"10 mx1.", "20 mx2."}, {"20 mx2", "10 mx1"}, "10 mx1.", "20 mx2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.o + " / " + c.n);
    EXPECT_EQ(diffQuotedDNSRecord(c.oldList, c.newList, c.o, c.n, c.type, log), c.suppressed);
  }
}

TEST(RecordTables, LocksAndMnemonics) {
  for (auto t : RecordTypes) EXPECT_NE(recordTypeLock(t), nullptr) << t;
  EXPECT_NE(recordTypeLock("KORVELTLC"), recordTypeLock("SOA"));
  EXPECT_EQ(recordTypeLock("a"), nullptr);
  EXPECT_EQ(certTypeMnemonic("PGP"), 3);
  EXPECT_EQ(certTypeMnemonic("URI"), 253);
  EXPECT_EQ(certTypeMnemonic("pgp"), std::nullopt);
}

// A configured TXT target, the record data it is written as, and the target a read of that data
// stores (none: the target itself).
struct TxtCase {
  std::string target, data;
  std::optional<std::string> read = std::nullopt;
};

const std::string a255(255, 'a'), a45(45, 'a');

const std::vector<TxtCase>& txtCases() {
  static const std::vector<TxtCase> cases = {
      {"abc", R"("abc")"},
      {R"("abc")", R"("abc")", "abc"},
      {"", R"("")"},
      {R"("")", R"("")", ""},
      // Backslashes and quotes are the text's own, at either end too.
      {R"(abc\)", R"("abc\\")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(a "b" \c)", R"("a \"b\" \\c")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"("say "hi"")", R"("say \"hi\"")", R"(say "hi")"},
      {R"("hi)", R"("\"hi")"},
      {"\"", R"("\"")"},
      {R"(v=DKIM1\059)", R"("v=DKIM1\\059")"},
      // One pair of enclosing quotes is left out; a second is the text's.
      {R"(""quoted"")", R"("\"quoted\"")"},
      // Several character strings, with or without their outer quotes.
      {R"(part1" "part2)", R"("part1" "part2")"},
      {R"("part1" "part2")", R"("part1" "part2")", R"(part1" "part2)"},
      {R"(a\"b" "c\\)", R"("a\"b" "c\\")"},
      {R"("p=MIIB" "x\"y" "AQAB")", R"("p=MIIB" "x\"y" "AQAB")", R"(p=MIIB" "x\"y" "AQAB)"},
      {R"(part1"   "part2)", R"("part1" "part2")", R"(part1" "part2)"},
      // Not a sequence of strings: one text.
      {R"("part1" "part2)", R"("\"part1\" \"part2")"},
      {R"("a"b")", R"("a\"b")", R"(a"b)"},
      // One quoted string is read in presentation form too: escapes are the bytes they stand
      // for, and quotes inside it are no string's end.
      {R"("v=DKIM1\059 k=rsa")", R"("v=DKIM1; k=rsa")", "v=DKIM1; k=rsa"},
      {R"("a\" \"b")", R"("a\" \"b")"},
      {R"("\" \"")", R"("\" \"")"},
      {R"(" ")", R"(" ")", " "},
      {R"("" "")", R"("" "")"},
      // Bytes beyond ASCII go as \DDD and read back as the text.
      {"caf\xc3\xa9", R"("caf\195\169")"},
      {R"("caf\233")", R"("caf\233")"},
      {R"(caf\195\169" "x)", R"("caf\195\169" "x")", "caf\xc3\xa9\" \"x"},
      {R"(\255" "x)", R"("\255" "x")"},
      // Longer than a string holds: 255-byte pieces, read back as the one text; a split of the
      // user's own is kept, a piece of it over 255 bytes cut again.
      {a255 + a45, "\"" + a255 + "\" \"" + a45 + "\""},
      {"\"" + a255 + a45 + "\"", "\"" + a255 + "\" \"" + a45 + "\"", a255 + a45},
      {a45 + "\" \"" + a255, "\"" + a45 + "\" \"" + a255 + "\""},
      {a255 + a45 + "\" \"x", "\"" + a255 + "\" \"" + a45 + "\" \"x\"",
       a255 + "\" \"" + a45 + "\" \"x"},
  };
  return cases;
}

TEST(RecordData, TxtTargetsWrittenAndReadBack) {
  for (const auto& c : txtCases()) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(txtRecordData(c.target), c.data);
    EXPECT_EQ(txtRecordTarget(c.data), c.read.value_or(c.target));
  }
  // The platform's spellings: the read stores a target that is written as the same strings.
  struct Held {
    std::string data, target;
  } held[] = {
      {R"("v=DKIM1\059 k=rsa")", "v=DKIM1; k=rsa"},
      {R"(plain\032word)", "plain word"},
      {"hello world", R"(hello" "world)"},
      {R"("tab\009")", "tab\t"},
      {R"("caf\195\169" "x")", "caf\xc3\xa9\" \"x"},
      {R"("caf\233" "x")", R"(caf\233" "x)"},
      {"\"" + a255 + "\" \"" + a255 + "\" \"" + a45 + "\"", a255 + a255 + a45},
      // No presentation form: kept as it is.
      {R"("open)", R"("open)"},
  };
  for (const auto& h : held) {
    SCOPED_TRACE(h.data);
    EXPECT_EQ(txtRecordTarget(h.data), h.target);
    if (auto strings = api::CharacterStrings(h.data)) {
      EXPECT_EQ(txtRecordStrings(h.target), *strings);
    }
  }
}

// Every record of up to two strings made of pieces that quoting, splitting and enclosing could
// confuse: the target a read stores is valid UTF-8 and is written as the same strings.
TEST(RecordData, TxtTargetsOfAnyStringsWriteThemBack) {
  const std::vector<std::string> pieces = {"a", "\"", " ", "\\", "\" \"", "\xff", "\xc3\xa9", ""};
  std::vector<std::string> strings = {""};
  for (size_t n = 0, from = 0; n < 3; ++n) {
    const size_t to = strings.size();
    for (size_t i = from; i < to; ++i) {
      for (const auto& p : pieces) strings.push_back(strings[i] + p);
    }
    from = to;
  }
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> shorter;
  for (const auto& s : strings) {
    records.push_back({s});
    if (s.size() <= 3) shorter.push_back(s);
  }
  for (const auto& first : shorter) {
    for (const auto& second : shorter) records.push_back({first, second});
  }
  records.push_back({a255, "x"});
  records.push_back({a255, a45 + "\xc3", "\xa9"});
  int failures = 0;
  for (const auto& r : records) {
    std::string data;
    // Appended rather than `(... ? "" : " ") + ...`, which GCC 12 at -O3 takes for a copy of a
    // negative size.
    for (const auto& s : r) {
      if (!data.empty()) data += ' ';
      data += api::QuotedCharacterString(s);
    }
    const std::string target = txtRecordTarget(data);
    if (txtRecordStrings(target) != r || !base::utf8::Valid(target)) {
      if (++failures <= 5) ADD_FAILURE() << data << " read as " << target;
    }
  }
  EXPECT_EQ(failures, 0) << "of " << records.size();
}

// The stored target against the configured one, compared as the strings each stands for; SPF
// data is the same strings.
TEST(RecordData, TxtTargetsCompareAsTheirStrings) {
  auto log = base::log::Discard();
  struct Case {
    std::vector<std::string> stored, configured;
    bool suppressed;
  } cases[] = {
      {{R"(abc\)"}, {"abc"}, false},
      {{"abc"}, {R"(abc\)"}, false},
      {{R"(a\"b)"}, {R"(a"b)"}, false},
      {{R"(say "hi)"}, {R"(say "hi")"}, false},
      {{R"(say "hi")"}, {R"(say "hi")"}, true},
      {{R"(say "hi")"}, {R"("say "hi"")"}, true},
      {{"abc"}, {R"("abc")"}, true},
      {{R"(""quoted"")"}, {"quoted"}, false},
      {{R"(""quoted"")"}, {R"(""quoted"")"}, true},
      {{R"(part1" "part2)"}, {R"(part1" "part2)"}, true},
      {{R"(part1" "part2)"}, {R"("part1" "part2")"}, true},
      {{R"(part1" "part2)"}, {"part1 part2"}, false},
      {{R"(part1" "part2)", "other"}, {"other", R"("part1" "part2")"}, true},
      {{R"(part1" "part2)", "other"}, {R"(part1" "part2)", "changed"}, false},
      // The platform's own form in the state.
      {{R"("part1" "part2")"}, {R"(part1" "part2)"}, true},
      {{R"("abc\\")"}, {R"(abc\)"}, true},
      {{R"("abc\\")"}, {"abc"}, false},
      {{R"("abc\\")", "x"}, {"abc", "x"}, false},
      // Escapes as their bytes.
      {{"v=DKIM1; k=rsa"}, {R"("v=DKIM1\059 k=rsa")"}, true},
      {{"v=DKIM1; k=rsa"}, {R"(v=DKIM1\059 k=rsa)"}, false},
      {{"caf\xc3\xa9"}, {R"("caf\195\169")"}, true},
      {{R"("caf\233")"}, {"caf\xc3\xa9"}, false},
      // One string holding `" "` is not the strings it reads like.
      {{R"("part1\" \"part2")"}, {R"(part1" "part2)"}, false},
      {{R"("part1\" \"part2")"}, {R"("part1" "part2")"}, false},
      {{R"("part1\" \"part2")"}, {R"("part1\" \"part2")"}, true},
      {{R"("\" \"")"}, {R"("" "")"}, false},
      // A long text and the platform's split of it; a split of the user's own.
      {{a255 + a45}, {"\"" + a255 + "\" \"" + a45 + "\""}, true},
      {{a255 + "\" \"" + a45}, {a255 + a45}, true},
      {{"ab"}, {R"("a" "b")"}, false},
      {{a45 + "\" \"" + a255}, {a45 + a255}, false},
  };
  for (const char* type : {"TXT", "SPF"}) {
    for (const auto& c : cases) {
      std::string trace = type;
      for (const auto* list : {&c.stored, &c.configured}) {
        trace += list == &c.stored ? " [" : "] / [";
        for (const auto& t : *list) trace += "<" + t + ">";
      }
      SCOPED_TRACE(trace + "]");
      EXPECT_EQ(diffQuotedDNSRecord(c.stored, c.configured, c.stored.front(), c.configured.front(),
                                    type, log),
                c.suppressed);
    }
  }
}

}  // namespace
}  // namespace providers::dns

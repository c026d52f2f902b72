// Record data of every record type parsed into the record resource's attributes, and malformed
// data of every type: fields missing, numbers that are none, addresses that are none.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/dns/dns.h"
#include "base/fmt/fmt.h"

namespace dns {
namespace {

// An attribute map in one text: "name=value" in key order, lists as [a b], integers bare,
// texts quoted.
std::string show(const AttrMap& m) {
  std::string out;
  // The expected texts below name their attributes alphabetically, so the comparison depends on
  // the map being walked in sorted key order.
  for (const auto& [k, v] : m) {
    // The blank goes in front of each entry but the first. An empty map therefore prints as "",
    // which EveryType compares against for an empty list.
    if (!out.empty()) out += " ";
    out += k + "=";
    // get_if gives null unless the variant holds that very type, so at most one of these three
    // lines adds a value. Quoting with %q also escapes inner quotes: an empty text prints as "",
    // while a text made of two quote characters prints as "\"\"".
    if (auto* s = std::get_if<std::string>(&v)) out += base::Sprintf("%q", *s);
    // Bare digits keep the integer 8 apart from the text "8", so a change of an attribute's type
    // fails the comparison too.
    if (auto* n = std::get_if<int64_t>(&v)) out += std::to_string(*n);
    // Each element is quoted on its own, so an empty list prints as [] and a list with one empty
    // text as [""]. The malformed AFSDB and HINFO rows differ in just that.
    if (auto* l = std::get_if<std::vector<std::string>>(&v)) out += base::Sprintf("%q", *l);
  }
  return out;
}

// One row of the ParseRData tables: a record type, the data of its records, and the text that show
// gives for the resulting map.
struct RdataCase {
  // Passed on as spelled, and the spelling matters: "SOA" is split into its fields, while "soa"
  // goes the way of an unknown type and keeps its data whole in target.
  const char* type;
  std::vector<std::string> rdata;
  // Holds the whole map, so an attribute too many fails a row just as a missing or wrong one does.
  // Neighbouring literals join with nothing between them, which is why a piece that is continued
  // ends in its own blank.
  std::string want;
};

// The rows show three treatments of target. Types such as A, MX or TXT keep each record there.
// AFSDB and SRV leave only the host names there and take the numbers from the first record: "1 2 3
// a.ex." and "4 5 6 b.ex." give priority 1, weight 2, port 3 and both names. The others spread
// their fields over attributes and leave target empty.
TEST(ParseRData, EveryType) {
  const RdataCase cases[] = {
      {"A", {"10.0.0.1", "192.0.2.9"}, R"(target=["10.0.0.1" "192.0.2.9"])"},
      {"AAAA",
       {"2001:db8::1", "192.0.2.1"},
       R"(target=["2001:0db8:0000:0000:0000:0000:0000:0001" )"
       R"("0000:0000:0000:0000:0000:ffff:c000:0201"])"},
      {"CNAME", {"host.ex."}, R"(target=["host.ex."])"},
      {"LOC",
       {"52 22 23.000 N 4 53 32.000 E -2m 0m 10000m 10m"},
       R"(target=["52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000.00m 10.00m"])"},
      {"NS", {"ns1.ex.", "ns2.ex."}, R"(target=["ns1.ex." "ns2.ex."])"},
      {"PTR", {"p.ex."}, R"(target=["p.ex."])"},
      {"SPF", {"\"v=spf1 -all\""}, R"(target=["\"v=spf1 -all\""])"},
      {"TXT", {"\"a \\\"b\\\"\""}, R"(target=["\"a \\\"b\\\"\""])"},
      {"AFSDB", {"1 a.ex.", "2 b.ex."}, R"(subtype=1 target=["a.ex." "b.ex."])"},
      {"DNSKEY",
       {"257 3 8 AwEAAa k2 k3"},
       R"(algorithm=8 flags=257 key="AwEAAa k2 k3" protocol=3 target=[])"},
      {"DS",
       {"60485 5 1 2BB183AF5F22588179A53B0A 98631FAD1A292118"},
       R"(algorithm=5 digest="2BB183AF5F22588179A53B0A 98631FAD1A292118" digest_type=1 )"
       R"(keytag=60485 target=[])"},
      {"HINFO", {"\"INTEL\" \"LINUX\""}, R"(hardware="INTEL" software="LINUX" target=[])"},
      {"MX", {"10 mx1.ex.", "20 mx2.ex."}, R"(target=["10 mx1.ex." "20 mx2.ex."])"},
      {"NAPTR",
       {"100 10 \"U\" \"E2U+sip\" \"!^.*$!sip:i@ex!\" ."},
       R"(flagsnaptr="U" order=100 preference=10 regexp="!^.*$!sip:i@ex!" replacement="." )"
       R"(service="E2U+sip" target=[])"},
      {"NSEC3",
       {"1 1 12 aabbccdd 2vptu5timamqttgl4luu9kg21e0aor3s A RRSIG NS"},
       R"(algorithm=1 flags=1 iterations=12 next_hashed_owner_name=)"
       R"("2vptu5timamqttgl4luu9kg21e0aor3s" salt="aabbccdd" target=[] type_bitmaps="A RRSIG NS")"},
      {"NSEC3PARAM",
       {"1 0 12 aabbccdd"},
       R"(algorithm=1 flags=0 iterations=12 salt="aabbccdd" target=[])"},
      {"RP", {"mbox.ex. txt.ex."}, R"(mailbox="mbox.ex." target=[] txt="txt.ex.")"},
      {"RRSIG",
       {"A 8 2 3600 20250101000000 20240101000000 12345 ex. c2ln bmF0"},
       R"(algorithm=8 expiration="20250101000000" inception="20240101000000" keytag=12345 )"
       R"(labels=2 original_ttl=3600 signature="c2ln bmF0" signer="ex." target=[] )"
       R"(type_covered="A")"},
      {"SRV",
       {"1 2 3 a.ex.", "4 5 6 b.ex."},
       R"(port=3 priority=1 target=["a.ex." "b.ex."] weight=2)"},
      {"SSHFP", {"1 2 abcdef"}, R"(algorithm=1 fingerprint="abcdef" fingerprint_type=2 target=[])"},
      {"SOA",
       {"ns1.ex. hostmaster.ex. 2024010101 14400 7200 604800 1200"},
       R"(email_address="hostmaster.ex." expiry=604800 name_server="ns1.ex." )"
       R"(nxdomain_ttl=1200 refresh=14400 retry=7200 serial=2024010101 target=[])"},
      {"KORVELCDN", {"edge.ex"}, R"(target=["edge.ex"])"},
      {"KORVELTLC", {"DNS_NAME tlc.ex."}, R"(answer_type="DNS_NAME" dns_name="tlc.ex." target=[])"},
      {"CAA", {"0 issue \"ca1\""}, R"(target=["0 issue \"ca1\""])"},
      {"CERT",
       {"PGP 2 3 abc"},
       R"(algorithm=3 certificate="abc" keytag=2 target=[] type_mnemonic="PGP")"},
      {"TLSA",
       {"3 1 1 abcdef"},
       R"(certificate="abcdef" match_type=1 selector=1 target=[] usage=3)"},
      {"SVCB",
       {"1 svc.ex. alpn=h2 port=8443"},
       R"(svc_params="alpn=h2 port=8443" svc_priority=1 target=[] target_name="svc.ex.")"},
      {"HTTPS", {"0 alias.ex."}, R"(svc_priority=0 target=[] target_name="alias.ex.")"},
      // Beyond the list: a CERT type as a number, a type in other case, a type without a row.
      {"CERT", {"1 2 3 abc"}, R"(algorithm=3 certificate="abc" keytag=2 target=[] type_value=1)"},
      {"soa", {"a b 1"}, R"(target=["a b 1"])"},
      {"X25", {"311061700956"}, R"(target=["311061700956"])"},
  };
  for (const auto& c : cases) {
    // The expectations sit in a loop and report the same source line for each row, so the trace
    // tells which type failed.
    SCOPED_TRACE(c.type);
    // Comparing printed texts instead of maps makes a failure show both sides in readable form.
    EXPECT_EQ(show(ParseRData(c.type, c.rdata)), c.want);
    // No records at all differs from one empty record: HINFO with {""} still yields its
    // attributes, with empty values, as the next test shows.
    EXPECT_EQ(show(ParseRData(c.type, {})), "") << "an empty list gives an empty map";
  }
}

// A missing or unreadable number becomes 0 and a missing text "", with the attribute still
// present. Exceptions are AAAA and LOC, which keep unreadable data as written, and SVCB, where a
// lone "1" yields nothing but an empty target.
TEST(ParseRData, MalformedDataGivesZeroValues) {
  // Two rows need a closer look. In SRV, 99999999999999999999 exceeds 64 bits and becomes 0, while
  // the signed +5 and -6 are read as 5 and -6. In LOC, abcm and 1e999m become FAILm: the number
  // turns into FAIL and the unit is added again.
  const RdataCase cases[] = {
      {"AAAA", {"not an address", "1.2.3", ""}, R"(target=["not an address" "1.2.3" ""])"},
      // Eleven fields are the shorter form without the vertical precision.
      {"LOC",
       {"52 22 23.000 N 4 53 32.000 E -2m 0m 10000m"},
       R"(target=["52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 10000.00m 10.00m"])"},
      {"LOC", {"52 N 4 53"}, R"(target=["52 N 4 53"])"},
      {"LOC",
       {"52 22 23.000 N 4 53 32.000 E abcm 0m 1e999m 10m"},
       R"(target=["52 22 23.000 N 4 53 32.000 E FAILm 0.00m FAILm 10.00m"])"},
      {"AFSDB", {"x"}, R"(subtype=0 target=[""])"},
      {"AFSDB", {"", "1"}, R"(subtype=0 target=["" ""])"},
      {"DNSKEY", {"257"}, R"(algorithm=0 flags=257 key="" protocol=0 target=[])"},
      {"DS", {"x 5"}, R"(algorithm=5 digest="" digest_type=0 keytag=0 target=[])"},
      {"HINFO", {""}, R"(hardware="" software="" target=[])"},
      {"NAPTR",
       {"100"},
       R"(flagsnaptr="" order=100 preference=0 regexp="" replacement="" service="" target=[])"},
      {"NSEC3",
       {"1 1"},
       R"(algorithm=1 flags=1 iterations=0 next_hashed_owner_name="" salt="" target=[] )"
       R"(type_bitmaps="")"},
      {"NSEC3PARAM", {"  "}, R"(algorithm=0 flags=0 iterations=0 salt="" target=[])"},
      {"RP", {"only"}, R"(mailbox="only" target=[] txt="")"},
      {"RRSIG",
       {"A 8"},
       R"(algorithm=8 expiration="" inception="" keytag=0 labels=0 original_ttl=0 )"
       R"(signature="" signer="" target=[] type_covered="A")"},
      {"SRV", {"1 2", "9"}, R"(port=0 priority=1 target=["" ""] weight=2)"},
      {"SRV", {"99999999999999999999 +5 -6 a."}, R"(port=-6 priority=0 target=["a."] weight=5)"},
      {"SSHFP", {"one"}, R"(algorithm=0 fingerprint="" fingerprint_type=0 target=[])"},
      {"SOA",
       {"ns1.ex. hostmaster.ex. serial"},
       R"(email_address="hostmaster.ex." expiry=0 name_server="ns1.ex." nxdomain_ttl=0 )"
       R"(refresh=0 retry=0 serial=0 target=[])"},
      {"KORVELTLC", {""}, R"(answer_type="" dns_name="" target=[])"},
      {"CERT", {""}, R"(algorithm=0 certificate="" keytag=0 target=[] type_mnemonic="")"},
      {"TLSA", {"3"}, R"(certificate="" match_type=0 selector=0 target=[] usage=3)"},
      {"SVCB", {"1"}, R"(target=[])"},
      {"HTTPS", {"x y"}, R"(svc_priority=0 target=[] target_name="y")"},
  };
  for (const auto& c : cases) {
    // Types repeat in this table, so the trace adds the first record. front() needs a list that
    // isn't empty; a row with {} would be undefined behaviour here, and that input is covered in
    // EveryType.
    SCOPED_TRACE(std::string(c.type) + " " + c.rdata.front());
    EXPECT_EQ(show(ParseRData(c.type, c.rdata)), c.want);
  }
}

// Data as DNS tools print it: fields with blanks inside, mnemonics, the shorter LOC forms. Each
// field is read whole, so that writing the attributes back gives the same data.
TEST(ParseRData, FieldsKeptWhole) {
  // The last field takes the rest of the line, so the SSHFP data "4 2 4b9e... 0bbd..." is cut at
  // its first two gaps only and the fingerprint keeps its blank. Algorithm names are read in
  // either case, ed448 giving 16, and an unknown one gives 0. A numeric CERT type lands in
  // type_value, a name in type_mnemonic. Short LOC forms are filled up: "42 N 71 W 0" gets zero
  // minutes and seconds and the sizes 1.00m, 10000.00m and 10.00m.
  const RdataCase cases[] = {
      {"SSHFP",
       {"4 2 4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42"},
       R"(algorithm=4 fingerprint="4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42" )"
       R"(fingerprint_type=2 target=[])"},
      {"TLSA",
       {"3 1 1 0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566"},
       R"(certificate="0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566" )"
       R"(match_type=1 selector=1 target=[] usage=3)"},
      {"CERT",
       {"PKIX 12345 RSASHA256 MIIBIjANBgkq hkiG9w0BAQEF AAOCAQ8A"},
       R"(algorithm=8 certificate="MIIBIjANBgkq hkiG9w0BAQEF AAOCAQ8A" keytag=12345 target=[] )"
       R"(type_mnemonic="PKIX")"},
      {"CERT",
       {"1 7 ECDSAP256SHA256 abc"},
       R"(algorithm=13 certificate="abc" keytag=7 target=[] type_value=1)"},
      {"CERT",
       {"1 7 ed448 abc"},
       R"(algorithm=16 certificate="abc" keytag=7 target=[] type_value=1)"},
      {"CERT",
       {"1 7 PRIVATEOID abc"},
       R"(algorithm=254 certificate="abc" keytag=7 target=[] type_value=1)"},
      {"CERT",
       {"1 7 NOSUCH abc"},
       R"(algorithm=0 certificate="abc" keytag=7 target=[] type_value=1)"},
      {"NSEC3",
       {"1 1 12 AABBCCDD 2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S A RRSIG"},
       R"(algorithm=1 flags=1 iterations=12 next_hashed_owner_name=)"
       R"("2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S" salt="AABBCCDD" target=[] type_bitmaps="A RRSIG")"},
      // DNSSEC algorithms as their mnemonics.
      {"DNSKEY",
       {"257 3 RSASHA256 AwEAAa k2"},
       R"(algorithm=8 flags=257 key="AwEAAa k2" protocol=3 target=[])"},
      {"DS",
       {"60485 ecdsap256sha256 2 2BB183AF 98631FAD"},
       R"(algorithm=13 digest="2BB183AF 98631FAD" digest_type=2 keytag=60485 target=[])"},
      {"RRSIG",
       {"A ED25519 2 3600 20250101000000 20240101000000 12345 ex. c2ln"},
       R"(algorithm=15 expiration="20250101000000" inception="20240101000000" keytag=12345 )"
       R"(labels=2 original_ttl=3600 signature="c2ln" signer="ex." target=[] )"
       R"(type_covered="A")"},
      // Fields apart by runs of blanks and tabs; what follows the last one is kept as written.
      {"DNSKEY",
       {"256\t3  13 k1\tk2"},
       R"(algorithm=13 flags=256 key="k1\tk2" protocol=3 target=[])"},
      // Character strings as the text of their bytes.
      {"HINFO",
       {R"("PC Intel" "Linux 6.1")"},
       R"(hardware="PC Intel" software="Linux 6.1" target=[])"},
      {"HINFO", {R"("say \"x y\"" LINUX)"}, R"(hardware="say \"x y\"" software="LINUX" target=[])"},
      {"HINFO", {R"(INTEL "Linux 6.1")"}, R"(hardware="INTEL" software="Linux 6.1" target=[])"},
      {"HINFO",
       {R"("C:\\Program Files" Linux)"},
       R"(hardware="C:\\Program Files" software="Linux" target=[])"},
      {"HINFO", {R"("\"abc" Linux)"}, R"(hardware="\"abc" software="Linux" target=[])"},
      {"HINFO", {R"("caf\195\169" x\032y)"}, R"(hardware="café" software="x y" target=[])"},
      // Bytes that a plain text would spell otherwise: a quoted string of their own, and no
      // valid UTF-8, are held in presentation form.
      {"HINFO",
       {R"("\"x\"" "caf\195")"},
       R"(hardware="\"\\\"x\\\"\"" software="\"caf\\195\"" target=[])"},
      {"HINFO", {R"("unclosed x)"}, R"(hardware="\"unclosed x" software="" target=[])"},
      {"HINFO", {R"("a"b c)"}, R"(hardware="\"a\"b c" software="" target=[])"},
      {"NAPTR",
       {R"(100 10 "U" "E2U+sip" "!^(.*) x$!sip:\\1@example.com!" .)"},
       R"(flagsnaptr="U" order=100 preference=10 regexp="!^(.*) x$!sip:\\1@example.com!" )"
       R"(replacement="." service="E2U+sip" target=[])"},
      // The empty string is a value, held as `""`; a field missing is none.
      {"NAPTR",
       {"10 20 \"\" \"\"\t\"!a b!\\059!\"   x.ex."},
       R"(flagsnaptr="\"\"" order=10 preference=20 regexp="!a b!;!" replacement="x.ex." )"
       R"(service="\"\"" target=[])"},
      {"NAPTR",
       {R"(100 50 "s" "SIP+D2U" "" _sip._udp.ex.)"},
       R"(flagsnaptr="s" order=100 preference=50 regexp="\"\"" replacement="_sip._udp.ex." )"
       R"(service="SIP+D2U" target=[])"},
      {"HINFO", {R"("" "")"}, R"(hardware="\"\"" software="\"\"" target=[])"},
      {"HINFO", {R"("" )"}, R"(hardware="\"\"" software="" target=[])"},
      // The priority and the target apart by runs of blanks and tabs; the parameters as written.
      {"SVCB",
       {"1  svc.ex.  alpn=h2"},
       R"(svc_params="alpn=h2" svc_priority=1 target=[] target_name="svc.ex.")"},
      {"HTTPS",
       {"1\t.\talpn=h2  port=8443"},
       R"(svc_params="alpn=h2  port=8443" svc_priority=1 target=[] target_name=".")"},
      {"HTTPS", {"0 \talias.ex.  "}, R"(svc_priority=0 target=[] target_name="alias.ex.")"},
      {"LOC",
       {"42 21 54 N 71 6 18 W -24m 30m"},
       R"(target=["42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"])"},
      {"LOC",
       {"52 22 23 N 4 53 32 E -2m 1m 10000m 10m"},
       R"(target=["52 22 23 N 4 53 32 E -2.00m 1.00m 10000.00m 10.00m"])"},
      {"LOC", {"42 N 71 W 0"}, R"(target=["42 0 0 N 71 0 0 W 0.00m 1.00m 10000.00m 10.00m"])"},
      {"LOC",
       {"42 21 s 71 6 e 10m 2m 3m"},
       R"(target=["42 21 0 s 71 6 0 e 10.00m 2.00m 3.00m 10.00m"])"},
      // Fields apart by runs of blanks and tabs.
      {"LOC",
       {"42\t21  54 N 71 6 18 W\t-24m 30m"},
       R"(target=["42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"])"},
      {"LOC", {"42  N 71 W 1"}, R"(target=["42 0 0 N 71 0 0 W 1.00m 1.00m 10000.00m 10.00m"])"},
      // The ends of RFC 1876's ranges, to the centimetre.
      {"LOC",
       {"90 0 0.000 S 180 0 0.000 W 42849672.95m 90000000.00m 90000000m 89999999.99m"},
       R"(target=["90 0 0.000 S 180 0 0.000 W 42849672.95m 90000000.00m 90000000.00m )"
       R"(89999999.99m"])"},
      {"LOC",
       {"0 N 0 E -100000.00m 0.01m"},
       R"(target=["0 0 0 N 0 0 0 E -100000.00m 0.01m 10000.00m 10.00m"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.rdata.front());
    // In the HINFO rows the escapes are decimal byte values: \195\169 are the bytes c3 a9, the
    // UTF-8 form of é, and \032 is a blank that doesn't end the field. With \195 alone the bytes
    // are no valid UTF-8, so the value stays quoted and escaped.
    EXPECT_EQ(show(ParseRData(c.type, c.rdata)), c.want);
  }
  // No location: a hemisphere missing or out of place, no altitude, too many sizes, empty fields.
  for (const char* text : {"42 21 54 71 6 18 W 0m", "42 21 54 17 N 71 W 0m", "42 N 71 W",
                           "42 N 71 W 1 2 3 4 5", "", "\t", "N 71 W 1"}) {
    SCOPED_TRACE(text);
    // The two functions are checked together: where LocationFields finds no location,
    // PadCoordinates hands the text back unchanged, including the empty text and the lone tab.
    EXPECT_FALSE(LocationFields(text).has_value());
    EXPECT_EQ(PadCoordinates(text), text);
  }
}

// The attribute of one character string and the bytes it stands for: each the other's inverse,
// whatever the bytes.
TEST(RecordData, CharacterStringFields) {
  // Most of these bytes are their own field text. Bytes that are empty, look like one quoted
  // string or aren't valid UTF-8 get quotes and escapes. Without that, the bytes "x" with their
  // quotes would be stored as they are and read back as a bare x.
  struct Case {
    // These are std::string and not C strings because the last row holds a zero byte; its explicit
    // length of 2 keeps the literal from ending there.
    std::string bytes, field;
  } cases[] = {
      {"INTEL", "INTEL"},
      {"C:\\Program Files", "C:\\Program Files"},
      {R"("abc)", R"("abc)"},
      {R"(say "x y")", R"(say "x y")"},
      {"", R"("")"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {R"("x")", R"("\"x\"")"},
      {R"("")", R"("\"\"")"},
      {"caf\xc3", R"("caf\195")"},
      {std::string("\0\xff", 2), R"("\000\255")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Both directions are compared with fixed values. A round trip alone would also pass if the
    // two functions agreed on some other spelling.
    EXPECT_EQ(CharacterStringField(c.bytes), c.field);
    EXPECT_EQ(CharacterStringFieldBytes(c.field), c.bytes);
  }
  // Any other spelling the user writes: one quoted string stands for its bytes, anything else
  // for its own text.
  struct Spelling {
    // Tested in the reading direction only, because several spellings share the same bytes:
    // "INTEL" with quotes reads as INTEL, which is written back without them. An escape above 255,
    // as in \999, makes the text no quoted string, so it stands for itself, quotes included.
    std::string value, bytes;
  } spellings[] = {
      {R"("INTEL")", "INTEL"},          {R"("a\059b\\")", "a;b\\"},
      {R"(\"INTEL\")", R"(\"INTEL\")"}, {R"("a" "b")", R"("a" "b")"},
      {R"(""x"")", R"(""x"")"},         {R"("open)", R"("open)"},
      {R"("bad\999")", R"("bad\999")"},
  };
  for (const auto& s : spellings) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(CharacterStringFieldBytes(s.value), s.bytes);
  }
  std::string every;
  // The counter is an int since an 8-bit one would wrap before reaching 256 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  // The string holds a zero byte and bytes that are no valid UTF-8, so this round trip runs
  // through the quoted form with its escapes.
  EXPECT_EQ(CharacterStringFieldBytes(CharacterStringField(every)), every);
}

// One sign at most, no blanks, nothing out of range: what reads otherwise is no integer.
TEST(RecordData, DecimalIntegers) {
  // The optional separates "no integer" from a real 0. The two limits are tested because
  // 9223372036854775808 fits only with a minus sign: a parser that read the digits first and
  // negated afterwards would overflow on INT64_MIN.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"10", 10},
      {"+10", 10},
      {"-10", -10},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"++5", std::nullopt},
      {"--5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"\t5", std::nullopt},
      {"5x", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
  };
  // The text is added to the message because all rows fail on this one line.
  for (const auto& [text, want] : cases) EXPECT_EQ(DecimalInteger(text), want) << text;
  // Ties the rule to the parser: the refused "+-1" shows up as priority 0, while "+2" and "-3"
  // come through as 2 and -3.
  EXPECT_EQ(show(ParseRData("SRV", {"+-1 +2 -3 a."})),
            R"(port=-3 priority=0 target=["a."] weight=2)");
}

TEST(RecordData, AddressesAndCoordinates) {
  auto ip = ParseIP("192.0.2.1");
  // ASSERT and not EXPECT: the next line dereferences the optional, which must not happen when it
  // is empty.
  ASSERT_TRUE(ip.has_value());
  // An IPv4 address is written in its IPv6-mapped form: 192, 0, 2, 1 are c0, 00, 02, 01 in hex,
  // giving c000:0201 after ffff. The bare four bytes below must give the same text.
  EXPECT_EQ(FullIPv6(*ip), "0000:0000:0000:0000:0000:ffff:c000:0201");
  const uint8_t four[] = {192, 0, 2, 1};
  EXPECT_EQ(FullIPv6(four), "0000:0000:0000:0000:0000:ffff:c000:0201");
  const uint8_t three[] = {1, 2, 3};
  EXPECT_EQ(FullIPv6(three), "") << "neither 4 nor 16 bytes";
  EXPECT_EQ(FullIPv6({}), "");
  // An address with a zone suffix is refused as a whole; the suffix isn't cut off.
  EXPECT_FALSE(ParseIP("2001:db8::1%eth0").has_value());
  // The length of 5 keeps the zero byte and the x behind it. A parser that stopped at the zero
  // byte would see "::1" and accept it.
  EXPECT_FALSE(ParseIP(std::string("::1\0x", 5)).has_value());
  // The unit is dropped and two decimals are written; the m in the results of PadCoordinates is
  // put back afterwards.
  EXPECT_EQ(padvalue("10m"), "10.00");
  EXPECT_EQ(padvalue("x"), "FAIL");
  EXPECT_EQ(padvalue(""), "FAIL");
  EXPECT_EQ(padvalue(" 1"), "FAIL");
  EXPECT_EQ(padvalue("1.005"), "1.00") << "1.005 is 1.00499... in binary";
  // Ten significant digits are more than a single-precision float holds, so this fails if the
  // value ever passes through one.
  EXPECT_EQ(padvalue("42849672.95m"), "42849672.95");
  EXPECT_EQ(padvalue("-99999.99"), "-99999.99");
  EXPECT_EQ(padvalue("1e999"), "FAIL") << "out of range";
  EXPECT_EQ(padvalue("\t1"), "FAIL");
  // Gives the number itself where padvalue gives text, and an empty optional where padvalue gives
  // FAIL. 12.5 is exact in binary, so plain equality works.
  EXPECT_EQ(LocationSize("12.5m"), 12.5);
  EXPECT_EQ(LocationSize("m"), std::nullopt);
  // With full coordinates, what follows the twelfth field is dropped, here 11 and 12. The short
  // form "42 N 71 W 1 2 3 4 5" in FieldsKeptWhole comes back unchanged instead.
  EXPECT_EQ(PadCoordinates("1 2 3 N 4 5 6 E 7 8 9 10 11 12"),
            "1 2 3 N 4 5 6 E 7.00m 8.00m 9.00m 10.00m");
  // Eleven fields: the missing last size is filled in as 10.00m.
  EXPECT_EQ(PadCoordinates("1 2 3 N 4 5 6 E 7 8 9"), "1 2 3 N 4 5 6 E 7.00m 8.00m 9.00m 10.00m");
  EXPECT_EQ(PadCoordinates("no location"), "no location");
  EXPECT_EQ(PadCoordinates("1  3 N 4 5 6 E 7 8 9 10"), "1 3 0 N 4 5 6 E 7.00m 8.00m 9.00m 10.00m")
      << "one degree three minutes: a run of blanks is one separator";
  // TXT data passes through as it is, in the same order.
  EXPECT_EQ(ProcessRdata({"a", "b"}, "TXT"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace dns

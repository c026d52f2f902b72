// Record sets made on the platform in their usual presentation form, as DNS tools print them,
// imported and then edited: a TTL edit sends the record data back byte for byte, an edit of one
// field leaves the others as they were, and every plan afterwards is empty. States written by
// the build before, which cut such data, are refreshed whole.
#include <gtest/gtest.h>

#include "pkg/providers/dns/suite_test.h"

namespace providers::dns::testing {
namespace {

const std::string kNamesPath = std::string(kRoot) + "/zones/ex.com/names/";

struct ImportedCase {
  const char* what;
  const char* type;
  std::string name;
  std::vector<std::string> platform;   // as made on the platform
  std::string config;                  // the platform's data as the user writes it
  std::string edited;                  // one field changed
  std::vector<std::string> afterEdit;  // what the platform holds after the field edit
  // What the platform holds after the TTL edit, when it respells what it was sent.
  std::vector<std::string> afterTTL = {};
};

using Imported = Suite;

TEST_P(Imported, EditsKeepWhatTheyDoNotChange) {
  const std::string dnskeyKey =
      "mdsswUyr3DPW132mOi8V9xESWE8jTo0dxCjjnopKl+GqJxpVXckHAeF+KkxLbxILfDLUT0rAK9iUzy1L53eKGQ==";
  const ImportedCase cases[] = {
      {"LOC in the shorter form",
       "LOC",
       "loc.ex.com",
       {"42 21 54 N 71 6 18 W -24m 30m"},
       R"("target":["42 21 54 N 71 6 18 W -24m 30m"])",
       R"("target":["42 21 54 N 71 6 18 W -25m 30m"])",
       {"42 21 54 N 71 6 18 W -25.00m 30.00m 10000.00m 10.00m"}},
      {"LOC without decimals",
       "LOC",
       "loc.ex.com",
       {"52 22 23 N 4 53 32 E -2m 1m 10000m 10m"},
       R"("target":["52 22 23 N 4 53 32 E -2m 1m 10000m 10m"])",
       R"("target":["52 22 23 N 4 53 32 E -3m 1m 10000m 10m"])",
       {"52 22 23 N 4 53 32 E -3.00m 1.00m 10000.00m 10.00m"}},
      {"HINFO strings with blanks",
       "HINFO",
       "h.ex.com",
       {R"("PC Intel" "Linux 6.1")"},
       R"("hardware":"PC Intel","software":"Linux 6.1")",
       R"("hardware":"PC Intel","software":"Linux 6.6")",
       {R"("PC Intel" "Linux 6.6")"}},
      {"NSEC3 bitmaps of two types",
       "NSEC3",
       "n3.ex.com",
       {"1 1 12 AABBCCDD 2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S A RRSIG"},
       R"("algorithm":1,"flags":1,"iterations":12,"salt":"AABBCCDD",)"
       R"("next_hashed_owner_name":"2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S","type_bitmaps":"A RRSIG")",
       R"("algorithm":1,"flags":1,"iterations":10,"salt":"AABBCCDD",)"
       R"("next_hashed_owner_name":"2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S","type_bitmaps":"A RRSIG")",
       {"1 1 10 AABBCCDD 2VPTU5TIMAMQTTGL4LUU9KG21E0AOR3S A RRSIG"}},
      {"SSHFP fingerprint in groups",
       "SSHFP",
       "host.ex.com",
       {"4 2 4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42"},
       R"("algorithm":4,"fingerprint_type":2,"fingerprint":"4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42")",
       R"("algorithm":1,"fingerprint_type":2,"fingerprint":"4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42")",
       {"1 2 4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42"}},
      {"TLSA data in groups",
       "TLSA",
       "_443._tcp.ex.com",
       {"3 1 1 0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566"},
       R"("usage":3,"selector":1,"match_type":1,)"
       R"("certificate":"0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566")",
       R"("usage":3,"selector":0,"match_type":1,)"
       R"("certificate":"0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566")",
       {"3 0 1 0c72ac70b745ac19998811b1 31d662c9ac69dbdbe7cb23e5 b514b566"}},
      {"CERT data in groups",
       "CERT",
       "c.ex.com",
       {"1 12345 8 MIIBIjANBgkq hkiG9w0BAQEF AAOCAQ8A"},
       R"("type_value":1,"keytag":12345,"algorithm":8,)"
       R"("certificate":"MIIBIjANBgkq hkiG9w0BAQEF AAOCAQ8A")",
       R"("type_value":1,"keytag":12346,"algorithm":8,)"
       R"("certificate":"MIIBIjANBgkq hkiG9w0BAQEF AAOCAQ8A")",
       {"1 12346 8 MIIBIjANBgkq hkiG9w0BAQEF AAOCAQ8A"}},
      // The platform writes the type by its number; the algorithm is read as its number and
      // written so by a field edit.
      {"CERT algorithm as a mnemonic",
       "CERT",
       "c.ex.com",
       {"PKIX 12345 RSASHA256 MIIBIjANBgkq hkiG9w0BAQEF"},
       R"("type_mnemonic":"PKIX","keytag":12345,"algorithm":8,)"
       R"("certificate":"MIIBIjANBgkq hkiG9w0BAQEF")",
       R"("type_mnemonic":"PKIX","keytag":12346,"algorithm":8,)"
       R"("certificate":"MIIBIjANBgkq hkiG9w0BAQEF")",
       {"1 12346 8 MIIBIjANBgkq hkiG9w0BAQEF"},
       {"1 12345 RSASHA256 MIIBIjANBgkq hkiG9w0BAQEF"}},
      // One set of numbers for the set: a field edit writes it to every record.
      {"SRV records of different weights",
       "SRV",
       "_sip._udp.ex.com",
       {"10 60 5060 big.ex.com.", "10 20 5060 small.ex.com."},
       R"("target":["big.ex.com.","small.ex.com."],"priority":10,"weight":60,"port":5060)",
       R"("target":["big.ex.com.","small.ex.com."],"priority":10,"weight":60,"port":5061)",
       {"10 60 5061 big.ex.com.", "10 60 5061 small.ex.com."}},
      {"SVCB alias form",
       "SVCB",
       "_svc.ex.com",
       {"0 alias.example.com."},
       R"("svc_priority":0,"target_name":"alias.example.com.")",
       R"("svc_priority":0,"target_name":"alias2.example.com.")",
       {"0 alias2.example.com."}},
      {"DNSKEY ECDSA P-256",
       "DNSKEY",
       "ex.com",
       {"256 3 13 " + dnskeyKey},
       R"("flags":256,"protocol":3,"algorithm":13,"key":")" + dnskeyKey + R"(")",
       R"("flags":257,"protocol":3,"algorithm":13,"key":")" + dnskeyKey + R"(")",
       {"257 3 13 " + dnskeyKey}},
      // Controls: types that came through intact before.
      {"DNSKEY RSA/SHA-256, key in groups",
       "DNSKEY",
       "ex.com",
       {"257 3 8 AwEAAagAIKlVZrpC6Ia7gEzahOR+9W29 euxhJhVVLOyQbSEW0O8gcCjF"},
       R"("flags":257,"protocol":3,"algorithm":8,)"
       R"("key":"AwEAAagAIKlVZrpC6Ia7gEzahOR+9W29 euxhJhVVLOyQbSEW0O8gcCjF")",
       R"("flags":256,"protocol":3,"algorithm":8,)"
       R"("key":"AwEAAagAIKlVZrpC6Ia7gEzahOR+9W29 euxhJhVVLOyQbSEW0O8gcCjF")",
       {"256 3 8 AwEAAagAIKlVZrpC6Ia7gEzahOR+9W29 euxhJhVVLOyQbSEW0O8gcCjF"}},
      {"DS digest in groups",
       "DS",
       "sub.ex.com",
       {"60485 5 1 2BB183AF5F22588179A53B0A 98631FAD1A292118"},
       R"("keytag":60485,"algorithm":5,"digest_type":1,)"
       R"("digest":"2BB183AF5F22588179A53B0A 98631FAD1A292118")",
       R"("keytag":60485,"algorithm":8,"digest_type":1,)"
       R"("digest":"2BB183AF5F22588179A53B0A 98631FAD1A292118")",
       {"60485 8 1 2BB183AF5F22588179A53B0A 98631FAD1A292118"}},
      {"RRSIG signature in groups",
       "RRSIG",
       "a.ex.com",
       {"A 8 2 3600 20250101000000 20240101000000 12345 ex.com. c2ln bmF0"},
       R"("type_covered":"A","algorithm":8,"labels":2,"original_ttl":3600,)"
       R"("expiration":"20250101000000","inception":"20240101000000","keytag":12345,)"
       R"("signer":"ex.com.","signature":"c2ln bmF0")",
       R"("type_covered":"A","algorithm":8,"labels":3,"original_ttl":3600,)"
       R"("expiration":"20250101000000","inception":"20240101000000","keytag":12345,)"
       R"("signer":"ex.com.","signature":"c2ln bmF0")",
       {"A 8 3 3600 20250101000000 20240101000000 12345 ex.com. c2ln bmF0"}},
      {"SSHFP in one group",
       "SSHFP",
       "host.ex.com",
       {"1 1 123456789abcdef67890123456789abcdef67890"},
       R"("algorithm":1,"fingerprint_type":1,)"
       R"("fingerprint":"123456789abcdef67890123456789abcdef67890")",
       R"("algorithm":1,"fingerprint_type":2,)"
       R"("fingerprint":"123456789abcdef67890123456789abcdef67890")",
       {"1 2 123456789abcdef67890123456789abcdef67890"}},
      {"NAPTR",
       "NAPTR",
       "sip.ex.com",
       {R"(100 10 "U" "E2U+sip" "!^.*$!sip:info@ex.com!" .)"},
       R"("order":100,"preference":10,"flagsnaptr":"U","service":"E2U+sip",)"
       R"("regexp":"!^.*$!sip:info@ex.com!","replacement":".")",
       R"("order":100,"preference":20,"flagsnaptr":"U","service":"E2U+sip",)"
       R"("regexp":"!^.*$!sip:info@ex.com!","replacement":".")",
       {R"(100 20 "U" "E2U+sip" "!^.*$!sip:info@ex.com!" .)"}},
      {"CAA",
       "CAA",
       "ex.com",
       {R"(0 issue "ca1.example")"},
       R"("target":["0 issue ca1.example"])",
       R"("target":["0 issue ca2.example"])",
       {R"(0 issue "ca2.example")"}},
      // The platform's short form of an address goes back as it is.
      {"AAAA in short form",
       "AAAA",
       "six.ex.com",
       {"2001:db8::1"},
       R"("target":["2001:db8::1"])",
       R"("target":["2001:db8::2"])",
       {"2001:0db8:0000:0000:0000:0000:0000:0002"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake().Reset();
    fake().SeedSet("ex.com", c.name, c.type, {300, c.platform});
    const std::string id = "ex.com#" + c.name + "#" + c.type;
    const std::string path = kNamesPath + c.name + "/types/" + c.type;
    // Run's import reads what it imported, then reads and plans again: nothing.
    Value state = record().Run(
        {{.name = "import", .config = recordConfig(c.name, c.type, c.config), .import_id = id}});
    EXPECT_EQ(fake().RecordSet("ex.com", c.name, c.type)->rdata, c.platform);

    state = record().Run(
        {{.name = "ttl edit", .config = recordConfig(c.name, c.type, c.config, 600)}}, state);
    EXPECT_EQ(sentRdata(api().RequestsTo("PUT", path)), c.platform)
        << "the TTL edit sends the data as the platform holds it";
    auto held = fake().RecordSet("ex.com", c.name, c.type);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->ttl, 600);
    EXPECT_EQ(held->rdata, c.afterTTL.empty() ? c.platform : c.afterTTL);

    // Run plans and reads again after the apply: the next plan is empty.
    record().Run({{.name = "field edit", .config = recordConfig(c.name, c.type, c.edited, 600)}},
                 state);
    EXPECT_EQ(fake().RecordSet("ex.com", c.name, c.type)->rdata, c.afterEdit);
  }
}

// A state the build before wrote at import, with the data it cut. Refreshed, it holds the
// platform's data whole: a configuration of that data plans nothing, and one that holds what the
// old import cut plans the difference, for the user to see, rather than it being written unseen.
TEST_P(Imported, StatesOfTheBuildBeforeAreReadWhole) {
  struct Case {
    const char* type;
    std::string name;
    std::vector<std::string> platform;
    std::string oldState;  // the type's attributes as the old import stored them
    std::string config;    // the platform's data
    std::string cut;       // what the old import kept, configured
    std::string attr;      // the attribute the two differ in
    std::string whole;     // its value after the refresh (Str's form)
  } cases[] = {
      {"SSHFP",
       "host.ex.com",
       {"4 2 4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42"},
       R"("algorithm":4,"fingerprint_type":2,"fingerprint":"4b9ee8ee9a8de4ba8c2c4e7e")",
       R"("algorithm":4,"fingerprint_type":2,"fingerprint":"4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42")",
       R"("algorithm":4,"fingerprint_type":2,"fingerprint":"4b9ee8ee9a8de4ba8c2c4e7e")",
       "fingerprint",
       "4b9ee8ee9a8de4ba8c2c4e7e 0bbd7e13d52b0e42"},
      {"HINFO",
       "h.ex.com",
       {R"("PC Intel" "Linux 6.1")"},
       R"("hardware":"\"PC","software":"Intel\"")",
       R"("hardware":"PC Intel","software":"Linux 6.1")",
       R"("hardware":"\"PC","software":"Intel\"")",
       "software",
       "Linux 6.1"},
      {"LOC",
       "loc.ex.com",
       {"42 21 54 N 71 6 18 W -24m 30m"},
       R"("target":[""])",
       R"("target":["42 21 54 N 71 6 18 W -24m 30m"])",
       R"("target":[""])",
       "target",
       R"(["42 21 54 N 71 6 18 W -24.00m 30.00m 10000.00m 10.00m"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fake().Reset();
    fake().SeedSet("ex.com", c.name, c.type, {300, c.platform});
    const std::string id = "ex.com#" + c.name + "#" + c.type;
    Value old = record().State(R"({"id":")" + id + R"(","zone":"ex.com","name":")" + c.name +
                               R"(","recordtype":")" + c.type + R"(","ttl":300,"record_sha":"x",)" +
                               c.oldState + "}");
    Value read = record().Read(old, "refresh");
    EXPECT_EQ(Str(read, c.attr), c.whole);
    record().ExpectNoChange(read, record().Config(recordConfig(c.name, c.type, c.config)),
                            "the platform's data");
    auto plan = record().Plan(read, record().Config(recordConfig(c.name, c.type, c.cut)),
                              "what the old import cut");
    ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
    EXPECT_NE(Str(plan.value, c.attr), c.whole) << "the difference is planned";
    EXPECT_TRUE(api().RequestsTo("PUT", kNamesPath + c.name + "/types/" + c.type).empty());
    EXPECT_EQ(fake().RecordSet("ex.com", c.name, c.type)->rdata, c.platform);
  }
}

INSTANTIATE_TEST_SUITE_P(Serving, Imported, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::dns::testing

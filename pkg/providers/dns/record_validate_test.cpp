// The checks of each record type before a write, on the configuration as the create sees it.
#include <gtest/gtest.h>

#include "pkg/providers/dns/record.h"
#include "sdk/schema/test_helpers.h"

namespace providers::dns {
namespace {

using sdk::schema::Any;
using sdk::schema::AnyList;
using sdk::schema::AnyMap;

// Runs validateRecord on resource data built from `attrs` and gives back the error text, or the
// empty text when the record passes, so a case can name a pass and a refusal in the same column.
// `attrs` is taken by value: the defaults added below go into a copy, and a table entry can be
// used for a second call unchanged.
std::string checked(const std::string& type, AnyMap attrs, bool dataAsHeld = false) {
  // Built once, on the first call, and shared by all cases; the resource data below is made anew
  // for each call, so no case sees the attributes of another.
  static const auto resource = resourceDNSv2Record();
  // emplace leaves a key alone that is already there, so these four are defaults only. The case "A
  // without ttl" brings its own ttl of 0 and keeps it; assigning here instead would turn it into
  // 300 and the refusal would never come.
  attrs.emplace("zone", Any("ex.com"));
  attrs.emplace("name", Any("n.ex.com"));
  attrs.emplace("recordtype", Any(type));
  attrs.emplace("ttl", Any(int64_t{300}));
  auto [d, err] = sdk::schema::TestResourceDataRaw(*resource, attrs);
  // The prefix keeps a failed setup apart from a refusal: a case that expects a pass or a
  // validation text fails on it instead of matching by accident. The "lower case" cases get past
  // this line, so it is validateRecord that answers for an unknown record type here.
  if (err) return "setup: " + base::Text(err);
  auto verr = validateRecord(d.get(), dataAsHeld);
  return verr ? verr->Text() : "";
}

Any list(std::vector<std::string> v) {
  return Any(v);
}
// The parameter type turns a plain literal into the 64-bit integer that the attributes hold, as
// `int64_t{300}` does for the default TTL.
Any num(int64_t n) {
  return Any(n);
}

// The first failed check decides the text, so cases with two faults fix the order of the checks.
// "DNSKEY flags first" has flags 1 and ttl 0 and expects the flags text; "SRV without targets
// first" has port 0 and no target and expects the target text. Types also differ in what they ask
// for: ttl 0 is refused for A but passes for AFSDB.
TEST(ValidateRecord, PerType) {
  struct Case {
    const char* name;
    // Handed to the validator as written, without a change of case: "a" is refused although "A" is
    // a record type.
    std::string type;
    // Only what differs from the defaults in checked(). A number left out counts as 0 and a text
    // as empty: "AFSDB subtype 0" and "SRV port 0" give no such attribute at all. In the SVCB and
    // HTTPS cases an absent svc_priority is 0, the alias form, which must have no svc_params,
    // while priority 1 requires them.
    AnyMap attrs;
    // The whole text is compared, not a part of it, so a changed wording fails the case. Empty
    // means that the record must pass.
    std::string error;
  } cases[] = {
      {"A without ttl",
       "A",
       {{"ttl", num(0)}, {"target", list({"1.1.1.1"})}},
       "configuration argument ttl must be set"},
      {"A without name",
       "A",
       {{"name", Any("")}, {"target", list({"1.1.1.1"})}},
       "configuration argument host must be set"},
      {"A without targets", "A", {}, "configuration argument target must be set"},
      {"AFSDB passes with ttl 0",
       "AFSDB",
       {{"ttl", num(0)}, {"subtype", num(1)}, {"target", list({"a."})}},
       ""},
      {"AFSDB subtype 0",
       "AFSDB",
       {{"target", list({"a."})}},
       "configuration argument subtype must be set for ASDF"},
      {"DNSKEY passes",
       "DNSKEY",
       {{"flags", num(256)}, {"protocol", num(3)}, {"algorithm", num(8)}, {"key", Any("k")}},
       ""},
      {"DNSKEY flags first",
       "DNSKEY",
       {{"flags", num(1)}, {"ttl", num(0)}},
       "configuration argument flags must not be 1 for DNSKEY"},
      {"DNSKEY algorithm 9",
       "DNSKEY",
       {{"flags", num(257)}, {"protocol", num(3)}, {"algorithm", num(9)}, {"key", Any("k")}},
       "configuration argument algorithm must not be 9 for DNSKEY"},
      {"MX priority 0 passes", "MX", {{"priority", num(0)}, {"target", list({"mx."})}}, ""},
      {"MX priority 70000",
       "MX",
       {{"priority", num(70000)}, {"target", list({"mx."})}},
       "configuration argument priority must be set for MX"},
      {"MX priority -1",
       "MX",
       {{"priority", num(-1)}, {"target", list({"mx."})}},
       "configuration argument priority must be set for MX"},
      {"NSEC3 algorithm 2",
       "NSEC3",
       {{"flags", num(1)}, {"algorithm", num(2)}},
       "configuration argument algorithm must be set for NSEC3"},
      {"SRV without targets first",
       "SRV",
       {{"port", num(0)}},
       "configuration argument target must be set"},
      {"SRV port 0",
       "SRV",
       {{"target", list({"a."})}},
       "configuration argument port must be set for SRV"},
      {"SSHFP empty fingerprint passes",
       "SSHFP",
       {{"algorithm", num(1)}, {"fingerprint_type", num(1)}},
       ""},
      {"SSHFP null fingerprint",
       "SSHFP",
       {{"algorithm", num(1)}, {"fingerprint_type", num(1)}, {"fingerprint", Any("null")}},
       "configuration argument fingerprint must be set for SSHFP"},
      {"SOA without email",
       "SOA",
       {{"name_server", Any("ns.")},
        {"refresh", num(1)},
        {"retry", num(1)},
        {"expiry", num(1)},
        {"nxdomain_ttl", num(1)}},
       "configuration argument emailaddr must be specified in SOA record"},
      {"CAA passes", "CAA", {{"target", list({"128 issue ca1"})}}, ""},
      {"CAA flag 256",
       "CAA",
       {{"target", list({"256 issue ca1"})}},
       "configuration argument CAA target 256 issue ca1 is invalid. flag value must be >= 0 and "
       "<= 255"},
      {"CAA tag",
       "CAA",
       {{"target", list({"0 is-sue ca1"})}},
       "configuration argument  CAA target 0 is-sue ca1 is invalid. tag contains invalid "
       "characters"},
      {"CAA two fields",
       "CAA",
       {{"target", list({"0 issue"})}},
       "configuration argument CAA target 0 issue is invalid"},
      // Fields apart by single blanks only: a tab is part of a field, two blanks make an empty
      // field between them.
      {"CAA fields apart by a tab",
       "CAA",
       {{"target", list({"0\tissue \"ca.example.net\""})}},
       "configuration argument CAA target 0\tissue \"ca.example.net\" is invalid"},
      {"CAA fields apart by two blanks",
       "CAA",
       {{"target", list({"0 issue  \"ca.example.net\""})}},
       "configuration argument CAA target 0 issue  \"ca.example.net\" is invalid"},
      {"CAA leading blank",
       "CAA",
       {{"target", list({" 0 issue ca1"})}},
       "configuration argument CAA target  0 issue ca1 is invalid"},
      {"CAA value with a tab passes", "CAA", {{"target", list({"0 issue \"ca\tx\""})}}, ""},
      {"CAA four fields",
       "CAA",
       {{"target", list({"0 issue ca1 x"})}},
       "configuration argument CAA target 0 issue ca1 x is invalid"},
      {"CERT both",
       "CERT",
       {{"type_mnemonic", Any("PKIX")}, {"type_value", num(2)}, {"certificate", Any("c")}},
       "configuration arguments type_value and type_mnemonic are both set. Invalid CERT "
       "configuration"},
      {"CERT neither",
       "CERT",
       {{"certificate", Any("c")}},
       "configuration arguments type_value and type_mnemonic are not set. Invalid CERT "
       "configuration"},
      {"SVCB alias form passes", "SVCB", {{"target_name", Any("t.")}}, ""},
      {"SVCB without params",
       "SVCB",
       {{"svc_priority", num(1)}, {"target_name", Any("t.")}},
       "configuration argument svc_params must be set for SVCB"},
      {"HTTPS params at priority 0",
       "HTTPS",
       {{"target_name", Any("t.")}, {"svc_params", Any("alpn=h2")}},
       "configuration argument svc_params cannot be set for HTTPS if svc_priority is zero"},
      {"KORVELTLC", "KORVELTLC", {}, "KORVELTLC is a READ ONLY record"},
      {"lower case", "a", {{"target", list({"1.1.1.1"})}}, "invalid recordtype a"},
  };
  for (auto& c : cases) {
    // Adds the case name to a failure. EXPECT_EQ does not end the test, so one run reports all
    // cases that fail.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checked(c.type, c.attrs), c.error);
  }
}

// The algorithms a DNSKEY may carry: the older RSA and DSA ones and the elliptic-curve ones zones
// are signed with today (ECDSA P-256 and P-384, Ed25519, Ed448); unassigned and retired numbers
// are refused.
TEST(ValidateRecord, DnskeyAlgorithms) {
  // Flags, protocol and key are values that pass, so the algorithm alone decides the result.
  auto dnskey = [](int64_t alg) {
    return checked(
        "DNSKEY",
        {{"flags", num(257)}, {"protocol", num(3)}, {"algorithm", num(alg)}, {"key", Any("k")}});
  };
  for (int64_t alg : {1, 5, 7, 8, 10, 13, 14, 15, 16}) {
    // There is no trace of the case in this loop, so the number is added to the failure message by
    // hand.
    EXPECT_EQ(dnskey(alg), "") << alg;
  }
  for (int64_t alg : {9, 11, 12, 17, 253}) {
    // The refusal names the number, for 9 "must not be 9 for DNSKEY", so each expected text is
    // built from the loop variable.
    EXPECT_EQ(dnskey(alg), "configuration argument algorithm must not be " + std::to_string(alg) +
                               " for DNSKEY");
  }
}

// An update that sends the platform's record data checks what it builds (name, type, TTL), not
// the fields the data would be built from; the read-only type stays refused.
TEST(ValidateRecord, DataAsHeld) {
  // Each entry is checked twice with the same attributes, once in each mode, and the two columns
  // show what the mode changes. SRV port 0 passes as held and is refused as built. AFSDB goes the
  // other way: ttl 0 is refused as held and passes as built.
  struct Case {
    const char* name;
    std::string type;
    AnyMap attrs;
    std::string error;  // with the data as held
    // Type fields come before the name here: "HINFO without name" lacks both and gets the hardware
    // text, while the check of held data gets as far as the host text.
    std::string built;  // with the data built from the attributes
  } cases[] = {
      {"TLSA usage 0",
       "TLSA",
       {{"usage", num(0)}, {"certificate", Any("ab")}},
       "",
       "configuration argument usage must be set for TLSA"},
      {"SRV port 0",
       "SRV",
       {{"target", list({"."})}},
       "",
       "configuration argument port must be set for SRV"},
      {"NSEC3PARAM 0 iterations",
       "NSEC3PARAM",
       {{"algorithm", num(1)}, {"salt", Any("-")}},
       "",
       "configuration argument iterations must be set for NSEC3PARAM"},
      {"CAA value with a blank",
       "CAA",
       {{"target", list({R"(0 issue "ca.example.net; account=230123")"})}},
       "",
       R"(configuration argument CAA target 0 issue "ca.example.net; account=230123" is invalid)"},
      {"DNSKEY revoked",
       "DNSKEY",
       {{"flags", num(385)}, {"protocol", num(3)}, {"algorithm", num(13)}, {"key", Any("k")}},
       "",
       "configuration argument flags must not be 385 for DNSKEY"},
      {"AFSDB without ttl",
       "AFSDB",
       {{"ttl", num(0)}, {"subtype", num(1)}, {"target", list({"a."})}},
       "configuration argument ttl must be set",
       ""},
      {"HINFO without name",
       "HINFO",
       {{"name", Any("")}},
       "configuration argument host must be set",
       "configuration argument hardware must be set for HINFO"},
      {"KORVELTLC",
       "KORVELTLC",
       {},
       "KORVELTLC is a READ ONLY record",
       "KORVELTLC is a READ ONLY record"},
      {"lower case", "a", {}, "invalid recordtype a", "invalid recordtype a"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag switches off the checks of the type's own fields, for example flags 385 of a
    // DNSKEY.
    EXPECT_EQ(checked(c.type, c.attrs, true), c.error);
    EXPECT_EQ(checked(c.type, c.attrs), c.built);
  }
}

}  // namespace
}  // namespace providers::dns

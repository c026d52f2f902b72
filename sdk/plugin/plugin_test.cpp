/*
 * Checks the plugin's pure parts in process, with no server started and no socket opened. Text
 * handling is tested from tables and exact strings: version negotiation, the handshake line, the
 * reattach configuration and the debug flag. Certificates are generated and then read back through
 * OpenSSL. Conversions go from plain values to protobuf messages and back, and the moving and
 * copying forms are run side by side and compared. Spliced answers are serialized through gRPC's
 * own trait, joined and parsed as a host would. The tests share no mutable state, so they can run
 * in any order.
 */
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <gmock/gmock.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/crypto/crypto.h"
#include "sdk/plugin/certs.h"
#include "sdk/plugin/convert.h"
#include "sdk/plugin/handshake.h"
#include "sdk/plugin/plugin.h"
#include "sdk/plugin/spliced.h"

namespace sdk::plugin {
namespace {

using ::testing::HasSubstr;

// An unset or empty offer counts as accepting protocol 5. Otherwise one comma-separated item,
// trimmed of spaces, must be exactly 5: " 6, 5 " passes, while "50" and "5x" fail although they
// begin with the right digit.
TEST(NegotiateProtocolVersion, Table) {
  struct Case {
    const char* offered;
    bool ok;
  };
  const Case cases[] = {
      {nullptr, true}, {"", true},    {"5", true},    {"4,5,6", true}, {" 6, 5 ", true},
      {"4,6", false},  {"50", false}, {"x,y", false}, {"5x", false},   {",", false},
  };
  for (const auto& c : cases) {
    auto [v, err] = NegotiateProtocolVersion(c.offered);
    // A std::string cannot be built from a null pointer, so the unset case gets a label. That case
    // succeeds, so in the failure branch the name is the offer itself and can be looked for in the
    // error text.
    std::string name = c.offered ? c.offered : "<unset>";
    if (c.ok) {
      EXPECT_EQ(err, nullptr) << name;
      EXPECT_EQ(v, 5) << name;
    } else {
      // ASSERT rather than EXPECT, because the next lines dereference the error.
      ASSERT_NE(err, nullptr) << name;
      EXPECT_THAT(err->Text(), HasSubstr("protocol version 5")) << name;
      EXPECT_THAT(err->Text(), HasSubstr(name)) << name;
    }
  }
}

TEST(HandshakeLine, CarriesUnpaddedCertificateAndParsesBack) {
  // 4 bytes of DER need padding in standard Base64 ("AQIDBA=="); the line must not carry it.
  std::string der("\x01\x02\x03\x04", 4);
  // The DER is raw bytes; the line carries them as Base64 text, since it is split on "|" and ended
  // by a newline.
  std::string line = HandshakeLine("unix", "/tmp/plugin1/plugin.sock", der);
  EXPECT_EQ(line, "1|5|unix|/tmp/plugin1/plugin.sock|grpc|AQIDBA\n");
  // The line is parsed with its newline still on, so the parser has to keep that newline out of
  // the last field.
  auto [h, err] = ParseHandshakeLine(line);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(h.core_version, 1);
  EXPECT_EQ(h.protocol_version, 5);
  EXPECT_EQ(h.network, "unix");
  EXPECT_EQ(h.address, "/tmp/plugin1/plugin.sock");
  EXPECT_EQ(h.protocol, "grpc");
  // The parser hands back the certificate field as Base64 text; turning it into a certificate is
  // left to DerBase64ToPem.
  EXPECT_EQ(h.server_cert, "AQIDBA");

  // Without a certificate the last field is empty but its separator stays, so the line still has
  // six fields.
  EXPECT_EQ(HandshakeLine("tcp", "127.0.0.1:10001", ""), "1|5|tcp|127.0.0.1:10001|grpc|\n");
}

// The first three lines have too few fields. The last two have all six, so only the version that
// is not a number can make them fail.
TEST(ParseHandshakeLine, RejectsMalformedLines) {
  for (const char* line : {"", "hello", "1|5|unix", "x|5|unix|/a|grpc|", "1|y|unix|/a|grpc|"}) {
    auto [h, err] = ParseHandshakeLine(line);
    EXPECT_NE(err, nullptr) << "line: " << line;
  }
}

TEST(ReattachConfig, HasTheHostsShape) {
  // The JSON is compared as exact text, so key order and the unquoted process id and boolean count
  // as well as the values.
  std::string cfg = ReattachConfig("registry.terraform.io/korvel/korvel", 4242, "unix", "/tmp/p/s");
  EXPECT_EQ(cfg, R"({"registry.terraform.io/korvel/korvel":{"Protocol":"grpc","ProtocolVersion":5,)"
                 R"("Pid":4242,"Test":true,"Addr":{"Network":"unix","String":"/tmp/p/s"}}})");
  // Single quotes let a shell take the JSON's double quotes literally, so the line can be pasted
  // as it stands.
  EXPECT_THAT(DebugBanner(cfg), HasSubstr("\tTF_REATTACH_PROVIDERS='" + cfg + "'\n"));
}

// Later flags override earlier ones: "-debug" sets true, then "-debug=f" sets false. Parsing ends
// without an error at "--" or at the first word that is not a flag, so a "-debug" after either has
// no effect.
TEST(ParseDebugFlag, Table) {
  struct Case {
    std::vector<const char*> args;
    bool debug;
    const char* error;  // substring, or null for success
  };
  const Case cases[] = {
      {{}, false, nullptr},
      {{"-debug"}, true, nullptr},
      {{"--debug"}, true, nullptr},
      {{"-debug=true"}, true, nullptr},
      {{"-debug=false"}, false, nullptr},
      {{"-debug=0"}, false, nullptr},
      {{"-debug", "-debug=f"}, false, nullptr},
      {{"--", "-debug"}, false, nullptr},
      {{"serve", "-debug"}, false, nullptr},
      {{"-verbose"}, false, "flag provided but not defined: -verbose"},
      {{"-debug=maybe"}, false, "invalid boolean value \"maybe\" for -debug"},
  };
  for (const auto& c : cases) {
    // The parser starts at index 1, so a program name must fill index 0 or the first argument
    // under test would be skipped.
    std::vector<const char*> argv{"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string name;
    for (const char* a : c.args) name += std::string(a) + " ";
    auto [debug, err] = ParseDebugFlag(static_cast<int>(argv.size()), argv.data());
    if (c.error) {
      ASSERT_NE(err, nullptr) << name;
      // A substring is enough because the parser adds ": parse error" after the text for a bad
      // value.
      EXPECT_THAT(err->Text(), HasSubstr(c.error)) << name;
    } else {
      EXPECT_EQ(err, nullptr) << name;
      EXPECT_EQ(debug, c.debug) << name;
    }
  }
}

struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};

// Returns null when the text holds no readable certificate. The BIO reads the string's memory in
// place, so the string must outlive it; the parsed certificate has its own data, so the BIO can be
// freed before returning.
std::unique_ptr<X509, X509Deleter> ParsePem(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  return std::unique_ptr<X509, X509Deleter>(x);
}

TEST(GenerateCertificate, ServerCertificateIsWhatTheHostAccepts) {
  auto [cert, err] = GenerateCertificate();
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto x = ParsePem(cert.cert_pem);
  // Stops the test here on a null certificate, which the OpenSSL checks below would dereference.
  ASSERT_TRUE(x);
  // The host checks the name "localhost" against the DNS names, not the common name.
  EXPECT_EQ(X509_check_host(x.get(), "localhost", 0, 0, nullptr), 1);
  // Addresses are matched against the certificate's IP entries, which are separate from its DNS
  // names, so both kinds must be present.
  EXPECT_EQ(X509_check_ip_asc(x.get(), "127.0.0.1", 0), 1);
  // The result is a bit mask, so the one use of interest is picked out of it.
  EXPECT_TRUE(X509_get_extended_key_usage(x.get()) & XKU_SSL_SERVER);
  // Exactly 1 means a version 3 certificate whose basic constraints mark it as a CA; other
  // non-zero results stand for weaker evidence.
  EXPECT_EQ(X509_check_ca(x.get()), 1);
  // Self-signed with a short life.
  EXPECT_EQ(X509_check_issued(x.get(), x.get()), X509_V_OK);
  // The difference is split into whole days and left-over seconds: a life of 30 days and five
  // minutes gives 30 and 300. The call itself returns 1 on success.
  int days = 0, secs = 0;
  ASSERT_EQ(ASN1_TIME_diff(&days, &secs, X509_get0_notBefore(x.get()), X509_get0_notAfter(x.get())),
            1);
  EXPECT_LE(days, 31);
  EXPECT_GE(days, 1);
  // The key is borrowed from the certificate and must not be freed here.
  EVP_PKEY* key = X509_get0_pubkey(x.get());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(EVP_PKEY_get_base_id(key), EVP_PKEY_EC);
  EXPECT_EQ(EVP_PKEY_get_bits(key), 256);
  // The handshake form decodes back to the same certificate.
  auto [pem, pem_err] = DerBase64ToPem(base::crypto::Base64RawEncode(cert.cert_der));
  ASSERT_EQ(pem_err, nullptr);
  // Equality of the whole text means that the header lines and line breaks must agree too, not
  // only the encoded bytes.
  EXPECT_EQ(pem, cert.cert_pem);

  // The other branch of the options: a client certificate on a different curve. Fields not named
  // here keep their defaults.
  auto [client, client_err] = GenerateCertificate({.curve = "secp521r1", .server_auth = false});
  ASSERT_EQ(client_err, nullptr);
  auto cx = ParsePem(client.cert_pem);
  EXPECT_TRUE(X509_get_extended_key_usage(cx.get()) & XKU_SSL_CLIENT);
  // The curve's size really is 521 bits, not 512.
  EXPECT_EQ(EVP_PKEY_get_bits(X509_get0_pubkey(cx.get())), 521);
  EXPECT_NE(client.cert_der, cert.cert_der);
}

// "AQIDBA" is valid unpadded Base64 for the bytes 1, 2, 3, 4, so it fails only if the decoded
// bytes are also checked to be a certificate.
TEST(DerBase64ToPem, RejectsGarbage) {
  for (const char* text : {"", "!!!", "AQIDBA", "AQIDBA=="}) {
    auto [pem, err] = DerBase64ToPem(text);
    EXPECT_NE(err, nullptr) << text;
  }
}

TEST(Convert, PlanResponseSurvivesTheWire) {
  tf::PlanResourceChangeResponse in;
  // A MessagePack map of one entry, "a" to nil, four bytes long. The literal is split because a
  // hex escape takes in every hex digit that follows, and the letter a is one.
  in.planned_state =
      tf::DynamicValue::Msgpack(std::string("\x81\xa1"
                                            "a\xc0",
                                            4));
  // One step of each kind used here, with values that are easily lost: a negative index and an
  // empty key, which must still come back as a key step.
  in.requires_replace.push_back(tf::AttributePath{{tf::AttributePathStep::AttributeName("rules"),
                                                   tf::AttributePathStep::ElementKeyInt(-1),
                                                   tf::AttributePathStep::ElementKeyString("")}});
  // The explicit length keeps the leading zero byte; built from a plain C string the value would
  // be empty.
  in.planned_private = std::string("\0\x01", 2);
  in.diagnostics.push_back(tf::Diagnostic::Warning("w", "detail"));
  in.diagnostics.back().attribute = tf::AttributePath{{tf::AttributePathStep::AttributeName("x")}};
  in.legacy_type_system = true;
  in.deferred = tf::Deferred{tf::Deferred::Reason::kAbsentPrereq};
  in.planned_identity = tf::ResourceIdentityData{tf::DynamicValue::Json("{}")};

  pb::PlanResourceChange_Response wire;
  ToProto(in, &wire);
  // Going through real bytes into a fresh message means that only what was serialized can reach
  // the result.
  std::string bytes;
  ASSERT_TRUE(wire.SerializeToString(&bytes));
  pb::PlanResourceChange_Response back_wire;
  ASSERT_TRUE(back_wire.ParseFromString(bytes));
  tf::PlanResourceChangeResponse out;
  FromProto(back_wire, &out);

  EXPECT_EQ(out.planned_state, in.planned_state);
  EXPECT_EQ(out.requires_replace, in.requires_replace);
  EXPECT_EQ(out.planned_private, in.planned_private);
  EXPECT_EQ(out.diagnostics, in.diagnostics);
  EXPECT_TRUE(out.legacy_type_system);
  ASSERT_TRUE(out.deferred);
  EXPECT_EQ(out.deferred->reason, tf::Deferred::Reason::kAbsentPrereq);
  ASSERT_TRUE(out.planned_identity);
  EXPECT_EQ(out.planned_identity->identity_data.json, "{}");
}

// A value with no bytes at all means absent and leaves its field unset, while an encoded null is
// one byte and must be sent, so the two stay distinct for the receiver.
TEST(Convert, EmptyValuesStayOffTheWireAndNullsStayOn) {
  tf::ApplyResourceChangeRequest in;
  in.type_name = "t";
  in.prior_state = tf::DynamicValue::Msgpack("\xc0");  // null: sent
  pb::ApplyResourceChange_Request wire;
  ToProto(in, &wire);
  EXPECT_TRUE(wire.has_prior_state());
  EXPECT_FALSE(wire.has_planned_state());
  EXPECT_FALSE(wire.has_config());
  EXPECT_FALSE(wire.has_planned_identity());
}

// The draining conversions (moving values instead of copying them) must give exactly what the
// copying ones give: every field, set-but-empty values and absent ones alike.
template <class Plain, class Wire>
void ExpectDrainedRequestMatches(const Wire& wire, const char* name) {
  Plain copied, drained;
  FromProto(wire, &copied);
  // Moving empties its source, so a copy is drained and the caller's message stays whole.
  Wire source = wire;
  FromProto(std::move(source), &drained);
  // Both plain requests return to wire form through the same copying conversion, so a difference
  // can only come from the two FromProto forms, and the messages can be printed.
  Wire a, b;
  ToProto(copied, &a);
  ToProto(drained, &b);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(a, b))
      << name << "\ncopied:\n"
      << a.DebugString() << "drained:\n"
      << b.DebugString();
}

// The mirror of the request check: the results are already wire messages, so they are compared
// directly.
template <class Wire, class Plain>
void ExpectDrainedResponseMatches(const Plain& plain, const char* name) {
  Wire copied, drained;
  ToProto(plain, &copied);
  Plain source = plain;
  ToProto(std::move(source), &drained);
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(copied, drained))
      << name << "\ncopied:\n"
      << copied.DebugString() << "drained:\n"
      << drained.DebugString();
}

TEST(Convert, DrainingFormsMatchCopyingForms) {
  const std::string big(1 << 16, 'x');  // past any small-string buffer
  {
    pb::PlanResourceChange_Request w;
    w.set_type_name("t");
    w.mutable_prior_state()->set_msgpack(big);
    w.mutable_proposed_new_state()->set_json("{\"a\":1}");
    w.mutable_config();  // set, empty
    w.set_prior_private("p");
    w.mutable_provider_meta()->set_msgpack("\xc0");
    w.mutable_prior_identity()->mutable_identity_data()->set_json("{}");
    ExpectDrainedRequestMatches<tf::PlanResourceChangeRequest>(w, "plan");
    // With the value fields absent, the draining form must not bring them into being while looking
    // for something to move.
    pb::PlanResourceChange_Request absent;
    absent.set_type_name("t");
    ExpectDrainedRequestMatches<tf::PlanResourceChangeRequest>(absent, "plan, values absent");
  }
  {
    pb::ApplyResourceChange_Request w;
    w.set_type_name("t");
    w.mutable_prior_state();
    w.mutable_planned_state()->set_msgpack(big);
    w.mutable_config()->set_msgpack(big + "c");
    w.set_planned_private("p");
    ExpectDrainedRequestMatches<tf::ApplyResourceChangeRequest>(w, "apply");
  }
  {
    pb::ReadResource_Request w;
    w.set_type_name("t");
    w.mutable_current_state()->set_msgpack(big);
    // The trailing underscore comes from protobuf's C++ generator, because private is a keyword.
    w.set_private_("p");
    ExpectDrainedRequestMatches<tf::ReadResourceRequest>(w, "read");
  }
  {
    pb::ValidateResourceTypeConfig_Request w;
    w.set_type_name("t");
    w.mutable_config()->set_msgpack(big);
    ExpectDrainedRequestMatches<tf::ValidateResourceTypeConfigRequest>(w, "validate");
  }
  {
    pb::UpgradeResourceState_Request w;
    w.set_type_name("t");
    w.set_version(2);
    // The raw state carries its JSON and its flatmap together here, so both must survive the move.
    w.mutable_raw_state()->set_json(big);
    (*w.mutable_raw_state()->mutable_flatmap())["k"] = "v";
    ExpectDrainedRequestMatches<tf::UpgradeResourceStateRequest>(w, "upgrade");
    pb::UpgradeResourceState_Request absent;
    absent.set_type_name("t");
    ExpectDrainedRequestMatches<tf::UpgradeResourceStateRequest>(absent, "upgrade, state absent");
  }
  {
    tf::PlanResourceChangeResponse r;
    r.planned_state = tf::DynamicValue::Msgpack(big);
    r.requires_replace.push_back(tf::AttributePath{{tf::AttributePathStep::AttributeName("a")}});
    r.planned_private = "p";
    r.diagnostics.push_back(tf::Diagnostic::Warning("w", "d"));
    r.legacy_type_system = true;
    ExpectDrainedResponseMatches<pb::PlanResourceChange_Response>(r, "plan response");
    ExpectDrainedResponseMatches<pb::PlanResourceChange_Response>(tf::PlanResourceChangeResponse{},
                                                                  "empty plan response");
  }
  {
    tf::ApplyResourceChangeResponse r;
    r.new_state = tf::DynamicValue::Json(big);
    r.private_state = "p";
    ExpectDrainedResponseMatches<pb::ApplyResourceChange_Response>(r, "apply response");
  }
  {
    tf::ReadResourceResponse r;
    r.new_state = tf::DynamicValue::Msgpack(big);
    r.private_state = "p";
    ExpectDrainedResponseMatches<pb::ReadResource_Response>(r, "read response");
  }
  {
    tf::UpgradeResourceStateResponse r;
    r.upgraded_state = tf::DynamicValue::Msgpack(big);
    ExpectDrainedResponseMatches<pb::UpgradeResourceState_Response>(r, "upgrade response");
  }
}

TEST(Convert, NestedSchemaRoundTrip) {
  tf::GetProviderSchemaResponse in;
  tf::Schema s;
  s.version = 3;
  s.block.attributes.push_back(
      {.name = "tags", .type = R"(["map","string"])", .optional = true, .sensitive = true});
  tf::NestedBlock nb;
  nb.type_name = "rule";
  nb.nesting = tf::NestedBlock::NestingMode::kSet;
  nb.min_items = 1;
  nb.max_items = 5;
  // Attribute types are JSON text, so a primitive type needs quotes of its own inside the string.
  nb.block.attributes.push_back({.name = "name", .type = "\"string\"", .required = true});
  nb.block.deprecated = true;
  // The block is copied in, so it has to be complete by this point; the same holds for the schema
  // copied into the two maps below.
  s.block.block_types.push_back(nb);
  in.resource_schemas["korvel_x"] = s;
  in.data_source_schemas["korvel_y"] = s;
  // Set but empty: the round trip must keep it present instead of treating it as absent.
  in.provider_meta = tf::Schema{};
  in.server_capabilities.plan_destroy = true;

  pb::GetProviderSchema_Response wire;
  ToProto(in, &wire);
  tf::GetProviderSchemaResponse out;
  FromProto(wire, &out);
  // Checked before indexing, because the map's operator[] would insert an empty schema for a
  // missing key.
  ASSERT_EQ(out.resource_schemas.count("korvel_x"), 1u);
  const auto& o = out.resource_schemas["korvel_x"];
  EXPECT_EQ(o.version, 3);
  ASSERT_EQ(o.block.attributes.size(), 1u);
  EXPECT_EQ(o.block.attributes[0].type, R"(["map","string"])");
  EXPECT_TRUE(o.block.attributes[0].sensitive);
  ASSERT_EQ(o.block.block_types.size(), 1u);
  EXPECT_EQ(o.block.block_types[0].nesting, tf::NestedBlock::NestingMode::kSet);
  EXPECT_EQ(o.block.block_types[0].max_items, 5);
  EXPECT_TRUE(o.block.block_types[0].block.deprecated);
  EXPECT_EQ(o.block.block_types[0].block.attributes[0].name, "name");
  EXPECT_TRUE(out.provider_meta.has_value());
  EXPECT_TRUE(out.server_capabilities.plan_destroy);
}

// What the host reads of a spliced answer: its slices joined and parsed as the message.
template <class Wire>
Wire ReadSpliced(Wire message) {
  SplicedAnswer<Wire> answer{std::move(message)};
  grpc::ByteBuffer buffer;
  // An output of gRPC's trait about who owns the buffer; the ByteBuffer here releases its own
  // slices, so the value is not used.
  bool own = false;
  EXPECT_TRUE(
      (grpc::SerializationTraits<SplicedAnswer<Wire>>::Serialize(answer, &buffer, &own).ok()));
  std::vector<grpc::Slice> slices;
  EXPECT_TRUE(buffer.Dump(&slices).ok());
  std::string bytes;
  // A slice boundary may fall anywhere, even inside a field, so the bytes are parsed only once
  // joined in order.
  for (const auto& s : slices) bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
  Wire read;
  EXPECT_TRUE(read.ParseFromString(bytes));
  return read;
}

TEST(SplicedAnswer, TheHostReadsTheMessageItWasMadeFrom) {
  const std::string large(kSpliceFromBytes, 'x');
  // Lengths either side of the threshold and of the varint steps (128, 16,384, 2,097,152).
  const size_t sizes[] = {
      0, 1, 127, 128, kSpliceFromBytes - 1, kSpliceFromBytes, 16383 * 5, (size_t{1} << 21) + 3};
  // Eight lengths by three give 24 messages. A length prefix takes one byte up to 127, two from
  // 128 and three from 16,384, so a miscounted prefix would break the parse.
  for (size_t msgpack : sizes) {
    for (size_t json : {size_t{0}, size_t{5}, kSpliceFromBytes + 1}) {
      SCOPED_TRACE(std::to_string(msgpack) + "/" + std::to_string(json));
      pb::PlanResourceChange_Response plan;
      // The filler need not be valid MessagePack, since splicing deals only in bytes and lengths.
      plan.mutable_planned_state()->set_msgpack(std::string(msgpack, '\x81'));
      plan.mutable_planned_state()->set_json(std::string(json, '{'));
      // The sum puts this field at lengths of its own: 127 and 5 give 132, which needs a two-byte
      // prefix while the state's value needs one.
      plan.set_planned_private(std::string(msgpack + json, 'p'));
      // Small fields beside the large ones must come through as well, whichever values are
      // spliced.
      plan.add_requires_replace()->add_steps()->set_attribute_name("rules");
      plan.add_diagnostics()->set_summary("warned");
      plan.set_legacy_type_system(true);
      // The expected message is copied first because the call below moves the original away.
      pb::PlanResourceChange_Response sent = plan;
      EXPECT_TRUE(
          google::protobuf::util::MessageDifferencer::Equals(ReadSpliced(std::move(plan)), sent));
    }
  }

  // With the plan above, this and the three messages below make up the five answer types that
  // ProviderService sends spliced.
  pb::ApplyResourceChange_Response apply;
  apply.mutable_new_state()->set_msgpack(large);
  apply.set_private_(large + "y");
  apply.add_diagnostics()->set_detail("d");
  pb::ApplyResourceChange_Response apply_sent = apply;
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(ReadSpliced(std::move(apply)),
                                                                 apply_sent));

  pb::ReadResource_Response read;
  read.mutable_new_state()->set_msgpack(large);
  read.set_private_(large);
  pb::ReadResource_Response read_sent = read;
  EXPECT_TRUE(
      google::protobuf::util::MessageDifferencer::Equals(ReadSpliced(std::move(read)), read_sent));

  pb::ReadDataSource_Response data;
  data.mutable_state()->set_msgpack(large);
  pb::ReadDataSource_Response data_sent = data;
  EXPECT_TRUE(
      google::protobuf::util::MessageDifferencer::Equals(ReadSpliced(std::move(data)), data_sent));

  pb::UpgradeResourceState_Response upgraded;
  upgraded.mutable_upgraded_state()->set_msgpack(large);
  pb::UpgradeResourceState_Response upgraded_sent = upgraded;
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(ReadSpliced(std::move(upgraded)),
                                                                 upgraded_sent));

  // An unset value stays unset; an empty answer stays empty.
  pb::PlanResourceChange_Response bare;
  bare.set_planned_private(large);
  // A copy is passed on; the check needs only the large private value to arrive while the state
  // remains unset.
  pb::PlanResourceChange_Response read_bare = ReadSpliced(pb::PlanResourceChange_Response(bare));
  EXPECT_FALSE(read_bare.has_planned_state());
  EXPECT_EQ(read_bare.planned_private(), large);
  // Zero bytes also rules out a state field that is set but empty, since that would still cost a
  // tag and a length.
  EXPECT_EQ(ReadSpliced(pb::ReadDataSource_Response{}).ByteSizeLong(), 0u);
}

}  // namespace
}  // namespace sdk::plugin

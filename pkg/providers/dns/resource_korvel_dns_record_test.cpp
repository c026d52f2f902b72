// The record resource through the test host for a representative set of types: create, plan
// empty, update, import and destroy; MX merged with the platform's set, TXT quoting, SOA serials,
// CERT mnemonics; a conflict retried; writes of one type serialised.
#include <gtest/gtest.h>

#include <thread>

#include "pkg/providers/dns/suite_test.h"
#include "pkg/tools/tools.h"

namespace providers::dns::testing {
namespace {

const std::string R = std::string(kRoot) + "/zones/ex.com/names/";

struct LifeCase {
  const char* type;
  std::string name;
  std::string create;             // the type's attributes
  std::vector<std::string> sent;  // the record data the platform holds after the create
  std::string update;
  std::vector<std::string> updated;
  std::string imported = "";  // the configuration an import plans empty against, when not update
};

using Record = Suite;

TEST_P(Record, LifeOfEachType) {
  const LifeCase cases[] = {
      {"A",
       "a.ex.com",
       R"("target":["10.0.0.2","10.0.0.1"])",
       {"10.0.0.1", "10.0.0.2"},
       R"("target":["10.0.0.3"])",
       {"10.0.0.3"}},
      {"AAAA",
       "six.ex.com",
       R"("target":["2001:db8::1"])",
       {"2001:0db8:0000:0000:0000:0000:0000:0001"},
       R"("target":["2001:db8::2","::1"])",
       {"0000:0000:0000:0000:0000:0000:0000:0001", "2001:0db8:0000:0000:0000:0000:0000:0002"}},
      {"CNAME",
       "www.ex.com",
       R"("target":["host.ex.com"])",
       {"host.ex.com."},
       R"("target":["other.ex.com."])",
       {"other.ex.com."}},
      {"TXT",
       "t.ex.com",
       R"("target":["a \"b\" c","\"quoted\""])",
       {R"("a \"b\" c")", R"("quoted")"},
       R"("target":["back\\slash"])",
       {R"("back\\slash")"}},
      {"SRV",
       "_sip._tcp.ex.com",
       R"("target":["b.ex.com","a.ex.com"],"priority":1,"weight":2,"port":3)",
       {"1 2 3 a.ex.com.", "1 2 3 b.ex.com."},
       R"("target":["a.ex.com"],"priority":1,"weight":2,"port":4)",
       {"1 2 4 a.ex.com."}},
      {"CAA",
       "ex.com",
       R"("target":["0 issue ca1.example"])",
       {R"(0 issue "ca1.example")"},
       R"("target":["128 issue \"ca2.example\""])",
       {R"(128 issue "ca2.example")"}},
      {"HINFO",
       "h.ex.com",
       R"("hardware":"INTEL","software":"LINUX")",
       {"INTEL LINUX"},
       R"("hardware":"\"ARM\"","software":"LINUX")",
       {"\"ARM\" LINUX"}},
      {"TLSA",
       "_443._tcp.ex.com",
       R"("usage":3,"selector":1,"match_type":1,"certificate":"abcdef")",
       {"3 1 1 abcdef"},
       R"("usage":2,"selector":1,"match_type":1,"certificate":"abcdef")",
       {"2 1 1 abcdef"}},
      {"CERT",
       "c.ex.com",
       R"("type_mnemonic":"PGP","keytag":2,"algorithm":3,"certificate":"abc")",
       {"3 2 3 abc"},
       R"("type_mnemonic":"PGP","keytag":2,"algorithm":3,"certificate":"abd")",
       {"3 2 3 abd"},
       // The platform writes the type as a number: what an import finds is `type_value`.
       R"("type_value":3,"keytag":2,"algorithm":3,"certificate":"abd")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fake().Reset();
    const std::string path = R + c.name + "/types/" + c.type;
    Value state = record().Run({{
        .name = "create",
        .config = recordConfig(c.name, c.type, c.create),
        .state = {{"id", "ex.com#" + c.name + "#" + c.type}},
        .requests = std::vector<std::string>{"GET " + path, "POST " + path, "GET " + path},
    }});
    auto held = fake().RecordSet("ex.com", c.name, c.type);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->rdata, c.sent);
    // The hash of the data the update writes is the apply's to give; the rest is known.
    const Value planned =
        record()
            .Plan(state, record().Config(recordConfig(c.name, c.type, c.update)), "planned")
            .value;
    EXPECT_TRUE(planned.GetAttr("record_sha").IsUnknown());
    EXPECT_EQ(planned.GetAttr("serial"), state.GetAttr("serial"));
    state =
        record().Run({{.name = "update", .config = recordConfig(c.name, c.type, c.update)}}, state);
    EXPECT_EQ(fake().RecordSet("ex.com", c.name, c.type)->rdata, c.updated);
    record().Run(
        {{.name = "import",
          .config = recordConfig(c.name, c.type, c.imported.empty() ? c.update : c.imported),
          .import_id = "ex.com#" + c.name + "#" + c.type,
          .state = {{"id", "ex.com#" + c.name + "#" + c.type}, {"ttl", "300"}}}});
    record().Run({{.name = "destroy",
                   .destroy = true,
                   .requests = std::vector<std::string>{"DELETE " + path}}},
                 state);
    EXPECT_FALSE(fake().RecordSet("ex.com", c.name, c.type).has_value());
  }
}

TEST_P(Record, SoaSerialMovesForward) {
  const std::string path = R + "ex.com/types/SOA";
  const std::string soa =
      R"("name_server":"ns1.ex.com.","email_address":"hostmaster.ex.com","refresh":14400,)"
      R"("retry":7200,"expiry":604800,"nxdomain_ttl":1200)";
  Value state =
      record().Run({{.name = "create",
                     .config = recordConfig("ex.com", "SOA", soa),
                     .state = {{"serial", "1"}, {"email_address", "hostmaster.ex.com"}}}});
  EXPECT_EQ(fake().RecordSet("ex.com", "ex.com", "SOA")->rdata,
            std::vector<std::string>{"ns1.ex.com. hostmaster.ex.com. 1 14400 7200 604800 1200"});
  // An update writes: the hash of what it writes and the next serial are the apply's to give,
  // the identifier stays; the serial a read of another record holds plans nothing.
  const std::string refreshed =
      recordConfig("ex.com", "SOA", std::string(soa).replace(soa.find("14400"), 5, "3600"));
  {
    const Value planned = record().Plan(state, record().Config(refreshed), "planned").value;
    EXPECT_TRUE(planned.GetAttr("record_sha").IsUnknown());
    EXPECT_TRUE(planned.GetAttr("serial").IsUnknown());
    EXPECT_EQ(planned.GetAttr("id"), state.GetAttr("id"));
  }
  state = record().Run({{.name = "refresh 3600", .config = refreshed, .state = {{"serial", "2"}}}},
                       state);
  EXPECT_EQ(fake().RecordSet("ex.com", "ex.com", "SOA")->rdata,
            std::vector<std::string>{"ns1.ex.com. hostmaster.ex.com. 2 3600 7200 604800 1200"});
  // Another tool raised the serial, and the platform refuses the first write: it is retried
  // with the serial the platform holds, plus one.
  fake().SeedSet("ex.com", "ex.com", "SOA",
                 {300, {"ns1.ex.com. hostmaster.ex.com. 9 3600 7200 604800 1200"}});
  api().Fail("PUT", std::string(kRoot) + "/zones/{zone}/names/{name}/types/{type}", 400,
             problem(400, "Bad Request", "SOA serial number must be incremented"), 1);
  state = record().Run(
      {{.name = "retry 60",
        .config = recordConfig("ex.com", "SOA",
                               std::string(soa)
                                   .replace(soa.find("7200"), 4, "60")
                                   .replace(soa.find("14400"), 5, "3600")),
        .state = {{"serial", "10"}},
        .requests = std::vector<std::string>{"GET " + path, "GET " + path, "PUT " + path,
                                             "GET " + path, "PUT " + path, "GET " + path}}},
      state);
  EXPECT_EQ(fake().RecordSet("ex.com", "ex.com", "SOA")->rdata,
            std::vector<std::string>{"ns1.ex.com. hostmaster.ex.com. 10 3600 60 604800 1200"});
  record().Run({{.name = "destroy",
                 .destroy = true,
                 .requests = std::vector<std::string>{"DELETE " + path}}},
               state);
  EXPECT_FALSE(fake().RecordSet("ex.com", "ex.com", "SOA").has_value());
}

TEST_P(Record, MxMergedWithTheExistingSet) {
  fake().SeedSet("ex.com", "mx.ex.com", "MX", {300, {"10 mx1.ex.com."}});
  const std::string path = R + "mx.ex.com/types/MX";
  const std::string config =
      recordConfig("mx.ex.com", "MX",
                   R"("target":["mx2.ex.com","mx4.ex.com"],"priority":20,"priority_increment":10)");
  // The merge reads the set, the write replaces it, the read-back merges and reads again.
  Value state = record().Run(
      {{.name = "create",
        .config = config,
        .requests = std::vector<std::string>{"GET " + path, "GET " + path, "PUT " + path,
                                             "GET " + path, "GET " + path}}});
  const std::vector<std::string> merged = {"20 mx2.ex.com.", "30 mx4.ex.com.", "10 mx1.ex.com."};
  EXPECT_EQ(fake().RecordSet("ex.com", "mx.ex.com", "MX")->rdata, merged);
  // The read-back found what was written: the identifier takes the legacy form with its hash.
  EXPECT_EQ(
      Str(state, "id"),
      "ex.com-mx.ex.com-MX-" + tools::GetSHAString("20 mx2.ex.com. 30 mx4.ex.com. 10 mx1.ex.com."));
  // Another tool changed the set: the read refuses to take it over.
  fake().SeedSet("ex.com", "mx.ex.com", "MX", {300, {"20 mx2.ex.com.", "30 mx3.ex.com."}});
  auto read = record().Refresh(state);
  ASSERT_FALSE(read.diags.empty());
  EXPECT_EQ(korvel::testing::Errors(read.diags)[0],
            "Recordset [mx.ex.com MX]: Remote has diverged from TF Config. Manual intervention "
            "required.");
}

TEST_P(Record, ConflictsAreRetriedAndChecksSendNothing) {
  const std::string path = R + "a.ex.com/types/A";
  api().Fail("POST", std::string(kRoot) + "/zones/{zone}/names/{name}/types/{type}", 409,
             problem(409, "Conflict", "busy"), 2);
  record().Run({{.name = "create after two conflicts",
                 .config = recordConfig("a.ex.com", "A", R"("target":["10.0.0.1"])"),
                 .requests = std::vector<std::string>{"GET " + path, "POST " + path, "POST " + path,
                                                      "POST " + path, "GET " + path}}});
  EXPECT_TRUE(fake().RecordSet("ex.com", "a.ex.com", "A").has_value());

  struct Case {
    const char* name;
    std::string config;
    std::string error;
  } cases[] = {
      {"ttl 0",
       R"({"zone":"ex.com","name":"b.ex.com","recordtype":"A","ttl":0,"target":["1.1.1.1"]})",
       "DNS record validation failure for recordset b.ex.com"},
      {"read only", recordConfig("b.ex.com", "KORVELTLC", ""),
       "DNS record validation failure for recordset b.ex.com"},
      {"lower case type", recordConfig("b.ex.com", "a", R"("target":["1.1.1.1"])"),
       "expected recordtype to be one of"},
      {"CAA of two fields", recordConfig("b.ex.com", "CAA", R"("target":["0 issue"])"),
       "DNS record validation failure for recordset b.ex.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record().Run({{.name = c.name, .config = c.config, .error = c.error}});
    EXPECT_TRUE(api().RequestsTo("POST", R + "b.ex.com/types/A").empty());
  }
  // Import of a record set the platform does not have, or has without data.
  record().Run({{.name = "import missing",
                 .import_id = "ex.com#none.ex.com#A",
                 .error = "record not found"}});
  fake().SeedSet("ex.com", "empty.ex.com", "A", {300, {}});
  record().Run(
      {{.name = "import empty",
        .import_id = "ex.com#empty.ex.com#A",
        .error = "IMPORT Invalid Record. No target returned  [ex.com] [empty.ex.com] [A] "}});
  record().Run({{.name = "import legacy",
                 .import_id = "ex.com-a.ex.com-A-abc",
                 .error = "invalid ID for Zone Import: ex.com-a.ex.com-A-abc"}});
}

// Appended rather than chained: GCC 12 at -O3 takes `"c" + std::to_string(i)` in a unity
// batch for a copy past an array's end.
std::string serialisedHost(int i) {
  std::string host = "c";
  host.append(std::to_string(i)).append(".ex.com");
  return host;
}

TEST_P(Record, WritesOfOneTypeAreSerialised) {
  fake().SetWriteDelay(40);
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) {
    threads.emplace_back([i] {
      std::string step = "create ";
      step.append(std::to_string(i));
      auto config =
          record().Config(recordConfig(serialisedHost(i), "CNAME", R"("target":["host.ex.com"])"));
      record().PlanAndApply(record().Null(), config, step);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(fake().MostWritesInFlight(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fake().RecordSet("ex.com", serialisedHost(i), "CNAME"));
  }
}

// The framework asks the target's suppressor about each element alone and keeps the stored one
// where it is told to: a list edited at its length, one record replaced and others moved, must
// be planned, sent and stored as configured (in its order), not as the stored records that
// moved or as the platform answers them.
TEST_P(Record, TargetEditedAtItsLengthIsWrittenAsConfigured) {
  const std::string six1 = "2001:0db8:0000:0000:0000:0000:0000:0001";
  const std::string six9 = "2001:0db8:0000:0000:0000:0000:0000:0009";
  struct Case {
    const char* type;
    std::string name;
    std::vector<std::string> from, to;
    std::vector<std::string> sent;  // the record data of the update's one write
  } cases[] = {
      {"A",
       "www.ex.com",
       {"192.0.2.1", "192.0.2.2"},
       {"192.0.2.9", "192.0.2.1"},
       {"192.0.2.1", "192.0.2.9"}},
      {"A",
       "www.ex.com",
       {"192.0.2.1", "192.0.2.2", "192.0.2.3"},
       {"192.0.2.44", "192.0.2.1", "192.0.2.2"},
       {"192.0.2.1", "192.0.2.2", "192.0.2.44"}},
      // The read keeps the configured spelling where the platform holds what it would write.
      {"AAAA",
       "six.ex.com",
       {"2001:db8::1", "2001:db8::2"},
       {"2001:db8::9", "2001:db8::1"},
       {six1, six9}},
      {"NS",
       "sub.ex.com",
       {"ns1.ex.com", "ns2.ex.com"},
       {"ns9.ex.com", "ns1.ex.com."},
       {"ns1.ex.com.", "ns9.ex.com."}},
      {"TXT", "t.ex.com", {"a", "b"}, {"n", "a"}, {R"("a")", R"("n")"}},
  };
  auto targets = [](const std::vector<std::string>& list) {
    return R"("target":)" + nlohmann::json(list).dump();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + nlohmann::json(c.to).dump());
    fake().Reset();
    const std::string path = R + c.name + "/types/" + c.type;
    Value state =
        record().Run({{.name = "create", .config = recordConfig(c.name, c.type, targets(c.from))}});
    const std::string edited = recordConfig(c.name, c.type, targets(c.to));
    auto plan = record().Plan(state, record().Config(edited), "plan");
    ASSERT_TRUE(plan.errors().empty()) << korvel::testing::JoinLines(plan.errors());
    EXPECT_EQ(korvel::testing::Texts(plan.value, "target"), c.to);
    // Run reads and plans again after the apply: that plan is empty.
    state = record().Run({{.name = "edit", .config = edited}}, state);
    EXPECT_EQ(sentRdata(api().RequestsTo("PUT", path)), c.sent);
    EXPECT_EQ(fake().RecordSet("ex.com", c.name, c.type)->rdata, c.sent);
    EXPECT_EQ(korvel::testing::Texts(state, "target"), c.to);
  }
  // The new address is another instance's, unknown at plan: the plan cannot tell the list from
  // the stored one in another order, and the final plan, with it known, is the configuration.
  fake().Reset();
  const std::string three = R"("target":["192.0.2.1","192.0.2.2","192.0.2.3"])";
  Value state =
      record().Run({{.name = "create", .config = recordConfig("www.ex.com", "A", three)}});
  const Value known = record().Config(
      recordConfig("www.ex.com", "A", R"("target":["192.0.2.44","192.0.2.1","192.0.2.2"])"));
  auto out = record().ChangeWithUnknowns(state, korvel::testing::WithUnknown(known, {"target.0"}),
                                         known, "replaced by an address made in the same apply");
  ASSERT_TRUE(korvel::testing::Errors(out.diags).empty()) << korvel::testing::DiagText(out.diags);
  EXPECT_TRUE(out.planned.GetAttr("target").IsUnknown());
  const std::vector<std::string> sent = {"192.0.2.1", "192.0.2.2", "192.0.2.44"};
  EXPECT_EQ(fake().RecordSet("ex.com", "www.ex.com", "A")->rdata, sent);
  record().ExpectNoChange(record().Read(out.state, "read"), known, "after the apply");
}

// What the platform holds, imported and read, against configurations of the same records in
// another order or in the user's spelling: no plan. MX is compared in order.
TEST_P(Record, StoredRecordsReorderedOrRespeltPlanNothing) {
  struct Case {
    const char* type;
    std::string name;
    std::vector<std::string> platform;
    std::vector<std::vector<std::string>> configured;
  } cases[] = {
      {"A",
       "a.ex.com",
       {"192.0.2.1", "192.0.2.2", "192.0.2.3"},
       {{"192.0.2.3", "192.0.2.1", "192.0.2.2"}, {"192.0.2.2", "192.0.2.3", "192.0.2.1"}}},
      {"CNAME", "www.ex.com", {"host.ex.com."}, {{"host.ex.com"}}},
      {"NS",
       "sub.ex.com",
       {"ns1.ex.com.", "ns2.ex.com."},
       {{"ns2.ex.com", "ns1.ex.com"}, {"ns2.ex.com.", "ns1.ex.com"}}},
      {"AAAA",
       "six.ex.com",
       {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:0db8:0000:0000:0000:0000:0000:0002"},
       {{"2001:db8::2", "2001:db8::1"}, {"2001:db8::1", "2001:db8::2"}}},
      {"TXT",
       "t.ex.com",
       {R"("plain")", R"("say \"hi\"")"},
       {{R"(say "hi")", "plain"}, {R"(say "hi")", R"("plain")"}}},
      {"CAA",
       "ex.com",
       {R"(0 issue "ca1.example")", R"(0 issuewild "ca2.example")"},
       {{"0 issuewild ca2.example", "0 issue ca1.example"}}},
      {"MX",
       "mx.ex.com",
       {"10 mx1.ex.com.", "20 mx2.ex.com."},
       {{"10 mx1.ex.com.", "20 mx2.ex.com."}, {"10 mx1.ex.com", "20 mx2.ex.com"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    fake().Reset();
    fake().SeedSet("ex.com", c.name, c.type, {300, c.platform});
    const std::string id = "ex.com#" + c.name + "#" + c.type;
    for (const auto& list : c.configured) {
      SCOPED_TRACE(nlohmann::json(list).dump());
      // Run's import reads what it imported, then reads and plans again.
      record().Run(
          {{.name = "import",
            .config = recordConfig(c.name, c.type, R"("target":)" + nlohmann::json(list).dump()),
            .import_id = id}});
    }
    EXPECT_EQ(fake().RecordSet("ex.com", c.name, c.type)->rdata, c.platform);
  }
}

// Addresses of instances made in the same apply are unknown at plan. The target's suppressor
// takes a list in any order, and the plan still shows each address it knows: on a create, when
// one is added, and at the stored length where every known address is the stored one at its
// place; only where one is not is the whole target unknown, since the known list may then be the
// stored one in another order. Each final plan agrees with the first, and after each apply the
// next plan is empty.
TEST_P(Record, TargetsUnknownAtPlan) {
  auto config = [](const std::string& targets) {
    return record().Config(recordConfig("u.ex.com", "A", R"("target":)" + targets));
  };
  record().ExpectUnknownElements(
      "target", config,
      {
          {"a create", {R"(["10.0.0.1","10.0.0.2"])"}, 1, false},
          {"an address added", {R"(["10.0.0.1","10.0.0.2","10.0.0.3"])"}, 2, false},
          {"the stored length, each known address the stored one at its place",
           {R"(["10.0.0.1","10.0.0.2","10.0.0.3"])", R"(["10.0.0.1","10.0.0.4","10.0.0.3"])",
            R"(["10.0.0.1","10.0.0.1","10.0.0.3"])"},
           1,
           false},
          // Known, the first is the stored list in another order.
          {"the stored length, known addresses in another order",
           {R"(["10.0.0.3","10.0.0.2","10.0.0.1"])", R"(["10.0.0.3","10.0.0.4","10.0.0.1"])"},
           1,
           true},
      });
}

TEST_P(Record, DataSources) {
  fake().SeedSet("ex.com", "a.ex.com", "AAAA", {300, {"2001:db8::2", "::1"}});
  auto got = recordSet().Read(R"({"zone":"ex.com","host":"a.ex.com","record_type":"AAAA"})");
  ASSERT_TRUE(got.errors().empty()) << korvel::testing::JoinLines(got.errors());
  EXPECT_EQ(Str(got.state, "id"), "a.ex.com");
  EXPECT_EQ(korvel::testing::Texts(got.state, "rdata"),
            (std::vector<std::string>{"0000:0000:0000:0000:0000:0000:0000:0001",
                                      "2001:0db8:0000:0000:0000:0000:0000:0002"}));
  auto none = recordSet().Read(R"({"zone":"ex.com","host":"b.ex.com","record_type":"A"})");
  ASSERT_TRUE(none.errors().empty());
  EXPECT_TRUE(korvel::testing::Texts(none.state, "rdata").empty());

  auto ns = authorities().Read(R"({"contract":"ctr_C-1"})");
  ASSERT_TRUE(ns.errors().empty()) << korvel::testing::JoinLines(ns.errors());
  EXPECT_EQ(Str(ns.state, "id"), "C-1");
  EXPECT_EQ(korvel::testing::Texts(ns.state, "authorities"),
            (std::vector<std::string>{"a1.ns.example.", "a2.ns.example."}));
}

INSTANTIATE_TEST_SUITE_P(Serving, Record, korvel::testing::BothServings(),
                         korvel::testing::ServingName);

}  // namespace
}  // namespace providers::dns::testing

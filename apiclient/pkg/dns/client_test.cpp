// Every operation of the client against the loopback fake API: what it sends, which answers
// count as success, the Error record of a refusal, the failure texts and the checks.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "apiclient/pkg/dns/dns.h"
#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/log/log.h"

namespace dns {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// A text that must stay inside one path segment, and a record name whose "*" and "_" stay
// readable.
const std::string kZone = "ex/a?m#p%le.com";
const std::string kZoneOnWire = "ex%2Fa%3Fm%23p%25le.com";
const std::string kName = "*._sip.ex ample.com";
const std::string kNameOnWire = "*._sip.ex%20ample.com";

const std::string kProblem =
    R"({"type":"https://problems.example/dns","title":"Conflict","detail":"busy",)"
    R"("instance":"i-1","statusCode":7})";
const std::string kProblemText =
    "Title: Conflict; Type: https://problems.example/dns; Detail: busy";

struct Outcome {
  base::error err;
  std::string result;
};
using Caller = std::function<Outcome(DNS&, const base::Context&)>;

template <class T>
Outcome outcome(base::Result<T> r) {
  if (r.err) return {r.err, ""};
  if constexpr (std::is_same_v<T, std::string>) {
    return {nullptr, r.value};
  } else {
    auto [text, err] = base::json::Marshal(r.value);
    return {err, text};
  }
}
Outcome outcome(base::error err) {
  return {err, ""};
}

struct Case {
  std::string name;
  Caller call;
  std::string method;
  std::string target;  // path and query as sent
  std::string body;    // as sent
  std::vector<int> accepted = {200};
  std::string answer = "{}";
  // The failure of the same call with ".." as its zone or request identifier.
  Caller refused = nullptr;
  std::string refusedText;
  // The prefix of the failure when a success answer does not decode; empty: none decoded.
  std::string undecodable;
};

#define DNS_CALL(expr) [=](DNS& c, const base::Context& ctx) { return outcome(c.expr); }

RecordBody aRecord() {
  return {.Name = kName, .RecordType = "TXT", .TTL = 300, .Target = {"\"a<b\"", "\"c\""}};
}
ZoneCreate secondary() {
  return {.Zone = kZone,
          .Type = "secondary",
          .Masters = {"1.2.3.4"},
          .TsigKey = TSIGKey{"k", "hmac-sha256", "c2VjcmV0LWtleS1tYXRlcmlhbC0wMTIz"},
          .ContractID = "C-1"};
}
Recordsets twoSets() {
  return {{{"a.ex", "A", 300, {"1.2.3.4"}}, {"b.ex", "NS", 60, {"ns1."}}}};
}

std::vector<Case> everyOperation() {
  const std::string Z = "/config-dns/v2/zones/" + kZoneOnWire;
  const std::string R = Z + "/names/" + kNameOnWire + "/types/TXT";
  const std::string rec = R"({"name":"*._sip.ex ample.com","type":"TXT","ttl":300,)"
                          R"("rdata":["\"a\u003cb\"","\"c\""]})";
  std::vector<Case> c;
  c.push_back({"ListZones",
               DNS_CALL(ListZones(ctx, {{.ContractIDs = "C-1,C-2",
                                         .Page = 2,
                                         .PageSize = 0,
                                         .Search = "a&b",
                                         .SortBy = "zone",
                                         .Types = "PRIMARY"}})),
               "GET",
               "/config-dns/v2/zones?contractIds=C-1%2CC-2&page=2&search=a%26b&showAll=false&"
               "sortBy=zone&types=PRIMARY",
               "",
               {200},
               R"({"zones":[]})",
               nullptr,
               "",
               "listzones request failed: unmarshaling output: "});
  c.push_back(
      {"ListZones without a query", DNS_CALL(ListZones(ctx)), "GET", "/config-dns/v2/zones", ""});
  c.push_back({"GetZone",
               DNS_CALL(GetZone(ctx, kZone)),
               "GET",
               Z,
               "",
               {200},
               R"({"zone":"z","versionId":"v"})",
               DNS_CALL(GetZone(ctx, "..")),
               "failed to create GetZone request: invalid path segment \"..\"",
               "GetZone request failed: unmarshaling output: "});
  c.push_back({"GetChangeList",
               DNS_CALL(GetChangeList(ctx, kZone)),
               "GET",
               "/config-dns/v2/changelists/" + kZoneOnWire,
               "",
               {200},
               "{}",
               DNS_CALL(GetChangeList(ctx, ".")),
               "failed to create GetChangeList request: invalid path segment \".\""});
  c.push_back({"GetMasterZoneFile",
               DNS_CALL(GetMasterZoneFile(ctx, kZone)),
               "GET",
               Z + "/zone-file",
               "",
               {200},
               "$ORIGIN ex.\n@ 300 IN A 1.2.3.4\n",
               DNS_CALL(GetMasterZoneFile(ctx, "..")),
               "failed to create GetMasterZoneFile request: invalid path segment \"..\""});
  c.push_back({"PostMasterZoneFile",
               DNS_CALL(PostMasterZoneFile(ctx, kZone, "$ORIGIN ex.\n@ 300 IN A 1.2.3.4\n")),
               "POST",
               Z + "/zone-file",
               "$ORIGIN ex.\n@ 300 IN A 1.2.3.4\n",
               {204},
               "",
               DNS_CALL(PostMasterZoneFile(ctx, "..", "x")),
               "failed to create PostMasterZoneFile request: invalid path segment \"..\""});
  c.push_back({"CreateZone",
               DNS_CALL(CreateZone(ctx, secondary(), {"C-1", "G&1"})),
               "POST",
               "/config-dns/v2/zones/?contractId=C-1&gid=G%261",
               R"({"comment":"","contractId":"C-1","endCustomerId":"","masters":["1.2.3.4"],)"
               R"("signAndServe":false,"signAndServeAlgorithm":"","tsigKey":{"name":"k",)"
               R"("algorithm":"hmac-sha256","secret":"c2VjcmV0LWtleS1tYXRlcmlhbC0wMTIz"},)"
               R"("type":"secondary","zone":"ex/a?m#p%le.com"})",
               {201},
               "{}",
               nullptr,
               "",
               "Create Zone request failed: unmarshaling output: "});
  c.push_back({"SaveChangelist",
               DNS_CALL(SaveChangelist(ctx, secondary())),
               "POST",
               "/config-dns/v2/changelists/?zone=ex%2Fa%3Fm%23p%25le.com",
               R"("")",
               {201},
               ""});
  c.push_back({"SubmitChangelist",
               DNS_CALL(SubmitChangelist(ctx, secondary())),
               "POST",
               "/config-dns/v2/changelists/" + kZoneOnWire + "/submit",
               R"("")",
               {204},
               "",
               DNS_CALL(SubmitChangelist(ctx, ZoneCreate{.Zone = ".."})),
               "failed to create SubmitChangeList request: invalid path segment \"..\""});
  c.push_back({"UpdateZone",
               DNS_CALL(UpdateZone(ctx,
                                   ZoneCreate{.Zone = kZone,
                                              .Type = "alias",
                                              .Comment = "c",
                                              .Target = "t.ex",
                                              .ContractID = "C-1"},
                                   {"unused", "unused"})),
               "PUT",
               Z,
               R"({"comment":"c","contractId":"C-1","endCustomerId":"","target":"t.ex",)"
               R"("type":"alias","zone":"ex/a?m#p%le.com"})",
               {200},
               "{}",
               DNS_CALL(UpdateZone(ctx, ZoneCreate{.Zone = "..", .Type = "PRIMARY"}, {})),
               "failed to create Get Update request: invalid path segment \"..\"",
               "Zone Update request failed: unmarshaling output: "});
  c.push_back({"DeleteZone",
               DNS_CALL(DeleteZone(ctx, ZoneCreate{.Zone = kZone}, {})),
               "DELETE",
               Z,
               "",
               {204, 404},
               "",
               DNS_CALL(DeleteZone(ctx, ZoneCreate{.Zone = ".."}, {})),
               "failed to create Zone Delete request: invalid path segment \"..\""});
  c.push_back({"GetZoneNames",
               DNS_CALL(GetZoneNames(ctx, kZone)),
               "GET",
               Z + "/names",
               "",
               {200},
               R"({"names":["a"]})"});
  c.push_back({"GetZoneNameTypes",
               DNS_CALL(GetZoneNameTypes(ctx, kName, kZone)),
               "GET",
               Z + "/names/" + kNameOnWire + "/types",
               "",
               {200},
               R"({"types":["A"]})",
               DNS_CALL(GetZoneNameTypes(ctx, "..", kZone)),
               "failed to create GetZoneNameTypes request: invalid path segment \"..\""});
  const std::string C = "/config-dns/v2/zones/create-requests/";
  const std::string D = "/config-dns/v2/zones/delete-requests/";
  c.push_back({"GetBulkZoneCreateStatus",
               DNS_CALL(GetBulkZoneCreateStatus(ctx, "r/1")),
               "GET",
               C + "r%2F1",
               "",
               {200},
               R"({"requestId":"r/1","isComplete":true})",
               DNS_CALL(GetBulkZoneCreateStatus(ctx, "..")),
               "failed to create GetBulkZoneCreateStatus request: invalid path segment \"..\""});
  c.push_back({"GetBulkZoneDeleteStatus", DNS_CALL(GetBulkZoneDeleteStatus(ctx, "r/1")), "GET",
               D + "r%2F1", ""});
  c.push_back({"GetBulkZoneCreateResult", DNS_CALL(GetBulkZoneCreateResult(ctx, "r/1")), "GET",
               C + "r%2F1/result", ""});
  c.push_back({"GetBulkZoneDeleteResult", DNS_CALL(GetBulkZoneDeleteResult(ctx, "r/1")), "GET",
               D + "r%2F1/result", ""});
  BulkZonesCreate bulk{{ZoneCreate{.Zone = "a.ex", .Type = "PRIMARY"}}};
  c.push_back({"CreateBulkZones",
               DNS_CALL(CreateBulkZones(ctx, bulk, {"C-1", ""})),
               "POST",
               "/config-dns/v2/zones/create-requests?contractId=C-1",
               R"({"zones":[{"zone":"a.ex","type":"PRIMARY","signAndServe":false}]})",
               {201},
               R"({"requestId":"r1"})"});
  ZoneNameListResponse names{{"a.ex", "b.ex"}, {}};
  c.push_back({"DeleteBulkZones",
               DNS_CALL(DeleteBulkZones(ctx, names, {true, false})),
               "POST",
               "/config-dns/v2/zones/delete-requests?bypassSafetyChecks=true",
               R"({"zones":["a.ex","b.ex"]})",
               {201},
               R"({"requestId":"r1"})"});
  c.push_back({"DeleteBulkZones without a flag",
               DNS_CALL(DeleteBulkZones(ctx, names)),
               "POST",
               "/config-dns/v2/zones/delete-requests",
               R"({"zones":["a.ex","b.ex"]})",
               {201},
               R"({"requestId":"r1"})"});
  c.push_back({"GetAuthorities",
               DNS_CALL(GetAuthorities(ctx, "C-1,C&2")),
               "GET",
               "/config-dns/v2/data/authorities?contractIds=C-1%2CC%262",
               "",
               {200},
               R"({"contracts":[]})",
               nullptr,
               "",
               "getauthorities request failed: unmarshaling output: "});
  c.push_back({"CreateRecord",
               DNS_CALL(CreateRecord(ctx, aRecord(), kZone)),
               "POST",
               R,
               rec,
               {201},
               "{}",
               DNS_CALL(CreateRecord(ctx, aRecord(), "..")),
               "failed to create CreateRecord request: invalid path segment \"..\""});
  c.push_back({"UpdateRecord",
               DNS_CALL(UpdateRecord(ctx, aRecord(), kZone, {false})),
               "PUT",
               R,
               rec,
               {200},
               "{}",
               nullptr,
               "",
               "UpdateRecord request failed: unmarshaling output: "});
  c.push_back(
      {"DeleteRecord", DNS_CALL(DeleteRecord(ctx, aRecord(), kZone)), "DELETE", R, "", {204}, ""});
  c.push_back({"GetRecord",
               DNS_CALL(GetRecord(ctx, kZone, kName, "TXT")),
               "GET",
               R,
               "",
               {200},
               R"({"name":"n","type":"TXT","ttl":1,"rdata":["\"x\""]})",
               DNS_CALL(GetRecord(ctx, kZone, "..", "TXT")),
               "failed to create GetRecord request: invalid path segment \"..\"",
               "GetRecord request failed: unmarshaling output: "});
  c.push_back({"GetRecordList ignores the name",
               DNS_CALL(GetRecordList(ctx, kZone, kName, "A&B")),
               "GET",
               Z + "/recordsets?showAll=true&types=A%26B",
               "",
               {200},
               R"({"recordsets":[]})",
               nullptr,
               "",
               "GetRecordList request failed: unmarshaling output: "});
  c.push_back({"GetRecordsets",
               DNS_CALL(GetRecordsets(ctx, kZone, {{.PageSize = 5, .Types = "SOA,NS"}})),
               "GET",
               Z + "/recordsets?pageSize=5&showAll=false&types=SOA%2CNS",
               "",
               {200},
               R"({"recordsets":[]})"});
  c.push_back({"CreateRecordsets",
               DNS_CALL(CreateRecordsets(ctx, twoSets(), kZone)),
               "POST",
               Z + "/recordsets",
               R"({"recordsets":[{"name":"a.ex","type":"A","ttl":300,"rdata":["1.2.3.4"]},)"
               R"({"name":"b.ex","type":"NS","ttl":60,"rdata":["ns1."]}]})",
               {204},
               ""});
  c.push_back({"UpdateRecordsets",
               DNS_CALL(UpdateRecordsets(ctx, twoSets(), kZone, {true})),
               "PUT",
               Z + "/recordsets",
               R"({"recordsets":[{"name":"a.ex","type":"A","ttl":300,"rdata":["1.2.3.4"]},)"
               R"({"name":"b.ex","type":"NS","ttl":60,"rdata":["ns1."]}]})",
               {204},
               ""});
  c.push_back({"ListTsigKeys",
               DNS_CALL(ListTsigKeys(ctx, TSIGQueryString{.ContractIds = {"C-1", "C-2"},
                                                          .Search = "a&b",
                                                          .SortBy = {"name", "zone"},
                                                          .Gid = 7})),
               "GET",
               "/config-dns/v2/keys?contractIds=C-1%2CC-2&gid=7&search=a%26b&sortBy=name%2Czone",
               "",
               {200},
               R"({"metadata":{"totalElements":0}})",
               nullptr,
               "",
               " ListTsigKeys request failed: unmarshaling output: "});
  c.push_back({"ListTsigKeys with its search alone",
               DNS_CALL(ListTsigKeys(ctx, TSIGQueryString{.Search = "s"})), "GET",
               "/config-dns/v2/keys?search=s", ""});
  c.push_back({"ListTsigKeys with nothing", DNS_CALL(ListTsigKeys(ctx, TSIGQueryString{})), "GET",
               "/config-dns/v2/keys", ""});
  c.push_back({"GetTsigKeyZones",
               DNS_CALL(GetTsigKeyZones(ctx, TSIGKey{"k", "a", "s"})),
               "POST",
               "/config-dns/v2/keys/used-by",
               R"({"name":"k","algorithm":"a","secret":"s"})",
               {200},
               R"({"zones":["a.ex"]})"});
  c.push_back({"GetTsigKeyAliases", DNS_CALL(GetTsigKeyAliases(ctx, kZone)), "GET",
               Z + "/key/used-by", ""});
  TSIGKeyBulkPost post{TSIGKey{"k", "a", "s"}, {"a.ex"}};
  c.push_back({"TsigKeyBulkUpdate",
               DNS_CALL(TsigKeyBulkUpdate(ctx, post)),
               "POST",
               "/config-dns/v2/keys/bulk-update",
               R"({"key":{"name":"k","algorithm":"a","secret":"s"},"zones":["a.ex"]})",
               {204},
               ""});
  c.push_back({"GetTsigKey",
               DNS_CALL(GetTsigKey(ctx, kZone)),
               "GET",
               Z + "/key",
               "",
               {200},
               R"({"name":"k","zonesCount":2})"});
  c.push_back(
      {"DeleteTsigKey", DNS_CALL(DeleteTsigKey(ctx, kZone)), "DELETE", Z + "/key", "", {204}, ""});
  c.push_back({"UpdateTsigKey",
               DNS_CALL(UpdateTsigKey(ctx, TSIGKey{"k", "a", "s"}, kZone)),
               "PUT",
               Z + "/key",
               R"({"name":"k","algorithm":"a","secret":"s"})",
               {204},
               ""});
  return c;
}

class Client : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    for (const char* m : {"GET", "POST", "PUT", "DELETE"}) {
      api_->Handle(m, "/config-dns/v2/{rest...}", [this](const Call&, FakeResponse& out) {
        out.Status = status_;
        out.Body = body_;
        out.Header.Set("Content-Type", "application/json");
      });
    }
    logs_ = base::log::NewCapture();
    client_ =
        dns::Client(session::testing::NewSession(api_->server(), {session::WithLog(logs_.logger)}));
  }
  void answer(int status, std::string body) {
    status_ = status;
    body_ = std::move(body);
  }
  session::testing::RecordedRequest last() const {
    auto all = api_->Requests();
    return all.empty() ? session::testing::RecordedRequest{} : all.back();
  }

  std::unique_ptr<FakeAPI> api_;
  base::log::CaptureLogger logs_;
  std::shared_ptr<DNS> client_;
  int status_ = 200;
  std::string body_;
};

TEST_F(Client, EveryOperation) {
  for (const Case& c : everyOperation()) {
    SCOPED_TRACE(c.name);
    for (int status : c.accepted) {
      answer(status, c.answer);
      size_t before = api_->Count();
      Outcome got = c.call(*client_, base::Background());
      ASSERT_EQ(got.err, nullptr) << status << ": " << base::Text(got.err);
      ASSERT_EQ(api_->Count(), before + 1);
      auto sent = last();
      EXPECT_EQ(sent.Method, c.method);
      EXPECT_EQ(sent.Target, c.target);
      EXPECT_EQ(sent.Body, c.body);
    }
    // A refusal is the Error record itself, with the answer's status.
    answer(409, kProblem);
    Outcome refused = c.call(*client_, base::Background());
    auto record = std::dynamic_pointer_cast<const Error>(refused.err);
    ASSERT_NE(record, nullptr) << base::Text(refused.err);
    EXPECT_EQ(record->StatusCode, 409);
    EXPECT_EQ(record->Text(), kProblemText);
    EXPECT_EQ(record->Instance, "i-1");
    if (c.refused) {
      size_t before = api_->Count();
      EXPECT_EQ(base::Text(c.refused(*client_, base::Background()).err), c.refusedText);
      EXPECT_EQ(api_->Count(), before);
    }
    if (!c.undecodable.empty()) {
      answer(c.accepted.front(), "[1]");
      Outcome bad = c.call(*client_, base::Background());
      EXPECT_EQ(base::Text(bad.err).rfind(c.undecodable, 0), 0u) << base::Text(bad.err);
    }
  }
}

TEST_F(Client, AnswersAndErrorRecords) {
  answer(200, "$ORIGIN ex.\n");
  auto [file, ferr] = client_->GetMasterZoneFile(base::Background(), "ex");
  ASSERT_EQ(ferr, nullptr) << base::Text(ferr);
  EXPECT_EQ(file, "$ORIGIN ex.\n");
  EXPECT_EQ(last().Header.Get("Accept"), "text/dns");
  answer(204, "");
  ASSERT_EQ(client_->PostMasterZoneFile(base::Background(), "ex", "x"), nullptr);
  EXPECT_EQ(last().Header.Get("Content-Type"), "text/dns");

  // A body that is no JSON: the record says so, with an empty type, and the failure is logged.
  answer(500, "<html>");
  auto [zone, err] = client_->GetZone(base::Background(), "ex");
  auto record = std::dynamic_pointer_cast<const Error>(err);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Title, "Failed to unmarshal error body");
  EXPECT_EQ(record->Type, "");
  EXPECT_EQ(record->StatusCode, 500);
  EXPECT_NE(record->Detail, "");
  bool logged = false;
  for (const auto& e : logs_.capture->Entries()) {
    if (e.message.rfind("could not unmarshal API error: ", 0) == 0) logged = true;
  }
  EXPECT_TRUE(logged);

  // Same status and text match, whatever the instance; another status does not.
  auto a = std::make_shared<Error>();
  a->Title = "t";
  a->StatusCode = 404;
  auto b = std::make_shared<Error>(*a);
  b->Instance = "other";
  auto c = std::make_shared<Error>(*a);
  c->StatusCode = 500;
  EXPECT_TRUE(base::Is(base::Errorf("wrapped: %w", base::error(a)), base::error(b)));
  EXPECT_FALSE(base::Is(base::error(a), base::error(c)));
  EXPECT_TRUE(IsStatus(base::error(a), 404));
  EXPECT_FALSE(IsStatus(base::Errorf("wrapped: %w", base::error(a)), 404));

  // A zone already gone counts as deleted; DeleteZone of no name sends nothing.
  answer(404, kProblem);
  EXPECT_EQ(client_->DeleteZone(base::Background(), ZoneCreate{.Zone = "ex"}, {}), nullptr);
  size_t before = api_->Count();
  EXPECT_EQ(base::Text(client_->DeleteZone(base::Background(), ZoneCreate{}, {})),
            "Zone name missing");
  EXPECT_EQ(api_->Count(), before);
}

TEST_F(Client, ChecksSendNothing) {
  const RecordBody full = aRecord();
  RecordBody noName = full;
  noName.Name.clear();
  RecordBody noTarget = full;
  noTarget.Target.clear();
  RecordBody noTTL = full;
  noTTL.TTL = 0;
  Recordsets secondBlank = twoSets();
  secondBlank.Recordsets[1].TTL = 0;
  secondBlank.Recordsets[1].Rdata.clear();
  ZoneCreate primaryKey{.Zone = "z", .Type = "primary", .TsigKey = TSIGKey{"k", "a", "s"}};
  struct Check {
    const char* name;
    Caller call;
    std::string text;
  } checks[] = {
      {"record without name", DNS_CALL(CreateRecord(ctx, noName, "z")),
       "Record content not valid. [Record body is missing Name]"},
      {"record without data", DNS_CALL(UpdateRecord(ctx, noTarget, "z")),
       "Record content not valid. [Record body is missing Target]"},
      {"delete of a record without TTL", DNS_CALL(DeleteRecord(ctx, noTTL, "z")),
       "Record content not valid. [Record body is missing TTL]"},
      {"no record sets", DNS_CALL(CreateRecordsets(ctx, Recordsets{}, "z")),
       "Request initiated with empty recordsets list"},
      {"the second record set names its own fields",
       DNS_CALL(UpdateRecordsets(ctx, secondBlank, "z")),
       "Rdata: cannot be blank; TTL: cannot be blank."},
      {"GetRecordsets with two queries", DNS_CALL(GetRecordsets(ctx, "z", {{}, {}})),
       "invalid arguments GetRecordsets QueryArgs"},
      {"ListZones with two queries", DNS_CALL(ListZones(ctx, {{}, {}})),
       "ListZones QueryArgs invalid"},
      {"bulk key without its secret",
       DNS_CALL(TsigKeyBulkUpdate(ctx, TSIGKeyBulkPost{TSIGKey{"k", "a", ""}, {"z"}})),
       "Key: (Secret: cannot be blank.)."},
      {"bulk without key or zones", DNS_CALL(TsigKeyBulkUpdate(ctx, TSIGKeyBulkPost{})),
       "Key: cannot be blank; Zones: cannot be blank."},
      {"key without algorithm", DNS_CALL(UpdateTsigKey(ctx, TSIGKey{"k", "", "s"}, "z")),
       "Algorithm: cannot be blank."},
      {"used-by of an empty key", DNS_CALL(GetTsigKeyZones(ctx, TSIGKey{})),
       "Algorithm: cannot be blank; Name: cannot be blank; Secret: cannot be blank."},
      {"authorities of no contract", DNS_CALL(GetAuthorities(ctx, "")),
       "missing argument: GetAuthorities reqs valid contractId"},
      {"name servers of no contract", DNS_CALL(GetNameServerRecordList(ctx, "")),
       "missing argument: GetAuthorities reqs valid contractId"},
      {"zone without name", DNS_CALL(CreateZone(ctx, ZoneCreate{.Type = "PRIMARY"}, {})),
       "Zone name is required"},
      {"zone of another type", DNS_CALL(UpdateZone(ctx, ZoneCreate{.Zone = "z", .Type = "x"}, {})),
       "Invalid zone type"},
      {"primary with a key", DNS_CALL(CreateZone(ctx, primaryKey, {})),
       "TsigKey is invalid for PRIMARY zone type"},
      {"alias without target",
       DNS_CALL(ValidateZone(ctx, ZoneCreate{.Zone = "z", .Type = "alias"})),
       "Target is required for Alias zone type"},
      {"alias with masters",
       DNS_CALL(ValidateZone(
           ctx, ZoneCreate{.Zone = "z", .Type = "alias", .Masters = {"m"}, .Target = "t"})),
       "Masters is invalid for Alias zone type"},
      {"alias signed",
       DNS_CALL(ValidateZone(
           ctx, ZoneCreate{.Zone = "z", .Type = "ALIAS", .SignAndServe = true, .Target = "t"})),
       "SignAndServe is invalid for Alias zone type"},
      {"alias with an algorithm",
       DNS_CALL(ValidateZone(
           ctx,
           ZoneCreate{.Zone = "z", .Type = "ALIAS", .SignAndServeAlgorithm = "a", .Target = "t"})),
       "SignAndServeAlgorithm is invalid for Alias zone type"},
      {"secondary with a target",
       DNS_CALL(ValidateZone(ctx, ZoneCreate{.Zone = "z", .Type = "Secondary", .Target = "t"})),
       "Target is invalid for SECONDARY zone type"},
      {"primary with masters",
       DNS_CALL(ValidateZone(ctx, ZoneCreate{.Zone = "z", .Type = "PRIMARY", .Masters = {"m"}})),
       "Masters is invalid for Primary zone type"},
      {"a secondary without masters passes",
       DNS_CALL(ValidateZone(ctx, ZoneCreate{.Zone = "z", .Type = "secondary"})), "<nil>"},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    size_t before = api_->Count();
    EXPECT_EQ(base::Text(c.call(*client_, base::Background()).err), c.text);
    EXPECT_EQ(api_->Count(), before);
  }
}

TEST_F(Client, ZoneBodiesByType) {
  answer(201, "{}");
  ASSERT_EQ(client_->CreateZone(base::Background(), ZoneCreate{.Zone = "p.ex", .Type = "primary"},
                                {"C-1", ""}),
            nullptr);
  EXPECT_EQ(last().Body, R"({"comment":"","contractId":"","endCustomerId":"","signAndServe":false,)"
                         R"("signAndServeAlgorithm":"","type":"primary","zone":"p.ex"})");
  EXPECT_EQ(last().Target, "/config-dns/v2/zones/?contractId=C-1");
  ASSERT_EQ(client_->CreateZone(base::Background(), ZoneCreate{.Zone = "s.ex", .Type = "SECONDARY"},
                                {"", ""}),
            nullptr);
  EXPECT_EQ(last().Body, R"({"comment":"","contractId":"","endCustomerId":"","masters":null,)"
                         R"("signAndServe":false,"signAndServeAlgorithm":"","tsigKey":null,)"
                         R"("type":"SECONDARY","zone":"s.ex"})");
  EXPECT_EQ(last().Target, "/config-dns/v2/zones/?contractId=");
}

TEST_F(Client, NameServersOfEveryContractInOrder) {
  answer(200, R"({"contracts":[{"contractId":"C-1","authorities":["b.ns.","a.ns."]},)"
              R"({"contractId":"C-2","authorities":["c.ns.","a.ns."]}]})");
  auto [names, err] = client_->GetNameServerRecordList(base::Background(), "C-1,C-2");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(names, (std::vector<std::string>{"b.ns.", "a.ns.", "c.ns.", "a.ns."}));
}

TEST_F(Client, RdataOfOneNameNormalised) {
  answer(200, R"({"recordsets":[{"name":"a.ex","type":"AAAA","ttl":1,)"
              R"("rdata":["2001:db8::1","not an address"]},)"
              R"({"name":"b.ex","type":"AAAA","ttl":1,"rdata":["::1"]},)"
              R"({"name":"a.ex","type":"AAAA","ttl":1,"rdata":["::ffff:1.2.3.4"]}]})");
  auto [rdata, err] = client_->GetRdata(base::Background(), "ex", "a.ex", "AAAA");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(rdata,
            (std::vector<std::string>{"2001:0db8:0000:0000:0000:0000:0000:0001", "not an address",
                                      "0000:0000:0000:0000:0000:ffff:0102:0304"}));
  auto [none, nerr] = client_->GetRdata(base::Background(), "ex", "c.ex", "AAAA");
  ASSERT_EQ(nerr, nullptr);
  EXPECT_TRUE(none.empty());
}

TEST_F(Client, LocalOperations) {
  auto ctx = base::Background();
  RecordBody body = client_->NewRecordBody(ctx, aRecord());
  EXPECT_EQ(body.Name, kName);
  EXPECT_EQ(body.TTL, 0);
  EXPECT_TRUE(body.Target.empty());
  EXPECT_FALSE(client_->RecordToMap(ctx, body).has_value());
  auto map = client_->RecordToMap(ctx, aRecord());
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(std::get<int64_t>(map->at("ttl")), 300);
  EXPECT_EQ(std::get<std::string>(map->at("recordtype")), "TXT");
  EXPECT_EQ(std::get<bool>(map->at("active")), false);
  EXPECT_EQ(client_->NewZoneQueryString(ctx, "c", "g").Group, "g");
  EXPECT_EQ(client_->NewTsigKey(ctx, "k").Name, "k");
  EXPECT_EQ(client_->NewZoneResponse(ctx, "z").Zone, "z");
}

// The TSIG secret reaches the platform but no log line: neither the client's own entries
// ("Created zone: %v") nor the session's trace dumps.
TEST(Trace, TheTsigSecretIsInNoLogLine) {
  const std::string secret = "c2VjcmV0LWtleS1tYXRlcmlhbC0wMTIz";
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  api->Reply("POST", "/config-dns/v2/zones/", "{}", 201);
  api->Reply(
      "GET", "/config-dns/v2/zones/s.ex",
      R"({"zone":"s.ex","tsigKey":{"name":"k","algorithm":"a","secret":")" + secret + R"("}})");
  auto logs = base::log::NewCapture();
  auto client = dns::Client(session::testing::NewSession(
      api->server(), {session::WithLog(logs.logger), session::WithHTTPTracing(true)}));
  ZoneCreate zone = secondary();
  zone.Zone = "s.ex";
  zone.TsigKey->Secret = secret;
  (void)client->NewZone(base::Background(), zone);
  ASSERT_EQ(client->CreateZone(base::Background(), zone, {"C-1", ""}), nullptr);
  auto [read, err] = client->GetZone(base::Background(), "s.ex");
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(read.TsigKey->Secret, secret);
  EXPECT_NE(api->Requests()[0].Body.find(secret), std::string::npos);
  int dumps = 0;
  bool created = false;
  for (const auto& e : logs.capture->Entries()) {
    std::string all = e.message;
    for (const auto& f : e.fields) all += " " + f.key + "=" + f.value.Text();
    EXPECT_EQ(all.find(secret.substr(4)), std::string::npos) << all;
    if (e.message.find("HTTP/1.1") != std::string::npos) ++dumps;
    if (e.message.rfind("Created zone: {s.ex secondary [1.2.3.4]", 0) == 0) created = true;
  }
  EXPECT_EQ(dumps, 4);
  EXPECT_TRUE(created);
}

TEST(Locks, RecordWritesSerialiseUnlessTheCallerHoldsItsOwn) {
  auto api = FakeAPI::Start();
  ASSERT_NE(api, nullptr);
  std::atomic<int> inFlight{0}, most{0};
  api->Handle("PUT", "/config-dns/v2/zones/{z}/names/{n}/types/{t}",
              [&](const Call&, FakeResponse& out) {
                int now = ++inFlight;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                --inFlight;
                out.JSON("{}");
              });
  auto client = dns::Client(session::testing::NewSession(api->server()));
  auto run = [&](Flags flags) {
    most = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
      threads.emplace_back([&, i] {
        RecordBody r{.Name = "n" + std::to_string(i), .RecordType = "A", .TTL = 1, .Target = {"x"}};
        EXPECT_EQ(client->UpdateRecord(base::Background(), r, "z", flags), nullptr);
      });
    }
    for (auto& t : threads) t.join();
    return most.load();
  };
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(run({true, false}), 1);
  EXPECT_GT(run({false, true}), 1);
}

}  // namespace
}  // namespace dns

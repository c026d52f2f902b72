// The traffic management client against a loopback fake API: every operation's request (method,
// escaped path, query, media types, body) and texts, the default datacenters, the records'
// encoding and checks, the error record and the null-field map.
#include "apiclient/pkg/zdr/zdr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace zdr {
namespace {

using session::testing::Call;
using session::testing::FakeAPI;
using session::testing::FakeResponse;

// Spelled out here instead of being built from MediaTypeVersion, so a change of that constant
// shows up as failing header checks in the request table below.
constexpr std::string_view kMedia = "application/vnd.config-zdr.v1.4+json";

using Answer = session::testing::QueuedAnswer;

// The refusal body most failing cases share. It has no status member: the status comes from the
// queued answer, so the same body serves for 404, 403, 200 and 201 answers.
const std::string kProblem =
    R"({"type":"/zdr/error-types/not-found","title":"Not Found","detail":"no such object"})";
// The text an Error decoded from kProblem gives: the prefix, a newline, then the record re-encoded
// with tab indentation. The HTTP status is not part of it, which is why one constant fits answers
// with different statuses.
const std::string kProblemText =
    "API error: \n{\n\t\"type\": \"/zdr/error-types/not-found\",\n\t\"title\": \"Not "
    "Found\",\n\t\"detail\": \"no such object\"\n}";

// Gives each test its own loopback server, answer queue, captured log and client. The queue is
// built on *api_, so api_ is declared first and is therefore destroyed last.
class ZDRClient : public ::testing::Test {
 protected:
  // The assertion has to come before the queue is built, because that dereferences api_. A fatal
  // failure here also keeps the test body from running with a null client_.
  void SetUp() override {
    api_ = FakeAPI::Start();
    ASSERT_NE(api_, nullptr);
    queue_ = std::make_unique<session::testing::AnswerQueue>(*api_);
    log_ = base::log::NewCapture();
    // The session gets the capturing logger, so what the client logs ends up in log_, where the
    // logging and constructor tests read it.
    client_ = Client(session::testing::NewSession(api_->server(), {session::WithLog(log_.logger)}));
  }
  // Sets the replies for the requests that follow, in order. An empty list still lets a call
  // succeed: the table relies on the queue's default reply for cases that care about the request
  // and not about the answer.
  void answer(std::vector<Answer> answers) { queue_->Set(std::move(answers)); }
  // The requests as "METHOD target", in arrival order, with the target as it was on the wire: a
  // slash inside a name shows as %2F and the query is included.
  std::vector<std::string> sent() const { return queue_->Sent(); }

  std::unique_ptr<FakeAPI> api_;
  std::unique_ptr<session::testing::AnswerQueue> queue_;
  base::log::CaptureLogger log_;
  std::shared_ptr<ZDR> client_;
};

// Drops the value of a result, so that operations with different result types fit the single
// signature of Case::call.
template <class T>
base::error errOf(const base::Result<T>& r) {
  return r.err;
}

// A map that passes validation. The slash in its name makes the path escaping visible ("alpha/1"
// becomes alpha%2F1), and the empty nickname of the assignment checks that the member is left out
// of the body.
AsMap asMap() {
  AsMap m;
  m.Name = "alpha/1";
  m.DefaultDatacenter = DatacenterBase{"Default", 5400};
  m.Assignments.push_back({DatacenterBase{"", 3131}, std::vector<int64_t>{12222, 17334}});
  return m;
}

// A property that passes validation. Tests clear Type or HandoutMode on a copy to make the check
// fail, or set Name to ".." to get past the check and fail on the path.
Property property() {
  Property p;
  p.Name = "www";
  p.Type = "weighted-round-robin";
  p.ScoreAggregationType = "median";
  p.HandoutMode = "normal";
  return p;
}

// Both members are set because a zero ID and an empty nickname are left out of the encoded body;
// the ID also becomes the last path segment of an update or a delete.
Datacenter datacenter() {
  Datacenter dc;
  dc.DatacenterId = 3131;
  dc.Nickname = "east";
  return dc;
}

// Bodies are compared as strings, so member order matters. False, zero and empty scalars such as
// handoutLimit and lastModified are written, while the empty list of traffic targets is left out.
const std::string kPropertyBody =
    R"({"name":"www","type":"weighted-round-robin","ipv6":false,"scoreAggregationType":"median",)"
    R"("useComputedTargets":false,"balanceByDownloadScore":false,"lastModified":"",)"
    R"("handoutLimit":0,"handoutMode":"normal","ghostDemandReporting":false})";
// The assignment's datacenter reference is flattened: datacenterId stands beside asNumbers and not
// in a nested object, while defaultDatacenter stays an object of its own. The name comes last.
const std::string kAsMapBody =
    R"({"defaultDatacenter":{"nickname":"Default","datacenterId":5400},)"
    R"("assignments":[{"datacenterId":3131,"asNumbers":[12222,17334]}],"name":"alpha/1"})";
const std::string kDomainBody =
    R"({"name":"ex.zdr.net","type":"basic","cnameCoalescingEnabled":false,"loadFeedback":false,)"
    R"("defaultMaxUnreachablePenalty":0,"endUserMappingEnabled":false})";
// The answer of a successful write: the propagation record sits under "status". PENDING is the
// value statusIs looks for in the update and delete cases.
const std::string kStatus = R"({"status":{"propagationStatus":"PENDING","message":"ok"}})";

// Runs the operations through one table. A case makes one client call and states the requests that
// must reach the server, the last body and the resulting error text; extra checks on a returned
// value are turned into errors inside the case's own lambda.
TEST_F(ZDRClient, EveryOperationsRequestAndTexts) {
  struct Case {
    std::string name;
    std::function<base::error(ZDR&)> call;
    // One entry per expected request. The default datacenter cases queue two, the first for the
    // read and the second for the creation.
    std::vector<Answer> answers;
    // An empty list means the call must fail before anything is sent, as it does for a failed
    // validation or a refused path segment.
    std::vector<std::string> sent;
    std::string body;  // of the last request
    std::string err;   // "" for success
  };
  const auto ctx = base::Background();
  const Domain domain = [] {
    Domain d;
    d.Name = "ex.zdr.net";
    d.Type = "basic";
    return d;
  }();
  const std::string dom = "/config-zdr/v1/domains/ex.zdr.net";
  const std::string props = dom + "/properties";
  // Turns a wrong or absent status into an error, so the common comparison of error texts reports
  // it. With COMPLETE where PENDING is wanted, the returned text is "COMPLETE", which differs from
  // the expected "". An error of the call itself passes through unchanged.
  auto statusIs = [](const base::Result<ZDR::Status>& r, const char* want) -> base::error {
    if (r.err) return r.err;
    // The optional is tested before the next line dereferences it; an update may succeed without a
    // status.
    if (!r.value) return base::New("no status");
    if (r.value->PropagationStatus != want) return base::New(r.value->PropagationStatus);
    return nullptr;
  };
  std::vector<Case> cases = {
      // Domains.
      {"ListDomains",
       [&](ZDR& c) {
         // The call's own error takes precedence; a wrong item count becomes an error only when
         // the call succeeded, and then fails the comparison with the empty text.
         auto r = c.ListDomains(ctx);
         if (!r.err && r.value.size() != 1) return base::New("one domain");
         return r.err;
       },
       {{200, R"({"items":[{"name":"ex.zdr.net","status":"2023"}]})"}},
       {"GET /config-zdr/v1/domains"},
       "",
       ""},
      {"ListDomains without items",
       [&](ZDR& c) {
         // An answer without an "items" member gives an empty list and not an error.
         auto r = c.ListDomains(ctx);
         if (!r.err && !r.value.empty()) return base::New("no domains");
         return r.err;
       },
       {},
       {"GET /config-zdr/v1/domains"},
       "",
       ""},
      {"GetDomain refused",
       [&](ZDR& c) { return errOf(c.GetDomain(ctx, "ex.zdr.net")); },
       {{404, kProblem}},
       {"GET " + dom},
       "",
       kProblemText},
      {"GetDomain of a name that is a path",
       [&](ZDR& c) { return errOf(c.GetDomain(ctx, "../x?y")); },
       {},
       {"GET /config-zdr/v1/domains/..%2Fx%3Fy"},
       "",
       ""},
      {"GetDomain of ..",
       [&](ZDR& c) { return errOf(c.GetDomain(ctx, "..")); },
       {},
       {},
       "",
       "failed to create GetDomain request: invalid path segment \"..\""},
      {"CreateDomain with contract and group",
       [&](ZDR& c) {
         // The prefixes are cut off before the query is built: ctr_1-ABC is sent as 1-ABC and
         // grp_12345 as 12345. The "other" argument does not reach the URL.
         return errOf(c.CreateDomain(
             ctx, domain, {{"contractId", "ctr_1-ABC"}, {"gid", "grp_12345"}, {"other", "x"}}));
       },
       {{201, kStatus}},
       {"POST /config-zdr/v1/domains/?contractId=1-ABC&gid=12345"},
       kDomainBody,
       ""},
      {"CreateDomain strips one prefix only",
       [&](ZDR& c) {
         // The prefix is removed a single time, from the front: ctr_ctr_1 becomes ctr_1, not 1.
         return errOf(c.CreateDomain(ctx, domain, {{"contractId", "ctr_ctr_1"}}));
       },
       {},
       {"POST /config-zdr/v1/domains/?contractId=ctr_1"},
       kDomainBody,
       ""},
      {"CreateDomain without query",
       [&](ZDR& c) { return errOf(c.CreateDomain(ctx, domain, {})); },
       {},
       {"POST /config-zdr/v1/domains/"},
       kDomainBody,
       ""},
      {"CreateDomain answered 202",
       [&](ZDR& c) { return errOf(c.CreateDomain(ctx, domain, {})); },
       {{202, "{}"}},
       {"POST /config-zdr/v1/domains/"},
       kDomainBody,
       "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"\",\n\t\"detail\": \"\"\n}"},
      {"CreateDomain without a type",
       [&](ZDR& c) {
         // Works on a copy, since the shared domain is const and later cases need its type. The
         // check fails before a request is made, so the list of sent requests is empty.
         auto d = domain;
         d.Type.clear();
         return errOf(c.CreateDomain(ctx, d, {}));
       },
       {},
       {},
       "",
       "Domain validation failed. Domain is missing Type"},
      {"UpdateDomain",
       [&](ZDR& c) { return statusIs(c.UpdateDomain(ctx, domain, {}), "PENDING"); },
       {{200, kStatus}},
       {"PUT " + dom},
       kDomainBody,
       ""},
      {"UpdateDomain answer without status",
       [&](ZDR& c) {
         // An answer with no "status" member is still a success; the result is an absent optional
         // and not a default record, and a present one is reported as a failure.
         auto r = c.UpdateDomain(ctx, domain, {});
         if (!r.err && r.value) return base::New("a status");
         return r.err;
       },
       {},
       {"PUT " + dom},
       kDomainBody,
       ""},
      {"DeleteDomain",
       [&](ZDR& c) { return statusIs(c.DeleteDomain(ctx, domain), "PENDING"); },
       {{200, kStatus}},
       {"DELETE " + dom},
       "",
       ""},
      {"GetDomainStatus",
       [&](ZDR& c) {
         // Unlike the answers to writes, this one has the propagation record at the top level, so
         // the value is the record itself and not an optional.
         auto r = c.GetDomainStatus(ctx, "ex.zdr.net");
         if (!r.err && r.value.PropagationStatus != "COMPLETE") return base::New("COMPLETE");
         return r.err;
       },
       {{200, R"({"propagationStatus":"COMPLETE"})"}},
       {"GET " + dom + "/status/current"},
       "",
       ""},
      // Datacenters.
      {"ListDatacenters",
       [&](ZDR& c) { return errOf(c.ListDatacenters(ctx, "ex.zdr.net")); },
       {},
       {"GET " + dom + "/datacenters"},
       "",
       ""},
      {"GetDatacenter",
       [&](ZDR& c) { return errOf(c.GetDatacenter(ctx, 3131, "ex.zdr.net")); },
       {},
       {"GET " + dom + "/datacenters/3131"},
       "",
       ""},
      {"CreateDatacenter",
       [&](ZDR& c) { return errOf(c.CreateDatacenter(ctx, datacenter(), "ex.zdr.net")); },
       {{201, kStatus}},
       {"POST " + dom + "/datacenters"},
       R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,)"
       R"("nickname":"east","datacenterId":3131,"virtual":false})",
       ""},
      {"CreateDatacenter answered 200",
       [&](ZDR& c) { return errOf(c.CreateDatacenter(ctx, Datacenter{}, "ex.zdr.net")); },
       {{200, kProblem}},
       {"POST " + dom + "/datacenters"},
       R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,"virtual":false})",
       kProblemText},
      {"UpdateDatacenter",
       [&](ZDR& c) {
         // The ID is used twice: as the path segment 3131 and as datacenterId in the body.
         return statusIs(c.UpdateDatacenter(ctx, datacenter(), "ex.zdr.net"), "PENDING");
       },
       {{200, kStatus}},
       {"PUT " + dom + "/datacenters/3131"},
       R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,)"
       R"("nickname":"east","datacenterId":3131,"virtual":false})",
       ""},
      {"UpdateDatacenter answered 201",
       [&](ZDR& c) { return errOf(c.UpdateDatacenter(ctx, datacenter(), "ex.zdr.net")); },
       {{201, kProblem}},
       {"PUT " + dom + "/datacenters/3131"},
       R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,)"
       R"("nickname":"east","datacenterId":3131,"virtual":false})",
       kProblemText},
      {"DeleteDatacenter",
       [&](ZDR& c) {
         return statusIs(c.DeleteDatacenter(ctx, datacenter(), "ex.zdr.net"), "PENDING");
       },
       {{200, kStatus}},
       {"DELETE " + dom + "/datacenters/3131"},
       "",
       ""},
      // Default datacenters.
      {"CreateIPv4DefaultDatacenter that exists",
       [&](ZDR& c) {
         // The read of 5401 succeeds, so its answer is the result and no creation is sent.
         auto r = c.CreateIPv4DefaultDatacenter(ctx, "ex.zdr.net");
         if (!r.err && (!r.value || r.value->DatacenterId != 5401)) return base::New("5401");
         return r.err;
       },
       {{200, R"({"datacenterId":5401})"}},
       {"GET " + dom + "/datacenters/5401"},
       "",
       ""},
      {"CreateIPv4DefaultDatacenter made",
       [&](ZDR& c) {
         // A 404 on the read is the one refusal that leads on to the POST; the case after this
         // shows that a 403 ends the call. The datacenter is then taken from the "resource" member
         // of the creation's answer.
         auto r = c.CreateIPv4DefaultDatacenter(ctx, "ex.zdr.net");
         if (!r.err && (!r.value || r.value->DatacenterId != 5401)) return base::New("5401");
         return r.err;
       },
       {{404, kProblem}, {201, R"({"resource":{"datacenterId":5401}})"}},
       {"GET " + dom + "/datacenters/5401",
        "POST " + dom + "/datacenters/datacenter-for-ip-version-selector-ipv4"},
       R"("")",
       ""},
      {"CreateIPv4DefaultDatacenter read refused",
       [&](ZDR& c) { return errOf(c.CreateIPv4DefaultDatacenter(ctx, "ex.zdr.net")); },
       {{403, kProblem}},
       {"GET " + dom + "/datacenters/5401"},
       "",
       kProblemText},
      {"CreateMapsDefaultDatacenter made",
       [&](ZDR& c) { return errOf(c.CreateMapsDefaultDatacenter(ctx, "ex.zdr.net")); },
       {{404, kProblem}, {201, "{}"}},
       {"GET " + dom + "/datacenters/5400",
        "POST " + dom + "/datacenters/default-datacenter-for-maps"},
       R"("")",
       ""},
      {"CreateIPv6DefaultDatacenter creation refused",
       [&](ZDR& c) { return errOf(c.CreateIPv6DefaultDatacenter(ctx, "ex.zdr.net")); },
       {{404, kProblem}, {200, kProblem}},
       {"GET " + dom + "/datacenters/5402",
        "POST " + dom + "/datacenters/datacenter-for-ip-version-selector-ipv6"},
       R"("")",
       kProblemText},
      // The object family.
      {"ListProperties",
       [&](ZDR& c) {
         auto r = c.ListProperties(ctx, "ex.zdr.net");
         if (!r.err && r.value.size() != 1) return base::New("one property");
         return r.err;
       },
       {{200, R"({"items":[{"name":"www"}]})"}},
       {"GET " + props},
       "",
       ""},
      {"GetProperty",
       [&](ZDR& c) { return errOf(c.GetProperty(ctx, "www", "ex.zdr.net")); },
       {},
       {"GET " + props + "/www"},
       "",
       ""},
      {"CreateProperty",
       [&](ZDR& c) { return errOf(c.CreateProperty(ctx, property(), "ex.zdr.net")); },
       {{201, kStatus}},
       {"PUT " + props + "/www"},
       kPropertyBody,
       ""},
      {"UpdateProperty",
       [&](ZDR& c) { return statusIs(c.UpdateProperty(ctx, property(), "ex.zdr.net"), "PENDING"); },
       {{201, kStatus}},
       {"PUT " + props + "/www"},
       kPropertyBody,
       ""},
      {"UpdateProperty exchange fails on a body that is no record",
       [&](ZDR& c) { return errOf(c.UpdateProperty(ctx, property(), "ex.zdr.net")); },
       {{200, R"({"status":7})"}},
       {"PUT " + props + "/www"},
       kPropertyBody,
       "Property request failed: unmarshaling output: json: cannot unmarshal number into Go "
       "struct field PropertyResponse.status of type ResponseStatus"},
      {"DeleteProperty",
       [&](ZDR& c) { return statusIs(c.DeleteProperty(ctx, property(), "ex.zdr.net"), "PENDING"); },
       {{200, kStatus}},
       {"DELETE " + props + "/www"},
       "",
       ""},
      {"DeleteProperty without a handout mode",
       [&](ZDR& c) {
         // A delete validates the whole record, although its request carries no body and uses just
         // the name: a property without a handout mode cannot be deleted through this call.
         auto p = property();
         p.HandoutMode.clear();
         return errOf(c.DeleteProperty(ctx, p, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "Property validation failed. Property is missing HandoutMode"},
      {"CreateProperty named ..",
       [&](ZDR& c) {
         // The name is not empty, so validation passes; the refusal comes from building the path,
         // where \"..\" is not accepted as a segment. Nothing is sent.
         auto p = property();
         p.Name = "..";
         return errOf(c.CreateProperty(ctx, p, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "failed to create Property request: invalid path segment \"..\""},
      {"DeleteProperty named ..",
       [&](ZDR& c) {
         // The delete of a property reports a bad segment with the same words as the create,
         // whereas the delete of a resource further down says \"Delete request\".
         auto p = property();
         p.Name = "..";
         return errOf(c.DeleteProperty(ctx, p, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "failed to create Property request: invalid path segment \"..\""},
      {"ListResources",
       [&](ZDR& c) { return errOf(c.ListResources(ctx, "ex.zdr.net")); },
       {},
       {"GET " + dom + "/resources"},
       "",
       ""},
      {"GetResource",
       [&](ZDR& c) { return errOf(c.GetResource(ctx, "r 1", "ex.zdr.net")); },
       {},
       {"GET " + dom + "/resources/r%201"},
       "",
       ""},
      {"CreateResource",
       [&](ZDR& c) {
         // CreateResource is also content with status 200, while CreateDatacenter treats 200 as an
         // error. The load object's members are flattened into the instance: \"/x\", 80 and the
         // server list become loadObject, loadObjectPort and loadServers beside datacenterId.
         Resource r;
         r.Name = "r1";
         r.Type = "XML load object via HTTP";
         r.ResourceInstances.push_back({3131, true, LoadObject{"/x", 80, {"1.2.3.4"}}});
         return errOf(c.CreateResource(ctx, r, "ex.zdr.net"));
       },
       {{200, kStatus}},
       {"PUT " + dom + "/resources/r1"},
       R"({"type":"XML load object via HTTP","resourceInstances":[{"datacenterId":3131,)"
       R"("useDefaultLoadObject":true,"loadObject":"/x","loadObjectPort":80,)"
       R"("loadServers":["1.2.3.4"]}],"name":"r1"})",
       ""},
      {"UpdateResource without a type",
       [&](ZDR& c) {
         Resource r;
         r.Name = "r1";
         return errOf(c.UpdateResource(ctx, r, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "Resource validation failed. Resource is missing Type"},
      {"DeleteResource named ..",
       [&](ZDR& c) {
         // The type is filled in so that validation passes and the call gets as far as the path
         // check on the name.
         Resource r;
         r.Name = "..";
         r.Type = "t";
         return errOf(c.DeleteResource(ctx, r, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "failed to create Delete request: invalid path segment \"..\""},
      {"ListAsMaps",
       [&](ZDR& c) { return errOf(c.ListAsMaps(ctx, "ex.zdr.net")); },
       {},
       {"GET " + dom + "/as-maps"},
       "",
       ""},
      {"GetAsMap takes the map's name first",
       [&](ZDR& c) { return errOf(c.GetAsMap(ctx, "alpha", "beta")); },
       {},
       {"GET /config-zdr/v1/domains/beta/as-maps/alpha"},
       "",
       ""},
      {"CreateAsMap",
       [&](ZDR& c) { return errOf(c.CreateAsMap(ctx, asMap(), "ex.zdr.net")); },
       {{201, kStatus}},
       {"PUT " + dom + "/as-maps/alpha%2F1"},
       kAsMapBody,
       ""},
      {"UpdateAsMap sends the same request",
       [&](ZDR& c) { return statusIs(c.UpdateAsMap(ctx, asMap(), "ex.zdr.net"), "PENDING"); },
       {{201, kStatus}},
       {"PUT " + dom + "/as-maps/alpha%2F1"},
       kAsMapBody,
       ""},
      {"UpdateAsMap refused",
       [&](ZDR& c) { return errOf(c.UpdateAsMap(ctx, asMap(), "ex")); },
       {{404, kProblem}},
       {"PUT /config-zdr/v1/domains/ex/as-maps/alpha%2F1"},
       kAsMapBody,
       kProblemText},
      {"DeleteAsMap",
       [&](ZDR& c) { return statusIs(c.DeleteAsMap(ctx, asMap(), "ex.zdr.net"), "PENDING"); },
       {{200, kStatus}},
       {"DELETE " + dom + "/as-maps/alpha%2F1"},
       "",
       ""},
      {"DeleteAsMap without a default datacenter",
       [&](ZDR& c) {
         // The default datacenter is optional in the record but required by the check, even for a
         // delete that would send no body.
         auto m = asMap();
         m.DefaultDatacenter.reset();
         return errOf(c.DeleteAsMap(ctx, m, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "AsMap validation failed. AsMap is missing DefaultDatacenter"},
      {"ListCidrMaps",
       [&](ZDR& c) { return errOf(c.ListCidrMaps(ctx, "ex.zdr.net")); },
       {},
       {"GET " + dom + "/cidr-maps"},
       "",
       ""},
      {"GetCidrMap",
       [&](ZDR& c) { return errOf(c.GetCidrMap(ctx, "c", "ex.zdr.net")); },
       {},
       {"GET " + dom + "/cidr-maps/c"},
       "",
       ""},
      {"CreateCidrMap",
       [&](ZDR& c) {
         CidrMap m;
         m.Name = "c";
         m.DefaultDatacenter = NewDefaultDatacenter(5400);
         // The block list is present but empty, so it is written as \"blocks\":[]. The nickname
         // \"east\" is written too, while the default datacenter's empty nickname is left out.
         m.Assignments.push_back({DatacenterBase{"east", 3131}, std::vector<std::string>{}});
         return errOf(c.CreateCidrMap(ctx, m, "ex.zdr.net"));
       },
       {},
       {"PUT " + dom + "/cidr-maps/c"},
       R"({"defaultDatacenter":{"datacenterId":5400},"assignments":[{"nickname":"east",)"
       R"("datacenterId":3131,"blocks":[]}],"name":"c"})",
       ""},
      {"UpdateCidrMap without a name",
       [&](ZDR& c) { return errOf(c.UpdateCidrMap(ctx, CidrMap{}, "ex.zdr.net")); },
       {},
       {},
       "",
       "CidrMap validation failed. CidrMap is missing Name"},
      {"DeleteCidrMap",
       [&](ZDR& c) {
         CidrMap m;
         m.Name = "c";
         m.DefaultDatacenter = NewDefaultDatacenter(5400);
         return errOf(c.DeleteCidrMap(ctx, m, "ex.zdr.net"));
       },
       {},
       {"DELETE " + dom + "/cidr-maps/c"},
       "",
       ""},
      {"ListGeoMaps",
       [&](ZDR& c) { return errOf(c.ListGeoMaps(ctx, "ex.zdr.net")); },
       {},
       {"GET " + dom + "/geographic-maps"},
       "",
       ""},
      {"GetGeoMap",
       [&](ZDR& c) { return errOf(c.GetGeoMap(ctx, "g", "ex.zdr.net")); },
       {},
       {"GET " + dom + "/geographic-maps/g"},
       "",
       ""},
      {"CreateGeoMap",
       [&](ZDR& c) {
         // With no assignments the member is missing from the body altogether; it is not written
         // as an empty list.
         GeoMap m;
         m.Name = "g";
         m.DefaultDatacenter = NewDefaultDatacenter(5400);
         return errOf(c.CreateGeoMap(ctx, m, "ex.zdr.net"));
       },
       {},
       {"PUT " + dom + "/geographic-maps/g"},
       R"({"defaultDatacenter":{"datacenterId":5400},"name":"g"})",
       ""},
      {"UpdateGeoMap",
       [&](ZDR& c) {
         GeoMap m;
         m.Name = "g";
         m.DefaultDatacenter = NewDefaultDatacenter(5400);
         // The assignment's empty nickname is dropped, so the body holds just datacenterId 1 and
         // the countries.
         m.Assignments.push_back({DatacenterBase{"", 1}, std::vector<std::string>{"GB"}});
         return errOf(c.UpdateGeoMap(ctx, m, "ex.zdr.net"));
       },
       {},
       {"PUT " + dom + "/geographic-maps/g"},
       R"({"defaultDatacenter":{"datacenterId":5400},"assignments":[{"datacenterId":1,)"
       R"("countries":["GB"]}],"name":"g"})",
       ""},
      {"DeleteGeoMap without a default datacenter",
       [&](ZDR& c) {
         GeoMap m;
         m.Name = "g";
         return errOf(c.DeleteGeoMap(ctx, m, "ex.zdr.net"));
       },
       {},
       {},
       "",
       "GeoMap validation failed. GeoMap is missing DefaultDatacenter"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The cases share one server, so it is reset before the answers are set; the comparisons below
    // count the requests of this case alone.
    api_->Reset();
    answer(tc.answers);
    auto err = tc.call(*client_);
    // A null error counts as the empty text, which is how a case states success.
    EXPECT_EQ(err ? err->Text() : "", tc.err);
    // Compares the full list, so a surplus request, a missing one or a changed order fails as well
    // as a wrong path.
    EXPECT_EQ(sent(), tc.sent);
    auto requests = api_->Requests();
    // Cases that must not send anything end here; calling back() on the empty vector below would
    // be undefined.
    if (requests.empty()) continue;
    // Covers the requests before the last one too, such as the read that precedes the creation of
    // a default datacenter. A GET carries application/json as its content type, the other methods
    // the versioned media type.
    for (const auto& r : requests) {
      EXPECT_EQ(r.Header.Get("Accept"), kMedia) << r.Target;
      EXPECT_EQ(r.Header.Get("Content-Type"),
                r.Method == "GET" ? std::string("application/json") : std::string(kMedia))
          << r.Target;
    }
    // Checks the last body only: for a read followed by a creation that is the POST.
    EXPECT_EQ(requests.back().Body, tc.body);
  }
}

// Pins which failures reach the log at error level. The failed AS map checks leave no error entry,
// whereas the failed CIDR map and domain checks and an undecodable error body do.
TEST_F(ZDRClient, ChecksAndRefusalsAreLoggedWhereTheOperationSaysSo) {
  const auto ctx = base::Background();
  AsMap m = asMap();
  m.DefaultDatacenter.reset();
  (void)client_->DeleteAsMap(ctx, m, "ex");
  (void)client_->CreateAsMap(ctx, m, "ex");
  CidrMap c;
  c.Name = "c";
  (void)client_->DeleteCidrMap(ctx, c, "ex");
  Domain d;
  d.Name = "ex";
  (void)client_->UpdateDomain(ctx, d, {});
  // The calls above fail their checks without a request, so this answer goes to GetDatacenter. Its
  // empty body cannot be decoded as an error record.
  answer({{500, ""}});
  auto [dc, err] = client_->GetDatacenter(ctx, 1, "ex");
  // The caller still gets an Error when the body is unreadable: the status is taken from the
  // response and the title says what went wrong.
  auto e = base::As<Error>(err);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->StatusCode, 500);
  EXPECT_EQ(e->Title, "Failed to unmarshal error body");
  // The log also holds the names of the operations at another level, so the entries are filtered
  // before the exact comparison.
  std::vector<std::string> errors;
  for (const auto& entry : log_.capture->Entries()) {
    if (entry.level == base::log::Level::Error) errors.push_back(entry.message);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "CidrMap validation failed. CidrMap is missing DefaultDatacenter",
                        "Domain validation failed. Domain is missing Type",
                        "could not unmarshal API error: unexpected end of JSON input"}));
  // The operation's name is logged before its check runs: DeleteAsMap appears first although the
  // call failed validation.
  EXPECT_EQ(log_.capture->Messages().front(), "DeleteAsMap");
}

// The platform refuses a second creation of a default datacenter: concurrent calls for one
// domain must read, create once, and then find it.
TEST_F(ZDRClient, ConcurrentDefaultDatacenterCallsCreateOnce) {
  // Guards posts and made, which the handlers may touch from several connections at once.
  std::mutex mu;
  std::map<std::string, int> posts;
  std::set<std::string> made;
  const std::string dcs = "/config-zdr/v1/domains/{d}/datacenters";
  // Stands for the platform's state: a domain's default datacenter is answered with 404 until a
  // creation for that domain has entered it in made.
  api_->Handle("GET", dcs + "/{id}", [&](const Call& c, FakeResponse& out) {
    std::lock_guard lock(mu);
    if (!made.count(c.Param("d"))) return out.JSON(kProblem, 404);
    out.JSON(R"({"datacenterId":5400,"nickname":"Default Datacenter"})");
  });
  api_->Handle("POST", dcs + "/{which}", [&](const Call& c, FakeResponse& out) {
    // A slow creation: the other calls have read 404 by the time it lands.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Locked after the sleep, not before it; otherwise the reads would wait for the slow creation
    // and the race under test could not arise.
    std::lock_guard lock(mu);
    // Counted before the duplicate check, so a refused second creation is counted too.
    ++posts[c.Param("d")];
    // insert reports false in its second member when the domain is already there; that creation
    // gets the 400 a repeated one would.
    if (!made.insert(c.Param("d")).second) {
      return out.JSON(R"({"title":"Bad Request","detail":"Datacenter 5400 already exists"})", 400);
    }
    out.JSON(R"({"resource":{"datacenterId":5400,"nickname":"Default Datacenter"}})", 201);
  });
  // Three calls compete for one domain and two for another, so the test sees both that calls for
  // one domain do not create twice and that each domain gets its own creation.
  const std::vector<std::string> domains = {"a.zdr.net", "a.zdr.net", "a.zdr.net", "b.zdr.net",
                                            "b.zdr.net"};
  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them.
  std::vector<base::Result<std::optional<Datacenter>>> got(domains.size());
  std::vector<std::thread> calls;
  for (size_t i = 0; i < domains.size(); ++i) {
    // The index is captured by value because the loop goes on changing i while the threads run.
    calls.emplace_back(
        [&, i] { got[i] = client_->CreateMapsDefaultDatacenter(base::Background(), domains[i]); });
  }
  // The joins come before the results are read; until then the threads may still be writing to
  // got.
  for (auto& t : calls) t.join();
  for (size_t i = 0; i < got.size(); ++i) {
    // The streamed text is evaluated only if the assertion fails, so a null err is not
    // dereferenced on success.
    ASSERT_EQ(got[i].err, nullptr) << i << ": " << got[i].err->Text();
    ASSERT_TRUE(got[i].value) << i;
    EXPECT_EQ(got[i].value->DatacenterId, 5400) << i;
  }
  // If the calls for one domain were not held to a single read-and-create at a time, several could
  // see 404 before the 50 ms creation lands, and the count for a.zdr.net could reach 3.
  EXPECT_EQ(posts, (std::map<std::string, int>{{"a.zdr.net", 1}, {"b.zdr.net", 1}}));
}

// The status code of 400 does not show in the text, yet it takes part in matching. errorLocation
// is written here because it is set; kProblemText shows it left out.
TEST(ZDRError, TextAndMatching) {
  Error a;
  a.Type = "t";
  a.Title = "Bad";
  a.Detail = "d";
  a.ErrorLocation = "here";
  a.StatusCode = 400;
  EXPECT_EQ(a.Text(),
            "API error: \n{\n\t\"type\": \"t\",\n\t\"title\": \"Bad\",\n\t\"detail\": \"d\",\n\t"
            "\"errorLocation\": \"here\"\n}");
  auto same = std::make_shared<Error>(a);
  auto other = std::make_shared<Error>(a);
  other->StatusCode = 404;
  // Matching looks through a wrapping error to the record inside it, and compares contents and not
  // identity: same is a separate copy.
  EXPECT_TRUE(a.Matches(base::Errorf("wrapped: %w", base::error(same))));
  EXPECT_FALSE(a.Matches(other));
  EXPECT_FALSE(a.Matches(base::New("x")));
}

// Pins which unset members are dropped, written as zero or written as null, since the request
// bodies depend on it.
TEST(ZDRRecords, EncodingOfEmptyAndAbsentMembers) {
  struct Case {
    std::string name;
    base::Result<std::string> got;
    std::string want;
  };
  Domain d;
  d.Name = "ex.zdr.net";
  d.Type = "basic";
  TrafficTarget tt;
  tt.DatacenterId = 7;
  tt.Name = "x";
  // An absent list and an empty one are kept apart on the wire: nullopt is written as null, an
  // empty vector as [].
  AsAssignment absent{DatacenterBase{"", 3}, std::nullopt};
  AsAssignment empty{DatacenterBase{"", 3}, std::vector<int64_t>{}};
  // The same zero ID is treated differently by two records: Datacenter leaves it out, while
  // DatacenterBase writes \"datacenterId\":0.
  Datacenter dc;
  LivenessTest lt;
  lt.Name = "t";
  lt.TestTimeout = 0.1;
  ResponseStatus st;
  // Makes the list of links present but empty, which is written as \"links\":[].
  st.Links.emplace();
  std::vector<Case> cases = {
      {"domain", base::json::Marshal(d), kDomainBody},
      {"property", base::json::Marshal(property()), kPropertyBody},
      {"traffic target", base::json::Marshal(tt),
       R"({"datacenterId":7,"enabled":false,"name":"x"})"},
      {"absent AS numbers", base::json::Marshal(absent), R"({"datacenterId":3,"asNumbers":null})"},
      {"empty AS numbers", base::json::Marshal(empty), R"({"datacenterId":3,"asNumbers":[]})"},
      {"datacenter 0", base::json::Marshal(dc),
       R"({"cloudServerHostHeaderOverride":false,"cloudServerTargeting":false,"virtual":false})"},
      {"datacenter base 0", base::json::Marshal(DatacenterBase{}), R"({"datacenterId":0})"},
      {"map without default", base::json::Marshal(GeoMap{}),
       R"({"defaultDatacenter":null,"name":""})"},
      {"time-out keeps its digits", base::json::Marshal(lt),
       R"({"name":"t","peerCertificateVerification":false,"httpError3xx":false,)"
       R"("httpError4xx":false,"httpError5xx":false,"disabled":false,)"
       R"("disableNonstandardPortWarning":false,"testTimeout":0.1,"answersRequired":false,)"
       R"("recursionRequested":false})"},
      {"present empty links", base::json::Marshal(st), R"({"links":[]})"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ASSERT_EQ(tc.got.err, nullptr);
    EXPECT_EQ(tc.got.value, tc.want);
  }
}

// Validate returns the bare reason; the operations put \"... validation failed. \" in front of it,
// as the request table shows.
TEST(ZDRRecords, Checks) {
  struct Case {
    std::string name;
    base::error err;
    std::string want;
  };
  // Two required members are missing, but the check stops at the first: Type is reported and
  // HandoutMode is not mentioned.
  Property p = property();
  p.Type.clear();
  p.HandoutMode.clear();
  std::vector<Case> cases = {
      {"domain", Domain{}.Validate(), "Domain is missing Name"},
      {"property", p.Validate(), "Property is missing Type"},
      {"property ok", property().Validate(), ""},
      {"resource", Resource{}.Validate(), "Resource is missing Name"},
      {"as map", AsMap{}.Validate(), "AsMap is missing Name"},
      {"cidr map",
       [] {
         CidrMap m;
         m.Name = "c";
         return m.Validate();
       }(),
       "CidrMap is missing DefaultDatacenter"},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(tc.err ? tc.err->Text() : "", tc.want) << tc.name;
  }
}

// A file that cannot be opened gives an empty string and no error, so the caller has to test for
// that. KORVEL_ZDR_TESTDATA is a macro that the build must define as the directory.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(KORVEL_ZDR_TESTDATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A domain with its objects decodes and encodes back to the same document.
TEST(ZDRRecords, GoldenDomain) {
  const std::string want = golden("domain.json");
  ASSERT_FALSE(want.empty());
  Domain d;
  ASSERT_EQ(base::json::Unmarshal(want, d), nullptr);
  // Fatal, because the next lines index the first property.
  ASSERT_EQ(d.Properties.size(), 1u);
  EXPECT_EQ(d.Properties[0].TrafficTargets.size(), 2u);
  EXPECT_EQ(d.Properties[0].LivenessTests[0].TestTimeout, 0.1);
  auto [got, err] = base::json::MarshalIndent(d, "", "  ");
  ASSERT_EQ(err, nullptr);
  // The encoder ends without a newline and the file has one, so it is added before the comparison.
  EXPECT_EQ(got + "\n", want);
}

// Traces one answer through the map. Keys of the core fields are the records' member names, not
// the JSON names, and their values are empty: \"roundRobinPrefix\":null becomes RoundRobinPrefix.
TEST_F(ZDRClient, NullFieldMap) {
  Domain d;
  d.Name = "ex";
  d.Type = "basic";
  answer(
      {{200, R"({"name":"ex","roundRobinPrefix":null,"datacenters":[{"datacenterId":7,)"
             R"("nickname":null,"defaultLoadObject":{"loadObject":null}}],"properties":[{)"
             R"("name":"www","cname":null,"backupCName":null,"trafficTargets":[{"datacenterId":7,)"
             R"("handoutCName":null,"servers":["a"]}]},{"x":1},{"y":2}],"resources":[1e6]})"}});
  auto [m, err] = client_->NullFieldMap(base::Background(), d);
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(sent(), std::vector<std::string>{"GET /config-zdr/v1/domains/ex"});
  using Core = std::map<std::string, std::string>;
  EXPECT_EQ(m.Domain.CoreObjectFields, (Core{{"RoundRobinPrefix", ""}}));
  ASSERT_TRUE(m.Datacenters);
  // Datacenters are keyed by their ID as text. The null inside the nested defaultLoadObject is
  // reported among the datacenter's own fields, beside Nickname.
  EXPECT_EQ(m.Datacenters->at("7").CoreObjectFields, (Core{{"LoadObject", ""}, {"Nickname", ""}}));
  ASSERT_TRUE(m.Properties);
  EXPECT_EQ(m.Properties->size(), 2u);  // www and one "unknown"
  const auto& www = m.Properties->at("www");
  EXPECT_EQ(www.CoreObjectFields, (Core{{"BackupCName", ""}, {"CName", ""}}));
  // Nulls in nested objects are found by the list's member name and then the object's key, which
  // for a traffic target is its datacenter ID, here \"7\".
  EXPECT_EQ(www.ChildObjectFields.at("TrafficTargets").at("7").CoreObjectFields,
            (Core{{"HandoutCName", ""}}));
  // The two properties without a name share the key \"unknown\", so three elements in the answer
  // make two entries.
  EXPECT_TRUE(m.Properties->count("unknown"));
  ASSERT_TRUE(m.Resources);
  // The list holds a number and no object: the map is present because the answer had the member,
  // but it gets no entry. The AS maps, which the answer does not mention, are absent instead.
  EXPECT_TRUE(m.Resources->empty());
  EXPECT_FALSE(m.AsMaps);
}

TEST_F(ZDRClient, ConstructorsSendNothing) {
  const auto ctx = base::Background();
  AsMap m = client_->NewAsMap(ctx, "a");
  auto a = client_->NewASAssignment(ctx, m, 3, "east");
  // The new assignment is handed back to the caller and has to be added to the map by hand; m
  // stays as it was.
  EXPECT_TRUE(m.Assignments.empty());
  EXPECT_EQ(a.DatacenterBase.DatacenterId, 3);
  EXPECT_EQ(a.DatacenterBase.Nickname, "east");
  auto t = client_->NewLivenessTest(ctx, "t", "HTTP", 60, 0.25);
  EXPECT_EQ(t.TestTimeout, 0.25);
  EXPECT_EQ(client_->NewDomain(ctx, "n", "basic").Type, "basic");
  EXPECT_TRUE(api_->Requests().empty());
  auto messages = log_.capture->Messages();
  // NewASAssignment logs itself as \"NewAssignment\", without the AS; the comparison is exact, so
  // a change of that text fails here.
  EXPECT_EQ(messages, (std::vector<std::string>{"NewAsMap", "NewAssignment", "NewLivenessTest",
                                                "NewDomain"}));
}

}  // namespace
}  // namespace zdr

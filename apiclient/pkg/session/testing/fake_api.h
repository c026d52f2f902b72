// A route-table fake API for tests of clients and products: routes of (method, path pattern)
// answer requests, canned errors take precedence over routes, and every request is recorded,
// including those no route answers (404 with kUnroutedTitle in the body). ObjectStore keeps a
// product's fake objects in memory.
//
//   auto api = FakeAPI::Start();
//   api->Handle("GET", "/vobo/v1/properties/{propertyId}", [&](const Call& c, FakeResponse& out) {
//     out.JSON(store.Get(c.Param("propertyId"))->dump());
//   });
//   api->Reply("GET", "/vobo/v1/contracts", R"({"contracts":{"items":[]}})");
//   api->Fail("PUT", "/vobo/v1/properties/{id}/versions/{v}/rules", 500, body);
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "apiclient/pkg/session/testing/json.h"

namespace session::testing {

// The title of the answer to a request that no route takes.
inline constexpr std::string_view kUnroutedTitle = "no route in the fake API";

// A request matched to a route, with the values of the pattern's named segments.
struct Call {
  const RecordedRequest& Request;
  std::map<std::string, std::string> Params;

  std::string Param(const std::string& name) const;
  // The body as JSON; a body that is no JSON gives a discarded value (is_discarded()).
  nlohmann::json JSON() const;
  // The query value of the key ("" when absent), percent-decoded.
  std::string Query(const std::string& key) const;
};

// A path pattern: "/a/{name}/b" matches "/a/x/b" with name = "x"; a last segment "{name...}"
// takes the rest of the path. Segments compare undecoded, as sent.
class PathPattern {
 public:
  explicit PathPattern(std::string pattern);
  std::optional<std::map<std::string, std::string>> Match(const std::string& path) const;
  // More literal segments rank first when several patterns match.
  int Rank() const { return literals_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::string> segments_;
  int literals_ = 0;
  bool rest_ = false;
};

class FakeAPI {
 public:
  using RouteHandler = std::function<void(const Call&, FakeResponse&)>;

  // Listens on 127.0.0.1 (HTTPS with the test certificate when tls is set); ok() tells whether
  // the server started. Start gives null when it did not.
  explicit FakeAPI(bool tls = false, int workers = 8);
  static std::unique_ptr<FakeAPI> Start(bool tls = false, int workers = 8);
  bool ok() const { return server_ != nullptr; }
  ~FakeAPI();
  FakeAPI(const FakeAPI&) = delete;
  FakeAPI& operator=(const FakeAPI&) = delete;

  // Routes. The method "*" takes any method. The same method and pattern again replaces the
  // route; otherwise the matching pattern with the most literal segments answers, the later one
  // among equals.
  void Handle(const std::string& method, const std::string& pattern, RouteHandler handler);
  // A fixed answer (a JSON body with its content type; an empty body sends none).
  void Reply(const std::string& method, const std::string& pattern, std::string body,
             int status = 200);
  // A canned error: the next `times` matching requests (all when negative) are answered with
  // the status and body before any route sees them.
  void Fail(const std::string& method, const std::string& pattern, int status, std::string body,
            int times = -1);
  // A canned error for the requests the predicate picks.
  void FailWhen(std::function<bool(const RecordedRequest&)> pick, int status, std::string body);
  void ClearFailures();
  // Drops every route and canned error (the recorded requests stay).
  void ClearRoutes();

  std::vector<RecordedRequest> Requests() const { return server_->Requests(); }
  size_t Count() const { return server_->Count(); }
  // The connections accepted since the server started.
  size_t Connections() const { return server_->Connections(); }
  // Requests to the method and the exact path (without the query).
  std::vector<RecordedRequest> RequestsTo(const std::string& method, const std::string& path) const;
  // Requests that the method and pattern match.
  std::vector<RecordedRequest> RequestsMatching(const std::string& method,
                                                const std::string& pattern) const;
  // "METHOD /path" of each request, in order (query left out).
  std::vector<std::string> Sent() const;
  // Requests no route took.
  std::vector<RecordedRequest> Unrouted() const;
  // Forgets the recorded requests.
  void Reset();

  std::string Host() const { return server_->Host(); }
  std::string BaseURL() const { return server_->BaseURL(); }
  bool TLS() const { return server_->TLS(); }
  FakeServer& server() { return *server_; }
  const FakeServer& server() const { return *server_; }

 private:
  struct Route {
    std::string method;
    PathPattern pattern;
    RouteHandler handler;
  };
  struct Failure {
    std::string method;
    std::optional<PathPattern> pattern;
    std::function<bool(const RecordedRequest&)> pick;
    int status;
    std::string body;
    int times;
  };

  void serve(const RecordedRequest& r, FakeResponse& out);

  std::unique_ptr<FakeServer> server_;
  mutable std::mutex mu_;
  std::vector<Route> routes_;
  std::vector<Failure> failures_;
  std::vector<RecordedRequest> unrouted_;
};

// One answer of an AnswerQueue: a status and a JSON body (an empty body sends none).
struct QueuedAnswer {
  int status = 200;
  std::string body = "{}";
};

// Answers every request of the API from a queue (200 "{}" once it is empty): for client tests
// that judge what was sent and what the client made of each answer.
class AnswerQueue {
 public:
  explicit AnswerQueue(FakeAPI& api);
  // Replaces the queue.
  void Set(std::vector<QueuedAnswer> answers);
  // "METHOD target" (the query included) of every request, in order.
  std::vector<std::string> Sent() const;

 private:
  FakeAPI& api_;
  std::shared_ptr<std::mutex> mu_ = std::make_shared<std::mutex>();
  std::shared_ptr<std::deque<QueuedAnswer>> answers_ = std::make_shared<std::deque<QueuedAnswer>>();
};

// The handler run under the mutex: a product's fake keeps its state under one lock.
FakeAPI::RouteHandler Locked(std::mutex& mu, FakeAPI::RouteHandler handler);

// The body of a 404 as the platform's problem records look.
std::string NotFoundBody(const std::string& detail);

// Objects of one kind by identifier, in creation order: identifiers are prefix + a counter
// ("prp_1", "prp_2", ...). Safe to use from the server's threads.
class ObjectStore {
 public:
  explicit ObjectStore(std::string prefix) : prefix_(std::move(prefix)) {}

  // Stores the object under a new identifier and returns it.
  std::string Create(nlohmann::json object);
  // Stores the object under the identifier, replacing any.
  void Put(const std::string& id, nlohmann::json object);
  std::optional<nlohmann::json> Get(const std::string& id) const;
  // The identifiers and objects in creation order.
  std::vector<std::pair<std::string, nlohmann::json>> List() const;
  // Changes the object in place; false when there is none.
  bool Update(const std::string& id, const std::function<void(nlohmann::json&)>& change);
  bool Delete(const std::string& id);
  size_t Size() const;
  void Clear();

 private:
  std::string prefix_;
  mutable std::mutex mu_;
  int next_ = 0;
  std::vector<std::pair<std::string, nlohmann::json>> objects_;
};

}  // namespace session::testing

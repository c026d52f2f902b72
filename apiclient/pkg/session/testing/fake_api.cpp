/*
 * Answers requests that a local FakeServer receives with handlers and canned errors registered by
 * tests. The server's worker threads call serve, which tries the canned failures first, then the
 * best matching route, and otherwise keeps the request as unrouted and answers 404. Routes,
 * failures and unrouted requests share mu_, while the full request log lives in the server under
 * its own lock. AnswerQueue is a single catch-all route on top of this, and ObjectStore is a
 * separate locked list that handlers can use for their state.
 */
#include "apiclient/pkg/session/testing/fake_api.h"

#include <algorithm>

namespace session::testing {
namespace {

// Drops one leading slash and keeps empty segments, so "/a/b/" gives "a", "b", "" and differs from
// "/a/b". Both "" and "/" give one empty segment.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> out;
  size_t start = path.starts_with('/') ? 1 : 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    out.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescapeQuery(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 &&
               hexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool methodMatches(const std::string& want, const std::string& got) {
  return want == "*" || want == got;
}

}  // namespace

std::string Call::Param(const std::string& name) const {
  auto it = Params.find(name);
  return it == Params.end() ? std::string() : it->second;
}

nlohmann::json Call::JSON() const {
  return nlohmann::json::parse(Request.Body, nullptr, false);
}

// Walks the pairs from left to right and returns the first whose decoded key matches: in
// "a=1&k=x%20y&k=z" the key "k" gives "x y". A key without '=' gives an empty string, just like an
// absent one.
std::string Call::Query(const std::string& key) const {
  std::string_view q = Request.RawQuery;
  while (!q.empty()) {
    size_t amp = q.find('&');
    std::string_view pair = q.substr(0, amp);
    size_t eq = pair.find('=');
    if (unescapeQuery(pair.substr(0, eq)) == key) {
      return eq == std::string_view::npos ? std::string() : unescapeQuery(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return "";
}

PathPattern::PathPattern(std::string pattern) : text_(std::move(pattern)) {
  segments_ = splitPath(text_);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const std::string& s = segments_[i];
    bool named = s.size() >= 2 && s.front() == '{' && s.back() == '}';
    if (!named) {
      ++literals_;
    } else if (i + 1 == segments_.size() && s.ends_with("...}")) {
      // Only a last segment may take the rest; "{x...}" earlier in a pattern is an ordinary name
      // for one segment, dots included.
      rest_ = true;
    }
  }
}

std::optional<std::map<std::string, std::string>> PathPattern::Match(
    const std::string& path) const {
  std::vector<std::string> got = splitPath(path);
  // With a rest segment the path needs at least as many segments as the pattern, so got[i] below
  // stays in range. "/a/{rest...}" accepts "/a/" with an empty rest, but not "/a".
  if (rest_ ? got.size() < segments_.size() : got.size() != segments_.size()) return std::nullopt;
  std::map<std::string, std::string> params;
  for (size_t i = 0; i < segments_.size(); ++i) {
    const std::string& s = segments_[i];
    bool named = s.size() >= 2 && s.front() == '{' && s.back() == '}';
    if (!named) {
      if (s != got[i]) return std::nullopt;
      continue;
    }
    if (rest_ && i + 1 == segments_.size()) {
      std::string rest;
      for (size_t j = i; j < got.size(); ++j) rest += (j > i ? "/" : "") + got[j];
      // Cuts the opening brace and the closing "...}", five characters in all: "{rest...}" has
      // nine, which leaves "rest".
      params[s.substr(1, s.size() - 5)] = rest;
      break;
    }
    if (got[i].empty()) return std::nullopt;
    params[s.substr(1, s.size() - 2)] = got[i];
  }
  return params;
}

// The mutex is captured by reference and must outlive the route. It is held for the whole handler,
// so the handler must not lock it again.
FakeAPI::RouteHandler Locked(std::mutex& mu, FakeAPI::RouteHandler handler) {
  return [&mu, handler = std::move(handler)](const Call& c, FakeResponse& out) {
    std::lock_guard lock(mu);
    handler(c, out);
  };
}

std::string NotFoundBody(const std::string& detail) {
  return nlohmann::json{
      {"type", "not_found"}, {"title", "Not Found"}, {"detail", detail}, {"statusCode", 404}}
      .dump();
}

// The server starts in the body, once the mutex and the lists are constructed, because serve can
// run on a worker thread as soon as the server listens.
FakeAPI::FakeAPI(bool tls, int workers) {
  server_ = FakeServer::Start(
      [this](const RecordedRequest& r, FakeResponse& out) { serve(r, out); }, tls, workers);
}

std::unique_ptr<FakeAPI> FakeAPI::Start(bool tls, int workers) {
  auto api = std::make_unique<FakeAPI>(tls, workers);
  if (!api->ok()) return nullptr;
  return api;
}

FakeAPI::~FakeAPI() {
  // Stop serving before the routes go: handlers may still run on the server's threads.
  server_.reset();
}

void FakeAPI::Handle(const std::string& method, const std::string& pattern, RouteHandler handler) {
  std::lock_guard lock(mu_);
  // Patterns are compared as text, so "/a/{id}" and "/a/{x}" stay separate routes although they
  // match the same paths. A replaced route moves to the end and so wins ties as the newest.
  std::erase_if(routes_,
                [&](const Route& r) { return r.method == method && r.pattern.Text() == pattern; });
  routes_.push_back({method, PathPattern(pattern), std::move(handler)});
}

void FakeAPI::Reply(const std::string& method, const std::string& pattern, std::string body,
                    int status) {
  Handle(method, pattern, [body = std::move(body), status](const Call&, FakeResponse& out) {
    if (body.empty()) {
      out.Status = status;
    } else {
      out.JSON(body, status);
    }
  });
}

AnswerQueue::AnswerQueue(FakeAPI& api) : api_(api) {
  // The handler shares the queue, so it stays valid whichever of the two goes first.
  api.Handle("*", "/{rest...}", [mu = mu_, answers = answers_](const Call&, FakeResponse& out) {
    // This default answer is what goes out when the queue is empty. The lock covers just the pop,
    // so concurrent requests take different entries.
    QueuedAnswer a;
    {
      std::lock_guard lock(*mu);
      if (!answers->empty()) {
        a = std::move(answers->front());
        answers->pop_front();
      }
    }
    if (a.body.empty()) {
      out.Status = a.status;
    } else {
      out.JSON(std::move(a.body), a.status);
    }
  });
}

void AnswerQueue::Set(std::vector<QueuedAnswer> answers) {
  std::lock_guard lock(*mu_);
  answers_->assign(std::make_move_iterator(answers.begin()),
                   std::make_move_iterator(answers.end()));
}

std::vector<std::string> AnswerQueue::Sent() const {
  std::vector<std::string> out;
  for (const auto& r : api_.Requests()) out.push_back(r.Method + " " + r.Target);
  return out;
}

void FakeAPI::Fail(const std::string& method, const std::string& pattern, int status,
                   std::string body, int times) {
  std::lock_guard lock(mu_);
  failures_.push_back({method, PathPattern(pattern), nullptr, status, std::move(body), times});
}

// The predicate runs inside serve while mu_ is held, so it must not call methods that lock mu_,
// such as Handle or Unrouted.
void FakeAPI::FailWhen(std::function<bool(const RecordedRequest&)> pick, int status,
                       std::string body) {
  std::lock_guard lock(mu_);
  failures_.push_back({"*", std::nullopt, std::move(pick), status, std::move(body), -1});
}

void FakeAPI::ClearFailures() {
  std::lock_guard lock(mu_);
  failures_.clear();
}

void FakeAPI::ClearRoutes() {
  std::lock_guard lock(mu_);
  routes_.clear();
  failures_.clear();
}

void FakeAPI::serve(const RecordedRequest& r, FakeResponse& out) {
  RouteHandler handler;
  std::map<std::string, std::string> params;
  {
    std::lock_guard lock(mu_);
    // Failures are tried in the order they were added and the first match answers, unlike routes,
    // where rank decides.
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
      if (!methodMatches(it->method, r.Method)) continue;
      if (it->pattern && !it->pattern->Match(r.Path)) continue;
      if (it->pick && !it->pick(r)) continue;
      out.JSON(it->body, it->status);
      // A count of 2 drops to 1, then to 0, and the entry goes with its second answer; a negative
      // count is never lowered. Erasing invalidates the iterator, so the loop has to end here.
      if (it->times > 0 && --it->times == 0) failures_.erase(it);
      return;
    }
    const Route* best = nullptr;
    for (const auto& route : routes_) {
      if (!methodMatches(route.method, r.Method)) continue;
      auto m = route.pattern.Match(r.Path);
      if (!m) continue;
      // For GET /v1/items/special, "/v1/items/{id}" ranks 2 and "/v1/items/special" ranks 3, so
      // the second wins in either order of registration. The parameters are replaced together with
      // the winner.
      if (best == nullptr || route.pattern.Rank() >= best->pattern.Rank()) {
        best = &route;
        params = std::move(*m);
      }
    }
    if (best == nullptr) {
      unrouted_.push_back(r);
      out.JSON(NotFoundBody(std::string(kUnroutedTitle) + ": " + r.Method + " " + r.Path), 404);
      return;
    }
    // Copied because best points into routes_, which another thread may change once the lock is
    // released.
    handler = best->handler;
  }
  // Outside the lock: a handler may add routes or read the recorded requests.
  handler(Call{r, std::move(params)}, out);
}

std::vector<RecordedRequest> FakeAPI::RequestsTo(const std::string& method,
                                                 const std::string& path) const {
  std::vector<RecordedRequest> out;
  for (auto& r : server_->Requests()) {
    if (methodMatches(method, r.Method) && r.Path == path) out.push_back(std::move(r));
  }
  return out;
}

std::vector<RecordedRequest> FakeAPI::RequestsMatching(const std::string& method,
                                                       const std::string& pattern) const {
  PathPattern p(pattern);
  std::vector<RecordedRequest> out;
  for (auto& r : server_->Requests()) {
    if (methodMatches(method, r.Method) && p.Match(r.Path)) out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::string> FakeAPI::Sent() const {
  std::vector<std::string> out;
  for (const auto& r : server_->Requests()) out.push_back(r.Method + " " + r.Path);
  return out;
}

std::vector<RecordedRequest> FakeAPI::Unrouted() const {
  std::lock_guard lock(mu_);
  return unrouted_;
}

// Routes and canned failures stay, with their remaining counts. The server's lock is released
// before mu_ is taken, so the two are not held together.
void FakeAPI::Reset() {
  server_->Reset();
  std::lock_guard lock(mu_);
  unrouted_.clear();
}

std::string ObjectStore::Create(nlohmann::json object) {
  std::lock_guard lock(mu_);
  std::string id = prefix_ + std::to_string(++next_);
  objects_.emplace_back(id, std::move(object));
  return id;
}

// An existing object keeps its place in the list, and the counter used by Create does not move.
void ObjectStore::Put(const std::string& id, nlohmann::json object) {
  std::lock_guard lock(mu_);
  for (auto& [key, value] : objects_) {
    if (key == id) {
      value = std::move(object);
      return;
    }
  }
  objects_.emplace_back(id, std::move(object));
}

std::optional<nlohmann::json> ObjectStore::Get(const std::string& id) const {
  std::lock_guard lock(mu_);
  for (const auto& [key, value] : objects_) {
    if (key == id) return value;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, nlohmann::json>> ObjectStore::List() const {
  std::lock_guard lock(mu_);
  return objects_;
}

// The callback runs with mu_ held, so calling back into the same store from it would deadlock.
bool ObjectStore::Update(const std::string& id,
                         const std::function<void(nlohmann::json&)>& change) {
  std::lock_guard lock(mu_);
  for (auto& [key, value] : objects_) {
    if (key == id) {
      change(value);
      return true;
    }
  }
  return false;
}

bool ObjectStore::Delete(const std::string& id) {
  std::lock_guard lock(mu_);
  return std::erase_if(objects_, [&](const auto& kv) { return kv.first == id; }) > 0;
}

size_t ObjectStore::Size() const {
  std::lock_guard lock(mu_);
  return objects_.size();
}

void ObjectStore::Clear() {
  std::lock_guard lock(mu_);
  objects_.clear();
  next_ = 0;
}

}  // namespace session::testing

#include "apiclient/pkg/session/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "base/context/context.h"
#include "base/fmt/fmt.h"

namespace session {

const base::error ErrNotSentAgain =
    base::New("the connection closed before any answer; the request was not sent again");

namespace {

// libcurl and its two dozen dependencies cost milliseconds and mebibytes at every start, and
// most starts (validate, schema) never send a request: the library is mapped on first use.
// The header gives the types; the symbols come from dlsym.
struct CurlAPI {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_reset) easy_reset;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_share_init) share_init;
  decltype(&curl_share_setopt) share_setopt;
  decltype(&curl_share_cleanup) share_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

struct LoadedCurl {
  CurlAPI api{};
  base::error err;
};

template <class F>
bool bind(void* lib, const char* name, F& fn, std::string& missing) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (fn == nullptr && missing.empty()) missing = name;
  return fn != nullptr;
}

// Loaded once per process and never unloaded.
const LoadedCurl& loadCurl() {
  static const LoadedCurl loaded = [] {
    LoadedCurl out;
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = dlerror();
      out.err = base::Errorf("cannot load %s: %s", kCurlLibrary, why ? why : "unknown error");
      return out;
    }
    CurlAPI& a = out.api;
    std::string missing;
    bool ok = bind(lib, "curl_global_init", a.global_init, missing);
    ok &= bind(lib, "curl_easy_init", a.easy_init, missing);
    ok &= bind(lib, "curl_easy_cleanup", a.easy_cleanup, missing);
    ok &= bind(lib, "curl_easy_reset", a.easy_reset, missing);
    ok &= bind(lib, "curl_easy_setopt", a.easy_setopt, missing);
    ok &= bind(lib, "curl_easy_strerror", a.easy_strerror, missing);
    ok &= bind(lib, "curl_multi_init", a.multi_init, missing);
    ok &= bind(lib, "curl_multi_cleanup", a.multi_cleanup, missing);
    ok &= bind(lib, "curl_multi_add_handle", a.multi_add_handle, missing);
    ok &= bind(lib, "curl_multi_remove_handle", a.multi_remove_handle, missing);
    ok &= bind(lib, "curl_multi_perform", a.multi_perform, missing);
    ok &= bind(lib, "curl_multi_poll", a.multi_poll, missing);
    ok &= bind(lib, "curl_multi_info_read", a.multi_info_read, missing);
    ok &= bind(lib, "curl_share_init", a.share_init, missing);
    ok &= bind(lib, "curl_share_setopt", a.share_setopt, missing);
    ok &= bind(lib, "curl_share_cleanup", a.share_cleanup, missing);
    ok &= bind(lib, "curl_slist_append", a.slist_append, missing);
    ok &= bind(lib, "curl_slist_free_all", a.slist_free_all, missing);
    if (!ok) {
      out.err = base::Errorf("cannot load %s: no symbol %s", kCurlLibrary, missing);
      return out;
    }
    if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      out.err = base::Errorf("cannot load %s: initialisation failed", kCurlLibrary);
    }
    return out;
  }();
  return loaded;
}

// How often an exchange that waits on the network looks at its context.
constexpr std::chrono::milliseconds kContextPoll(20);
// Idle connections kept per process (one handle each).
constexpr size_t kMaxIdle = 96;
// A write goes on a kept-alive connection only if that connection was used this recently,
// well inside the keep-alive time servers keep (5 s and more): a server closing an idle
// connection just as the write goes out would lose the write unanswered, and it is never sent
// twice. An older connection costs the write a new connection's handshakes instead.
constexpr std::chrono::milliseconds kKeptWriteWindow(1000);

// Reason phrases for answers whose status line has none (HTTP/2).
std::string reasonPhrase(int code) {
  static constexpr std::pair<int, const char*> kReasons[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {415, "Unsupported Media Type"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  for (const auto& [c, text] : kReasons) {
    if (c == code) return text;
  }
  return "";
}

// Go's url.Error operation: "Get", "Post", ...
std::string opName(std::string_view method) {
  std::string op(method.empty() ? "GET" : method);
  for (size_t i = 1; i < op.size(); ++i) {
    op[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(op[i])));
  }
  return op;
}

base::error urlError(const Request& req, const base::error& cause) {
  return base::Errorf("%s %q: %w", opName(req.Method), req.URL.String(), cause);
}

bool tokenName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (std::isalnum(c)) continue;
    if (c == 0 || std::strchr("!#$%&'*+-.^_`|~", c) == nullptr) return false;
  }
  return true;
}

bool validValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

struct Exchange {
  std::shared_ptr<Response> resp = std::make_shared<Response>();
  int sends = 0;               // times the request went to a connection
  bool refused_again = false;  // libcurl wanted to send it once more
};

// libcurl re-sends a request, unchanged, when a reused connection dies before any answer:
// the same signature and nonce would reach the platform twice. The second send is refused
// here, and the caller decides. A kept connection that libcurl finds closed before sending is
// dropped before this is called, so a request that never went out counts no send.
int onPrereq(void* user, char*, char*, int, int) {
  auto* ex = static_cast<Exchange*>(user);
  if (++ex->sends > 1) {
    ex->refused_again = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

// Requests that change nothing on the platform; only these are ever sent a second time.
bool idempotent(std::string_view method) {
  return method.empty() || method == "GET" || method == "HEAD" || method == "OPTIONS";
}

// Which kept connections a request may take: scheme, host and port, and the trust settings
// (libcurl reuses a connection only for the same ones).
std::string originOf(const URL& url, const TransportOptions& options) {
  std::string origin = url.Scheme + "://" + url.Host;
  std::transform(origin.begin(), origin.end(), origin.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return origin + " " + options.ca_file;
}

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  ex->resp->Body.append(data, size * n);
  return size * n;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  std::string_view line(data, size * n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new answer starts (after an interim 1xx): forget the headers of the earlier one.
    Response& r = *ex->resp;
    r.Header = tavrix::Header();
    size_t sp = line.find(' ');
    r.Proto = std::string(line.substr(0, sp));
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp + 1);
    size_t sp2 = rest.find(' ');
    std::string_view code = rest.substr(0, sp2);
    std::string_view reason =
        sp2 == std::string_view::npos ? std::string_view() : rest.substr(sp2 + 1);
    int status = 0;
    for (char c : code) {
      if (c < '0' || c > '9' || status > 1000) break;
      status = status * 10 + (c - '0');
    }
    r.StatusCode = status;
    std::string text(reason);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) text = reasonPhrase(status);
    r.Status = std::to_string(status) + (text.empty() ? "" : " " + text);
    return size * n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return size * n;
  std::string_view name = line.substr(0, colon);
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  ex->resp->Header.Add(name, value);
  return size * n;
}

}  // namespace

// One handle and the connections its multi handle keeps. Only the exchange that holds it
// uses those connections, and it never opens a second one to an origin it holds one to, so
// the connection an exchange to `origin` would take was last used at `used`.
struct HTTPClient::Conn {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::string origin;  // of the last exchange
  std::chrono::steady_clock::time_point used;
};

struct HTTPClient::Shared {
  std::once_flag once;
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST + 1];
};

namespace {

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  auto* locks = static_cast<std::mutex*>(user);
  locks[std::min<int>(data, CURL_LOCK_DATA_LAST)].lock();
}

void unlockShare(CURL*, curl_lock_data data, void* user) {
  auto* locks = static_cast<std::mutex*>(user);
  locks[std::min<int>(data, CURL_LOCK_DATA_LAST)].unlock();
}

}  // namespace

HTTPClient::HTTPClient()
    : kept_write_window_ms_(kKeptWriteWindow.count()), shared_(std::make_unique<Shared>()) {}

std::chrono::milliseconds HTTPClient::SetTestKeptWriteWindow(std::chrono::milliseconds window) {
  return std::chrono::milliseconds(kept_write_window_ms_.exchange(window.count()));
}

HTTPClient::~HTTPClient() {
  CloseIdleConnections();
  if (shared_->share != nullptr) loadCurl().api.share_cleanup(shared_->share);
}

// Null when libcurl is not there (the error then says why).
const void* HTTPClient::curl() {
  const LoadedCurl& loaded = loadCurl();
  if (loaded.err) return nullptr;
  const CurlAPI& c = loaded.api;
  std::call_once(shared_->once, [&] {
    CURLSH* share = c.share_init();
    if (share == nullptr) return;
    c.share_setopt(share, CURLSHOPT_LOCKFUNC, lockShare);
    c.share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockShare);
    c.share_setopt(share, CURLSHOPT_USERDATA, shared_->locks);
    c.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    c.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    shared_->share = share;
  });
  return &c;
}

HTTPClient::Conn* HTTPClient::acquire() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!idle_.empty()) {
      Conn* c = idle_.back();
      idle_.pop_back();
      return c;
    }
  }
  const CurlAPI& api = loadCurl().api;
  auto* c = new Conn;
  c->multi = api.multi_init();
  c->easy = api.easy_init();
  if (c->multi == nullptr || c->easy == nullptr) {
    if (c->easy) api.easy_cleanup(c->easy);
    if (c->multi) api.multi_cleanup(c->multi);
    delete c;
    return nullptr;
  }
  return c;
}

void HTTPClient::release(Conn* conn) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (idle_.size() < kMaxIdle) {
      idle_.push_back(conn);
      return;
    }
  }
  destroy(conn);
}

void HTTPClient::destroy(Conn* conn) {
  const CurlAPI& api = loadCurl().api;
  api.easy_cleanup(conn->easy);
  api.multi_cleanup(conn->multi);
  delete conn;
}

// A write must not meet a connection that the server may be closing: past the window the
// handle's connections are closed and the write opens its own.
bool HTTPClient::keepForWrite(Conn* conn, const std::string& origin) {
  if (conn->origin != origin) return false;
  auto idle = std::chrono::steady_clock::now() - conn->used;
  return idle <= std::chrono::milliseconds(kept_write_window_ms_.load());
}

bool HTTPClient::dropConnections(Conn* conn) {
  if (conn->origin.empty()) return true;  // a new handle, or one already emptied
  const CurlAPI& api = loadCurl().api;
  api.multi_cleanup(conn->multi);
  conn->multi = api.multi_init();
  conn->origin.clear();
  return conn->multi != nullptr;
}

void HTTPClient::CloseIdleConnections() {
  std::vector<Conn*> idle;
  {
    std::lock_guard<std::mutex> lock(mu_);
    idle.swap(idle_);
  }
  for (Conn* c : idle) destroy(c);
}

base::Result<std::shared_ptr<Response>> HTTPClient::RoundTrip(const Request& req,
                                                              const TransportOptions& options) {
  return roundTrip(req, options, false);
}

base::Result<std::shared_ptr<Response>> HTTPClient::roundTrip(const Request& req,
                                                              const TransportOptions& options,
                                                              bool fresh) {
  if (req.URL.Scheme != "https" && req.URL.Scheme != "http") {
    return {nullptr, urlError(req, base::Errorf("unsupported protocol scheme %q", req.URL.Scheme))};
  }
  if (req.URL.Host.empty())
    return {nullptr, urlError(req, base::New("http: no Host in request URL"))};
  if (auto err = req.Ctx.Err()) return {nullptr, urlError(req, err)};
  const auto* api = static_cast<const CurlAPI*>(curl());
  if (api == nullptr) return {nullptr, urlError(req, loadCurl().err)};
  const CurlAPI& c = *api;

  struct curl_slist* headers = nullptr;
  auto addHeader = [&headers, &c](const std::string& line) -> bool {
    struct curl_slist* next = c.slist_append(headers, line.c_str());
    if (next == nullptr) return false;
    headers = next;
    return true;
  };
  bool ok = true;
  for (const auto& [name, values] : req.Header.All()) {
    if (!tokenName(name)) {
      c.slist_free_all(headers);
      return {nullptr, urlError(req, base::Errorf("net/http: invalid header field name %q", name))};
    }
    for (const auto& value : values) {
      if (!validValue(value)) {
        c.slist_free_all(headers);
        return {nullptr,
                urlError(req, base::Errorf("net/http: invalid header field value for %q", name))};
      }
      ok = ok && addHeader(value.empty() ? name + ";" : name + ": " + value);
    }
  }
  const std::string& method = req.Method.empty() ? std::string("GET") : req.Method;
  bool send_body = !req.Body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
  // Keep curl's own defaults off the wire: the request says what it sends.
  if (!req.Header.Has("Accept")) ok = ok && addHeader("Accept:");
  if (!req.Header.Has("Expect")) ok = ok && addHeader("Expect:");
  if (send_body && !req.Header.Has("Content-Type")) ok = ok && addHeader("Content-Type:");
  if (!ok) {
    c.slist_free_all(headers);
    return {nullptr, urlError(req, base::New("out of memory"))};
  }

  const std::string origin = originOf(req.URL, options);
  Conn* conn = acquire();
  if (conn != nullptr && (fresh || (!idempotent(method) && !keepForWrite(conn, origin)))) {
    // A new connection by closing the handle's, never by CURLOPT_FRESH_CONNECT, which would
    // keep an older connection to the origin beside it for a later write to meet.
    if (!dropConnections(conn)) {
      destroy(conn);
      conn = nullptr;
    }
  }
  if (conn == nullptr) {
    c.slist_free_all(headers);
    return {nullptr, urlError(req, base::New("cannot create an HTTP handle"))};
  }
  CURL* e = conn->easy;
  c.easy_reset(e);
  Exchange ex;
  char errbuf[CURL_ERROR_SIZE] = {0};
  std::string url = req.URL.String();
  c.easy_setopt(e, CURLOPT_URL, url.c_str());
  c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  c.easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  c.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) c.easy_setopt(e, CURLOPT_CAINFO, options.ca_file.c_str());
  if (shared_->share != nullptr) c.easy_setopt(e, CURLOPT_SHARE, shared_->share);
  c.easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf);
  c.easy_setopt(e, CURLOPT_HTTPHEADER, headers);
  c.easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  c.easy_setopt(e, CURLOPT_WRITEDATA, &ex);
  c.easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  c.easy_setopt(e, CURLOPT_HEADERDATA, &ex);
  c.easy_setopt(e, CURLOPT_PREREQFUNCTION, onPrereq);
  c.easy_setopt(e, CURLOPT_PREREQDATA, &ex);
  if (method == "GET" && !send_body) {
    c.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    c.easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (send_body) {
      c.easy_setopt(e, CURLOPT_POST, 1L);
      c.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.Body.size()));
      c.easy_setopt(e, CURLOPT_POSTFIELDS, req.Body.data());
    }
    if (method != "POST") c.easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  base::error err;
  CURLcode result = CURLE_OK;
  if (c.multi_add_handle(conn->multi, e) != CURLM_OK) {
    err = base::New("cannot start the exchange");
  } else {
    int running = 1;
    while (running > 0) {
      if (c.multi_perform(conn->multi, &running) != CURLM_OK) {
        err = base::New("transfer failed");
        break;
      }
      if (running == 0) break;
      if (auto ctx_err = req.Ctx.Err()) {
        err = ctx_err;
        break;
      }
      auto wait = kContextPoll;
      if (auto deadline = req.Ctx.Deadline()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - base::Clock::now());
        wait = std::clamp(left + std::chrono::milliseconds(1), std::chrono::milliseconds(0), wait);
      }
      c.multi_poll(conn->multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    if (!err) {
      int pending = 0;
      while (CURLMsg* msg = c.multi_info_read(conn->multi, &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) result = msg->data.result;
      }
    }
    c.multi_remove_handle(conn->multi, e);
  }
  c.slist_free_all(headers);
  // The handle must not point at this call's buffers once it is back in the pool.
  c.easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);
  c.easy_setopt(e, CURLOPT_HTTPHEADER, nullptr);
  c.easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
  if (!err && result != CURLE_OK) {
    if (ex.refused_again) {
      err = ErrNotSentAgain;
    } else if (auto ctx_err = req.Ctx.Err()) {
      err = ctx_err;
    } else {
      std::string text = errbuf[0] != '\0' ? std::string(errbuf) : c.easy_strerror(result);
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      err = base::New(text);
    }
  }
  conn->origin = origin;
  conn->used = std::chrono::steady_clock::now();
  release(conn);
  if (err) return {nullptr, urlError(req, err)};
  ex.resp->URL = req.URL;
  return {ex.resp, nullptr};
}

base::Result<std::shared_ptr<Response>> HTTPClient::Do(Request& request, const DoOptions& options) {
  Request current = request;
  for (int redirects = 0;; ++redirects) {
    auto sent = RoundTrip(current, options.transport);
    if (sent.err && base::Is(sent.err, ErrNotSentAgain) && idempotent(current.Method)) {
      // The kept-alive connection had died: a read goes once more on a new one, signed anew.
      if (options.resign) {
        if (auto sign_err = options.resign(current)) return {nullptr, urlError(current, sign_err)};
      }
      sent = roundTrip(current, options.transport, true);
    }
    auto& [resp, err] = sent;
    if (err) return {nullptr, err};
    int code = resp->StatusCode;
    bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
    std::string location = resp->Header.Get("Location");
    if (!redirect || location.empty()) return {resp, nullptr};
    if (redirects == kMaxRedirects) {
      return {nullptr,
              urlError(current, base::Errorf("stopped after %d redirects", kMaxRedirects))};
    }
    auto [ref, parse_err] = tavrix::ParseURL(location);
    if (parse_err) {
      return {nullptr, urlError(current, base::Errorf("failed to parse Location header %q: %v",
                                                      location, parse_err))};
    }
    Request next = current;
    next.URL = ref.ResolveFrom(current.URL);
    next.URL.Fragment.clear();
    if (code == 301 || code == 302 || code == 303) {
      if (current.Method != "GET" && current.Method != "HEAD") {
        next.Method = "GET";
        next.Body.clear();
        next.Header.Del("Content-Type");
        next.Header.Del("Content-Length");
      }
    }
    auto lower = [](std::string s) {
      std::transform(s.begin(), s.end(), s.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      return s;
    };
    if (lower(next.URL.Host) != lower(current.URL.Host)) {
      next.Header.Del("Authorization");
      next.Header.Del("Cookie");
      next.Header.Del("Www-Authenticate");
    }
    if (options.check_redirect) {
      if (auto check_err = options.check_redirect(next, current)) {
        return {nullptr, urlError(next, check_err)};
      }
    }
    current = std::move(next);
  }
}

HTTPClient& DefaultClient() {
  static HTTPClient* client = new HTTPClient();
  return *client;
}

}  // namespace session

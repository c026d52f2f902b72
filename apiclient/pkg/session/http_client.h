// The process-wide HTTP client (libcurl): no time-out of its own, cancelled through the request
// context, TLS verified against the system's CA store, safe for concurrent use. It follows
// redirects itself so that the session can sign each hop before it is sent.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/tavrix/http.h"
#include "base/errors/errors.h"

namespace session {

using tavrix::Header;
using tavrix::NewRequest;
using tavrix::Request;
using tavrix::URL;

// One answer of the server. The body is read whole; reading it never consumes it.
struct Response {
  int StatusCode = 0;
  std::string Status;  // "200 OK"
  std::string Proto;   // "HTTP/1.1", "HTTP/2"
  tavrix::Header Header;
  std::string Body;
  tavrix::URL URL;  // of the request that got this answer (after redirects)
};

// Settings of one exchange that tests use to reach loopback servers; the provider sets none.
struct TransportOptions {
  std::string ca_file;  // PEM bundle trusted instead of the system's store
};

// A request met a kept-alive connection that closed before any answer and was not sent again.
extern const base::error ErrNotSentAgain;

// Called before a redirect is followed: `next` may be changed (signed); an error stops there.
using CheckRedirectFunc = std::function<base::error(Request& next, const Request& previous)>;

// Signs a request again before it is sent once more.
using ResignFunc = std::function<base::error(Request& request)>;

struct DoOptions {
  TransportOptions transport;
  CheckRedirectFunc check_redirect;
  ResignFunc resign;
};

inline constexpr int kMaxRedirects = 10;

class HTTPClient {
 public:
  HTTPClient();
  ~HTTPClient();
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;

  // Sends the request and follows up to 10 redirects. On a redirect to another host the
  // "Authorization" and "Cookie" headers are dropped; 301, 302 and 303 turn a request other
  // than GET or HEAD into a GET without body, 307 and 308 repeat it as it was. Errors read
  // `Get "<url>": <cause>` and wrap the cause (the context's error when it ended).
  // Requests other than GET, HEAD and OPTIONS reach the wire at most once: they take a
  // kept-alive connection only if it was used within the last second, else a new one, and one
  // whose kept connection closed before any answer fails with ErrNotSentAgain. A GET whose
  // kept-alive connection closed before any answer goes once more on a new connection, after
  // `resign`.
  base::Result<std::shared_ptr<Response>> Do(Request& request, const DoOptions& options = {});
  // Exactly one exchange; redirects are returned as they are, nothing is sent twice (a dead
  // kept-alive connection gives ErrNotSentAgain).
  base::Result<std::shared_ptr<Response>> RoundTrip(const Request& request,
                                                    const TransportOptions& options = {});
  // Closes the connections that no request is using.
  void CloseIdleConnections();
  // Tests only: how recently a kept-alive connection must have been used for a write to take
  // it; returns the window it replaces.
  std::chrono::milliseconds SetTestKeptWriteWindow(std::chrono::milliseconds window);

 private:
  struct Conn;
  const void* curl();  // the loaded library's functions, or null
  Conn* acquire();
  void release(Conn* conn);
  void destroy(Conn* conn);
  bool keepForWrite(Conn* conn, const std::string& origin);
  bool dropConnections(Conn* conn);
  base::Result<std::shared_ptr<Response>> roundTrip(const Request& request,
                                                    const TransportOptions& options, bool fresh);

  struct Shared;

  std::atomic<std::chrono::milliseconds::rep> kept_write_window_ms_;
  std::mutex mu_;
  std::vector<Conn*> idle_;
  std::unique_ptr<Shared> shared_;  // DNS and TLS session caches of all connections
};

// The one client of the process (never destroyed).
HTTPClient& DefaultClient();

}  // namespace session

// A fake API server on loopback for client tests, and a session that talks to it. The server
// records every request and answers through one handler; it serves plain HTTP or HTTPS with a
// certificate made for the test process.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/tavrix/tavrix.h"

namespace session::testing {

struct RecordedRequest {
  std::string Method;
  std::string Target;  // path and query as sent
  std::string Path;
  std::string RawQuery;
  tavrix::Header Header;
  std::string Body;
  int RemotePort = 0;  // the client's side of the connection
};

struct FakeResponse {
  int Status = 200;
  tavrix::Header Header;
  std::string Body;
  // Convenience: a JSON body with its content type.
  void JSON(std::string body, int status = 200);
};

class FakeServer {
 public:
  using Handler = std::function<void(const RecordedRequest&, FakeResponse&)>;

  // Starts listening on 127.0.0.1 at a free port. Null (with a message on stderr) when the
  // server cannot start. Each open keep-alive connection holds one of the workers.
  static std::unique_ptr<FakeServer> Start(Handler handler, bool tls = false, int workers = 8);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // "127.0.0.1:<port>".
  std::string Host() const;
  // "http://127.0.0.1:<port>" or "https://...".
  std::string BaseURL() const;
  bool TLS() const { return tls_; }
  // The PEM certificate that a TLS server presents (for WithTestCAFile).
  static std::string CAFile();

  std::vector<RecordedRequest> Requests() const;
  size_t Count() const;
  // The connections accepted since the server started (Reset leaves the count).
  size_t Connections() const;
  void Reset();

  void SetHandler(Handler handler);

 private:
  struct Impl;
  explicit FakeServer(bool tls);
  bool tls_;
  std::unique_ptr<Impl> impl_;
};

// The credentials that NewSession signs with; their texts let tests look for leaks.
inline constexpr std::string_view kClientToken = "akab-ctok-7c1d2e3f4a5b6c7d";
inline constexpr std::string_view kAccessToken = "akab-atok-0a9b8c7d6e5f4a3b";
inline constexpr std::string_view kClientSecret = "c2VjcmV0LXNlY3JldC1zZWNyZXQtc2VjcmV0IQ==";

// Test credentials pointing at the server, with a fixed clock and numbered nonces when
// deterministic is set ("00000000-0000-4000-8000-000000000001", ...).
std::shared_ptr<tavrix::Config> TestConfig(const FakeServer& server, bool deterministic = true);

// A session for the server: its credentials, scheme and CA bundle, plus any further options.
std::shared_ptr<Session> NewSession(const FakeServer& server,
                                    std::initializer_list<Option> extra = {});

}  // namespace session::testing

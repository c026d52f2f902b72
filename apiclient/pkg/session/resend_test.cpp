// What reaches the wire when a kept-alive connection dies before any answer: a server on
// loopback answers the first request of each connection and, as configured, drops later ones
// (or every one) after reading them whole, without a byte of answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/http_client.h"
#include "apiclient/pkg/session/session.h"
#include "apiclient/pkg/session/testing/fake_server.h"

namespace session {
namespace {

class DroppingServer {
 public:
  struct Seen {
    std::string method;
    std::string target;
    std::string authorization;
    int connection = 0;  // 1, 2, ... in order of acceptance
  };

  explicit DroppingServer(bool drop_first) : drop_first_(drop_first) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  ~DroppingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }

  bool Ok() const { return port_ != 0; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string BaseURL() const { return "http://" + Host(); }

  std::vector<Seen> Requests() {
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }
  size_t Count(std::string_view method) {
    std::lock_guard<std::mutex> lock(mu_);
    size_t n = 0;
    for (const auto& s : seen_) n += s.method == method;
    return n;
  }

 private:
  struct Client {
    int fd;
    int id;
    int answered = 0;
    std::string buf;
  };

  // Bounded: every poll ends within 10 ms, and the thread stops with the server.
  void serve() {
    std::vector<Client> clients;
    int next_id = 0;
    while (!stop_) {
      std::vector<pollfd> fds = {{fd_, POLLIN, 0}};
      for (const auto& c : clients) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        int cfd = accept(fd_, nullptr, nullptr);
        if (cfd >= 0) clients.push_back({cfd, ++next_id});
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Client& c = clients[i - 1];
        char chunk[4096];
        ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
          close(c.fd);
          c.fd = -1;
          continue;
        }
        c.buf.append(chunk, static_cast<size_t>(n));
        while (c.fd >= 0 && takeRequest(c)) {
        }
      }
      std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (const auto& c : clients) close(c.fd);
  }

  // Handles one complete request from the buffer, if there is one.
  bool takeRequest(Client& c) {
    size_t end = c.buf.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    std::string head = c.buf.substr(0, end + 2);
    size_t length = 0;
    std::string auth;
    for (size_t at = head.find("\r\n") + 2; at < head.size();) {
      size_t eol = head.find("\r\n", at);
      std::string line = head.substr(at, eol - at);
      at = eol + 2;
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
      for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (name == "content-length") length = std::stoul(value);
      if (name == "authorization") auth = value;
    }
    if (c.buf.size() < end + 4 + length) return false;
    std::string first = head.substr(0, head.find("\r\n"));
    size_t sp = first.find(' ');
    Seen seen{first.substr(0, sp), first.substr(sp + 1, first.rfind(' ') - sp - 1), auth, c.id};
    c.buf.erase(0, end + 4 + length);
    {
      std::lock_guard<std::mutex> lock(mu_);
      seen_.push_back(seen);
    }
    if (drop_first_ || c.answered > 0) {
      close(c.fd);
      c.fd = -1;
      return false;
    }
    ++c.answered;
    std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    (void)send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    return true;
  }

  bool drop_first_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::vector<Seen> seen_;
};

Request resendRequest(std::string_view method, std::string_view url, std::string body = {}) {
  auto [req, err] = tavrix::NewRequest(base::Background(), method, url, std::move(body));
  EXPECT_EQ(err, nullptr) << url;
  return req;
}

std::shared_ptr<Session> sessionFor(const DroppingServer& server) {
  auto config = std::make_shared<tavrix::Config>();
  config->Host = server.Host();
  config->ClientToken = std::string(testing::kClientToken);
  config->AccessToken = std::string(testing::kAccessToken);
  config->ClientSecret = std::string(testing::kClientSecret);
  config->MaxBody = tavrix::DefaultMaxBody;
  auto [sess, err] =
      New({WithSigner(config), WithTestScheme("http"), WithLog(base::log::Discard())});
  EXPECT_EQ(err, nullptr);
  return sess;
}

std::string resendNonceOf(std::string_view auth) {
  size_t n = auth.find(";nonce=");
  if (n == std::string_view::npos) return {};
  size_t end = auth.find(';', n + 1);
  return std::string(auth.substr(n + 7, end - n - 7));
}

// Each writing request follows a read that leaves a kept-alive connection behind, which the
// server then drops: the write must reach it exactly once, and succeed on a connection of its
// own.
TEST(Resend, WritesReachTheServerOnceWhenKeptConnectionsDie) {
  DroppingServer server(false);
  ASSERT_TRUE(server.Ok());
  auto sess = sessionFor(server);
  ASSERT_NE(sess, nullptr);
  const char* methods[] = {"POST", "PUT", "PATCH", "DELETE"};
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* method : methods) {
      Request read = resendRequest("GET", "/cprg/v1/cpcodes");
      auto got_read = sess->Exec(read);
      ASSERT_EQ(got_read.err, nullptr) << base::Text(got_read.err);
      Request write = resendRequest(method, "/cprg/v1/cpcodes/" + std::to_string(round),
                                    std::string(method) == "DELETE" ? "" : "{\"name\":\"x\"}");
      auto [resp, err] = sess->Exec(write);
      ASSERT_EQ(err, nullptr) << method << ": " << base::Text(err);
      EXPECT_EQ(resp->StatusCode, 200) << method;
    }
  }
  for (const char* method : methods) {
    EXPECT_EQ(server.Count(method), static_cast<size_t>(kRounds))
        << method << ": requests received per request sent must be 1";
  }
}

// A server that never answers: the failure comes back as libcurl met it, once on the wire.
TEST(Resend, AFailedWriteIsReportedUnchangedAndNotRetried) {
  DroppingServer server(true);
  ASSERT_TRUE(server.Ok());
  auto sess = sessionFor(server);
  ASSERT_NE(sess, nullptr);
  struct Case {
    const char* method;
    const char* op;
  } cases[] = {{"POST", "Post"}, {"PUT", "Put"}, {"PATCH", "Patch"}, {"DELETE", "Delete"}};
  for (const auto& tc : cases) {
    Request write = resendRequest(tc.method, "/w", "{}");
    auto [resp, err] = sess->Exec(write);
    EXPECT_EQ(resp, nullptr) << tc.method;
    EXPECT_EQ(base::Text(err),
              std::string(tc.op) + " \"" + server.BaseURL() + "/w\": Empty reply from server")
        << tc.method;
    EXPECT_FALSE(base::Is(err, ErrNotSentAgain)) << tc.method;
    EXPECT_EQ(server.Count(tc.method), 1u) << tc.method;
  }
}

// A read on a dead kept-alive connection goes once more on a new connection with a new
// signature (a platform refusing replayed nonces accepts it); a single exchange refuses.
TEST(Resend, AReadOnADeadConnectionIsSignedAnewOrRefused) {
  DroppingServer server(false);
  ASSERT_TRUE(server.Ok());
  auto sess = sessionFor(server);
  ASSERT_NE(sess, nullptr);
  DefaultClient().CloseIdleConnections();

  Request first = resendRequest("GET", "/r");
  ASSERT_EQ(sess->Exec(first).err, nullptr);
  Request second = resendRequest("GET", "/r");
  auto [resp, err] = sess->Exec(second);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(resp->StatusCode, 200);
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].connection, seen[0].connection) << "the read tried the kept connection";
  EXPECT_NE(seen[2].connection, seen[1].connection) << "and went again on a new one";
  EXPECT_FALSE(resendNonceOf(seen[1].authorization).empty());
  EXPECT_NE(resendNonceOf(seen[2].authorization), resendNonceOf(seen[1].authorization));

  // RoundTrip sends once, whatever the method.
  DefaultClient().CloseIdleConnections();
  Request plain = resendRequest("GET", server.BaseURL() + "/plain");
  ASSERT_EQ(DefaultClient().RoundTrip(plain).err, nullptr);
  auto again = DefaultClient().RoundTrip(plain);
  EXPECT_TRUE(base::Is(again.err, ErrNotSentAgain)) << base::Text(again.err);
  EXPECT_EQ(base::Text(again.err),
            "Get \"" + server.BaseURL() + "/plain\": " + base::Text(ErrNotSentAgain));
  seen = server.Requests();
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace session

// What reaches the wire when a kept-alive connection dies before any answer: a server on
// loopback answers the first request of each connection and, as configured, drops later ones
// (or every one) after reading them whole, without a byte of answer, or closes each connection
// once it has answered.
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
#include "apiclient/pkg/session/testing/kept_write_window.h"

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

  enum Mode {
    kAnswerFirst,       // answers each connection's first request, drops the later ones
    kDropAll,           // answers nothing
    kCloseAfterAnswer,  // answers each connection's first request and closes it
  };

  explicit DroppingServer(Mode mode) : mode_(mode) {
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
  // Connections the server closed after answering.
  int Closed() const { return closed_; }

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
    if (mode_ == kDropAll || c.answered > 0) {
      close(c.fd);
      c.fd = -1;
      return false;
    }
    ++c.answered;
    std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    (void)send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    if (mode_ == kCloseAfterAnswer) {
      close(c.fd);
      c.fd = -1;
      ++closed_;
      return false;
    }
    return true;
  }

  Mode mode_;
  std::atomic<int> closed_{0};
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
// server then drops: the write must reach it exactly once. Past the window for kept
// connections it succeeds on a connection of its own; within it, it goes on the kept one, is
// lost there unanswered and fails, never sent again.
TEST(Resend, WritesReachTheServerOnceWhenKeptConnectionsDie) {
  struct Case {
    const char* name;
    std::chrono::milliseconds window;
    bool kept;  // the write went on the read's connection, and failed
  } cases[] = {{"past the window", std::chrono::milliseconds(0), false},
               {"within the window", std::chrono::hours(1), true}};
  for (const auto& tc : cases) {
    testing::KeptWriteWindow window(tc.window);
    DroppingServer server(DroppingServer::kAnswerFirst);
    ASSERT_TRUE(server.Ok());
    auto sess = sessionFor(server);
    ASSERT_NE(sess, nullptr);
    struct Method {
      const char* name;
      const char* op;
    } methods[] = {{"POST", "Post"}, {"PUT", "Put"}, {"PATCH", "Patch"}, {"DELETE", "Delete"}};
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
      for (const auto& m : methods) {
        Request read = resendRequest("GET", "/cprg/v1/cpcodes");
        auto got_read = sess->Exec(read);
        ASSERT_EQ(got_read.err, nullptr) << tc.name << ": " << base::Text(got_read.err);
        std::string path = "/cprg/v1/cpcodes/" + std::to_string(round);
        Request write =
            resendRequest(m.name, path, std::string(m.name) == "DELETE" ? "" : "{\"name\":\"x\"}");
        auto [resp, err] = sess->Exec(write);
        if (tc.kept) {
          EXPECT_EQ(resp, nullptr) << tc.name << ": " << m.name;
          EXPECT_TRUE(base::Is(err, ErrNotSentAgain)) << tc.name << ": " << base::Text(err);
          EXPECT_EQ(base::Text(err), std::string(m.op) + " \"" + server.BaseURL() + path +
                                         "\": " + base::Text(ErrNotSentAgain))
              << tc.name;
        } else {
          ASSERT_EQ(err, nullptr) << tc.name << ": " << m.name << ": " << base::Text(err);
          EXPECT_EQ(resp->StatusCode, 200) << tc.name << ": " << m.name;
        }
        auto seen = server.Requests();
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.back().connection == seen[seen.size() - 2].connection, tc.kept)
            << tc.name << ": " << m.name << " on the read's connection";
      }
    }
    for (const auto& m : methods) {
      EXPECT_EQ(server.Count(m.name), static_cast<size_t>(kRounds))
          << tc.name << ": " << m.name << ": requests received per request sent must be 1";
    }
  }
}

// A server that closes each connection once it has answered, as one does at its keep-alive
// time-out: a write that finds the kept connection closed before sending goes on a new one
// (nothing reached the server), once.
TEST(Resend, AWriteWhoseKeptConnectionClosedBeforeSendingGoesOnANewOne) {
  DroppingServer server(DroppingServer::kCloseAfterAnswer);
  ASSERT_TRUE(server.Ok());
  auto sess = sessionFor(server);
  ASSERT_NE(sess, nullptr);
  testing::KeptWriteWindow window(std::chrono::hours(1));
  DefaultClient().CloseIdleConnections();
  const char* methods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "POST"};
  int answered = 0;
  for (const char* method : methods) {
    // The server's close has reached the client's side before the next request starts.
    for (int i = 0; i < 5000 && server.Closed() < answered; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.Closed(), answered);
    Request req = resendRequest(method, "/c", std::string(method) == "GET" ? "" : "{}");
    auto [resp, err] = sess->Exec(req);
    ASSERT_EQ(err, nullptr) << method << ": " << base::Text(err);
    EXPECT_EQ(resp->StatusCode, 200) << method;
    ++answered;
  }
  auto seen = server.Requests();
  ASSERT_EQ(seen.size(), std::size(methods)) << "each request reached the server once";
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].method, methods[i]);
    EXPECT_EQ(seen[i].connection, static_cast<int>(i) + 1) << seen[i].method;
  }
}

// A server that never answers: the failure comes back as libcurl met it, once on the wire.
TEST(Resend, AFailedWriteIsReportedUnchangedAndNotRetried) {
  DroppingServer server(DroppingServer::kDropAll);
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
  DroppingServer server(DroppingServer::kAnswerFirst);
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

// A fake vobo API for the package's tests: a loopback server answering from a route table of
// fixed bodies and fixture files, recording every request.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/pkg/session/testing/fake_server.h"
#include "base/cache/cache.h"
#include "base/log/log.h"
#include "pkg/korvel/meta.h"

namespace providers::property::testing {

using session::testing::FakeServer;
using session::testing::RecordedRequest;

// A fixture file of testdata/.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_PROPERTY_TESTDATA) + "/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FakeVobo {
 public:
  FakeVobo() {
    server_ =
        FakeServer::Start([this](const RecordedRequest& req, session::testing::FakeResponse& resp) {
          answer(req, resp);
        });
  }

  bool ok() const { return server_ != nullptr; }
  FakeServer& server() { return *server_; }
  std::string Host() const { return server_->Host(); }

  // Answers method and path (without the query) with the body and status.
  void Route(const std::string& method, const std::string& path, std::string body,
             int status = 200) {
    std::lock_guard lock(mu_);
    routes_[method + " " + path] = {status, std::move(body)};
  }
  void RouteFixture(const std::string& method, const std::string& path, const std::string& file) {
    Route(method, path, Fixture(file));
  }

  std::vector<RecordedRequest> Requests() const { return server_->Requests(); }
  // Requests sent to the method and path.
  std::vector<RecordedRequest> RequestsTo(const std::string& method,
                                          const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : server_->Requests()) {
      if (r.Method == method && r.Path == path) out.push_back(r);
    }
    return out;
  }
  void Reset() { server_->Reset(); }

 private:
  void answer(const RecordedRequest& req, session::testing::FakeResponse& resp) {
    std::lock_guard lock(mu_);
    auto it = routes_.find(req.Method + " " + req.Path);
    if (it == routes_.end()) {
      resp.JSON(R"({"type":"not-found","title":"Not Found","detail":"no route","statusCode":404})",
                404);
      return;
    }
    resp.JSON(it->second.second, it->second.first);
  }

  std::unique_ptr<FakeServer> server_;
  mutable std::mutex mu_;
  std::map<std::string, std::pair<int, std::string>> routes_;
};

// A meta over a session to the fake API with a cache of its own.
inline korvel::MetaPtr NewMeta(FakeVobo& api, base::log::Logger log = base::log::Discard(),
                               bool cache_enabled = true) {
  return korvel::NewOperationMeta(korvel::MetaOptions{
      .operation_id = "op-1",
      .log = std::move(log),
      .session = session::testing::NewSession(api.server()),
      .cache_enabled = cache_enabled,
      .cache = std::make_shared<base::cache::Cache>(),
  });
}

}  // namespace providers::property::testing

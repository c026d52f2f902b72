// The server's RPC dispatch, through the wire, against the test-only provider.
#include <grpcpp/grpcpp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/proto/tfplugin5.grpc.pb.h"
#include "sdk/testing/testhost.h"

namespace sdk::testhost {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

Plugin::Options TestProviderOptions() {
  Plugin::Options o;
  o.binary = KORVEL_TEST_PROVIDER_BINARY;
  return o;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [p, err] = Plugin::Start(TestProviderOptions());
    ASSERT_EQ(err, nullptr) << base::Text(err);
    plugin_ = std::move(p);
  }
  void TearDown() override {
    if (plugin_) {
      EXPECT_EQ(plugin_->Shutdown(), nullptr);
    }
  }
  std::unique_ptr<Plugin> plugin_;
};

TEST_F(Dispatch, SchemaIsBuiltOnceAndServedFromTheCache) {
  for (int i = 0; i < 3; ++i) {
    auto [schema, err] = plugin_->GetProviderSchema();
    ASSERT_EQ(err, nullptr) << "call " << i << ": " << base::Text(err);
    EXPECT_EQ(schema.resource_schemas.count("korvel_test_thing"), 1u) << "call " << i;
    EXPECT_EQ(schema.data_source_schemas.count("korvel_test_echo"), 1u) << "call " << i;
    EXPECT_TRUE(schema.server_capabilities.plan_destroy) << "call " << i;
    const auto& attrs = schema.resource_schemas["korvel_test_thing"].block.attributes;
    ASSERT_EQ(attrs.size(), 2u);
    EXPECT_EQ(attrs[1].type, "\"string\"");
  }
  // The pipe keeps order: once Stop's line is in, every earlier line is too.
  ASSERT_EQ(plugin_->StopProvider().err, nullptr);
  ASSERT_TRUE(plugin_->process().WaitForStderr("stop requested", std::chrono::seconds(10)));
  std::string err_text = plugin_->Stderr();
  size_t first = err_text.find("schema built");
  ASSERT_NE(first, std::string::npos) << err_text;
  EXPECT_EQ(err_text.find("schema built", first + 1), std::string::npos)
      << "the schema was built more than once:\n"
      << err_text;
}

TEST_F(Dispatch, ExceptionsBecomeErrorDiagnostics) {
  struct Case {
    const char* type;
    const char* detail;
  };
  for (const Case& c : {Case{"korvel_test_throw", "boom in validate"},
                        Case{"korvel_test_throw_other", "an unknown exception"}}) {
    auto [resp, err] = plugin_->ValidateResourceTypeConfig({.type_name = c.type});
    ASSERT_EQ(err, nullptr) << c.type << ": " << base::Text(err);
    ASSERT_EQ(resp.diagnostics.size(), 1u) << c.type;
    EXPECT_EQ(resp.diagnostics[0].severity, tf::Diagnostic::Severity::kError) << c.type;
    EXPECT_THAT(resp.diagnostics[0].detail, HasSubstr("ValidateResourceTypeConfig")) << c.type;
    EXPECT_THAT(resp.diagnostics[0].detail, HasSubstr(c.detail)) << c.type;
  }
  // The process survived and still serves.
  auto [ok, err] = plugin_->ValidateResourceTypeConfig({.type_name = "korvel_test_thing"});
  ASSERT_EQ(err, nullptr);
  EXPECT_TRUE(ok.diagnostics.empty());
}

TEST_F(Dispatch, TenCallsRunAtOnce) {
  std::vector<std::future<base::Result<tf::PlanResourceChangeResponse>>> calls;
  for (int i = 0; i < 10; ++i) {
    calls.push_back(std::async(std::launch::async, [&] {
      return plugin_->PlanResourceChange({.type_name = "korvel_test_wait",
                                          .proposed_new_state = tf::DynamicValue::Msgpack("\xc0")});
    }));
  }
  for (int i = 0; i < 10; ++i) {
    auto [resp, err] = calls[i].get();
    ASSERT_EQ(err, nullptr) << "call " << i << ": " << base::Text(err);
    EXPECT_TRUE(resp.diagnostics.empty())
        << "call " << i << ": " << (resp.diagnostics.empty() ? "" : resp.diagnostics[0].summary);
  }
}

TEST_F(Dispatch, EveryFieldCrossesTheBoundary) {
  const std::string state("\x82\xa2id\xa1x\xa4name\xc0", 12);
  auto [plan, plan_err] =
      plugin_->PlanResourceChange({.type_name = "korvel_test_thing",
                                   .prior_state = tf::DynamicValue::Msgpack("\xc0"),
                                   .proposed_new_state = tf::DynamicValue::Msgpack(state),
                                   .config = tf::DynamicValue::Msgpack(state)});
  ASSERT_EQ(plan_err, nullptr) << base::Text(plan_err);
  EXPECT_EQ(plan.planned_state.msgpack, state);
  EXPECT_EQ(plan.planned_private, "plan-private");
  EXPECT_TRUE(plan.legacy_type_system);
  ASSERT_EQ(plan.requires_replace.size(), 1u);
  EXPECT_EQ(plan.requires_replace[0],
            (tf::AttributePath{{tf::AttributePathStep::AttributeName("name"),
                                tf::AttributePathStep::ElementKeyInt(3),
                                tf::AttributePathStep::ElementKeyString("k")}}));

  auto [apply, apply_err] =
      plugin_->ApplyResourceChange({.type_name = "korvel_test_thing",
                                    .planned_state = plan.planned_state,
                                    .planned_private = std::string("\0bin", 4)});
  ASSERT_EQ(apply_err, nullptr) << base::Text(apply_err);
  EXPECT_EQ(apply.new_state.msgpack, state);
  EXPECT_EQ(apply.private_state, std::string("\0bin", 4));
  EXPECT_TRUE(apply.legacy_type_system);

  auto [imported, import_err] =
      plugin_->ImportResourceState({.type_name = "korvel_test_thing", .id = "abc"});
  ASSERT_EQ(import_err, nullptr);
  ASSERT_EQ(imported.imported_resources.size(), 1u);
  EXPECT_EQ(imported.imported_resources[0].type_name, "korvel_test_thing");
  EXPECT_EQ(imported.imported_resources[0].state.msgpack, std::string("\x82\xa2id\xa3"
                                                                      "abc\xa4name\xc0",
                                                                      14));

  auto [upgraded, upgrade_err] = plugin_->UpgradeResourceState(
      {.type_name = "korvel_test_thing", .version = 1, .raw_state = {.json = R"({"id":"x"})"}});
  ASSERT_EQ(upgrade_err, nullptr);
  EXPECT_EQ(upgraded.upgraded_state.json, R"({"id":"x"})");

  auto [configured, configure_err] = plugin_->ConfigureProvider({.terraform_version = "1.9.0"});
  ASSERT_EQ(configure_err, nullptr);
  ASSERT_EQ(configured.diagnostics.size(), 1u);
  EXPECT_EQ(configured.diagnostics[0].severity, tf::Diagnostic::Severity::kWarning);
  EXPECT_EQ(configured.diagnostics[0].summary, "configured by 1.9.0");
}

TEST_F(Dispatch, MessagesUpTo64MiBPassAndLargerAreRefused) {
  struct Case {
    const char* name;
    size_t bytes;
    bool ok;
  };
  for (const Case& c : {Case{"63 MiB", 63u << 20, true}, Case{"65 MiB", 65u << 20, false}}) {
    std::string big(c.bytes, 'x');
    auto [resp, err] = plugin_->ReadDataSource(
        {.type_name = "korvel_test_echo", .config = tf::DynamicValue::Json(big)});
    if (c.ok) {
      ASSERT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
      EXPECT_EQ(resp.state.json.size(), c.bytes) << c.name;
    } else {
      ASSERT_NE(err, nullptr) << c.name;
      EXPECT_THAT(err->Text(), HasSubstr("code = 8")) << c.name;  // RESOURCE_EXHAUSTED
    }
  }
}

TEST_F(Dispatch, AnAnswerPastTheMessageLimitBecomesAnErrorNamingItsAttribute) {
  auto [resp, err] = plugin_->ReadDataSource({.type_name = "korvel_test_big"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_TRUE(resp.state.msgpack.empty());
  ASSERT_EQ(resp.diagnostics.size(), 2u);
  EXPECT_EQ(resp.diagnostics[0].summary, "a warning before the failure");
  const auto& d = resp.diagnostics[1];
  EXPECT_EQ(d.severity, tf::Diagnostic::Severity::kError);
  EXPECT_EQ(d.summary, "Response too large");
  EXPECT_THAT(d.detail, HasSubstr("The ReadDataSource response is "));
  EXPECT_THAT(d.detail, HasSubstr("more than the 67108864 bytes a plugin message may hold"));
  EXPECT_THAT(d.detail, HasSubstr("Attribute \"name\" of state alone is 68157445 bytes."));
  ASSERT_TRUE(d.attribute.has_value());
  EXPECT_EQ(*d.attribute, (tf::AttributePath{{tf::AttributePathStep::AttributeName("name")}}));
  // The plugin goes on serving.
  auto [small, small_err] = plugin_->ReadDataSource(
      {.type_name = "korvel_test_echo", .config = tf::DynamicValue::Msgpack("\xc0")});
  ASSERT_EQ(small_err, nullptr) << base::Text(small_err);
  EXPECT_EQ(small.state.msgpack, "\xc0");
}

TEST_F(Dispatch, EveryTextOfAnAnswerIsValidUTF8) {
  auto [resp, err] = plugin_->ReadDataSource({.type_name = "korvel_test_bad_text"});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_EQ(resp.diagnostics.size(), 1u);
  const auto& d = resp.diagnostics[0];
  // Each byte that starts no valid sequence is one U+FFFD.
  EXPECT_EQ(d.summary, "bad \xef\xbf\xbd summary");
  EXPECT_EQ(d.detail, "detail \xef\xbf\xbd\xef\xbf\xbd cut");
  ASSERT_TRUE(d.attribute.has_value());
  EXPECT_EQ(
      *d.attribute,
      (tf::AttributePath{{tf::AttributePathStep::AttributeName("a\xef\xbf\xbd"),
                          tf::AttributePathStep::ElementKeyString("k\xef\xbf\xbd\xef\xbf\xbd")}}));
}

TEST_F(Dispatch, MetadataListsTheSchemasTypes) {
  auto [meta, err] = plugin_->GetMetadata();
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_THAT(meta.resources, ::testing::ElementsAre("korvel_test_thing", "korvel_test_wait"));
  EXPECT_THAT(meta.data_sources, ::testing::ElementsAre("korvel_test_echo"));
  EXPECT_TRUE(meta.server_capabilities.plan_destroy);
}

TEST_F(Dispatch, StopReachesTheProvider) {
  auto [resp, err] = plugin_->StopProvider();
  ASSERT_EQ(err, nullptr);
  EXPECT_EQ(resp.error, "");
  EXPECT_TRUE(plugin_->process().WaitForStderr("stop requested", std::chrono::seconds(10)))
      << plugin_->Stderr();
}

// A long wait in resource code ends when the host gives up on the call: at the call's deadline
// or when the host cancels it.
TEST_F(Dispatch, TheCallsEndEndsTheOperationsContext) {
  struct Case {
    const char* name;
    bool cancel;  // otherwise the call's deadline passes
    std::vector<std::string> ended;
  };
  auto stub = ::tfplugin5::Provider::NewStub(plugin_->Dial());
  // The cancelled call goes first: it waits for the first "read waits" line.
  // At the deadline the host's own timer cancels the call too, and its cancellation can reach the
  // plugin before the plugin's timer (started when the call arrived) fires: either ends the wait.
  int calls = 0;
  for (const Case& c :
       {Case{"cancelled", true, {"read ended: context canceled"}},
        Case{"deadline",
             false,
             {"read ended: context deadline exceeded", "read ended: context canceled"}}}) {
    ++calls;
    grpc::ClientContext call;
    // A deadline long enough for the call to reach the plugin on a loaded machine (at 300 ms a
    // call once expired in the host before the plugin began it), far short of the 30 s wait.
    call.set_deadline(std::chrono::system_clock::now() +
                      (c.cancel ? std::chrono::seconds(20) : std::chrono::seconds(2)));
    ::tfplugin5::ReadResource_Request req;
    req.set_type_name("korvel_test_wait");
    ::tfplugin5::ReadResource_Response resp;
    auto started = std::chrono::steady_clock::now();
    auto answer =
        std::async(std::launch::async, [&] { return stub->ReadResource(&call, req, &resp); });
    if (c.cancel) {
      ASSERT_TRUE(
          plugin_->process().WaitForStderr("read waits, deadline set", std::chrono::seconds(10)))
          << c.name << ": " << plugin_->Stderr();
      call.TryCancel();
    }
    grpc::Status status = answer.get();
    if (c.cancel) {
      EXPECT_EQ(status.error_code(), grpc::StatusCode::CANCELLED) << c.name;
    } else {
      // The plugin's context ends at the host's own deadline, so on a loaded machine its
      // answer can reach the host before the host's timer fires.
      EXPECT_THAT(status.error_code(),
                  ::testing::AnyOf(grpc::StatusCode::DEADLINE_EXCEEDED, grpc::StatusCode::OK))
          << c.name;
      // Nothing but the deadline ended it.
      EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
    }
    // The provider's wait would last 30 s if its context did not end.
    std::string ended;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         ended.empty() && std::chrono::steady_clock::now() < until;) {
      // This call's line is the calls-th "read ended: " line.
      std::string err = plugin_->Stderr();
      size_t at = std::string::npos;
      for (int seen = 0; seen < calls; ++seen) {
        at = err.find("read ended: ", at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) break;
      }
      if (at != std::string::npos) ended = err.substr(at, err.find('\n', at) - at);
      if (ended.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_THAT(c.ended, ::testing::Contains(ended)) << c.name << ": " << plugin_->Stderr();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << c.name;
  }
}

// The plugin takes connections and makes their TLS itself: a peer that never finishes its
// handshake, one that speaks no TLS, and a host that gives up on a call while a large answer is
// on its way must leave everyone else served, and must not keep the plugin from stopping.
TEST_F(Dispatch, PeersThatStallBreakOrLeaveMidAnswerLeaveTheOthersServed) {
  const auto& hs = plugin_->handshake();
  ASSERT_EQ(hs.network, "unix");
  auto connect_raw = [&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", hs.address.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  };
  int silent = connect_raw();
  int junk = connect_raw();
  const std::string_view kNotTls = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
  ASSERT_EQ(::write(junk, kNotTls.data(), kNotTls.size()), static_cast<ssize_t>(kNotTls.size()));
  // The plugin ends that connection (after an alert, if any).
  bool closed = false;
  for (int i = 0; i < 100 && !closed; ++i) {
    pollfd p{junk, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    closed = ::read(junk, buf, sizeof buf) <= 0;
  }
  EXPECT_TRUE(closed) << "a peer speaking no TLS was kept";
  ::close(junk);

  for (auto deadline : {std::chrono::milliseconds(5), std::chrono::milliseconds(150)}) {
    auto stub = ::tfplugin5::Provider::NewStub(plugin_->Dial());
    grpc::ClientContext call;
    call.set_deadline(std::chrono::system_clock::now() + deadline);
    ::tfplugin5::ReadDataSource_Request req;
    req.set_type_name("korvel_test_echo");
    req.mutable_config()->set_json(std::string(32u << 20, 'x'));
    ::tfplugin5::ReadDataSource_Response resp;
    grpc::Status status = stub->ReadDataSource(&call, req, &resp);
    EXPECT_THAT(status.error_code(),
                ::testing::AnyOf(grpc::StatusCode::DEADLINE_EXCEEDED, grpc::StatusCode::OK));
  }  // the channel, and with it the connection, goes here

  auto [health, health_err] = Plugin::CheckHealth(plugin_->Dial(), "plugin");
  EXPECT_EQ(health_err, nullptr) << base::Text(health_err);
  EXPECT_EQ(health, HealthStatus::kServing);
  std::string big(16u << 20, 'y');
  auto [resp, err] = plugin_->ReadDataSource(
      {.type_name = "korvel_test_echo", .config = tf::DynamicValue::Json(big)});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(resp.state.json, big);

  // The silent peer is still there when the plugin stops.
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(plugin_->Shutdown(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  plugin_.reset();
  ::close(silent);
}

TEST(DispatchStartUp, AProviderThatCannotBeBuiltAnswersWithErrors) {
  auto opts = TestProviderOptions();
  opts.env["KORVEL_TEST_FACTORY_THROW"] = "1";
  auto [plugin, err] = Plugin::Start(opts);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto [schema, schema_err] = plugin->GetProviderSchema();
  ASSERT_EQ(schema_err, nullptr);
  ASSERT_TRUE(tf::HasError(schema.diagnostics));
  EXPECT_THAT(schema.diagnostics[0].detail, HasSubstr("factory refused"));
  auto [plan, plan_err] = plugin->PlanResourceChange({.type_name = "korvel_test_thing"});
  ASSERT_EQ(plan_err, nullptr);
  EXPECT_TRUE(tf::HasError(plan.diagnostics));
  // Stop answers with the failure too; the plugin still exits cleanly.
  std::string shutdown = base::Text(plugin->Shutdown());
  EXPECT_THAT(shutdown, HasSubstr("Stop answered"));
  EXPECT_THAT(shutdown, Not(HasSubstr("still")));
  EXPECT_THAT(shutdown, Not(HasSubstr("exited with code")));
}

TEST(DispatchStartUp, AFatalEntryAtStartUpRemovesTheSocketFirst) {
  auto opts = TestProviderOptions();
  opts.env["KORVEL_TEST_FACTORY_FATAL"] = "1";
  auto [plugin, err] = Plugin::Start(opts);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  const std::string socket = plugin->handshake().address;
  auto [code, wait_err] = plugin->process().Wait(std::chrono::seconds(20));
  ASSERT_EQ(wait_err, nullptr) << base::Text(wait_err);
  EXPECT_EQ(code, 1);
  // The process has ended, but its last lines may still be on their way through the pipe.
  EXPECT_TRUE(plugin->process().WaitForStderr("duplicate schema key: korvel_test_thing",
                                              std::chrono::seconds(10)))
      << plugin->Stderr();
  struct stat st;
  EXPECT_NE(::lstat(socket.c_str(), &st), 0) << socket;
  const std::string dir = socket.substr(0, socket.rfind('/'));
  EXPECT_NE(::lstat(dir.c_str(), &st), 0) << dir;
}

}  // namespace
}  // namespace sdk::testhost

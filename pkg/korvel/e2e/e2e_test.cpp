// The frame through the real protocol: the test provider binary started as Terraform starts
// it, configured from the environment, a credentials file or the inline block, and its data
// source's signed requests arriving at a loopback fake API.
#include <dirent.h>
#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apiclient/pkg/session/testing/fake_api.h"
#include "apiclient/pkg/tavrix/tavrix.h"
#include "sdk/proto/plugin.grpc.pb.h"
#include "sdk/schema/test_support.h"
#include "sdk/testing/testhost.h"
#include "sdk/values/codec.h"
#include "sdk/values/value.h"

namespace {

namespace tf = sdk::tfprotov5;
using sdk::testhost::Plugin;
using sdk::values::Type;
using sdk::values::Value;
using session::testing::FakeAPI;
using session::testing::RecordedRequest;

constexpr std::string_view kClientToken = "ctok-frame-0001";
constexpr std::string_view kAccessToken = "atok-frame-0002";
constexpr std::string_view kClientSecret = "c2VjcmV0LWZyYW1lLXRlc3Qtc2VjcmV0IQ==";
constexpr std::string_view kTerraformVersion = "1.5.7";

using sdk::schema::testing::BlockType;

// An object of the type with the given attributes and null for the rest.
Value object(const Type& type, const std::map<std::string, Value>& given) {
  std::vector<Value> values;
  for (const auto& [name, t] : type.Attributes()) {
    auto it = given.find(name);
    values.push_back(it == given.end() ? Value::Null(t) : it->second);
  }
  return Value::ObjectOfType(type, values);
}

tf::DynamicValue encode(const Value& v, const Type& t) {
  auto [bytes, err] = sdk::values::EncodeMsgpack(v, t, sdk::values::MsgpackNumbers::AsHost);
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return tf::DynamicValue::Msgpack(bytes);
}

// The summaries of the error diagnostics.
std::vector<std::string> summaries(const tf::Diagnostics& diags) {
  std::vector<std::string> out;
  for (const auto& d : diags) {
    if (d.severity == tf::Diagnostic::Severity::kError) out.push_back(d.summary);
  }
  return out;
}

std::string field(std::string_view auth, std::string_view name) {
  std::string key = ";" + std::string(name) + "=";
  size_t at = auth.find(key);
  if (at == std::string_view::npos) return {};
  size_t end = auth.find(';', at + 1);
  return std::string(auth.substr(at + key.size(), end - at - key.size()));
}

struct PingResult {
  tf::Diagnostics diags;
  int64_t status = 0;
  std::string body, cache;
  int64_t elapsed_ms = 0;
};

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = FakeAPI::Start();
    ASSERT_NE(server_, nullptr);
    server_->Reply("*", "/{path...}", R"({"pong":true})");
    home_ = std::filesystem::temp_directory_path() /
            ("korvel-frame-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home_);
  }
  void TearDown() override {
    if (plugin_) {
      EXPECT_EQ(plugin_->Shutdown(), nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Starts the plugin with no credentials of the test runner's in its environment.
  void start(std::map<std::string, std::optional<std::string>> env = {}) {
    Plugin::Options options;
    options.binary = KORVEL_FRAMETEST_PROVIDER;
    options.env["HOME"] = home_.string();
    for (const char* name : {"TAVRIXRC", "KORVEL_REQUEST_LIMIT", "TF_APPEND_USER_AGENT"}) {
      options.env[name] = std::nullopt;
    }
    for (std::string section : {"", "EDGE_", "CONFIG_"}) {
      for (std::string key :
           {"HOST", "CLIENT_TOKEN", "CLIENT_SECRET", "ACCESS_TOKEN", "MAX_BODY", "ACCOUNT_KEY"}) {
        options.env["KORVEL_" + section + key] = std::nullopt;
      }
    }
    for (auto& [k, v] : env) options.env[k] = v;
    auto [plugin, err] = Plugin::Start(std::move(options));
    ASSERT_EQ(err, nullptr) << base::Text(err);
    plugin_ = std::move(plugin);
    auto [schema, schema_err] = plugin_->GetProviderSchema();
    ASSERT_EQ(schema_err, nullptr) << base::Text(schema_err);
    schema_ = schema;
    provider_type_ = BlockType(schema_.provider.block);
    ping_type_ = BlockType(schema_.data_source_schemas.at("korvel_frametest_ping").block);
  }

  std::map<std::string, std::optional<std::string>> credentialEnv(std::string prefix = "KORVEL") {
    return {{prefix + "_HOST", server_->Host()},
            {prefix + "_CLIENT_TOKEN", std::string(kClientToken)},
            {prefix + "_CLIENT_SECRET", std::string(kClientSecret)},
            {prefix + "_ACCESS_TOKEN", std::string(kAccessToken)}};
  }

  std::string writeFile(const std::string& text) {
    auto path = home_ / "credentials";
    std::ofstream(path) << text;
    return path.string();
  }

  std::string section(const std::string& name, bool with_secret = true) {
    std::string s = "[" + name + "]\nhost = " + server_->Host() +
                    "\nclient_token = " + std::string(kClientToken) +
                    "\naccess_token = " + std::string(kAccessToken) + "\n";
    if (with_secret) s += "client_secret = " + std::string(kClientSecret) + "\n";
    return s;
  }

  // PrepareProviderConfig, then Configure with the configuration as written (as the host does);
  // the diagnostics of both.
  tf::Diagnostics configure(const std::map<std::string, Value>& settings) {
    Value config = object(provider_type_, settings);
    auto [prepared, perr] = plugin_->PrepareProviderConfig({encode(config, provider_type_)});
    EXPECT_EQ(perr, nullptr) << base::Text(perr);
    tf::Diagnostics diags = prepared.diagnostics;
    if (!summaries(diags).empty()) return diags;
    tf::ConfigureRequest req;
    req.terraform_version = std::string(kTerraformVersion);
    req.config = encode(config, provider_type_);
    auto [resp, err] = plugin_->ConfigureProvider(req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    diags.insert(diags.end(), resp.diagnostics.begin(), resp.diagnostics.end());
    return diags;
  }

  PingResult ping(const std::string& path, int repeat = 1) {
    tf::ReadDataSourceRequest req;
    req.type_name = "korvel_frametest_ping";
    req.config = encode(
        object(ping_type_, {{"path", Value::String(path)}, {"repeat", Value::Int64(repeat)}}),
        ping_type_);
    auto [resp, err] = plugin_->ReadDataSource(req);
    EXPECT_EQ(err, nullptr) << base::Text(err);
    PingResult out;
    out.diags = resp.diagnostics;
    if (resp.state.Empty()) return out;
    auto [state, derr] =
        sdk::values::DecodeDynamicValue(resp.state.msgpack, resp.state.json, ping_type_);
    EXPECT_EQ(derr, nullptr) << base::Text(derr);
    if (state.IsNull()) return out;
    out.status = state.GetAttr("status").AsNumber().ToInt64().value;
    out.body = state.GetAttr("body").AsString();
    out.cache = state.GetAttr("cache").AsString();
    out.elapsed_ms = state.GetAttr("elapsed_ms").AsNumber().ToInt64().value;
    return out;
  }

  // The request reached the fake API, signed with the test credentials, with the user agent.
  void expectSignedRequest(const std::string& path) {
    auto requests = server_->Requests();
    ASSERT_FALSE(requests.empty());
    const RecordedRequest& got = requests.back();
    EXPECT_EQ(got.Method, "GET");
    EXPECT_EQ(got.Path, path);
    EXPECT_EQ(got.Header.Get("User-Agent"),
              "Terraform/1.5.7 (+https://www.terraform.io) Terraform-Plugin-SDK/2.33.0 "
              "terraform-provider-korvel/4.0.0");
    std::string auth = got.Header.Get("Authorization");
    ASSERT_TRUE(auth.starts_with("TX1-HMAC-SHA256 client_token=" + std::string(kClientToken) +
                                 ";access_token=" + std::string(kAccessToken) + ";"))
        << auth;
    tavrix::Config creds;
    creds.Host = server_->Host();
    creds.ClientToken = kClientToken;
    creds.AccessToken = kAccessToken;
    creds.ClientSecret = kClientSecret;
    auto [req, err] =
        tavrix::NewRequest(base::Background(), got.Method, server_->BaseURL() + got.Target);
    ASSERT_EQ(err, nullptr);
    req.Header = got.Header;
    req.Body = got.Body;
    EXPECT_EQ(auth, tavrix::AuthorizationHeader(creds, req, field(auth, "timestamp"),
                                                field(auth, "nonce")));
  }

  Value text(std::string_view s) { return Value::String(std::string(s)); }

  std::unique_ptr<FakeAPI> server_;
  std::filesystem::path home_;
  std::unique_ptr<Plugin> plugin_;
  tf::GetProviderSchemaResponse schema_;
  Type provider_type_;
  Type ping_type_;
};

TEST_F(Frame, SchemaCarriesTheFiveSettings) {
  start();
  const tf::Block& block = schema_.provider.block;
  std::map<std::string, const tf::Attribute*> attrs;
  for (const auto& a : block.attributes) attrs[a.name] = &a;
  struct Want {
    std::string name, type;
  } wants[] = {{"tavrixrc", "\"string\""},
               {"config_section", "\"string\""},
               {"cache_enabled", "\"bool\""},
               {"request_limit", "\"number\""},
               {"frametest_section", "\"string\""}};
  for (const auto& w : wants) {
    ASSERT_TRUE(attrs.count(w.name)) << w.name;
    EXPECT_EQ(attrs[w.name]->type, w.type) << w.name;
    EXPECT_TRUE(attrs[w.name]->optional) << w.name;
    EXPECT_FALSE(attrs[w.name]->required) << w.name;
  }
  EXPECT_TRUE(attrs["frametest_section"]->deprecated);
  ASSERT_EQ(block.block_types.size(), 1u);
  const auto& config = block.block_types[0];
  EXPECT_EQ(config.type_name, "config");
  EXPECT_EQ(config.nesting, tf::NestedBlock::NestingMode::kSet);
  EXPECT_EQ(config.max_items, 1);
  std::vector<std::string> fields;
  for (const auto& a : config.block.attributes) {
    fields.push_back(a.name);
    EXPECT_TRUE(a.optional) << a.name;
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"access_token", "account_key", "client_secret",
                                              "client_token", "host", "max_body"}));
  EXPECT_TRUE(schema_.data_source_schemas.count("korvel_frametest_ping"));
}

TEST_F(Frame, CredentialsFromTheEnvironment) {
  auto env = credentialEnv();
  env["TF_LOG"] = "TRACE";
  env["KORVEL_HTTP_TRACE_ENABLED"] = "true";
  start(env);
  EXPECT_EQ(summaries(configure({})), std::vector<std::string>{});
  auto r = ping("/frametest/v1/env");
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"pong":true})");
  expectSignedRequest("/frametest/v1/env");
  // Cache switched on by default: the body went in and came back.
  EXPECT_EQ(r.cache, R"({"pong":true})");
  // The operation's log lines reach stderr with the operation identifier; no secret does.
  // Read once the plugin has exited: every line is in then.
  ASSERT_EQ(plugin_->Shutdown(), nullptr);
  std::string log = plugin_->Stderr();
  plugin_.reset();
  EXPECT_NE(log.find("\"OperationID\""), std::string::npos);
  EXPECT_NE(log.find("pinged /frametest/v1/env 1 times"), std::string::npos);
  EXPECT_EQ(log.find(kClientSecret), std::string::npos);
  EXPECT_EQ(log.find(kAccessToken), std::string::npos);
}

TEST_F(Frame, CredentialsFromAFileAndSection) {
  start();
  std::string file = writeFile("[default]\nhost = nowhere.invalid\n\n" + section("edge"));
  EXPECT_EQ(summaries(configure({{"tavrixrc", text(file)}, {"config_section", text("edge")}})),
            std::vector<std::string>{});
  auto r = ping("/frametest/v1/file");
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_EQ(r.status, 200);
  expectSignedRequest("/frametest/v1/file");
}

TEST_F(Frame, FileFromTheEnvironmentAndSectionFromALegacySetting) {
  std::string file = writeFile(section("edge"));
  start({{"TAVRIXRC", file}});
  // The sub-provider's Configure maps its setting onto config_section before the frame reads it.
  auto diags = configure({{"frametest_section", text("edge")}});
  EXPECT_EQ(summaries(diags), std::vector<std::string>{});
  ASSERT_FALSE(diags.empty());
  EXPECT_EQ(diags[0].severity, tf::Diagnostic::Severity::kWarning);
  EXPECT_NE(diags[0].detail.find("The setting \"frametest_section\" has been deprecated. See:\n\t"
                                 "https://developer.hashicorp.com/"),
            std::string::npos)
      << diags[0].detail;
  auto r = ping("/frametest/v1/legacy");
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  expectSignedRequest("/frametest/v1/legacy");
}

TEST_F(Frame, CredentialsFromTheInlineBlock) {
  start();
  Type block_type = provider_type_.AttributeType("config")->ElementType();
  Value block = object(block_type, {{"host", text(server_->Host())},
                                    {"client_token", text(kClientToken)},
                                    {"client_secret", text(kClientSecret)},
                                    {"access_token", text(kAccessToken)}});
  EXPECT_EQ(summaries(configure({{"config", Value::Set(block_type, {block})}})),
            std::vector<std::string>{});
  auto r = ping("/frametest/v1/inline");
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_EQ(r.status, 200);
  expectSignedRequest("/frametest/v1/inline");
}

TEST_F(Frame, InlineBlockWithoutItsDefaults) {
  start();
  Type block_type = provider_type_.AttributeType("config")->ElementType();
  Value block = object(block_type, {{"host", text(server_->Host())},
                                    {"client_token", text(kClientToken)},
                                    {"client_secret", text(kClientSecret)}});
  // access_token is neither given nor in the environment: its default fails.
  auto diags = configure({{"config", Value::Set(block_type, {block})}});
  ASSERT_EQ(summaries(diags).size(), 1u);
  EXPECT_NE((diags[0].summary + " " + diags[0].detail).find("access_token not set"),
            std::string::npos)
      << diags[0].summary << " / " << diags[0].detail;
  EXPECT_EQ(server_->Count(), 0u);
}

TEST_F(Frame, InlineValuesFillOnlyEmptyVariables) {
  auto other = FakeAPI::Start();
  ASSERT_NE(other, nullptr);
  other->Reply("*", "/{path...}", R"({"from":"environment"})");
  start({{"KORVEL_HOST", other->Host()}, {"KORVEL_CLIENT_TOKEN", ""}});
  Type block_type = provider_type_.AttributeType("config")->ElementType();
  Value block = object(block_type, {{"host", text(server_->Host())},
                                    {"client_token", text(kClientToken)},
                                    {"client_secret", text(kClientSecret)},
                                    {"access_token", text(kAccessToken)}});
  ASSERT_EQ(summaries(configure({{"config", Value::Set(block_type, {block})}})),
            std::vector<std::string>{});
  // The host variable was set already and stays; the empty token was filled in.
  auto r = ping("/frametest/v1/mixed");
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_EQ(r.body, R"({"from":"environment"})");
  EXPECT_EQ(server_->Count(), 0u);
  ASSERT_EQ(other->Count(), 1u);
  EXPECT_NE(other->Requests()[0].Header.Get("Authorization").find(kClientToken), std::string::npos);
  // Before the server goes: the plugin's kept-alive connection would hold it up.
  EXPECT_EQ(plugin_->Shutdown(), nullptr);
  plugin_.reset();
}

TEST_F(Frame, CredentialFailuresAreOneDiagnosticWithTheFixedText) {
  struct Case {
    std::string name;
    std::string file_text;  // empty: no file
    std::string section;
    std::string want_prefix;
  } cases[] = {
      {"no file", "", "default", "loading config file"},
      {"no section", "[other]\nhost = x\n", "edge", "provided config section does not exist"},
      {"missing key", "", "edge", "required option is missing from tavrixrc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    std::string file = (home_ / "absent").string();
    if (!c.file_text.empty()) file = writeFile(c.file_text);
    if (c.name == "missing key") file = writeFile(section("edge", false));
    auto diags = configure({{"tavrixrc", text(file)}, {"config_section", text(c.section)}});
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_EQ(diags[0].severity, tf::Diagnostic::Severity::kError);
    EXPECT_TRUE(diags[0].summary.starts_with(c.want_prefix)) << diags[0].summary;
    EXPECT_EQ(diags[0].summary.find(kClientSecret), std::string::npos);
    EXPECT_EQ(plugin_->Shutdown(), nullptr);
    plugin_.reset();
  }
  EXPECT_EQ(server_->Count(), 0u);
}

TEST_F(Frame, SubproviderDiagnosticsEndTheConfigureStep) {
  start(credentialEnv());
  auto diags = configure({{"frametest_refuse", Value::Bool(true)}});
  EXPECT_EQ(summaries(diags), std::vector<std::string>{"frametest refused the configuration"});
}

TEST_F(Frame, CacheSwitchedOff) {
  start(credentialEnv());
  ASSERT_EQ(summaries(configure({{"cache_enabled", Value::Bool(false)}})),
            std::vector<std::string>{});
  auto r = ping("/frametest/v1/nocache");
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_EQ(r.cache, "cache is disabled");
}

TEST_F(Frame, RequestLimitLimitsTheRate) {
  start(credentialEnv());
  ASSERT_EQ(summaries(configure({{"request_limit", Value::Int64(40)}})),
            std::vector<std::string>{});
  // Six requests at 40 a second: the last five wait 25 ms each.
  auto r = ping("/frametest/v1/limited", 6);
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_GE(r.elapsed_ms, 110);
  EXPECT_EQ(server_->Count(), 6u);
}

TEST_F(Frame, RequestLimitFromTheEnvironment) {
  auto env = credentialEnv();
  env["KORVEL_REQUEST_LIMIT"] = "40";
  start(env);
  ASSERT_EQ(summaries(configure({})), std::vector<std::string>{});
  auto r = ping("/frametest/v1/limited", 6);
  ASSERT_EQ(summaries(r.diags), std::vector<std::string>{});
  EXPECT_GE(r.elapsed_ms, 110);
}

// The threads of a process as /proc lists them (0 once it is gone).
int threadsOf(int pid) {
  int n = 0;
  if (DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
    while (dirent* e = ::readdir(dir)) n += e->d_name[0] != '.';
    ::closedir(dir);
  }
  return n;
}

// The names of a process's threads, for a failure message.
std::string threadNamesOf(int pid) {
  std::map<std::string, int> counts;
  std::string task = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = ::opendir(task.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::string name;
      std::getline(std::ifstream(task + "/" + e->d_name + "/comm"), name);
      ++counts[name];
    }
    ::closedir(dir);
  }
  std::string out;
  for (const auto& [name, n] : counts) out += " " + name + " x" + std::to_string(n);
  return out;
}

// Terraform holds the stdio stream and the controller open for the whole run and sends as many
// calls at once as -parallelism says: none may be refused for want of a thread, and the threads
// the load needed go once it ends. A suite of its own: it takes as long as the rest of the
// frame's cases together, so the two run as separate shards.
class FrameLoad : public Frame {};

TEST_F(FrameLoad, EveryCallAtOnceIsServedAndTheThreadsComeBackDown) {
  constexpr int kInFlight = 64;
  constexpr int kLoadCalls = 1000;
  constexpr auto kStall = std::chrono::milliseconds(200);
  // gRPC's and ours, and the TLS front's: its acceptor and a relay for each of this test's
  // three connections (the provider's, the stdio stream's and the controller's; Terraform
  // holds one for all).
  constexpr int kThreadBudget = 14 + 1 + 3;
  server_ = FakeAPI::Start(false, kInFlight + 16);
  ASSERT_NE(server_, nullptr);
  server_->Handle("GET", "/frametest/v1/stall",
                  [&](const session::testing::Call&, session::testing::FakeResponse& out) {
                    std::this_thread::sleep_for(kStall);
                    out.JSON(R"({"stalled":true})");
                  });
  start(credentialEnv());
  ASSERT_EQ(summaries(configure({})), std::vector<std::string>{});
  const int pid = plugin_->process().pid();

  auto stdio = ::plugin::GRPCStdio::NewStub(plugin_->Dial());
  grpc::ClientContext stdio_ctx;
  auto stream = stdio->StreamStdio(&stdio_ctx, google::protobuf::Empty());
  std::thread stdio_reader([&] {
    ::plugin::StdioData data;
    while (stream->Read(&data)) {
    }
    (void)stream->Finish();
  });
  auto controller = plugin_->Dial();
  ASSERT_TRUE(
      controller->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(10)));

  const int at_rest = threadsOf(pid);
  const std::string at_rest_names = threadNamesOf(pid);
  std::atomic<bool> sampling{true};
  std::atomic<int> peak{0};
  std::thread sampler([&] {
    while (sampling) {
      int n = threadsOf(pid);
      int seen = peak.load();
      while (n > seen && !peak.compare_exchange_weak(seen, n)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  tf::ReadDataSourceRequest req;
  req.type_name = "korvel_frametest_ping";
  req.config = encode(object(ping_type_, {{"path", text("/frametest/v1/stall")}}), ping_type_);
  std::mutex failures_mu;
  std::vector<std::string> failures;
  std::atomic<int> served{0};
  auto call = [&] {
    auto [resp, err] = plugin_->ReadDataSource(req);
    std::string why = err                                   ? base::Text(err)
                      : summaries(resp.diagnostics).empty() ? ""
                                                            : summaries(resp.diagnostics)[0];
    if (why.empty() && resp.state.Empty()) why = "no state";
    if (why.empty()) {
      ++served;
      return;
    }
    std::lock_guard lock(failures_mu);
    failures.push_back(why);
  };
  auto run = [&](int calls) {
    std::atomic<int> next{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kInFlight; ++i) {
      clients.emplace_back([&] {
        while (next++ < calls) call();
      });
    }
    for (auto& c : clients) c.join();
  };

  auto began = std::chrono::steady_clock::now();
  run(kInFlight);
  auto burst = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(served.load(), kInFlight);
  began = std::chrono::steady_clock::now();
  run(kLoadCalls);
  auto load = std::chrono::steady_clock::now() - began;
  sampling = false;
  sampler.join();
  EXPECT_EQ(served.load(), kInFlight + kLoadCalls);
  if (!failures.empty()) {
    ADD_FAILURE() << failures.size() << " calls failed, the first with: " << failures.front();
  }
  EXPECT_EQ(server_->Count(), size_t(kInFlight + kLoadCalls));

  // Threads beyond the idle pollers end with their calls.
  int after = threadsOf(pid);
  for (int i = 0; i < 250 && after > at_rest; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    after = threadsOf(pid);
  }
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  std::printf(
      "threads: at rest %d, at peak %d, after the load %d; %d calls at once in %lld ms, "
      "%d calls at %d in flight in %lld ms\n",
      at_rest, peak.load(), after, kInFlight,
      static_cast<long long>(duration_cast<milliseconds>(burst).count()), kLoadCalls, kInFlight,
      static_cast<long long>(duration_cast<milliseconds>(load).count()));
  EXPECT_LE(at_rest, kThreadBudget);
  EXPECT_GE(peak.load(), kInFlight) << "the calls did not run at once";
  EXPECT_LE(after, kThreadBudget) << "at rest:" << at_rest_names
                                  << "\nafter:" << threadNamesOf(pid);

  EXPECT_EQ(plugin_->Shutdown(), nullptr);
  plugin_.reset();
  stdio_reader.join();
}

}  // namespace

// The real provider binary, started as Terraform starts it.
#include <dirent.h>
#include <grpcpp/grpcpp.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/utf8/utf8.h"
#include "sdk/proto/plugin.grpc.pb.h"
#include "sdk/testing/testhost.h"

namespace sdk::testhost {
namespace {

using ::testing::HasSubstr;

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsSocket(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::unique_ptr<Plugin> StartOrFail(Plugin::Options options = {}) {
  auto [plugin, err] = Plugin::Start(std::move(options));
  EXPECT_EQ(err, nullptr) << base::Text(err);
  return std::move(plugin);
}

TEST(ProviderBinary, ServesAsTheHostExpectsAndLeavesNothingBehind) {
  auto plugin = StartOrFail();
  ASSERT_TRUE(plugin);
  const auto& hs = plugin->handshake();
  EXPECT_EQ(hs.network, "unix");
  EXPECT_TRUE(IsSocket(hs.address)) << hs.address;
  EXPECT_EQ(hs.server_cert.find('='), std::string::npos) << "the certificate must not be padded";

  auto [status, health_err] = plugin->Health("plugin");
  ASSERT_EQ(health_err, nullptr) << base::Text(health_err);
  EXPECT_EQ(status, HealthStatus::kServing);

  auto [schema, schema_err] = plugin->GetProviderSchema();
  ASSERT_EQ(schema_err, nullptr) << base::Text(schema_err);
  EXPECT_FALSE(tf::HasError(schema.diagnostics));

  // The optional calls a current host makes must not be UNIMPLEMENTED.
  auto [ids, ids_err] = plugin->GetResourceIdentitySchemas();
  EXPECT_EQ(ids_err, nullptr) << base::Text(ids_err);
  auto [fns, fns_err] = plugin->GetFunctions();
  EXPECT_EQ(fns_err, nullptr) << base::Text(fns_err);
  auto [meta, meta_err] = plugin->GetMetadata();
  EXPECT_EQ(meta_err, nullptr) << base::Text(meta_err);

  // The host opens the stdio stream right away; it stays open until the plugin stops.
  auto stdio = ::plugin::GRPCStdio::NewStub(plugin->Dial());
  grpc::ClientContext stdio_ctx;
  auto reader = stdio->StreamStdio(&stdio_ctx, google::protobuf::Empty());
  std::atomic<bool> stream_ended{false};
  std::thread stdio_reader([&] {
    ::plugin::StdioData data;
    while (reader->Read(&data)) {
    }
    (void)reader->Finish();
    stream_ended = true;
  });

  std::string address = hs.address;
  int pid = plugin->process().pid();
  EXPECT_FALSE(stream_ended);
  EXPECT_EQ(plugin->Shutdown(), nullptr);
  stdio_reader.join();
  EXPECT_FALSE(Exists(address));
  EXPECT_FALSE(Exists(address.substr(0, address.rfind('/'))));
  EXPECT_NE(::kill(pid, 0), 0) << "the plugin process is still there";
}

TEST(ProviderBinary, AnErrorQuotingInvalidBytesReachesTheHostAsValidText) {
  auto plugin = StartOrFail();
  ASSERT_TRUE(plugin);
  auto [meta, meta_err] = plugin->GetMetadata();
  ASSERT_EQ(meta_err, nullptr) << base::Text(meta_err);
  ASSERT_FALSE(meta.resources.empty());
  // An object with the one attribute "\xff\xfe", which no schema has.
  auto [resp, err] = plugin->ValidateResourceTypeConfig(
      {.type_name = meta.resources[0],
       .config = tf::DynamicValue::Msgpack(std::string("\x81\xa2\xff\xfe\xc0", 5))});
  ASSERT_EQ(err, nullptr) << base::Text(err);
  ASSERT_TRUE(tf::HasError(resp.diagnostics));
  std::string texts;
  for (const auto& d : resp.diagnostics) texts += d.summary + "\n" + d.detail + "\n";
  EXPECT_TRUE(base::utf8::Valid(texts)) << texts;
  EXPECT_THAT(texts, HasSubstr("unsupported attribute \"\xef\xbf\xbd\xef\xbf\xbd\""));
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

// A plugin started for validate or the schema stays small: gRPC's pools do not grow with the
// machine's cores, and the HTTP stack is not mapped before the first platform request.
TEST(ProviderBinary, AfterTheSchemaFewThreadsAndNoHTTPStack) {
  auto plugin = StartOrFail();
  ASSERT_TRUE(plugin);
  auto [schema, schema_err] = plugin->GetProviderSchema();
  ASSERT_EQ(schema_err, nullptr) << base::Text(schema_err);
  std::string proc = "/proc/" + std::to_string(plugin->process().pid());
  int threads = 0;
  if (DIR* dir = ::opendir((proc + "/task").c_str())) {
    while (dirent* e = ::readdir(dir)) threads += e->d_name[0] != '.';
    ::closedir(dir);
  }
  EXPECT_GT(threads, 0);
  // 14 of gRPC's and ours, and the TLS front's two: its acceptor and the connection's relay.
  EXPECT_LE(threads, 16) << "threads after the schema answer";
  std::ifstream maps(proc + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    EXPECT_EQ(line.find("libcurl"), std::string::npos) << line;
  }
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

TEST(ProviderBinary, RefusesClientsWithoutTheHostsCertificate) {
  auto plugin = StartOrFail();
  ASSERT_TRUE(plugin);
  auto [other, cert_err] = NewClientCertificate();
  ASSERT_EQ(cert_err, nullptr);

  struct Case {
    const char* name;
    std::shared_ptr<grpc::Channel> channel;
    bool accepted;
  };
  const Case cases[] = {
      {"the host's certificate", plugin->Dial(), true},
      {"another self-signed certificate", plugin->Dial(&other), false},
      {"no certificate", plugin->DialWithoutCertificate(), false},
  };
  for (const auto& c : cases) {
    auto [status, err] = Plugin::CheckHealth(c.channel, "plugin");
    if (c.accepted) {
      EXPECT_EQ(err, nullptr) << c.name << ": " << base::Text(err);
      EXPECT_EQ(status, HealthStatus::kServing) << c.name;
    } else {
      EXPECT_NE(err, nullptr) << c.name << " was let in";
    }
  }
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

// The benchmark's own clients get the answer gRPC's TLS client gets: the relayed channel byte
// for byte (megabytes through the relay in both roles), the bare connection its whole size.
TEST(ProviderBinary, TheHostsOwnTlsClientsReceiveTheSchemaGrpcsTlsReceives) {
  auto plugin = StartOrFail();
  ASSERT_TRUE(plugin);
  auto [direct, direct_err] = RawGetSchema(plugin->Dial());
  ASSERT_EQ(direct_err, nullptr) << base::Text(direct_err);
  auto [relayed, dial_err] = plugin->DialRelayed();
  ASSERT_EQ(dial_err, nullptr) << base::Text(dial_err);
  auto [answer, answer_err] = RawGetSchema(relayed);
  ASSERT_EQ(answer_err, nullptr) << base::Text(answer_err);
  EXPECT_GT(answer.size(), 1u << 20);
  EXPECT_TRUE(answer == direct) << answer.size() << " bytes relayed, " << direct.size()
                                << " direct";
  auto [size, size_err] = GetSchemaSize(relayed);
  EXPECT_EQ(size_err, nullptr) << base::Text(size_err);
  EXPECT_EQ(size, direct.size());
  auto [bare, bare_err] = plugin->OpenBare();
  ASSERT_EQ(bare_err, nullptr) << base::Text(bare_err);
  auto [bare_size, bare_call_err] = bare->GetSchema();
  EXPECT_EQ(bare_call_err, nullptr) << base::Text(bare_call_err);
  EXPECT_EQ(bare_size, direct.size());
  bare.reset();
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

TEST(ProviderBinary, StartedByHandPrintsThePluginMessage) {
  Process::Options opts;
  opts.binary = ProviderBinary();
  opts.env["TF_PLUGIN_MAGIC_COOKIE"] = std::nullopt;
  auto [p, err] = Process::Start(opts);
  ASSERT_EQ(err, nullptr) << base::Text(err);
  auto [code, wait_err] = p->Wait(std::chrono::seconds(10));
  ASSERT_EQ(wait_err, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(p->Stderr(),
            "This binary is a plugin. These are not meant to be executed directly.\n"
            "Please execute the program that consumes these plugins, which will\n"
            "load any plugins automatically\n");
  EXPECT_EQ(p->PendingStdout(), "");

  opts.env["TF_PLUGIN_MAGIC_COOKIE"] = "not-the-cookie";
  auto [p2, err2] = Process::Start(opts);
  ASSERT_EQ(err2, nullptr);
  auto [code2, wait_err2] = p2->Wait(std::chrono::seconds(10));
  ASSERT_EQ(wait_err2, nullptr);
  EXPECT_EQ(code2, 1) << "a wrong cookie counts as none";
}

TEST(ProviderBinary, WithoutProtocolFiveInCommonExitsWithAClearError) {
  Process::Options opts;
  opts.binary = ProviderBinary();
  opts.env["TF_PLUGIN_MAGIC_COOKIE"] = std::string(plugin::kMagicCookieValue);
  opts.env["PLUGIN_PROTOCOL_VERSIONS"] = "6";
  auto [p, err] = Process::Start(opts);
  ASSERT_EQ(err, nullptr);
  auto [code, wait_err] = p->Wait(std::chrono::seconds(10));
  ASSERT_EQ(wait_err, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_THAT(p->Stderr(), HasSubstr("protocol version 5"));
  EXPECT_EQ(p->PendingStdout(), "");
}

TEST(ProviderBinary, DebugModePrintsAReattachConfigurationForALiveSocket) {
  Process::Options opts;
  opts.binary = ProviderBinary();
  opts.args = {"-debug"};
  opts.env["TF_PLUGIN_MAGIC_COOKIE"] = std::nullopt;
  auto [p, err] = Process::Start(opts);
  ASSERT_EQ(err, nullptr);

  std::string reattach;
  for (int i = 0; i < 5 && reattach.empty(); ++i) {
    auto [line, line_err] = p->ReadStdoutLine(std::chrono::seconds(10));
    ASSERT_EQ(line_err, nullptr) << base::Text(line_err) << "; stderr: " << p->Stderr();
    const std::string prefix = "\tTF_REATTACH_PROVIDERS='";
    if (line.rfind(prefix, 0) == 0 && line.back() == '\'') {
      reattach = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    }
  }
  ASSERT_FALSE(reattach.empty());
  auto cfg = nlohmann::json::parse(reattach, nullptr, false);
  ASSERT_FALSE(cfg.is_discarded()) << reattach;
  ASSERT_TRUE(cfg.contains("registry.terraform.io/korvel/korvel")) << reattach;
  const auto& entry = cfg["registry.terraform.io/korvel/korvel"];
  EXPECT_EQ(entry["Protocol"], "grpc");
  EXPECT_EQ(entry["ProtocolVersion"], 5);
  EXPECT_EQ(entry["Pid"], p->pid());
  EXPECT_EQ(entry["Test"], true);
  EXPECT_EQ(entry["Addr"]["Network"], "unix");
  std::string socket = entry["Addr"]["String"];
  EXPECT_TRUE(IsSocket(socket)) << socket;

  // The socket answers, without TLS, as a reattaching host talks to it.
  auto channel = grpc::CreateChannel("unix:" + socket, grpc::InsecureChannelCredentials());
  auto [status, health_err] = Plugin::CheckHealth(channel, "plugin");
  EXPECT_EQ(health_err, nullptr) << base::Text(health_err);
  EXPECT_EQ(status, HealthStatus::kServing);

  // Interrupting ends debug mode cleanly.
  ASSERT_TRUE(p->Signal(SIGINT));
  auto [code, wait_err] = p->Wait(std::chrono::seconds(10));
  ASSERT_EQ(wait_err, nullptr);
  EXPECT_EQ(code, 0) << p->Stderr();
  EXPECT_FALSE(Exists(socket));
}

TEST(ProviderBinary, TerminationSignalsStopCleanlyAndSigintIsIgnored) {
  for (int signo : {SIGTERM, SIGHUP}) {
    auto plugin = StartOrFail();
    ASSERT_TRUE(plugin);
    std::string socket = plugin->handshake().address;
    std::string name = strsignal(signo);

    ASSERT_TRUE(plugin->process().Signal(SIGINT));
    auto [status, err] = plugin->Health("plugin");
    EXPECT_EQ(err, nullptr) << name << ": SIGINT stopped the plugin: " << base::Text(err);
    EXPECT_EQ(status, HealthStatus::kServing) << name;

    ASSERT_TRUE(plugin->process().Signal(signo));
    auto [code, wait_err] = plugin->process().Wait(std::chrono::seconds(10));
    ASSERT_EQ(wait_err, nullptr) << name;
    EXPECT_EQ(code, 0) << name << ": " << plugin->Stderr();
    EXPECT_FALSE(Exists(socket)) << name;
    EXPECT_FALSE(Exists(socket.substr(0, socket.rfind('/')))) << name;
  }
}

// The host always sends its port range; the plugin still serves on a unix socket.
TEST(ProviderBinary, PrefersAUnixSocketOverTheHostsPortRange) {
  Plugin::Options opts;
  opts.env["PLUGIN_MIN_PORT"] = "10000";
  opts.env["PLUGIN_MAX_PORT"] = "25000";
  auto plugin = StartOrFail(opts);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->handshake().network, "unix");
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

TEST(ProviderBinary, FallsBackToLoopbackTcpWhenNoSocketPathFits) {
  Plugin::Options opts;
  // A socket address holds 107 bytes; this directory alone is longer.
  opts.env["TMPDIR"] = "/tmp/" + std::string(120, 'x');
  opts.env["PLUGIN_MIN_PORT"] = "20000";
  opts.env["PLUGIN_MAX_PORT"] = "20999";
  auto plugin = StartOrFail(opts);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->handshake().network, "tcp");
  const std::string& addr = plugin->handshake().address;
  ASSERT_EQ(addr.rfind("127.0.0.1:", 0), 0u) << addr;
  int port = std::stoi(addr.substr(10));
  EXPECT_GE(port, 20000);
  EXPECT_LE(port, 20999);
  auto [status, err] = plugin->Health("plugin");
  EXPECT_EQ(err, nullptr) << base::Text(err);
  EXPECT_EQ(status, HealthStatus::kServing);
  EXPECT_EQ(plugin->Shutdown(), nullptr);
}

TEST(ProviderBinary, StartUpFailuresAreReportedNotCrashed) {
  const std::string long_dir = "/tmp/" + std::string(120, 'x');
  struct Case {
    const char* name;
    std::map<std::string, std::optional<std::string>> env;
    const char* message;
  };
  const Case cases[] = {
      {"no socket path fits and the port is no number",
       {{"TMPDIR", long_dir}, {"PLUGIN_MIN_PORT", "lots"}},
       "PLUGIN_MIN_PORT must be a port number"},
      {"no socket path fits and the port range is empty",
       {{"TMPDIR", long_dir}, {"PLUGIN_MIN_PORT", "20010"}, {"PLUGIN_MAX_PORT", "20000"}},
       "is above PLUGIN_MAX_PORT"},
      {"no socket directory can be made",
       {{"TMPDIR", "/nonexistent/dir"}, {"PLUGIN_MIN_PORT", "0"}},
       "creating the plugin's socket directory"},
      {"bad client certificate",
       {{"PLUGIN_CLIENT_CERT", "not a certificate"}},
       "PLUGIN_CLIENT_CERT holds no PEM certificate"},
      {"client certificate block that holds no certificate",
       {{"PLUGIN_CLIENT_CERT",
         "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n"}},
       "PLUGIN_CLIENT_CERT holds no PEM certificate"},
      {"client certificate that is a key",
       {{"PLUGIN_CLIENT_CERT",
         "-----BEGIN PRIVATE KEY-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END PRIVATE KEY-----\n"}},
       "PLUGIN_CLIENT_CERT holds no PEM certificate"},
  };
  for (const auto& c : cases) {
    Plugin::Options opts;
    opts.env = c.env;
    auto [plugin, err] = Plugin::Start(opts);
    ASSERT_NE(err, nullptr) << c.name;
    EXPECT_THAT(err->Text(), HasSubstr(c.message)) << c.name;
  }
}

}  // namespace
}  // namespace sdk::testhost

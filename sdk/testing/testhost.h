// A test host: does to a provider binary what Terraform does. It starts the binary with the
// magic cookie, the protocol versions and a fresh client certificate, reads the handshake line,
// connects over mTLS and calls the RPCs with the plain values of sdk/tfprotov5, then stops the
// plugin through Stop and the controller's Shutdown and checks that nothing is left behind.
//
//   auto [plugin, err] = sdk::testhost::Plugin::Start({.binary = path});
//   auto [schema, rpc_err] = plugin->GetProviderSchema();
//   EXPECT_EQ(plugin->Shutdown(), nullptr);
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/errors/errors.h"
#include "sdk/plugin/certs.h"
#include "sdk/plugin/handshake.h"
#include "sdk/testing/process.h"
#include "sdk/tfprotov5/tfprotov5.h"

struct ssl_st;

namespace grpc {
class Channel;
}

namespace sdk::testhost {

namespace tf = ::sdk::tfprotov5;

// The path of the provider binary under test (KORVEL_PROVIDER_BINARY, set by the test runner).
std::string ProviderBinary();

// A client certificate as Terraform makes one (ECDSA P-521, self-signed).
base::Result<plugin::Certificate> NewClientCertificate();

// One GetSchema call over `channel`, its answer as the raw bytes the host receives (nothing
// decoded): to compare answers byte for byte or to time them.
base::Result<std::string> RawGetSchema(const std::shared_ptr<grpc::Channel>& channel);
// One GetSchema call, its answer received as the host receives it but not copied out: its
// size in bytes. To time the answer without the copy.
base::Result<size_t> GetSchemaSize(const std::shared_ptr<grpc::Channel>& channel);

// A connection with the least a client can do on its side: TLS made in the connection, HTTP/2
// written by hand with the largest windows (so the plugin never waits for a window update), and
// the answer's frames counted as they are decrypted, nothing kept. To time the plugin's
// sending apart from any client's receiving. Made by Plugin::OpenBare.
class BareConnection {
 public:
  ~BareConnection();
  BareConnection(const BareConnection&) = delete;
  BareConnection& operator=(const BareConnection&) = delete;

  // One GetSchema call, the connection's only one: the size of the answer's message.
  base::Result<size_t> GetSchema();

 private:
  friend class Plugin;
  BareConnection(ssl_st* ssl, int fd);
  // The HTTP/2 preface and settings, once the handshake is done; then the plugin's settings
  // acknowledged.
  base::error Start();
  base::error Write(std::string_view bytes);
  // The next frame, whole in the buffer (its payload a view of it, good until the next call):
  // settings and pings are answered here and not returned.
  struct Frame {
    uint8_t type = 0, flags = 0;
    uint32_t stream = 0;
    std::string_view payload;
  };
  base::Result<Frame> Next();
  bool Fill(size_t n);

  ssl_st* ssl_;
  int fd_;
  std::unique_ptr<char[]> buf_;
  size_t have_ = 0, off_ = 0;
};

enum class HealthStatus { kUnknown = 0, kServing = 1, kNotServing = 2, kServiceUnknown = 3 };

class Plugin {
 public:
  struct Options {
    std::string binary;  // empty: ProviderBinary()
    std::vector<std::string> args;
    // Changes to the environment the plugin inherits (nullopt removes a variable), applied
    // after the host's own variables, so a test can replace or drop any of them.
    std::map<std::string, std::optional<std::string>> env;
    bool auto_mtls = true;
    std::string protocol_versions = "5";
    std::chrono::milliseconds handshake_timeout{10000};
    std::chrono::milliseconds rpc_timeout{60000};
  };

  // Starts the plugin and reads its handshake line. Fails with the plugin's stderr in the text
  // when no valid line comes.
  static base::Result<std::unique_ptr<Plugin>> Start(Options options);
  // Kills the plugin if it still runs.
  ~Plugin();

  const plugin::Handshake& handshake() const { return handshake_; }
  Process& process() { return *process_; }
  // See Process::Stderr: after Shutdown, everything the plugin wrote.
  std::string Stderr() const { return process_->Stderr(); }
  // The client certificate handed to the plugin (empty without AutoMTLS).
  const plugin::Certificate& client_certificate() const { return client_cert_; }

  // A new channel to the plugin presenting `client` (the plugin's own client certificate when
  // null). For tests of the transport; the typed calls below use a channel of their own.
  std::shared_ptr<grpc::Channel> Dial(const plugin::Certificate* client = nullptr) const;
  // Dials without any client certificate.
  std::shared_ptr<grpc::Channel> DialWithoutCertificate() const;
  // A channel whose TLS the host makes in the connection, as Terraform's Go client does
  // (OpenSSL relayed to gRPC through a socket pair), rather than in gRPC's own TLS endpoint,
  // whose staging copies cost a large answer more than the plugin spends sending it: to time
  // the plugin. Fails when the handshake does; the relay ends with the connection.
  base::Result<std::shared_ptr<grpc::Channel>> DialRelayed();
  // A BareConnection, its TLS handshake and HTTP/2 settings exchanged.
  base::Result<std::unique_ptr<BareConnection>> OpenBare() const;

  base::Result<HealthStatus> Health(const std::string& service = "plugin");
  // The health check over any channel (a debug-mode socket, a channel from Dial).
  static base::Result<HealthStatus> CheckHealth(
      const std::shared_ptr<grpc::Channel>& channel, const std::string& service = "plugin",
      std::chrono::milliseconds timeout = std::chrono::seconds(10));

  base::Result<tf::GetMetadataResponse> GetMetadata(const tf::GetMetadataRequest& req = {});
  base::Result<tf::GetProviderSchemaResponse> GetProviderSchema(
      const tf::GetProviderSchemaRequest& req = {});
  base::Result<tf::PrepareProviderConfigResponse> PrepareProviderConfig(
      const tf::PrepareProviderConfigRequest& req);
  base::Result<tf::ValidateResourceTypeConfigResponse> ValidateResourceTypeConfig(
      const tf::ValidateResourceTypeConfigRequest& req);
  base::Result<tf::ValidateDataSourceConfigResponse> ValidateDataSourceConfig(
      const tf::ValidateDataSourceConfigRequest& req);
  base::Result<tf::UpgradeResourceStateResponse> UpgradeResourceState(
      const tf::UpgradeResourceStateRequest& req);
  base::Result<tf::ConfigureResponse> ConfigureProvider(const tf::ConfigureRequest& req);
  base::Result<tf::ReadResourceResponse> ReadResource(const tf::ReadResourceRequest& req);
  base::Result<tf::PlanResourceChangeResponse> PlanResourceChange(
      const tf::PlanResourceChangeRequest& req);
  base::Result<tf::ApplyResourceChangeResponse> ApplyResourceChange(
      const tf::ApplyResourceChangeRequest& req);
  base::Result<tf::ImportResourceStateResponse> ImportResourceState(
      const tf::ImportResourceStateRequest& req);
  base::Result<tf::MoveResourceStateResponse> MoveResourceState(
      const tf::MoveResourceStateRequest& req);
  base::Result<tf::ReadDataSourceResponse> ReadDataSource(const tf::ReadDataSourceRequest& req);
  base::Result<tf::GetResourceIdentitySchemasResponse> GetResourceIdentitySchemas(
      const tf::GetResourceIdentitySchemasRequest& req = {});
  base::Result<tf::GetFunctionsResponse> GetFunctions(const tf::GetFunctionsRequest& req = {});
  base::Result<tf::CallFunctionResponse> CallFunction(const tf::CallFunctionRequest& req);
  base::Result<tf::StopProviderResponse> StopProvider(const tf::StopProviderRequest& req = {});
  // The controller's Shutdown alone.
  base::error ControllerShutdown();

  // Stops the plugin as Terraform does: Stop, then the controller's Shutdown; then checks that
  // the process exits with code 0 within the timeout and that its socket is gone.
  base::error Shutdown(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  struct Stubs;
  Plugin() = default;
  // A new TLS session with the host's certificate, checking the plugin's, and a socket
  // connected (blocking) to the plugin, for the session to handshake over. Both the caller's.
  struct TlsConnection {
    ssl_st* ssl = nullptr;
    int fd = -1;
  };
  base::Result<TlsConnection> ConnectTls() const;
  // The typed calls' channel, new and not yet connected.
  void Redial();

  std::unique_ptr<Process> process_;
  plugin::Handshake handshake_;
  plugin::Certificate client_cert_;
  std::string server_cert_pem_;
  std::chrono::milliseconds rpc_timeout_{60000};
  std::unique_ptr<Stubs> stubs_;
  std::vector<std::thread> relays_;  // DialRelayed's, joined once the process is gone
};

}  // namespace sdk::testhost

#include "sdk/testing/testhost.h"

#include <grpcpp/create_channel_posix.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>

#include "sdk/plugin/convert.h"
#include "sdk/plugin/openssl_ptr.h"
#include "sdk/plugin/tls_relay.h"
#include "sdk/proto/health.grpc.pb.h"
#include "sdk/proto/plugin.grpc.pb.h"
#include "sdk/proto/tfplugin5.grpc.pb.h"

namespace sdk::testhost {

namespace pb = ::tfplugin5;

struct Plugin::Stubs {
  std::shared_ptr<grpc::Channel> channel;
  std::unique_ptr<pb::Provider::Stub> provider;
  std::unique_ptr<::plugin::GRPCController::Stub> controller;
};

namespace {

grpc::ChannelArguments ChannelArgs() {
  grpc::ChannelArguments args;
  args.SetMaxReceiveMessageSize(plugin::kMaxMessageBytes);
  args.SetMaxSendMessageSize(plugin::kMaxMessageBytes);
  // Every channel its own connection, so that one test's credentials never serve another's.
  args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  return args;
}

std::shared_ptr<grpc::Channel> MakeChannel(const plugin::Handshake& h,
                                           const std::string& server_pem,
                                           const plugin::Certificate* client) {
  grpc::ChannelArguments args = ChannelArgs();
  std::string target = h.network == "unix" ? "unix:" + h.address : h.address;
  std::shared_ptr<grpc::ChannelCredentials> creds;
  if (server_pem.empty()) {
    creds = grpc::InsecureChannelCredentials();
  } else {
    grpc::SslCredentialsOptions opts;
    opts.pem_root_certs = server_pem;
    if (client) {
      opts.pem_private_key = client->key_pem;
      opts.pem_cert_chain = client->cert_pem;
    }
    creds = grpc::SslCredentials(opts);
    // As the host does: the certificate is checked for "localhost", whatever the address.
    args.SetSslTargetNameOverride("localhost");
  }
  return grpc::CreateCustomChannel(target, creds, args);
}

base::error StatusError(const char* rpc, const grpc::Status& st) {
  return base::New(std::string(rpc) +
                   ": rpc error: code = " + std::to_string(static_cast<int>(st.error_code())) +
                   " desc = " + st.error_message());
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string ProviderBinary() {
  const char* p = std::getenv("KORVEL_PROVIDER_BINARY");
  return p ? p : "";
}

base::Result<plugin::Certificate> NewClientCertificate() {
  return plugin::GenerateCertificate(plugin::CertificateOptions{
      .curve = "secp521r1", .server_auth = false, .validity = std::chrono::hours(1)});
}

base::Result<std::unique_ptr<Plugin>> Plugin::Start(Options options) {
  if (options.binary.empty()) options.binary = ProviderBinary();
  if (options.binary.empty()) {
    return {nullptr, base::New("no provider binary given and KORVEL_PROVIDER_BINARY is unset")};
  }
  std::unique_ptr<Plugin> p(new Plugin());
  p->rpc_timeout_ = options.rpc_timeout;

  Process::Options popts;
  popts.binary = options.binary;
  popts.args = options.args;
  popts.env[std::string(plugin::kMagicCookieKey)] = std::string(plugin::kMagicCookieValue);
  popts.env["PLUGIN_PROTOCOL_VERSIONS"] = options.protocol_versions;
  popts.env["PLUGIN_CLIENT_CERT"] = std::nullopt;
  if (options.auto_mtls) {
    auto [cert, err] = NewClientCertificate();
    if (err) return {nullptr, base::Wrap("making the client certificate", err)};
    p->client_cert_ = std::move(cert);
    popts.env["PLUGIN_CLIENT_CERT"] = p->client_cert_.cert_pem;
  }
  for (const auto& [k, v] : options.env) popts.env[k] = v;

  auto [process, start_err] = Process::Start(popts);
  if (start_err) return {nullptr, start_err};
  p->process_ = std::move(process);

  auto [line, line_err] = p->process_->ReadStdoutLine(options.handshake_timeout);
  if (line_err) {
    // A plugin that fails to start says why on stderr as it exits.
    (void)p->process_->Wait(kOutputDeadline);
    return {nullptr, base::Wrap("reading the handshake line: " + base::Text(line_err) +
                                    "; plugin stderr: " + p->process_->Stderr(),
                                line_err)};
  }
  auto [hs, parse_err] = plugin::ParseHandshakeLine(line);
  if (parse_err) return {nullptr, parse_err};
  if (hs.core_version != plugin::kCoreProtocolVersion ||
      hs.protocol_version != plugin::kProtocolVersion || hs.protocol != "grpc") {
    return {nullptr, base::New("unexpected handshake line: " + line)};
  }
  p->handshake_ = hs;
  if (options.auto_mtls) {
    if (hs.server_cert.empty()) {
      return {nullptr, base::New("the handshake line carries no server certificate: " + line)};
    }
    auto [pem, pem_err] = plugin::DerBase64ToPem(hs.server_cert);
    if (pem_err) return {nullptr, pem_err};
    p->server_cert_pem_ = std::move(pem);
  }

  p->Redial();
  return {std::move(p), nullptr};
}

Plugin::~Plugin() {
  stubs_.reset();
  process_.reset();
  for (std::thread& relay : relays_) relay.join();
}

void Plugin::Redial() {
  auto stubs = std::make_unique<Stubs>();
  stubs->channel = Dial();
  stubs->provider = pb::Provider::NewStub(stubs->channel);
  stubs->controller = ::plugin::GRPCController::NewStub(stubs->channel);
  stubs_ = std::move(stubs);
}

std::shared_ptr<grpc::Channel> Plugin::Dial(const plugin::Certificate* client) const {
  if (client == nullptr && !client_cert_.cert_pem.empty()) client = &client_cert_;
  return MakeChannel(handshake_, server_cert_pem_, client);
}

std::shared_ptr<grpc::Channel> Plugin::DialWithoutCertificate() const {
  return MakeChannel(handshake_, server_cert_pem_, nullptr);
}

base::Result<Plugin::TlsConnection> Plugin::ConnectTls() const {
  if (server_cert_pem_.empty() || handshake_.network != "unix") {
    return {{}, base::New("a connection of the host's own TLS needs AutoMTLS over a unix socket")};
  }
  auto fail = [](const std::string& what) -> base::Result<TlsConnection> {
    ERR_clear_error();
    return {{}, base::New("the host's TLS: " + what)};
  };
  std::unique_ptr<SSL_CTX, plugin::OpenSslDeleter<SSL_CTX, SSL_CTX_free>> ctx(
      SSL_CTX_new(TLS_client_method()));
  if (!ctx) return fail("creating the TLS context");
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  plugin::BioPtr cert_bio = plugin::MemoryBio(client_cert_.cert_pem);
  plugin::X509Ptr cert(cert_bio ? PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr)
                                : nullptr);
  plugin::BioPtr key_bio = plugin::MemoryBio(client_cert_.key_pem);
  plugin::PKeyPtr key(key_bio ? PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr)
                              : nullptr);
  plugin::BioPtr server_bio = plugin::MemoryBio(server_cert_pem_);
  plugin::X509Ptr server(server_bio ? PEM_read_bio_X509(server_bio.get(), nullptr, nullptr, nullptr)
                                    : nullptr);
  static constexpr unsigned char kH2[] = {2, 'h', '2'};
  if (!cert || !key || !server || SSL_CTX_use_certificate(ctx.get(), cert.get()) != 1 ||
      SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1 ||
      X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx.get()), server.get()) != 1 ||
      SSL_CTX_set_alpn_protos(ctx.get(), kH2, sizeof kH2) != 0) {
    return fail("loading the certificates");
  }
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  SSL* ssl = SSL_new(ctx.get());
  if (ssl == nullptr) return fail("creating the TLS session");
  // As the host does: the certificate is checked for "localhost", whatever the address.
  if (SSL_set1_host(ssl, "localhost") != 1) {
    SSL_free(ssl);
    return fail("setting the host name");
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (fd < 0 || handshake_.address.size() >= sizeof addr.sun_path) {
    if (fd >= 0) ::close(fd);
    SSL_free(ssl);
    return fail("creating the socket");
  }
  std::memcpy(addr.sun_path, handshake_.address.data(), handshake_.address.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    SSL_free(ssl);
    return fail("connecting: " + why);
  }
  return {{ssl, fd}, nullptr};
}

base::Result<std::shared_ptr<grpc::Channel>> Plugin::DialRelayed() {
  auto [conn, err] = ConnectTls();
  if (err) return {nullptr, err};
  SSL* ssl = conn.ssl;
  int fd = conn.fd;
  auto relay = std::make_unique<plugin::TlsRelay>(ssl, fd);
  int pair[2];
  if (!relay->Attach(/*server=*/false) || !relay->Handshake() ||
      !plugin::TlsRelay::OpenPair(pair)) {
    relay.reset();
    SSL_free(ssl);
    ::close(fd);
    ERR_clear_error();
    return {nullptr, base::New("the host's TLS: the handshake failed")};
  }
  relays_.emplace_back([relay = std::move(relay), ssl, fd, inner = pair[0]] {
    ::pthread_setname_np(::pthread_self(), "host-tls-relay");
    relay->Pump(inner);
    ::close(inner);
    SSL_free(ssl);
    ::close(fd);
  });
  return {grpc::CreateCustomInsecureChannelFromFd("localhost", pair[1], ChannelArgs()), nullptr};
}

base::Result<HealthStatus> Plugin::Health(const std::string& service) {
  return CheckHealth(stubs_->channel, service, rpc_timeout_);
}

base::Result<HealthStatus> Plugin::CheckHealth(const std::shared_ptr<grpc::Channel>& channel,
                                               const std::string& service,
                                               std::chrono::milliseconds timeout) {
  auto stub = ::grpc::health::v1::Health::NewStub(channel);
  ::grpc::health::v1::HealthCheckRequest req;
  req.set_service(service);
  ::grpc::health::v1::HealthCheckResponse resp;
  grpc::ClientContext ctx;
  ctx.set_deadline(std::chrono::system_clock::now() + timeout);
  grpc::Status st = stub->Check(&ctx, req, &resp);
  if (!st.ok()) return {HealthStatus::kUnknown, StatusError("Health.Check", st)};
  return {static_cast<HealthStatus>(resp.status()), nullptr};
}

#define KORVEL_TESTHOST_RPC(NAME, METHOD, WIRE, PLAIN)                            \
  base::Result<tf::PLAIN##Response> Plugin::NAME(const tf::PLAIN##Request& req) { \
    pb::WIRE##_Request wire_req;                                                  \
    plugin::ToProto(req, &wire_req);                                              \
    pb::WIRE##_Response wire_resp;                                                \
    grpc::ClientContext ctx;                                                      \
    ctx.set_deadline(std::chrono::system_clock::now() + rpc_timeout_);            \
    grpc::Status st = stubs_->provider->METHOD(&ctx, wire_req, &wire_resp);       \
    if (!st.ok()) return {{}, StatusError(#METHOD, st)};                          \
    tf::PLAIN##Response resp;                                                     \
    plugin::FromProto(wire_resp, &resp);                                          \
    return {std::move(resp), nullptr};                                            \
  }

KORVEL_TESTHOST_RPC(GetMetadata, GetMetadata, ProviderMetadata, GetMetadata)
KORVEL_TESTHOST_RPC(GetProviderSchema, GetSchema, GetProviderSchema, GetProviderSchema)
KORVEL_TESTHOST_RPC(PrepareProviderConfig, PrepareProviderConfig, PrepareProviderConfig,
                    PrepareProviderConfig)
KORVEL_TESTHOST_RPC(ValidateResourceTypeConfig, ValidateResourceTypeConfig,
                    ValidateResourceTypeConfig, ValidateResourceTypeConfig)
KORVEL_TESTHOST_RPC(ValidateDataSourceConfig, ValidateDataSourceConfig, ValidateDataSourceConfig,
                    ValidateDataSourceConfig)
KORVEL_TESTHOST_RPC(UpgradeResourceState, UpgradeResourceState, UpgradeResourceState,
                    UpgradeResourceState)
KORVEL_TESTHOST_RPC(ConfigureProvider, Configure, Configure, Configure)
KORVEL_TESTHOST_RPC(ReadResource, ReadResource, ReadResource, ReadResource)
KORVEL_TESTHOST_RPC(PlanResourceChange, PlanResourceChange, PlanResourceChange, PlanResourceChange)
KORVEL_TESTHOST_RPC(ApplyResourceChange, ApplyResourceChange, ApplyResourceChange,
                    ApplyResourceChange)
KORVEL_TESTHOST_RPC(ImportResourceState, ImportResourceState, ImportResourceState,
                    ImportResourceState)
KORVEL_TESTHOST_RPC(MoveResourceState, MoveResourceState, MoveResourceState, MoveResourceState)
KORVEL_TESTHOST_RPC(ReadDataSource, ReadDataSource, ReadDataSource, ReadDataSource)
KORVEL_TESTHOST_RPC(GetResourceIdentitySchemas, GetResourceIdentitySchemas,
                    GetResourceIdentitySchemas, GetResourceIdentitySchemas)
KORVEL_TESTHOST_RPC(GetFunctions, GetFunctions, GetFunctions, GetFunctions)
KORVEL_TESTHOST_RPC(CallFunction, CallFunction, CallFunction, CallFunction)
KORVEL_TESTHOST_RPC(StopProvider, Stop, Stop, StopProvider)

#undef KORVEL_TESTHOST_RPC

base::error Plugin::ControllerShutdown() {
  ::plugin::Empty req, resp;
  grpc::ClientContext ctx;
  ctx.set_deadline(std::chrono::system_clock::now() + rpc_timeout_);
  grpc::Status st = stubs_->controller->Shutdown(&ctx, req, &resp);
  // The plugin may close the connection as it answers; the host takes that as done too.
  if (!st.ok() && st.error_code() != grpc::StatusCode::UNAVAILABLE &&
      st.error_code() != grpc::StatusCode::CANCELLED) {
    return StatusError("GRPCController.Shutdown", st);
  }
  return nullptr;
}

base::error Plugin::Shutdown(std::chrono::milliseconds timeout) {
  std::vector<base::error> errs;
  auto [stop, stop_err] = StopProvider();
  if (stop_err) errs.push_back(stop_err);
  if (!stop.error.empty()) errs.push_back(base::New("Stop answered: " + stop.error));
  if (auto err = ControllerShutdown()) errs.push_back(err);
  // The host closes its connection once the controller has answered; a plugin whose server
  // waited for it would otherwise stop only at the end of its grace for calls in flight. The
  // calls keep a channel (not connected), so a call after this fails rather than crashes.
  Redial();
  auto [code, wait_err] = process_->Wait(timeout);
  if (wait_err) {
    errs.push_back(wait_err);
  } else if (code != 0) {
    errs.push_back(base::New("the plugin exited with code " + std::to_string(code)));
  }
  if (handshake_.network == "unix") {
    if (PathExists(handshake_.address)) {
      errs.push_back(base::New("the socket " + handshake_.address + " is still there"));
    }
    std::string dir = handshake_.address.substr(0, handshake_.address.rfind('/'));
    if (!dir.empty() && PathExists(dir)) {
      errs.push_back(base::New("the socket directory " + dir + " is still there"));
    }
  }
  if (errs.empty()) return nullptr;
  errs.push_back(base::New("plugin stderr: " + process_->Stderr()));
  return base::Join(errs);
}

namespace {

// One GetSchema call, its answer's slices as gRPC received them; the answer's size.
base::Result<size_t> CallGetSchema(const std::shared_ptr<grpc::Channel>& channel,
                                   std::vector<grpc::Slice>* slices) {
  grpc::GenericStub stub(channel);
  grpc::Slice empty_message("");
  grpc::ByteBuffer request(&empty_message, 1);
  grpc::ClientContext ctx;
  grpc::ByteBuffer response;
  std::promise<grpc::Status> done;
  stub.UnaryCall(&ctx, "/tfplugin5.Provider/GetSchema", grpc::StubOptions(), &request, &response,
                 [&](grpc::Status st) { done.set_value(std::move(st)); });
  grpc::Status status = done.get_future().get();
  if (!status.ok()) return {0, base::New("GetSchema: " + status.error_message())};
  if (!response.Dump(slices).ok()) return {0, base::New("GetSchema: the answer is unreadable")};
  return {response.Length(), nullptr};
}

}  // namespace

base::Result<std::string> RawGetSchema(const std::shared_ptr<grpc::Channel>& channel) {
  std::vector<grpc::Slice> slices;
  auto [size, err] = CallGetSchema(channel, &slices);
  if (err) return {{}, err};
  std::string bytes;
  bytes.reserve(size);
  for (const auto& s : slices) bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
  return {std::move(bytes), nullptr};
}

base::Result<size_t> GetSchemaSize(const std::shared_ptr<grpc::Channel>& channel) {
  std::vector<grpc::Slice> slices;
  return CallGetSchema(channel, &slices);
}

}  // namespace sdk::testhost

// The go-plugin host contract as Terraform uses it: the magic cookie, protocol negotiation, the
// handshake line, and the reattach configuration of debug mode.
#pragma once

#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace sdk::plugin {

inline constexpr std::string_view kMagicCookieKey = "TF_PLUGIN_MAGIC_COOKIE";
inline constexpr std::string_view kMagicCookieValue =
    "d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2";
inline constexpr int kCoreProtocolVersion = 1;
// The only plugin protocol version this provider speaks.
inline constexpr int kProtocolVersion = 5;
inline constexpr std::string_view kRegistryAddress = "registry.terraform.io/korvel/korvel";
// gRPC's default is 4 MiB; Terraform sends and accepts up to this much.
inline constexpr int kMaxMessageBytes = 64 << 20;

// What a plugin started by hand prints on stderr before it exits 1.
extern const std::string_view kNotAPluginMessage;

// True when the environment carries the host's magic cookie.
bool HasMagicCookie();

// The protocol version to speak, given PLUGIN_PROTOCOL_VERSIONS (null when unset): 5 when it
// is offered or nothing is offered, otherwise an error naming what was offered.
base::Result<int> NegotiateProtocolVersion(const char* offered);

// "1|5|<network>|<address>|grpc|<certificate DER, Base64 without padding>" and a line break.
std::string HandshakeLine(std::string_view network, std::string_view address,
                          std::string_view cert_der);

struct Handshake {
  int core_version = 0;
  int protocol_version = 0;
  std::string network;
  std::string address;
  std::string protocol;
  std::string server_cert;  // as on the line: Base64 DER, empty without AutoMTLS
};

base::Result<Handshake> ParseHandshakeLine(std::string_view line);

// The JSON value of TF_REATTACH_PROVIDERS for one provider served in debug mode.
std::string ReattachConfig(std::string_view registry_address, long pid, std::string_view network,
                           std::string_view address);

// What debug mode prints on stdout once it serves.
std::string DebugBanner(std::string_view reattach_config);

}  // namespace sdk::plugin

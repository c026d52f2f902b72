/*
 * Builds and reads the text a plugin and its host exchange before any RPC: the cookie check, the
 * version choice, the handshake line and the reattach JSON. HandshakeLine and ParseHandshakeLine
 * are two ends of one format, so a change to the field order must be made in both. No state is
 * kept between calls, and failures come back as the error half of a Result.
 */
#include "sdk/plugin/handshake.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/crypto/crypto.h"

namespace sdk::plugin {

const std::string_view kNotAPluginMessage =
    "This binary is a plugin. These are not meant to be executed directly.\n"
    "Please execute the program that consumes these plugins, which will\n"
    "load any plugins automatically\n";

namespace {

// Keeps empty fields and returns at least one part: "1||" gives "1", "" and "". The parts are
// views into s, so they must not outlive its buffer.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Succeeds only if the whole text is a number: "5" passes, while "", "5x" and an out-of-range
// value fail.
bool ParseInt(std::string_view s, int* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool HasMagicCookie() {
  const char* v = std::getenv(std::string(kMagicCookieKey).c_str());
  return v != nullptr && std::string_view(v) == kMagicCookieValue;
}

base::Result<int> NegotiateProtocolVersion(const char* offered) {
  if (offered == nullptr || *offered == '\0') return {kProtocolVersion, nullptr};
  for (std::string_view part : Split(offered, ',')) {
    int v = 0;
    // Unreadable entries are skipped, not rejected, so "4, x, 5" still yields 5.
    if (ParseInt(Trim(part), &v) && v == kProtocolVersion) return {kProtocolVersion, nullptr};
  }
  return {0, base::New("This plugin speaks plugin protocol version " +
                       std::to_string(kProtocolVersion) +
                       " only, which the host does not offer (PLUGIN_PROTOCOL_VERSIONS=\"" +
                       std::string(offered) + "\")")};
}

std::string HandshakeLine(std::string_view network, std::string_view address,
                          std::string_view cert_der) {
  // The bar after grpc is written even without a certificate, so the line has six fields and the
  // last may be empty.
  std::string line = std::to_string(kCoreProtocolVersion) + "|" + std::to_string(kProtocolVersion) +
                     "|" + std::string(network) + "|" + std::string(address) + "|grpc|";
  // The host's decoder fails on padding about two times in three: never pad.
  if (!cert_der.empty()) line += base::crypto::Base64RawEncode(cert_der);
  line += "\n";
  return line;
}

base::Result<Handshake> ParseHandshakeLine(std::string_view line) {
  std::vector<std::string_view> parts = Split(Trim(line), '|');
  if (parts.size() < 4) {
    return {{}, base::New("malformed handshake line: " + std::string(Trim(line)))};
  }
  Handshake h;
  if (!ParseInt(parts[0], &h.core_version) || !ParseInt(parts[1], &h.protocol_version)) {
    return {{}, base::New("malformed handshake line: " + std::string(Trim(line)))};
  }
  h.network = std::string(parts[2]);
  h.address = std::string(parts[3]);
  // Four fields are enough; a line that stops at the address means the older netrpc protocol.
  h.protocol = parts.size() > 4 ? std::string(parts[4]) : "netrpc";
  if (parts.size() > 5) h.server_cert = std::string(parts[5]);
  return {std::move(h), nullptr};
}

std::string ReattachConfig(std::string_view registry_address, long pid, std::string_view network,
                           std::string_view address) {
  nlohmann::ordered_json cfg;
  // This reference points into cfg, and ordered_json keeps its keys in a vector, so adding another
  // top-level key while entry is in use could invalidate it.
  auto& entry = cfg[std::string(registry_address)];
  entry["Protocol"] = "grpc";
  entry["ProtocolVersion"] = kProtocolVersion;
  entry["Pid"] = pid;
  entry["Test"] = true;
  entry["Addr"]["Network"] = std::string(network);
  entry["Addr"]["String"] = std::string(address);
  return cfg.dump();
}

std::string DebugBanner(std::string_view reattach_config) {
  return "Provider started. To attach Terraform CLI, set the TF_REATTACH_PROVIDERS environment "
         "variable with the following:\n\n\tTF_REATTACH_PROVIDERS='" +
         std::string(reattach_config) + "'\n";
}

}  // namespace sdk::plugin

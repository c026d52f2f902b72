// Self-signed certificates for the plugin's AutoMTLS, made fresh at every start.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/errors/errors.h"

namespace sdk::plugin {

// A certificate and its private key.
struct Certificate {
  std::string cert_pem;
  std::string key_pem;
  std::string cert_der;
};

struct CertificateOptions {
  // OpenSSL's curve name: "prime256v1" (P-256) for the plugin, "secp521r1" (P-521) for the
  // host's client certificate.
  std::string curve = "prime256v1";
  bool server_auth = true;  // extended key usage serverAuth, else clientAuth
  std::chrono::seconds validity = std::chrono::hours(24 * 30);
};

// A self-signed ECDSA certificate for "localhost" and 127.0.0.1, marked as a CA so that the
// peer may use it as its only trusted root.
base::Result<Certificate> GenerateCertificate(const CertificateOptions& options = {});

// Null when pem holds at least one parseable PEM certificate.
base::error CheckCertificatePem(std::string_view pem);

// what, followed by OpenSSL's first queued error if any; the queue is cleared.
std::string OpenSslError(const std::string& what);

// The DER certificate of the handshake line (Base64 without padding) as PEM.
base::Result<std::string> DerBase64ToPem(std::string_view der_base64);

}  // namespace sdk::plugin

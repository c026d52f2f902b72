// The EC key's own PEM writer (deprecated in OpenSSL 3, still supported) is the cheap one.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "sdk/plugin/certs.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include "base/crypto/crypto.h"
#include "sdk/plugin/openssl_ptr.h"

namespace sdk::plugin {

namespace {

using ExtPtr = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION, X509_EXTENSION_free>>;

// BIO_get_mem_data hands back a pointer into the BIO's own buffer, so the bytes are copied into a
// string that outlives the BIO. A BIO with nothing written gives an empty string.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," sets the critical
// flag. The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so ext still frees its own object; -1 appends after the extensions already there.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  ExtPtr ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// The key's point and curve straight into the certificate: X509_set_pubkey would run OpenSSL's
// encoder machinery and then decode its own output again, a good part of the start-up.
bool SetPublicKey(X509* cert, EVP_PKEY* key, const std::string& curve) {
  X509_PUBKEY* pub = X509_get_X509_PUBKEY(cert);
  int curve_nid = OBJ_sn2nid(curve.c_str());
  // This first query has no buffer and asks for the length alone; an uncompressed P-256 point
  // takes 1 + 32 + 32 = 65 bytes. A curve name OpenSSL does not know, or a key that does not
  // report its point, takes the slower general route instead of failing.
  size_t len = 0;
  if (!pub || curve_nid == NID_undef ||
      EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, nullptr, 0, &len) !=
          1 ||
      len == 0) {
    return X509_set_pubkey(cert, key) == 1;
  }
  // The buffer must come from OPENSSL_malloc: on success X509_PUBKEY_set0_param takes it over and
  // the certificate frees it later. Only the failure branch below may free it; doing so after
  // success would be a double free.
  auto* point = static_cast<unsigned char*>(OPENSSL_malloc(len));
  if (!point ||
      EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, len, &len) !=
          1 ||
      X509_PUBKEY_set0_param(pub, OBJ_nid2obj(NID_X9_62_id_ecPublicKey), V_ASN1_OBJECT,
                             OBJ_nid2obj(curve_nid), point, static_cast<int>(len)) != 1) {
    OPENSSL_free(point);
    return false;
  }
  return true;
}

// The key as an "EC PRIVATE KEY" block. OpenSSL's generic writer would set up its encoder
// machinery for this one key, a good part of the start-up; the EC key's own encoding needs none.
bool WritePrivateKey(BIO* bio, EVP_PKEY* key) {
  // get1 returns its own reference, which ec releases; the caller's key stays valid.
  std::unique_ptr<EC_KEY, OpenSslDeleter<EC_KEY, EC_KEY_free>> ec(EVP_PKEY_get1_EC_KEY(key));
  if (!ec) return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  return PEM_write_bio_ECPrivateKey(bio, ec.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

}  // namespace

base::Result<Certificate> GenerateCertificate(const CertificateOptions& options) {
  PKeyPtr key(EVP_EC_gen(options.curve.c_str()));
  if (!key) return {{}, base::New(OpenSslError("generating the certificate key"))};

  X509Ptr cert(X509_new());
  if (!cert) return {{}, base::New(OpenSslError("allocating the certificate"))};
  // X.509 versions count from zero, so 2 means v3, the version that allows the extensions added
  // below.
  X509_set_version(cert.get(), 2);

  unsigned char serial_bytes[16];
  if (RAND_bytes(serial_bytes, sizeof serial_bytes) != 1) {
    return {{}, base::New(OpenSslError("drawing the certificate serial number"))};
  }
  serial_bytes[0] &= 0x7f;  // keep it positive
  BIGNUM* serial = BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr);
  // The number is written into the certificate's own serial field, so the BIGNUM is only
  // temporary. BN_free accepts null, which lets it run before the result is checked.
  bool serial_ok = serial && BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
  BN_free(serial);
  if (!serial_ok) return {{}, base::New(OpenSslError("setting the certificate serial number"))};

  // A little slack before now, for clocks that differ between host and plugin.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -30);
  // Both ends count from the current time: the default of 30 days gives 2,592,000 seconds after
  // now.
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(options.validity.count()));

  // This is the certificate's own name object, so the entries below edit it in place. It must be
  // complete before it is copied to the issuer; equal subject and issuer are what make the
  // certificate self-issued.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("korvel"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  if (!SetPublicKey(cert.get(), key.get(), options.curve)) {
    return {{}, base::New(OpenSslError("setting the certificate's public key"))};
  }

  const char* eku = options.server_auth ? "serverAuth" : "clientAuth";
  // The public key has to be set by now, since "hash" derives the subject key identifier from it.
  if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(cert.get(), NID_key_usage,
                    "critical,digitalSignature,keyEncipherment,keyAgreement,keyCertSign") ||
      !AddExtension(cert.get(), NID_ext_key_usage, eku) ||
      !AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") ||
      !AddExtension(cert.get(), NID_subject_key_identifier, "hash")) {
    return {{}, base::New(OpenSslError("adding the certificate extensions"))};
  }
  // Signing comes last because the signature covers the names, key, dates and extensions; a later
  // change would invalidate it. X509_sign returns the signature's size, with 0 for failure.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    return {{}, base::New(OpenSslError("signing the certificate"))};
  }

  Certificate out;
  BioPtr cert_bio(BIO_new(BIO_s_mem()));
  BioPtr key_bio(BIO_new(BIO_s_mem()));
  if (!cert_bio || !key_bio || PEM_write_bio_X509(cert_bio.get(), cert.get()) != 1 ||
      !WritePrivateKey(key_bio.get(), key.get())) {
    return {{}, base::New(OpenSslError("encoding the certificate"))};
  }
  out.cert_pem = BioText(cert_bio.get());
  out.key_pem = BioText(key_bio.get());

  // With no output pointer i2d_X509 only reports the encoded length. The second call writes the
  // bytes and moves p past them, which is why p is a separate variable.
  int der_len = i2d_X509(cert.get(), nullptr);
  if (der_len <= 0) return {{}, base::New(OpenSslError("encoding the certificate as DER"))};
  out.cert_der.resize(static_cast<size_t>(der_len));
  auto* p = reinterpret_cast<unsigned char*>(out.cert_der.data());
  i2d_X509(cert.get(), &p);
  return {std::move(out), nullptr};
}

base::error CheckCertificatePem(std::string_view pem) {
  BioPtr bio = MemoryBio(pem);
  X509Ptr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  // A failed parse leaves entries in OpenSSL's queue; clearing them keeps a later OpenSslError
  // from reporting this one.
  ERR_clear_error();
  return cert ? nullptr : base::New("no PEM certificate");
}

base::Result<std::string> DerBase64ToPem(std::string_view der_base64) {
  auto [der, err] = base::crypto::Base64RawDecode(der_base64);
  if (err) {
    // Hosts and plugins of other makes may pad; accept that too.
    auto padded = base::crypto::Base64Decode(der_base64);
    // The error reported is the one from the unpadded attempt, the expected form.
    if (padded.err) return {{}, base::Wrap("decoding the server certificate", err)};
    der = std::move(padded.value);
  }
  // d2i_X509 advances p, not the string's own pointer. Parsing and writing again, rather than
  // wrapping the Base64 in PEM lines, rejects bytes that are no certificate here.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!cert) return {{}, base::New(OpenSslError("parsing the server certificate"))};
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert.get()) != 1) {
    return {{}, base::New(OpenSslError("encoding the server certificate"))};
  }
  return {BioText(bio.get()), nullptr};
}

std::string OpenSslError(const std::string& what) {
  // The oldest entry is taken first, as it is usually nearest the cause; the rest are dropped.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  return what + ": " + buf;
}

}  // namespace sdk::plugin

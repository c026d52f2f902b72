// The credentials record (from the environment or an INI credentials file) and the request
// signing scheme "TX1-HMAC-SHA256".
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/pkg/tavrix/http.h"
#include "base/errors/errors.h"

namespace tavrix {

extern const base::error ErrEnvOptionMissing;   // "required option is missing from env"
extern const base::error ErrFileOptionMissing;  // "required option is missing from tavrixrc"
extern const base::error ErrConfigFileLoad;     // "loading config file"
extern const base::error ErrSectionMissing;     // "provided config section does not exist"
extern const base::error ErrHostTrailingSlash;  // "host must not contain '/' at the end"

inline constexpr std::string_view DefaultConfigFile = "~/.tavrixrc";
inline constexpr std::string_view DefaultSection = "default";
inline constexpr int DefaultMaxBody = 131072;
inline constexpr std::string_view AuthScheme = "TX1-HMAC-SHA256";

// What signs a request for the session.
class Signer {
 public:
  virtual ~Signer() = default;
  // Takes the session's request limit when the record has none of its own.
  virtual void CheckRequestLimit(int requestLimit) = 0;
  // Fills in the host (and account switch key) and sets "Authorization".
  virtual base::error SignRequest(Request& request) const = 0;
};

// The credentials record. Copyable; share one instance between threads only for reading.
class Config : public Signer {
 public:
  std::string Host;
  std::string ClientToken;
  std::string ClientSecret;
  std::string AccessToken;
  std::string AccountKey;
  std::vector<std::string> HeaderToSign;
  int MaxBody = 0;  // 0 means DefaultMaxBody
  int RequestLimit = 0;

  // Clock and nonce source of the signer; null means the system clock and random UUIDs.
  std::function<std::chrono::system_clock::time_point()> Now;
  std::function<std::string()> Nonce;

  // Loads the section's variables: "KORVEL_HOST" ... for "default" (or no section),
  // "KORVEL_<SECTION>_HOST" ... otherwise.
  base::error FromEnv(std::string_view section);
  // Loads a section of an INI credentials file; "~" at the start stands for the home directory.
  base::error FromFile(std::string_view file, std::string_view section);
  // The checks a provider configuration runs before building its session.
  base::error Validate() const;

  void CheckRequestLimit(int requestLimit) override;
  base::error SignRequest(Request& request) const override;

  // The section, file and environment switch that New loads from.
  std::string section = std::string(DefaultSection);
  std::string file = std::string(DefaultConfigFile);
  bool env = false;
};

using Option = std::function<void(Config&)>;
Option WithSection(std::string section);
Option WithFile(std::string file);
Option WithEnv(bool env);

// Loads a credentials record: from the section's environment variables when WithEnv(true) is
// given and they hold every required variable, otherwise from the credentials file.
base::Result<std::shared_ptr<Config>> New(std::initializer_list<Option> options = {});

// The variable name for a key ("HOST") of a section.
std::string EnvName(std::string_view section, std::string_view key);

// The Authorization header value for a request at a fixed timestamp and nonce. The request's
// URL must already carry its host; nothing of the request is changed.
std::string AuthorizationHeader(const Config& config, const Request& request,
                                std::string_view timestamp, std::string_view nonce);

// The timestamp form of the scheme, "20060102T15:04:05+0000", in UTC.
std::string Timestamp(std::chrono::system_clock::time_point t);

// Base64 of HMAC-SHA-256 of the timestamp under the client secret.
std::string SigningKey(std::string_view client_secret, std::string_view timestamp);

}  // namespace tavrix

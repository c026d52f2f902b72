// The API session: every request of a provider configuration passes through its Exec, which
// completes the request (headers, query, scheme, JSON body), signs it, keeps to the request
// limit, sends it on the process-wide HTTP client and decodes a successful answer.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "apiclient/pkg/session/http_client.h"
#include "apiclient/pkg/tavrix/tavrix.h"
#include "base/context/context.h"
#include "base/errors/errors.h"
#include "base/json/json.h"
#include "base/log/log.h"

namespace session {

extern const base::error ErrExecArguments;  // "invalid arguments provided"
extern const base::error ErrEncodeInput;    // "marshaling input"
extern const base::error ErrDecodeOutput;   // "unmarshaling output"

inline constexpr std::string_view DefaultUserAgent = "korvel-apiclient/4.0.0";

// One body value of Exec: any value base::json can encode (records, RawMessage, Value, ...).
// It refers to the value, which must outlive the Exec call.
class In {
 public:
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, In>)
      In(const T& value)  // NOLINT(google-explicit-constructor)
      : value_(&value), encode_(&encode<T>) {}

  base::Result<std::string> Encode() const { return encode_(value_); }

 private:
  template <class T>
  static base::Result<std::string> encode(const void* v) {
    return base::json::Marshal(*static_cast<const T*>(v));
  }
  const void* value_;
  base::Result<std::string> (*encode_)(const void*);
};

// Where Exec decodes a successful answer: a pointer to any value base::json can decode, or none.
class Out {
 public:
  Out() = default;
  Out(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, Out> && !std::is_const_v<T>)
      Out(T* target)  // NOLINT(google-explicit-constructor)
      : target_(target), decode_(target ? &decode<T> : nullptr) {}

  explicit operator bool() const { return target_ != nullptr; }
  base::error Decode(std::string_view body) const { return decode_(body, target_); }

 private:
  template <class T>
  static base::error decode(std::string_view body, void* target) {
    return base::json::Unmarshal(body, *static_cast<T*>(target));
  }
  void* target_ = nullptr;
  base::error (*decode_)(std::string_view, void*) = nullptr;
};

using ExecResult = base::Result<std::shared_ptr<Response>>;

// The API session of one provider configuration; safe for concurrent use.
class Session {
 public:
  virtual ~Session() = default;

  // The process-wide HTTP client; requests sent on it directly are not signed.
  virtual HTTPClient& Client() = 0;
  // Completes, signs and sends the request. At most one body value; a record to decode into
  // for 200-299 except 204 and 205. The status is never judged: the caller tests it.
  virtual ExecResult Exec(Request& request, Out out, std::span<const In> in) = 0;
  // The logger of the context's request options, else the session's own, else a discarding one.
  virtual base::log::Logger Log(const base::Context& ctx) = 0;
  // Signs the request as Exec does.
  virtual base::error Sign(Request& request) = 0;

  ExecResult Exec(Request& request) { return Exec(request, Out(), {}); }
  template <class... Body>
  ExecResult Exec(Request& request, Out out, const Body&... body) {
    if constexpr (sizeof...(Body) == 0) {
      return Exec(request, out, std::span<const In>());
    } else {
      const In in[] = {In(body)...};
      return Exec(request, out, std::span<const In>(in, sizeof...(Body)));
    }
  }
};

// Options of New.
struct Settings {
  std::shared_ptr<tavrix::Signer> signer;
  std::string user_agent = std::string(DefaultUserAgent);
  std::optional<base::log::Logger> log;
  bool trace = false;
  int request_limit = 0;
  // Tests only: the scheme given to requests that have none, and a CA bundle to trust.
  std::string default_scheme = "https";
  TransportOptions transport;
};
using Option = std::function<void(Settings&)>;

Option WithSigner(std::shared_ptr<tavrix::Signer> signer);
Option WithUserAgent(std::string user_agent);
Option WithLog(base::log::Logger log);
// Request and response dumps at debug level (the provider passes "KORVEL_HTTP_TRACE_ENABLED").
Option WithHTTPTracing(bool trace);
// Requests per second, on the process-wide rate limiter; 0 means none.
Option WithRequestLimit(int requestLimit);
// For tests against loopback servers; the provider never sets these.
Option WithTestScheme(std::string scheme);
Option WithTestCAFile(std::string ca_file);

// Without WithSigner the credentials are loaded from the default credentials file; without
// WithLog the session logs through the host logger.
base::Result<std::shared_ptr<Session>> New(std::initializer_list<Option> options = {});

// Request context options: stored in one record under the context key "sessionContext".
struct ContextOptions {
  std::optional<base::log::Logger> log;
  tavrix::Header header;
};
using ContextOption = std::function<void(ContextOptions&)>;

inline constexpr std::string_view ContextKey = "sessionContext";

// A child context carrying a fresh options record filled by the options in order; it replaces
// (never merges with) a record of an ancestor.
base::Context ContextWithOptions(const base::Context& ctx,
                                 std::initializer_list<ContextOption> options);
base::Context ContextWithOptions(const base::Context& ctx, std::span<const ContextOption> options);
ContextOption WithContextLog(base::log::Logger log);
// Headers that replace the request's headers of the same names before defaults are filled in.
ContextOption WithContextHeaders(tavrix::Header header);

// The options record of a context, or null.
const ContextOptions* OptionsOf(const base::Context& ctx);

}  // namespace session

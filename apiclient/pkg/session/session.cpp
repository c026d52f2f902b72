#include "apiclient/pkg/session/session.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "apiclient/pkg/session/dump.h"
#include "base/fmt/fmt.h"
#include "base/ratelimit/ratelimit.h"

namespace session {

const base::error ErrExecArguments = base::New("invalid arguments provided");
const base::error ErrEncodeInput = base::New("marshaling input");
const base::error ErrDecodeOutput = base::New("unmarshaling output");

namespace {

std::string sessionLower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The process-wide limiter for a rate: a session with a limit makes it the current one.
std::shared_ptr<base::ratelimit::Limiter> limiterFor(int per_second) {
  static std::mutex mu;
  std::lock_guard<std::mutex> lock(mu);
  auto current = base::ratelimit::Global();
  if (current == nullptr || current->PerSecond() != per_second) {
    current = std::make_shared<base::ratelimit::Limiter>(per_second);
    base::ratelimit::SetGlobal(current);
  }
  return current;
}

class sessionImpl final : public Session {
 public:
  explicit sessionImpl(Settings s) : s_(std::move(s)) {}

  HTTPClient& Client() override { return DefaultClient(); }

  ExecResult Exec(Request& r, Out out, std::span<const In> in) override {
    if (in.size() > 1) {
      return {nullptr,
              base::Errorf("%w: %s", ErrExecArguments, "'in' argument must have 0 or 1 value")};
    }
    if (const ContextOptions* opts = OptionsOf(r.Ctx)) {
      for (const auto& [name, values] : opts->header.All()) {
        r.Header.Del(name);
        for (const auto& v : values) r.Header.Add(name, v);
      }
    }
    r.URL.RawQuery = tavrix::ParseQuery(r.URL.RawQuery).Encode();
    if (r.Header.Get("User-Agent").empty()) r.Header.Set("User-Agent", s_.user_agent);
    if (r.Header.Get("Content-Type").empty()) r.Header.Set("Content-Type", "application/json");
    if (r.URL.Scheme.empty()) r.URL.Scheme = s_.default_scheme;

    if (in.size() == 1) {
      auto [body, err] = in[0].Encode();
      if (err) return {nullptr, base::Errorf("%w: %s", ErrEncodeInput, base::Text(err))};
      r.Body = std::move(body);
    }

    // Wait before signing so that the timestamp is that of the sending.
    if (s_.request_limit > 0) {
      if (auto err = limiterFor(s_.request_limit)->Wait(r.Ctx)) return {nullptr, err};
    }
    if (auto err = s_.signer->SignRequest(r)) return {nullptr, err};

    if (s_.trace) Log(r.Ctx).Debug(DumpRequest(r));

    DoOptions options;
    options.transport = s_.transport;
    options.check_redirect = [this](Request& next, const Request& previous) -> base::error {
      // Only a hop to the same host over TLS (or the same scheme) carries the credentials.
      bool same_host = sessionLower(next.URL.Host) == sessionLower(previous.URL.Host);
      bool downgrade = previous.URL.Scheme == "https" && next.URL.Scheme != "https";
      if (!same_host || downgrade) {
        next.Header.Del("Authorization");
        return nullptr;
      }
      return s_.signer->SignRequest(next);
    };
    options.resign = [this](Request& again) -> base::error {
      // A hop that dropped the credentials stays without them.
      if (!again.Header.Has("Authorization")) return nullptr;
      return s_.signer->SignRequest(again);
    };
    auto [resp, err] = Client().Do(r, options);
    if (err) return {nullptr, err};
    if (s_.trace) Log(r.Ctx).Debug(DumpResponse(*resp));

    int code = resp->StatusCode;
    if (out && code >= 200 && code < 300 && code != 204 && code != 205) {
      if (auto derr = out.Decode(resp->Body)) {
        return {nullptr, base::Errorf("%w: %s", ErrDecodeOutput, base::Text(derr))};
      }
    }
    return {resp, nullptr};
  }

  base::log::Logger Log(const base::Context& ctx) override {
    if (const ContextOptions* opts = OptionsOf(ctx); opts != nullptr && opts->log) {
      return *opts->log;
    }
    if (s_.log) return *s_.log;
    return base::log::Discard();
  }

  base::error Sign(Request& r) override { return s_.signer->SignRequest(r); }

 private:
  Settings s_;
};

}  // namespace

Option WithSigner(std::shared_ptr<tavrix::Signer> signer) {
  return [signer = std::move(signer)](Settings& s) { s.signer = signer; };
}
Option WithUserAgent(std::string user_agent) {
  return [ua = std::move(user_agent)](Settings& s) { s.user_agent = ua; };
}
Option WithLog(base::log::Logger log) {
  return [log = std::move(log)](Settings& s) { s.log = log; };
}
Option WithHTTPTracing(bool trace) {
  return [trace](Settings& s) { s.trace = trace; };
}
Option WithRequestLimit(int requestLimit) {
  return [requestLimit](Settings& s) { s.request_limit = requestLimit; };
}
Option WithTestScheme(std::string scheme) {
  return [scheme = std::move(scheme)](Settings& s) { s.default_scheme = scheme; };
}
Option WithTestCAFile(std::string ca_file) {
  return [ca = std::move(ca_file)](Settings& s) { s.transport.ca_file = ca; };
}

base::Result<std::shared_ptr<Session>> New(std::initializer_list<Option> options) {
  Settings s;
  for (const auto& option : options) {
    if (option) option(s);
  }
  if (s.signer == nullptr) {
    auto [config, err] = tavrix::New();
    if (err) return {nullptr, err};
    s.signer = config;
  }
  if (!s.log) s.log = base::log::Host();
  if (s.request_limit < 0) s.request_limit = 0;
  if (s.request_limit > 0) {
    s.signer->CheckRequestLimit(s.request_limit);
    limiterFor(s.request_limit);
  }
  return {std::make_shared<sessionImpl>(std::move(s)), nullptr};
}

base::Context ContextWithOptions(const base::Context& ctx, std::span<const ContextOption> options) {
  auto record = std::make_shared<ContextOptions>();
  for (const auto& option : options) {
    if (option) option(*record);
  }
  return base::WithValue(ctx, std::string(ContextKey),
                         std::shared_ptr<const ContextOptions>(std::move(record)));
}

base::Context ContextWithOptions(const base::Context& ctx,
                                 std::initializer_list<ContextOption> options) {
  return ContextWithOptions(ctx, std::span<const ContextOption>(options.begin(), options.size()));
}

ContextOption WithContextLog(base::log::Logger log) {
  return [log = std::move(log)](ContextOptions& o) { o.log = log; };
}

ContextOption WithContextHeaders(tavrix::Header header) {
  return [header = std::move(header)](ContextOptions& o) { o.header = header; };
}

const ContextOptions* OptionsOf(const base::Context& ctx) {
  const auto* p = ctx.ValueAs<std::shared_ptr<const ContextOptions>>(ContextKey);
  return p == nullptr ? nullptr : p->get();
}

}  // namespace session

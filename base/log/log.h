// Leveled key/value logging: a Logger value (cheap to copy, immutable) that carries fields and
// hands entries to an exchangeable Handler; the process-wide host logger writing the JSON lines
// Terraform's plugin host reads from stderr; a discarding and a capturing logger.
// Logging never throws and never fails the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/errors/errors.h"
#include "base/fmt/fmt.h"
#include "base/time/time.h"

namespace base::log {

enum class Level { Trace, Debug, Info, Warn, Error, Fatal, Off };

// "trace", "debug", "info", "warn", "error"; Fatal is written as "error" (the host has no
// fatal level); Off as "off".
std::string_view LevelName(Level level);

// A field value: JSON-typed where the type says so (booleans, numbers), any other printable
// value as its %v text, an error as its text (null error as null).
class Value {
 public:
  enum class Kind { Null, Bool, Int, Uint, Float, String };

  Value() = default;
  Value(std::nullptr_t) {}
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Value>)
      Value(const T& v) {  // NOLINT(google-explicit-constructor)
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      kind_ = Kind::Bool;
      n_.b = v;
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      kind_ = Kind::Int;
      n_.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<U>) {
      kind_ = Kind::Uint;
      n_.u = static_cast<uint64_t>(v);
    } else if constexpr (std::is_floating_point_v<U>) {
      kind_ = Kind::Float;
      n_.f = static_cast<double>(v);
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
      if (v != nullptr) {
        kind_ = Kind::String;
        s_ = v;
      }
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      kind_ = Kind::String;
      s_ = std::string(std::string_view(v));
    } else if constexpr (std::is_convertible_v<const T&, error>) {
      error e = v;
      if (e) {
        kind_ = Kind::String;
        s_ = e->Text();
      }
    } else {
      kind_ = Kind::String;
      s_ = base::Sprintf("%v", v);
    }
  }

  Kind kind() const { return kind_; }
  bool boolean() const { return n_.b; }
  int64_t integer() const { return n_.i; }
  uint64_t uinteger() const { return n_.u; }
  double floating() const { return n_.f; }
  const std::string& str() const { return s_; }
  // The value as %v prints it ("<nil>" for null).
  std::string Text() const;
  // The value as a JSON text.
  std::string JSON() const;
  bool operator==(const Value& o) const;

 private:
  Kind kind_ = Kind::Null;
  union {
    bool b;
    int64_t i;
    uint64_t u;
    double f;
  } n_{};
  std::string s_;
};

using Fields = std::map<std::string, Value, std::less<>>;

struct Field {
  std::string key;
  Value value;
  bool operator==(const Field& o) const = default;
};

struct Entry {
  Level level = Level::Info;
  std::string message;
  std::vector<Field> fields;  // sorted by key, unique
  base::time::Time time;

  // The value of a field, or null if the entry has none by that key.
  const Value* Find(std::string_view key) const;
};

class Handler {
 public:
  virtual ~Handler() = default;
  virtual bool Enabled(Level level) const = 0;
  // Must not throw; failures to write are dropped.
  virtual void Handle(const Entry& entry) noexcept = 0;
  // Called after a fatal entry was handled. The default ends the process (see Fatal).
  virtual void OnFatal(const Entry& entry) noexcept;
};

class Logger {
 public:
  // A logger that discards everything.
  Logger();
  explicit Logger(std::shared_ptr<Handler> handler);

  // A logger with one more field; a field of the same key is replaced.
  Logger WithField(std::string_view key, Value value) const;
  Logger WithFields(const Fields& fields) const;
  // The error's text under "error".
  Logger WithError(const error& err) const;
  // The duration in whole milliseconds under "duration".
  Logger WithDuration(base::time::Duration d) const;

  bool Enabled(Level level) const;
  const std::vector<Field>& FieldList() const;

  void Log(Level level, std::string_view message) const noexcept;
  void Trace(std::string_view message) const noexcept { Log(Level::Trace, message); }
  void Debug(std::string_view message) const noexcept { Log(Level::Debug, message); }
  void Info(std::string_view message) const noexcept { Log(Level::Info, message); }
  void Warn(std::string_view message) const noexcept { Log(Level::Warn, message); }
  void Error(std::string_view message) const noexcept { Log(Level::Error, message); }
  // Writes the entry (when the threshold admits it), then lets the handler end the process: flush,
  // run the fatal hook, exit with status 1. Every handler does so except Capture, which only
  // records (tests).
  void Fatal(std::string_view message) const noexcept { Log(Level::Fatal, message); }

  template <class... Args>
  void Logf(Level level, FormatString<Args...> format, const Args&... args) const noexcept {
    if (level != Level::Fatal && !Enabled(level)) return;
    std::string text;
    try {
      text = base::Sprintf(format, args...);
    } catch (...) {
      text = std::string(format.get());
    }
    Log(level, text);
  }
  template <class... Args>
  void Tracef(FormatString<Args...> format, const Args&... args) const noexcept {
    Logf(Level::Trace, format, args...);
  }
  template <class... Args>
  void Debugf(FormatString<Args...> format, const Args&... args) const noexcept {
    Logf(Level::Debug, format, args...);
  }
  template <class... Args>
  void Infof(FormatString<Args...> format, const Args&... args) const noexcept {
    Logf(Level::Info, format, args...);
  }
  template <class... Args>
  void Warnf(FormatString<Args...> format, const Args&... args) const noexcept {
    Logf(Level::Warn, format, args...);
  }
  template <class... Args>
  void Errorf(FormatString<Args...> format, const Args&... args) const noexcept {
    Logf(Level::Error, format, args...);
  }
  template <class... Args>
  void Fatalf(FormatString<Args...> format, const Args&... args) const noexcept {
    Logf(Level::Fatal, format, args...);
  }

 private:
  std::shared_ptr<Handler> handler_;
  std::shared_ptr<const std::vector<Field>> fields_;
};

// A logger that drops every entry.
Logger Discard();

// Records entries in memory, for tests.
class Capture : public Handler {
 public:
  explicit Capture(Level threshold = Level::Trace) : threshold_(threshold) {}
  bool Enabled(Level level) const override { return level >= threshold_; }
  void Handle(const Entry& entry) noexcept override;
  void OnFatal(const Entry&) noexcept override {}
  std::vector<Entry> Entries() const;
  // The messages in order, for quick assertions.
  std::vector<std::string> Messages() const;
  void Clear();

 private:
  Level threshold_;
  mutable std::mutex mu_;
  std::vector<Entry> entries_;
};

// A capturing handler and a logger over it.
struct CaptureLogger {
  std::shared_ptr<Capture> capture;
  Logger logger;
};
CaptureLogger NewCapture(Level threshold = Level::Trace);

// The Go SDK's default timestamp layout of the host's JSON lines.
inline constexpr std::string_view kDefaultTimestampLayout = "2006-01-02T15:04:05.000000Z07:00";

// The threshold "TF_LOG" asks for, case-insensitively: unset or empty -> Info; "TRACE" ->
// Trace (so debug entries pass, and the framework's trace entries too); "DEBUG", "INFO",
// "WARN", "ERROR"; "OFF" -> Off; "JSON" and any other text -> Trace, as Terraform treats an
// unknown level as TRACE.
Level LevelFromTFLog(const char* tf_log);

struct JSONOptions {
  Level threshold = Level::Info;
  std::string module = "provider";
  std::string timestamp_layout = std::string(kDefaultTimestampLayout);
  // Receives each line including its final "\n"; stderr when not set.
  std::function<void(std::string_view)> write;
};

// Writes one JSON object per line: "@level", "@message", "@module", "@timestamp" (UTC, in the
// layout) and the fields, keys in byte order as Go's JSON encoding of a map writes them.
std::shared_ptr<Handler> NewJSONHandler(JSONOptions options);

// The process-wide host logger: JSON lines to stderr, threshold from "TF_LOG", timestamp
// layout from "KORVEL_TS_FORMAT" when set; both read once, at first use.
Logger Host();

// Run once, before the process exits after a fatal entry (e.g. to remove a socket file).
void SetFatalHook(std::function<void()> hook);

// Masks a secret for display: texts of 16 bytes or more keep their first 4 bytes followed by
// "****"; shorter texts become "****"; the empty text stays empty. The length is never shown.
std::string Mask(std::string_view secret);

}  // namespace base::log

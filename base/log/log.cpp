/*
 * Turns log calls into entries and hands them to a handler, which drops them, records them or
 * writes them as JSON lines. A Logger shares its handler and an immutable, sorted field list with
 * its copies, and adding a field builds a new list. Log asks the handler for its threshold, builds
 * the entry, passes it on and, for a fatal one, lets the handler end the process. Exceptions are
 * swallowed along this path, so logging code must not rely on them to report a failure.
 */
#include "base/log/log.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/utf8/utf8.h"

namespace base::log {
namespace {

// Terraform's JSON lines as Go's hclog writes them: HTML-safe, \b and \f as \u escapes.
void appendJSONString(std::string& out, std::string_view s) {
  utf8::AppendJSONString(out, s, {.html = true, .short_bf = false});
}

// OnFatal is not overridden, so a fatal call on a discarding logger writes nothing but still ends
// the process.
class DiscardHandler : public Handler {
 public:
  bool Enabled(Level) const override { return false; }
  void Handle(const Entry&) noexcept override {}
};

std::mutex& hookMutex() {
  static std::mutex mu;
  return mu;
}
std::function<void()>& fatalHook() {
  static std::function<void()> hook;
  return hook;
}

// Ends the process with status 1. The streams are flushed by hand because _Exit does not promise
// to do it.
[[noreturn]] void exitAfterFatal() {
  std::fflush(stdout);
  std::fflush(stderr);
  std::function<void()> hook;
  {
    std::lock_guard lock(hookMutex());
    // The hook is copied under the lock and called after its release, so a hook that calls
    // SetFatalHook does not deadlock.
    hook = fatalHook();
  }
  if (hook) {
    // An exception from the hook must not get out, or the process would end through std::terminate
    // instead of with status 1.
    try {
      hook();
    } catch (...) {
    }
  }
  // Like Go's os.Exit: no destructors of other threads' objects run.
  std::_Exit(1);
}

// The pointer is never deleted, so loggers used during static destruction still have a handler.
// The same holds for noFields.
const std::shared_ptr<Handler>& discardHandler() {
  static const auto* h = new std::shared_ptr<Handler>(std::make_shared<DiscardHandler>());
  return *h;
}

const std::shared_ptr<const std::vector<Field>>& noFields() {
  static const auto* f =
      new std::shared_ptr<const std::vector<Field>>(std::make_shared<std::vector<Field>>());
  return *f;
}

// Needs a list sorted by key and keeps it sorted and free of duplicates: "b" goes between "a" and
// "c", and a second "b" replaces the value of the first.
void insertField(std::vector<Field>& fields, std::string_view key, Value value) {
  auto it = std::lower_bound(fields.begin(), fields.end(), key,
                             [](const Field& f, std::string_view k) { return f.key < k; });
  if (it != fields.end() && it->key == key) {
    it->value = std::move(value);
  } else {
    fields.insert(it, Field{std::string(key), std::move(value)});
  }
}

class JSONHandler : public Handler {
 public:
  explicit JSONHandler(JSONOptions o) : o_(std::move(o)) {}
  bool Enabled(Level level) const override {
    // Off is the highest level, so the comparison alone would admit an entry of level Off at
    // threshold Off.
    return o_.threshold != Level::Off && level >= o_.threshold;
  }
  void Handle(const Entry& e) noexcept override {
    try {
      std::string line;
      line.reserve(128 + e.message.size());
      line += "{\"@level\":";
      appendJSONString(line, LevelName(e.level == Level::Fatal ? Level::Error : e.level));
      line += ",\"@message\":";
      appendJSONString(line, e.message);
      line += ",\"@module\":";
      appendJSONString(line, o_.module);
      line += ",\"@timestamp\":";
      appendJSONString(line, e.time.UTC().Format(o_.timestamp_layout));
      for (const auto& f : e.fields) {
        // A field with one of the four reserved names is dropped, as it would otherwise appear
        // twice in the object.
        if (f.key == "@level" || f.key == "@message" || f.key == "@module" ||
            f.key == "@timestamp") {
          continue;
        }
        line.push_back(',');
        appendJSONString(line, f.key);
        line.push_back(':');
        line += f.value.JSON();
      }
      line += "}\n";
      // The line is finished before the lock is taken, so threads wait only for the output itself.
      std::lock_guard lock(mu_);
      if (o_.write) {
        // This runs with mu_ held, so the callback must not log through the same handler.
        o_.write(line);
      } else {
        // One write per line so concurrent entries never interleave.
        const char* p = line.data();
        size_t left = line.size();
        while (left > 0) {
          // write may take only part of the line, so the loop continues with the rest. On an error
          // or a zero result the remainder is dropped.
          ssize_t n = ::write(STDERR_FILENO, p, left);
          if (n <= 0) break;
          p += n;
          left -= static_cast<size_t>(n);
        }
      }
    } catch (...) {
      // Logging never fails the caller.
    }
  }

 private:
  JSONOptions o_;
  std::mutex mu_;
};

}  // namespace

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::Trace:
      return "trace";
    case Level::Debug:
      return "debug";
    case Level::Info:
      return "info";
    case Level::Warn:
      return "warn";
    case Level::Error:
    case Level::Fatal:
      return "error";
    case Level::Off:
      return "off";
  }
  return "info";
}

std::string Value::Text() const {
  switch (kind_) {
    case Kind::Null:
      return "<nil>";
    case Kind::Bool:
      return n_.b ? "true" : "false";
    case Kind::Int:
      return std::to_string(n_.i);
    case Kind::Uint:
      return std::to_string(n_.u);
    case Kind::Float:
      return FormatFloatV(n_.f);
    case Kind::String:
      return s_;
  }
  return s_;
}

std::string Value::JSON() const {
  std::string out;
  switch (kind_) {
    case Kind::Null:
      return "null";
    case Kind::Float:
      // JSON has no NaN or infinities; keep them readable as text.
      if (!std::isfinite(n_.f)) {
        appendJSONString(out, FormatFloatV(n_.f));
        return out;
      }
      return FormatFloatV(n_.f);
    case Kind::String:
      appendJSONString(out, s_);
      return out;
    default:
      // The text of booleans and integers is already valid JSON.
      return Text();
  }
}

// The kinds must match first, so a signed 1 and an unsigned 1 are different values.
bool Value::operator==(const Value& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return n_.b == o.n_.b;
    case Kind::Int:
      return n_.i == o.n_.i;
    case Kind::Uint:
      return n_.u == o.n_.u;
    case Kind::Float:
      return n_.f == o.n_.f;
    case Kind::String:
      return s_ == o.s_;
  }
  return false;
}

// The pointer leads into this entry's field list and is good only while that list is unchanged.
const Value* Entry::Find(std::string_view key) const {
  for (const auto& f : fields) {
    if (f.key == key) return &f.value;
  }
  return nullptr;
}

void Handler::OnFatal(const Entry&) noexcept {
  exitAfterFatal();
}

Logger::Logger() : handler_(discardHandler()), fields_(noFields()) {}

// A null handler is replaced here, so handler_ is not null after construction and Enabled and Log
// can use it unchecked.
Logger::Logger(std::shared_ptr<Handler> handler)
    : handler_(handler ? std::move(handler) : discardHandler()), fields_(noFields()) {}

// Works on a copy of the list, so loggers that share the old one do not see the new field. If
// memory runs out, the result is a logger without that field.
Logger Logger::WithField(std::string_view key, Value value) const {
  Logger l = *this;
  try {
    auto fields = std::make_shared<std::vector<Field>>(*fields_);
    insertField(*fields, key, std::move(value));
    l.fields_ = std::move(fields);
  } catch (...) {
  }
  return l;
}

Logger Logger::WithFields(const base::log::Fields& fields) const {
  Logger l = *this;
  try {
    // The list is copied once for all the fields, where a chain of WithField calls would copy it
    // for each.
    auto merged = std::make_shared<std::vector<Field>>(*fields_);
    for (const auto& [k, v] : fields) insertField(*merged, k, v);
    l.fields_ = std::move(merged);
  } catch (...) {
  }
  return l;
}

Logger Logger::WithError(const error& err) const {
  // A null error still adds the field, with a null value.
  return WithField("error", Value(err));
}

Logger Logger::WithDuration(base::time::Duration d) const {
  return WithField("duration", d.Milliseconds());
}

bool Logger::Enabled(Level level) const {
  return handler_->Enabled(level);
}

const std::vector<Field>& Logger::FieldList() const {
  return *fields_;
}

// A fatal call goes on even when its level is disabled, because the handler must still get the
// chance to end the process.
void Logger::Log(Level level, std::string_view message) const noexcept {
  try {
    if (level == Level::Off) return;
    bool enabled = handler_->Enabled(level);
    if (!enabled && level != Level::Fatal) return;
    Entry e;
    e.level = level;
    e.message = std::string(message);
    e.fields = *fields_;
    e.time = base::time::Now();
    // The entry must be handled before OnFatal, which by default does not return.
    if (enabled) handler_->Handle(e);
    if (level == Level::Fatal) handler_->OnFatal(e);
  } catch (...) {
    // Reached when the threshold check or building the entry throws. The process ends without
    // asking the handler, since there may be no complete entry to give it.
    if (level == Level::Fatal) exitAfterFatal();
  }
}

Logger Discard() {
  return Logger();
}

void Capture::Handle(const Entry& entry) noexcept {
  try {
    std::lock_guard lock(mu_);
    entries_.push_back(entry);
  } catch (...) {
  }
}

// Returns a copy made under the lock, so a test can inspect it while other threads go on logging.
std::vector<Entry> Capture::Entries() const {
  std::lock_guard lock(mu_);
  return entries_;
}

std::vector<std::string> Capture::Messages() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.message);
  return out;
}

void Capture::Clear() {
  std::lock_guard lock(mu_);
  entries_.clear();
}

CaptureLogger NewCapture(Level threshold) {
  // The logger and the returned pointer share this one Capture, so it lives until both are gone.
  auto c = std::make_shared<Capture>(threshold);
  return {c, Logger(c)};
}

Level LevelFromTFLog(const char* tf_log) {
  if (tf_log == nullptr || *tf_log == '\0') return Level::Info;
  std::string v(tf_log);
  for (char& c : v) {
    // Only ASCII letters are raised, independent of the locale, so "debug" and "Debug" both match
    // DEBUG.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (v == "DEBUG") return Level::Debug;
  if (v == "INFO") return Level::Info;
  if (v == "WARN") return Level::Warn;
  if (v == "ERROR") return Level::Error;
  if (v == "OFF") return Level::Off;
  return Level::Trace;  // "TRACE", "JSON" and anything Terraform would read as TRACE
}

std::shared_ptr<Handler> NewJSONHandler(JSONOptions options) {
  // An empty layout counts as not set.
  if (options.timestamp_layout.empty()) {
    options.timestamp_layout = std::string(kDefaultTimestampLayout);
  }
  return std::make_shared<JSONHandler>(std::move(options));
}

Logger Host() {
  // The static's initializer runs once even when several threads arrive together. All copies
  // returned share one handler, so its mutex keeps host lines from different threads apart.
  static const Logger* host = [] {
    JSONOptions o;
    o.threshold = LevelFromTFLog(std::getenv("TF_LOG"));
    if (const char* ts = std::getenv("KORVEL_TS_FORMAT"); ts != nullptr && *ts != '\0') {
      o.timestamp_layout = ts;
    }
    return new Logger(NewJSONHandler(std::move(o)));
  }();
  return *host;
}

// Replaces any earlier hook; an empty function removes it.
void SetFatalHook(std::function<void()> hook) {
  std::lock_guard lock(hookMutex());
  fatalHook() = std::move(hook);
}

std::string Mask(std::string_view secret) {
  if (secret.empty()) return "";
  // With at least 16 bytes, the four shown are at most a quarter of the text.
  if (secret.size() < 16) return "****";
  return std::string(secret.substr(0, 4)) + "****";
}

}  // namespace base::log

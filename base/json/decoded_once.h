// A text's decoded record kept on this thread for the next step that asks about the same text,
// then handed over: a check before a write and the write itself decode a large document once.
// A text is known by its hash and size, as the rule-tree studies know theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json/json.h"

namespace base::json {

struct TextKey {
  uint64_t hash = 0;
  size_t size = 0;
  friend bool operator==(const TextKey&, const TextKey&) = default;
};

inline TextKey KeyOf(std::string_view text) {
  return {std::hash<std::string_view>{}(text), text.size()};
}

template <class T>
class DecodedOnce {
 public:
  // Decodes the text and keeps the record for Take; the decoding's error (nothing kept then).
  static error Check(std::string_view text) {
    Slot& s = slot();
    s.value.reset();
    T v;
    if (auto err = Unmarshal(text, v)) return err;
    s.key = KeyOf(text);
    s.value = std::move(v);
    return nullptr;
  }

  // The text's record: the one Check kept (moved out, nothing kept after), else decoded now.
  static Result<T> Take(std::string_view text) {
    Slot& s = slot();
    std::optional<T> kept = std::exchange(s.value, std::nullopt);
    if (kept && s.key == KeyOf(text)) return {std::move(*kept), nullptr};
    kept.reset();
    T v;
    if (auto err = Unmarshal(text, v)) return {T{}, err};
    return {std::move(v), nullptr};
  }

 private:
  struct Slot {
    TextKey key;
    std::optional<T> value;
  };
  static Slot& slot() {
    thread_local Slot s;
    return s;
  }
};

}  // namespace base::json

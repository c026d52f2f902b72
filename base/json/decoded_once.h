// A text's decoded record kept on this thread for the next step that asks about the same text,
// then handed over: a check before a write and the write itself decode a document once.
// The record is handed over only to the text it was decoded from, found by its bytes, never by
// a key two texts could share (the documents are small, so a copy costs little).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json/json.h"

namespace base::json {

template <class T>
class DecodedOnce {
 public:
  // Decodes the text and keeps the record for Take; the decoding's error (nothing kept then).
  static error Check(std::string_view text) {
    Slot& s = slot();
    s.value.reset();
    s.text.clear();
    T v;
    if (auto err = Unmarshal(text, v)) return err;
    s.text.assign(text);
    s.value = std::move(v);
    return nullptr;
  }

  // The text's record: the one Check kept (moved out, nothing kept after), else decoded now.
  static Result<T> Take(std::string_view text) {
    Slot& s = slot();
    std::optional<T> kept = std::exchange(s.value, std::nullopt);
    const bool same = kept && s.text == text;
    s.text.clear();
    if (same) return {std::move(*kept), nullptr};
    kept.reset();
    T v;
    if (auto err = Unmarshal(text, v)) return {T{}, err};
    return {std::move(v), nullptr};
  }

 private:
  struct Slot {
    std::string text;  // the text the record was decoded from
    std::optional<T> value;
  };
  static Slot& slot() {
    thread_local Slot s;
    return s;
  }
};

}  // namespace base::json

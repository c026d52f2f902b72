// The check for a text that is its own canonical encoding, apart from the writing path (see
// rules_canonical_writer.h).
#include <cstring>
#include <string_view>

#include "apiclient/pkg/vobo/rules_canonical.h"
#include "apiclient/pkg/vobo/rules_canonical_writer.h"

namespace vobo {
namespace {

// A bail-out of the check: the writer writes something else, or would put a field it wrote
// before in front, which the check cannot follow.
struct Differs {};

// The writer's output when only asked whether it writes a given text: nothing is written, each
// chunk is compared with that text at the same offset.
class SameAs {
  // Chunks compared byte by byte rather than by a call.
  static constexpr size_t kShort = 16;

 public:
  explicit SameAs(std::string_view text) : text_(text) {}
  SameAs& operator+=(std::string_view chunk) {
    if (chunk.size() > text_.size() - pos_) throw Differs{};
    const char* at = text_.data() + pos_;
    // A chunk of the text at the offset it is compared with (most strings of a canonical text)
    // is the same.
    if (chunk.data() != at) {
      if (chunk.size() <= kShort) {
        for (size_t i = 0; i < chunk.size(); ++i) {
          if (at[i] != chunk[i]) throw Differs{};
        }
      } else if (std::memcmp(at, chunk.data(), chunk.size()) != 0) {
        throw Differs{};
      }
    }
    pos_ += chunk.size();
    return *this;
  }
  SameAs& operator+=(char c) {
    if (pos_ == text_.size() || text_[pos_] != c) throw Differs{};
    ++pos_;
    return *this;
  }
  size_t size() const { return pos_; }
  // What was written: the text it matched.
  const char* data() const { return text_.data(); }
  // Back to an earlier offset (an empty list dropped): what came before it still matches.
  void resize(size_t n) { pos_ = n; }
  // A field put in front of what it came after.
  [[noreturn]] void replace(size_t, size_t, std::string_view) { throw Differs{}; }
  bool whole() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The lists of variables are told only of a text the writer writes as it reads it.
bool writesItself(std::string_view text, UnorderedVariables* unordered) {
  try {
    Writer w(text, RulesCheck::None);
    SameAs out(text);
    w.Run(out);
    if (!out.whole()) return false;
    if (unordered) *unordered = w.Unordered();
    return true;
  } catch (const NotPlain&) {
    return false;
  } catch (const Differs&) {
    return false;
  }
}

}  // namespace

// What the writer writes first is the text's own order and bytes, so a text it does not write
// as it reads it (nor in another order) is not its own encoding.
bool IsQuickCanonicalRules(std::string_view text, UnorderedVariables* unordered) {
  return writesItself(text, unordered);
}

}  // namespace vobo

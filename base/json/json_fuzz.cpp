// libFuzzer entry for JSON records: decoding into a record with every kind of member, the
// generic document, and the text helpers.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/json.h"

namespace {

struct Leaf {
  std::string Name;
  int64_t Count = 0;
};
KORVEL_JSON_RECORD(Leaf, (Name, "name"), (Count, "count", omitempty))

struct Base {
  std::string ID;
};
KORVEL_JSON_RECORD(Base, (ID, "id"))

struct Doc {
  // With embed its id is read and written as a key of the document itself.
  Base B;
  std::vector<Leaf> Items;
  std::optional<Leaf> Opt;
  std::shared_ptr<Leaf> Ptr;
  std::map<std::string, double> Weights;
  std::optional<std::vector<std::string>> Tags;
  std::vector<std::string> Words;
  bool Flag = false;
  uint8_t Small = 0;
  int32_t Mid = 0;
  float Ratio = 0;
  int64_t Quoted = 0;
  base::json::RawMessage Raw;
  base::json::Value Any;
};
KORVEL_JSON_RECORD(Doc, (B, "b", embed), (Items, "items"), (Opt, "opt", omitempty), (Ptr, "ptr"),
                   (Weights, "weights"), (Tags, "tags", omitempty), (Words, "words"),
                   (Flag, "flag"), (Small, "small"), (Mid, "mid"), (Ratio, "ratio"),
                   (Quoted, "quoted", quoted), (Raw, "raw"), (Any, "any"))

}  // namespace

// A broken property ends the process through __builtin_trap, which the fuzzer reports as a crash.
// Input that does not decode is an ordinary outcome and returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Doc doc;
  if (!base::json::Unmarshal(input, doc)) {
    // A decoded record encodes, and reads back to the same text.
    auto [text, err] = base::json::Marshal(doc);
    if (err) __builtin_trap();
    Doc again;
    // The texts are compared, not the records, so no record needs an equality. The input itself
    // may differ from text in its spaces, key order or unknown keys; only the second round has to
    // be stable.
    if (base::json::Unmarshal(text, again)) __builtin_trap();
    auto [text2, err2] = base::json::Marshal(again);
    if (err2 || text2 != text) __builtin_trap();
  }
  base::json::Value v;
  // The encoded text is dropped: this looks only for crashes.
  if (!base::json::Unmarshal(input, v)) (void)base::json::Marshal(v);
  bool valid = base::json::Valid(input);
  auto [compact, cerr] = base::json::Compact(input);
  // Compact has to accept exactly the inputs Valid accepts, whichever way they go.
  if (valid != (cerr == nullptr)) __builtin_trap();
  (void)base::json::Indent(input, "", "  ");
  return 0;
}

// libFuzzer entry for the msgpack decoder, and the typeless reader of entry sizes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/values/codec.h"
#include "sdk/values/fuzz_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sdk::values;
  if (size == 0) return 0;
  // The first byte picks the type and the remainder is the message, hence the size check above.
  const Type& type = fuzz::TypeFor(data[0]);
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)MsgpackEntrySizes(input);
  auto [v, err] = DecodeMsgpack(input, type);
  if (!err) {
    auto [bytes, err2] = EncodeMsgpack(v, type);
    // Whatever decodes must encode and decode back to an equal value; rejected input is not a
    // failure.
    if (err2) __builtin_trap();
    auto [back, err3] = DecodeMsgpack(bytes, type);
    if (err3 || !(back == v)) __builtin_trap();
  }
  return 0;
}

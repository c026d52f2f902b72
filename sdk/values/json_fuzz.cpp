// libFuzzer entry for the JSON value decoder and the implied-type reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/values/codec.h"
#include "sdk/values/fuzz_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sdk::values;
  if (size == 0) return 0;
  const Type& type = fuzz::TypeFor(data[0]);
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)ImpliedType(input);
  auto [v, err] = DecodeJSON(input, type, {.ignore_unknown_attributes = (data[0] & 2) != 0});
  if (!err) {
    // What decodes must encode, and read back as the same value.
    auto [text, err2] = EncodeJSON(v, type);
    if (err2) __builtin_trap();
    auto [back, err3] = DecodeJSON(text, type);
    if (err3 || !(back == v)) __builtin_trap();
  }
  return 0;
}

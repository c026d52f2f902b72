// libFuzzer entry for the msgpack decoder (clang, -DKORVEL_FUZZERS=ON); not in the test command.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/values/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sdk::values;
  static const Type types[] = {
      Type::Dynamic(),
      Type::Object({{"name", Type::String()},
                    {"n", Type::Number()},
                    {"on", Type::Bool()},
                    {"tags", Type::Map(Type::String())},
                    {"items", Type::List(Type::Object(
                                  {{"k", Type::Set(Type::String())}, {"d", Type::Dynamic()}}))},
                    {"pair", Type::Tuple({Type::String(), Type::Number()})}}),
  };
  if (size == 0) return 0;
  const Type& type = types[data[0] % 2];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  auto [v, err] = DecodeMsgpack(input, type);
  if (!err) {
    auto [bytes, err2] = EncodeMsgpack(v, type);
    if (err2) __builtin_trap();
    auto [back, err3] = DecodeMsgpack(bytes, type);
    if (err3 || !(back == v)) __builtin_trap();
  }
  return 0;
}

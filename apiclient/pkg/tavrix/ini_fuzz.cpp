// libFuzzer entry for the credentials file reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "apiclient/pkg/tavrix/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto [file, err] = tavrix::ini::Parse(input);
  if (err) return 0;
  // Every section and key read back is trimmed text from the input.
  for (const auto& [name, section] : file) {
    for (const auto& [key, value] : section) {
      if (tavrix::ini::Trim(key) != key) __builtin_trap();
      if (input.find(key) == std::string_view::npos) __builtin_trap();
      (void)value;
    }
    (void)name;
  }
  return 0;
}

// The bundle reader on any bytes: as a gzip stream and as a bare tar archive. It must end with
// a hash or an error, never a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pkg/providers/quorvans/bundle/bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  (void)providers::quorvans::bundle::getSHAFromBundle(in).err;
  (void)providers::quorvans::bundle::hashTarFiles(in).err;
  return 0;
}

// Blocks of several megabytes (the documents of a plan, their wire copies) are written once,
// straight after they are allocated: backed by 2 MiB pages, the first touch of each costs one
// fault instead of 512.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kAdviseFrom = 2 * kHugePage;

void* AllocateOrNull(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p != nullptr && n >= kAdviseFrom) {
    auto first = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
    std::uintptr_t end = (first + n) & ~(kHugePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  return p;
}

}  // namespace

void* operator new(std::size_t n) {
  for (;;) {
    if (void* p = AllocateOrNull(n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC flags free() on what our own operator new returned even though it came from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tether::bench {
long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace tether::bench

// Counts heap allocations, so a benchmark can show how many a frame or a step makes. Replaces
// the global allocation functions: include it from exactly one file of each benchmark program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
std::atomic<long long> gAllocations{0};
// Only the thread that runs the game counts (the one that started the program): the save is
// written on a thread of its own, whose allocations fell into whichever frames it ran beside
// and made the count swing with the machine's load.
const std::thread::id gCountedThread = std::this_thread::get_id();
}  // namespace

// GCC takes the replaced pair for a mismatch; they match by construction.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  if (std::this_thread::get_id() == gCountedThread)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#pragma once
// Heap allocations counted for a benchmark: include it in exactly one
// source file of the benchmark. Replaces the global allocator (malloc
// underneath) with a counting one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocs{0};

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// The counters of a frame benchmark: heap allocations per frame since
// `allocsBefore`, and CPU time per frame as a ratio to `wireSeconds`.
inline void SetFrameCounters(benchmark::State& state, long allocsBefore, double wireSeconds) {
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocs.load() - allocsBefore) / static_cast<double>(state.iterations());
  state.counters["ratio_to_wire"] = benchmark::Counter(static_cast<double>(state.iterations()) * wireSeconds,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

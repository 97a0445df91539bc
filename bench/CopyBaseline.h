#pragma once
// The yardstick every benchmark binary carries: an 8 MiB memcpy, measured in the same run as
// the figures beside it, so that a figure can be read as a multiple of it ("x copy") on a
// machine whose speed varies with its load. BM_Copy8MiB copies one pair of buffers again and
// again (they stay in the last-level cache); BM_Copy8MiBFromMemory cycles through pairs
// larger than that cache together, so every copy reads and writes main memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace bench_baseline {

inline void BM_Copy8MiB(benchmark::State& state) {
  constexpr size_t kBytes = size_t(8) << 20;
  std::vector<char> from(kBytes, 1), to(kBytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Copy8MiB)->Unit(benchmark::kMillisecond)->MinTime(0.5);

inline void BM_Copy8MiBFromMemory(benchmark::State& state) {
  constexpr size_t kBytes = size_t(8) << 20;
  constexpr int kPairs = 8;  // 128 MiB in all
  std::vector<std::vector<char>> from(kPairs, std::vector<char>(kBytes, 1)), to(kPairs, std::vector<char>(kBytes, 0));
  int i = 0;
  for (auto _ : state) {
    std::memcpy(to[size_t(i)].data(), from[size_t(i)].data(), kBytes);
    benchmark::DoNotOptimize(to[size_t(i)].data());
    benchmark::ClobberMemory();
    i = (i + 1) % kPairs;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Copy8MiBFromMemory)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace bench_baseline

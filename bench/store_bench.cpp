// Key-value store speed: reads (served from memory) and committed writes to a real file.
#include <benchmark/benchmark.h>

#include "app/GameTypes.h"
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

// A store file in a fresh temporary directory, removed afterwards.
struct BenchStore {
  BenchStore() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "cratered-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    store = engine::KeyValueStore::Open(dir / "store.db");
    // Gives the reads a populated store; "Weapon 42 stars", read below, gets 42 % 6 = 0.
    for (int i = 0; i < 100; ++i) store->SetInt(fmt::format("Weapon {} stars", i), i % 6);
    store->SetString("Tank In Use", "T-34");
  }
  ~BenchStore() {
    // Members are destroyed only after this body ends, so the store is closed by hand before its
    // folder is deleted. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::KeyValueStore> store;
};

void BM_StoreGetInt(benchmark::State& state) {
  BenchStore bench;
  // Built once outside the loop, so making the string is not timed.
  const std::string key = "Weapon 42 stars";
  for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetInt(key));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetString(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetString("Tank In Use", "T-34"));
}
BENCHMARK(BM_StoreGetString);

void BM_StoreSetIntCommitted(benchmark::State& state) {
  BenchStore bench;
  std::int32_t value = 0;
  for (auto _ : state) bench.store->SetInt("Coins", ++value);  // a new value each time: a real commit
}
BENCHMARK(BM_StoreSetIntCommitted);

// Times a write and a flush together; subtract BM_StoreSetIntCommitted to estimate the flush
// alone. The changing value gives every pass a new write before its flush.
void BM_StoreFlush(benchmark::State& state) {
  BenchStore bench;
  std::int32_t value = 0;
  for (auto _ : state) {
    bench.store->SetInt("amountOfMoney", ++value);
    benchmark::DoNotOptimize(bench.store->Flush());
  }
}
BENCHMARK(BM_StoreFlush);

}  // namespace

int main(int argc, char** argv) {
  RegisterGameTypes(engine::TypeRegistry::Global());
  engine::Log::SetEchoInfo(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

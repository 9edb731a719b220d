// What saving progress costs: a writer-thread commit of a typical set of changes, and the read
// the game does every frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder for one benchmark's store, removed afterwards.
struct BenchDir {
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "vortelo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;  // the folder
};

std::vector<std::string> key_names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("SpeedUpgradeCounter" + std::to_string(i));
  return names;
}

// One commit of 20 changed ints and floats, as after a garage purchase, without the fsync of
// flush(): what the writer thread does a few times a second at most.
void BM_CommitTwentyChanges(benchmark::State& state) {
  BenchDir dir;
  engine::Log log;
  log.capture();
  auto store = engine::PrefStore::open(dir.path / "progress.db", log);
  const auto names = key_names(400);
  for (const auto& name : names) store->set_int(name, 0);
  store->commit_pending();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 10; ++i) store->set_int(names[i], round);
    for (int i = 10; i < 20; ++i) store->set_float(names[i], static_cast<float>(round) * 0.5f);
    store->commit_pending();
  }
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_CommitTwentyChanges);

// Opening a kept store of 400 values, as the game's start does: the lock, the full integrity
// check, the ordered read of every row with its check sum, and closing again.
void BM_OpenKeptStore(benchmark::State& state) {
  BenchDir dir;
  engine::Log log;
  log.capture();
  {
    auto store = engine::PrefStore::open(dir.path / "progress.db", log);
    for (const auto& name : key_names(400)) store->set_int(name, 1);
  }
  for (auto _ : state) {
    auto store = engine::PrefStore::open(dir.path / "progress.db", log);
    benchmark::DoNotOptimize(store->get_int("SpeedUpgradeCounter7"));
  }
}
BENCHMARK(BM_OpenKeptStore)->Unit(benchmark::kMicrosecond);

// The same changes made durable with flush(): what going home from a race costs.
void BM_FlushTwentyChanges(benchmark::State& state) {
  BenchDir dir;
  engine::Log log;
  log.capture();
  auto store = engine::PrefStore::open(dir.path / "progress.db", log);
  const auto names = key_names(400);
  for (const auto& name : names) store->set_int(name, 0);
  store->flush();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 20; ++i) store->set_int(names[i], round);
    store->flush();
  }
}
BENCHMARK(BM_FlushTwentyChanges)->Unit(benchmark::kMicrosecond);

// A read of a store with about as many keys as a full saved game.
void BM_GetIntOf400Keys(benchmark::State& state) {
  BenchDir dir;
  engine::Log log;
  log.capture();
  auto store = engine::PrefStore::open(dir.path / "progress.db", log);
  const auto names = key_names(400);
  for (int i = 0; i < 400; ++i) store->set_int(names[i], i);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->get_int(names[i]));
    i = (i + 37) % names.size();
  }
}
BENCHMARK(BM_GetIntOf400Keys);

// A write of an unchanged value, as "car_counter_is" gets every frame in the garage.
void BM_SetIntUnchanged(benchmark::State& state) {
  auto store = engine::PrefStore::in_memory();
  store->set_int("car_counter_is", 3);
  for (auto _ : state) store->set_int("car_counter_is", 3);
}
BENCHMARK(BM_SetIntUnchanged);

}  // namespace

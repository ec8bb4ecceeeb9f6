// Cost of the typed save operations on the SQLite store (committed once per ten saves,
// as a busy frame would) against the in-memory store, and of the scrambler itself.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/memory_settings_store.h"
#include "engine/store/sqlite_settings_store.h"
#include "platform/build_config.h"
#include "state/save_helper.h"
#include "state/xor_encryption_decryption.h"

namespace {

namespace fs = std::filesystem;

enum class Backend { Memory, Sqlite };

constexpr int savesPerFrame = 10;

/// A running engine whose store is the backend's, in a folder of its own.
class BenchStore {
 public:
  explicit BenchStore(Backend backend) {
    if (backend == Backend::Sqlite) {
      std::error_code error;
      folder_ = fs::temp_directory_path(error) / ("citydrift-save-bench-" + std::to_string(getpid()));
      fs::remove_all(folder_, error);
      runtime_.setStore(cd::engine::SqliteSettingsStore::open(folder_.string()));
    }
    for (int i = 0; i < savesPerFrame; ++i) keys_.push_back("benchkey" + std::to_string(i));
  }
  ~BenchStore() {
    // Closes the database before its folder goes.
    runtime_.setStore(std::make_unique<cd::engine::MemorySettingsStore>());
    if (!folder_.empty()) {
      std::error_code error;
      fs::remove_all(folder_, error);
    }
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  const std::string& key(std::int64_t i) const { return keys_[static_cast<std::size_t>(i % savesPerFrame)]; }
  /// Ends a frame after every savesPerFrame saves.
  void saved(std::int64_t i) {
    if ((i + 1) % savesPerFrame == 0) runtime_.store().commit();
  }
  void commit() { runtime_.store().commit(); }

 private:
  cd::engine::Runtime runtime_;
  fs::path folder_;
  std::vector<std::string> keys_;
};

template <Backend backend>
void BM_SaveInt(benchmark::State& state) {
  BenchStore store(backend);
  std::int64_t i = 0;
  for (auto _ : state) {
    cd::SaveHelper::SaveInt(store.key(i), static_cast<std::int32_t>(i));
    store.saved(i++);
  }
}

template <Backend backend>
void BM_SaveFloat(benchmark::State& state) {
  BenchStore store(backend);
  std::int64_t i = 0;
  for (auto _ : state) {
    cd::SaveHelper::SaveFloat(store.key(i), static_cast<float>(i) * 0.37f);
    store.saved(i++);
  }
}

template <Backend backend>
void BM_LoadInt(benchmark::State& state) {
  BenchStore store(backend);
  for (int i = 0; i < savesPerFrame; ++i) cd::SaveHelper::SaveInt(store.key(i), 100000 + i);
  store.commit();
  std::int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cd::SaveHelper::LoadInt(store.key(i++), 0));
}

template <Backend backend>
void BM_LoadFloat(benchmark::State& state) {
  BenchStore store(backend);
  for (int i = 0; i < savesPerFrame; ++i) cd::SaveHelper::SaveFloat(store.key(i), 0.1f * static_cast<float>(i));
  store.commit();
  std::int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cd::SaveHelper::LoadFloat(store.key(i++), 0.0f));
}

BENCHMARK_TEMPLATE(BM_SaveInt, Backend::Memory);
BENCHMARK_TEMPLATE(BM_SaveInt, Backend::Sqlite);
BENCHMARK_TEMPLATE(BM_SaveFloat, Backend::Memory);
BENCHMARK_TEMPLATE(BM_SaveFloat, Backend::Sqlite);
BENCHMARK_TEMPLATE(BM_LoadInt, Backend::Memory);
BENCHMARK_TEMPLATE(BM_LoadInt, Backend::Sqlite);
BENCHMARK_TEMPLATE(BM_LoadFloat, Backend::Memory);
BENCHMARK_TEMPLATE(BM_LoadFloat, Backend::Sqlite);

std::string sampleText(std::int64_t length) {
  std::string text;
  for (std::int64_t i = 0; i < length; ++i) text += static_cast<char>('!' + i % 90);
  return text;
}

void BM_Encode(benchmark::State& state) {
  const std::string text = sampleText(state.range(0));
  const std::string key = cd::build::scrambleKey;
  for (auto _ : state) benchmark::DoNotOptimize(cd::XOREncryptionDecryption::Encode(text, key));
}

void BM_Decode(benchmark::State& state) {
  const std::string key = cd::build::scrambleKey;
  const std::string scrambled = cd::XOREncryptionDecryption::Encode(sampleText(state.range(0)), key);
  for (auto _ : state) benchmark::DoNotOptimize(cd::XOREncryptionDecryption::Decode(scrambled, key));
}

BENCHMARK(BM_Encode)->Arg(10)->Arg(200);
BENCHMARK(BM_Decode)->Arg(10)->Arg(200);

}  // namespace

BENCHMARK_MAIN();

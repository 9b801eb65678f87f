// What the game's save-on-change habits cost: reads, unsaved writes, and the wallet's write-and-save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A store file of `keys` entries in a fresh temporary folder, removed afterwards.
class StoreOnDisk {
public:
    explicit StoreOnDisk(int keys) {
        std::random_device device;
        folder_ = fs::temp_directory_path() / ("archer-bench-" + std::to_string(device()));
        fs::create_directories(folder_);
        store.Open(folder_ / "preferences.sqlite");
        for (int i = 0; i < keys; ++i)
            store.SetString("PlayerDataManager_key" + std::to_string(i), "0_0*3_5");
        store.SetInt("ResourceManager_money", 0);
        store.Save();
    }
    ~StoreOnDisk() {
        store.OpenInMemory();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    engine::PreferenceStore store;

private:
    fs::path folder_;
};

void BM_GetInt(benchmark::State& state) {
    StoreOnDisk disk(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(disk.store.GetInt("ResourceManager_money", -1));
}
BENCHMARK(BM_GetInt)->Arg(16)->Arg(1024);

void BM_SetIntUnsaved(benchmark::State& state) {
    StoreOnDisk disk(static_cast<int>(state.range(0)));
    std::int32_t money = 0;
    for (auto _ : state)
        disk.store.SetInt("ResourceManager_money", ++money);
}
BENCHMARK(BM_SetIntUnsaved)->Arg(16)->Arg(1024);

// One changed key committed durably; the cost is the disk's sync, not the store's size.
void BM_SetIntAndSave(benchmark::State& state) {
    StoreOnDisk disk(static_cast<int>(state.range(0)));
    std::int32_t money = 0;
    for (auto _ : state) {
        disk.store.SetInt("ResourceManager_money", ++money);
        disk.store.Save();
    }
}
BENCHMARK(BM_SetIntAndSave)->Arg(16)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_SaveWithNothingChanged(benchmark::State& state) {
    StoreOnDisk disk(16);
    for (auto _ : state)
        benchmark::DoNotOptimize(disk.store.Save());
}
BENCHMARK(BM_SaveWithNothingChanged);

}  // namespace

BENCHMARK_MAIN();

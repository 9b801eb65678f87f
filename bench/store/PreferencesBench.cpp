// What the game's save-on-change habits cost: reads, unsaved writes, and the wallet's write-and-save;
// then a purchase frame on the game's thread against the same frame without its save, interleaved.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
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

// Wall seconds of `frames` frames of a runtime whose store is on disk, each frame writing the money and
// an item as a purchase does, with the purchase's save or without it.
double PurchaseFrames(const fs::path& file, int frames, bool save) {
    engine::Runtime runtime;
    auto& store = runtime.Service<engine::PreferenceStore>();
    store.Open(file);
    std::int32_t money = 0;
    runtime.AddHook(engine::FrameStage::Input, [&] {
        store.SetInt("ResourceManager_money", ++money);
        if (save) store.Save();
        store.SetString("PlayerDataManager_unlockedArcherSkins", "0|" + std::to_string(money));
    });
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        runtime.Frame(1.0f / 60.0f);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    store.OpenInMemory();  // the commits still on their way are waited for outside the time
    return wall;
}

void PrintPurchaseFrameRatio() {
    std::random_device device;
    fs::path folder = fs::temp_directory_path() / ("archer-bench-" + std::to_string(device()));
    fs::create_directories(folder);
    constexpr int kFrames = 60;
    std::vector<double> ratios, saving, unsaved;
    for (int round = 0; round < 15; ++round) {
        saving.push_back(PurchaseFrames(folder / "saving.sqlite", kFrames, true) / kFrames);
        unsaved.push_back(PurchaseFrames(folder / "unsaved.sqlite", kFrames, false) / kFrames);
        ratios.push_back(saving.back() / unsaved.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(saving.begin(), saving.end());
    std::sort(unsaved.begin(), unsaved.end());
    std::printf(
        "a frame with a purchase saved on disk, on the game's thread: median %.1f us; without the save "
        "%.1f us; ratio min %.2f median %.2f max %.2f (15 interleaved rounds of %d frames)\n",
        saving[7] * 1e6, unsaved[7] * 1e6, ratios.front(), ratios[7], ratios.back(), kFrames);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPurchaseFrameRatio();
    return 0;
}

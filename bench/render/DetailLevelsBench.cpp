// The windowed duel frame of a real level on the software rasteriser at 720 x 1280 (portrait) while
// the player aims, at each level of the scenery's detail, in interleaved rounds: what each step of
// the frame budget's governor saves.
#include <cstdio>
#include <string>
#include <vector>

#include "../MachineLoad.h"
#include "AimingLevel.h"
#include "platform/render/DetailBudget.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280, kRounds = 15, kFramesPerRound = 8;

}  // namespace

int main(int argc, char** argv) {
    using Level = engine::DetailBudget::Level;
    using bench::Median;
    std::string level = argc > 1 ? argv[1] : "Level12";
    bench::AimingLevel aiming(level, kWidth, kHeight);
    if (!aiming.ready()) return 1;
    auto frame = [&] { return aiming.DrawFrame(); };
    auto& host = *aiming.host;
    auto& runtime = aiming.runtime;
    auto& budget = runtime.Service<engine::DetailBudget>();
    std::vector<double> times[engine::DetailBudget::kLevels];
    for (int warm = 0; warm < 5; ++warm)
        for (int l = 0; l < engine::DetailBudget::kLevels; ++l) {
            budget.Pin(static_cast<Level>(l));
            host.RunFrames(1);
            frame();
        }
    for (int round = 0; round < kRounds; ++round)
        for (int l = 0; l < engine::DetailBudget::kLevels; ++l) {
            budget.Pin(static_cast<Level>(l));
            for (int i = 0; i < kFramesPerRound; ++i) {
                host.RunFrames(1);  // the scene shows the level, and game time goes on
                times[l].push_back(frame());
            }
        }
    PrintLoad();
    const double full = Median(times[0]);
    std::printf("%s %dx%d duel frame on the software rasteriser by scenery detail (aim: at most 8 ms)\n",
                level.c_str(), kWidth, kHeight);
    for (int l = 0; l < engine::DetailBudget::kLevels; ++l) {
        double ms = Median(times[l]);
        std::printf("detail %-5s %6.2f ms median, ratio to full %.2fx\n",
                    engine::DetailBudget::Name(static_cast<Level>(l)), ms, full > 0 ? ms / full : 0);
    }
    return 0;
}

// The windowed duel frame of a real level on the software rasteriser, on a 720 x 1280 (portrait)
// screen while the player aims: the built scene with its sky, props and effects, and the canvases
// over it. Beside it the same frame with the scenery (props, birds, the sky's look) turned off, in
// interleaved rounds. Aim: the whole frame at or under 8 ms median.
#include <cstdio>
#include <string>
#include <vector>

#include "AimingLevel.h"
#include "content/levels/SceneryBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkyLook.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280, kRounds = 15, kFramesPerRound = 8;

// What a frame draws: 0 everything, 1 without the props and birds, 2 without the sky's look as well.
void SetScenery(int without) {
    engine::Runtime::Current().ForEachObject(true, [&](engine::GameObject& o) {
        if (o.name() == content::SceneryBuilder::kPropsName || o.name() == "DriftingBirds")
            o.SetActive(without < 1);
        if (auto* look = o.GetComponent<engine::SkyLook>()) look->SetEnabled(without < 2);
    });
}

}  // namespace

int main(int argc, char** argv) {
    using bench::Median;
    std::string level = argc > 1 ? argv[1] : "Level12";
    bench::AimingLevel aiming(level, kWidth, kHeight);
    if (!aiming.ready()) return 1;
    auto frame = [&] { return aiming.DrawFrame(); };
    auto& host = *aiming.host;
    std::vector<double> times[3];
    for (int warm = 0; warm < 5; ++warm)
        frame();
    for (int round = 0; round < kRounds; ++round)
        for (int without = 0; without < 3; ++without) {
            SetScenery(without);
            for (int i = 0; i < kFramesPerRound; ++i) {
                host.RunFrames(1);  // game time goes on: clouds, leaves and birds move
                times[without].push_back(frame());
            }
        }
    SetScenery(0);
    double full = Median(times[0]), noProps = Median(times[1]), plain = Median(times[2]);
    std::printf("%s %dx%d duel frame on the software rasteriser: %.2f ms median (aim: at most 8 ms)\n",
                level.c_str(), kWidth, kHeight, full);
    std::printf(
        "without props and birds %.2f ms, ratio %.2fx; also without the sky's look %.2f ms, ratio %.2fx\n",
        noProps, noProps > 0 ? full / noProps : 0, plain, plain > 0 ? full / plain : 0);
    return 0;
}

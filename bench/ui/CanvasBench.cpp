// What the canvas costs per frame on a window the size of the lobby: the layout pass every frame runs
// (skipped when nothing the layout reads changed; the full pass beside it), and one pointer press (a
// raycast through every graphic, then the handler walk). After the table, the frame's layout check
// against the full pass, interleaved in rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// `panels` rows of `buttonsPerPanel` buttons (image, label) laid out by a horizontal group, under a
// full-screen window: about 2 x panels x buttonsPerPanel graphics, five levels deep.
void BuildWindow(int panels, int buttonsPerPanel) {
    Screen::SetSize(1080, 2400);
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    auto* window = GameObject::Create("Window", root->transform());
    RectTransform::Require(*window).Stretch();
    window->AddComponent<Image>();
    for (int p = 0; p < panels; ++p) {
        auto* panel = GameObject::Create("Panel" + std::to_string(p), window->transform());
        RectTransform::Require(*panel).Place({0.5f, 1}, {0.5f, 1}, {0, -120.0f * static_cast<float>(p)},
                                             {1000, 110});
        panel->AddComponent<HorizontalLayoutGroup>()->spacing = 4;
        for (int b = 0; b < buttonsPerPanel; ++b) {
            auto* button = GameObject::Create("Button", panel->transform());
            RectTransform::Require(*button).SetSizeDelta({100, 100});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            auto* label = GameObject::Create("Label", button->transform());
            RectTransform::Require(*label).Stretch();
            label->AddComponent<Text>()->text = "10";
        }
    }
}

void BM_ForceUpdateCanvases(benchmark::State& state) {
    Runtime runtime;
    BuildWindow(static_cast<int>(state.range(0)), 8);
    for (auto _ : state)
        Canvas::ForceUpdateCanvases();
    state.counters["graphics"] =
        static_cast<double>(Canvas::AllInDrawOrder().front()->GraphicsInDrawOrder().size());
}
BENCHMARK(BM_ForceUpdateCanvases)->Arg(4)->Arg(16)->Arg(32);

void BM_FullLayoutPass(benchmark::State& state) {
    Runtime runtime;
    BuildWindow(static_cast<int>(state.range(0)), 8);
    for (auto _ : state)
        for (Canvas* canvas : Canvas::AllInDrawOrder())
            LayoutRebuilder::RebuildNow(canvas->rectTransform());
}
BENCHMARK(BM_FullLayoutPass)->Arg(4)->Arg(16)->Arg(32);

void BM_PressAndRelease(benchmark::State& state) {
    Runtime runtime;
    BuildWindow(static_cast<int>(state.range(0)), 8);
    Canvas::ForceUpdateCanvases();
    EventSystem& events = EventSystem::Get();
    Vector2 point(540, 2400 - 60);  // a button of the first row: the raycast walks every graphic above it
    for (auto _ : state) {
        events.PointerDown(point);
        events.PointerUp(point);
    }
    state.counters["graphics"] =
        static_cast<double>(Canvas::AllInDrawOrder().front()->GraphicsInDrawOrder().size());
}
BENCHMARK(BM_PressAndRelease)->Arg(4)->Arg(16)->Arg(32);

// Seconds per call of `pass`, over `calls` calls.
template <class Pass>
double TimeCalls(Pass pass, int calls) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void CompareWithFullPass() {
    Runtime runtime;
    BuildWindow(16, 8);
    Canvas::ForceUpdateCanvases();
    auto full = [] {
        for (Canvas* canvas : Canvas::AllInDrawOrder())
            LayoutRebuilder::RebuildNow(canvas->rectTransform());
    };
    std::vector<double> ratios;
    for (int round = 0; round < 21; ++round) {
        double a = TimeCalls(full, 200);
        double b = TimeCalls([] { Canvas::ForceUpdateCanvases(); }, 200);
        ratios.push_back(b / a);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf(
        "layout of an unchanged canvas of 256 graphics, frame's check / full pass: ratio min %.4fx, median "
        "%.4fx over %zu interleaved rounds\n",
        ratios.front(), ratios[ratios.size() / 2], ratios.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithFullPass();
    return 0;
}

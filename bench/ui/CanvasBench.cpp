// What the canvas costs per frame on a window the size of the lobby: the layout pass every frame runs,
// and one pointer press (a raycast through every graphic, then the handler walk).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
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

}  // namespace

BENCHMARK_MAIN();

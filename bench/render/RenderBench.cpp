// A duel-sized frame at 1280 x 720 on the software rasteriser beside the limit: a frame that only
// clears and waits for the GPU. Two archers of 40 primitives, terrain, 20 arrows, aiming lines, an
// effect and a canvas of about 40 elements.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

void Part(Transform& parent, MeshShape shape, Vector3 position, Vector3 size, const MaterialRef& material) {
    auto* object = GameObject::Create("part", parent);
    object->transform().SetLocalPosition(position);
    object->AddComponent<MeshRenderer>(shape, size, material);
}

// 40 primitives: body, head, limbs in segments, bow and quiver with arrows.
void Archer(Vector3 at, float facing, Color cloth) {
    auto* root = GameObject::Create("archer");
    root->transform().SetPosition(at);
    root->transform().SetRotation(Math::Euler(0, facing, 0));
    Transform& t = root->transform();
    auto skin = Material::Create("skin", {0.93f, 0.76f, 0.6f, 1});
    auto body = Material::Create("cloth", cloth);
    auto dark = Material::Create("leather", {0.35f, 0.22f, 0.12f, 1});
    auto wood = Material::Create("wood", {0.55f, 0.36f, 0.18f, 1});
    Part(t, MeshShape::Capsule, {0, 1.2f, 0}, {0.45f, 0.8f, 0.3f}, body);
    Part(t, MeshShape::Sphere, {0, 1.75f, 0}, {0.28f, 0.3f, 0.28f}, skin);
    Part(t, MeshShape::Cone, {0, 1.95f, 0}, {0.3f, 0.25f, 0.3f}, body);
    Part(t, MeshShape::Box, {0, 0.85f, 0}, {0.42f, 0.12f, 0.28f}, dark);
    for (int side : {-1, 1}) {
        auto s = static_cast<float>(side);
        for (int k = 0; k < 3; ++k) {
            auto f = static_cast<float>(k);
            Part(t, MeshShape::Capsule, {0.12f * s, 0.65f - 0.3f * f, 0}, {0.13f, 0.32f, 0.13f},
                 k == 2 ? dark : body);
            Part(t, MeshShape::Capsule, {0.3f * s, 1.4f - 0.22f * f, 0.05f * f}, {0.1f, 0.26f, 0.1f},
                 k == 2 ? skin : body);
        }
        Part(t, MeshShape::Sphere, {0.13f * s, 1.77f, 0.12f}, {0.05f, 0.05f, 0.03f}, dark);
        Part(t, MeshShape::Box, {0.12f * s, 0.04f, 0.06f}, {0.12f, 0.08f, 0.24f}, dark);
        Part(t, MeshShape::Sphere, {0.25f * s, 1.48f, 0}, {0.16f, 0.16f, 0.16f}, body);
    }
    for (int k = 0; k < 9; ++k) {
        float a = -60 + 15.0f * static_cast<float>(k);
        Part(t, MeshShape::Cylinder,
             {0.45f, 1.3f + 0.7f * std::sin(a * Math::kDeg2Rad), 0.3f + 0.15f * std::cos(a * Math::kDeg2Rad)},
             {0.04f, 0.18f, 0.04f}, wood);
    }
    Part(t, MeshShape::Cylinder, {-0.1f, 1.3f, -0.2f}, {0.14f, 0.55f, 0.14f}, dark);
    for (int k = 0; k < 4; ++k)
        Part(t, MeshShape::Cone,
             {-0.1f + 0.03f * static_cast<float>(k % 2), 1.65f, -0.2f + 0.03f * static_cast<float>(k / 2)},
             {0.05f, 0.1f, 0.05f}, wood);
    Part(t, MeshShape::Plane, {0, 0.01f, 0}, {0.7f, 1, 0.7f}, Material::Create("shadow", {0, 0, 0, 0.3f}));
}

void Arrow(Vector3 at, float pitch) {
    auto* root = GameObject::Create("arrow");
    root->transform().SetPosition(at);
    root->transform().SetRotation(Math::Euler(pitch, 90, 0));
    Transform& t = root->transform();
    Part(t, MeshShape::Cylinder, {0, 0, 0}, {0.02f, 0.02f, 0.8f},
         Material::Create("shaft", {0.6f, 0.45f, 0.25f, 1}));
    Part(t, MeshShape::Cone, {0, 0, 0.42f}, {0.05f, 0.05f, 0.1f},
         Material::Create("head", {0.5f, 0.5f, 0.55f, 1}));
}

void Canvas40() {
    Screen::SetSize(kWidth, kHeight);
    auto* object = GameObject::Create("Canvas");
    object->AddComponent<Canvas>();
    auto* scaler = object->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    Transform& root = object->transform();
    int count = 0;
    auto add = [&](Vector2 anchor, Vector2 position, Vector2 size, Color color, const char* text = nullptr) {
        auto* o = GameObject::Create("element", root);
        RectTransform::Require(*o).Place(anchor, anchor, position, size);
        if (text) {
            auto* label = o->AddComponent<Text>();
            label->text = text;
            label->fontSize = 36;
            label->color = color;
            label->alignment = TextAnchor::MiddleCenter;
        } else {
            o->AddComponent<Image>()->color = color;
        }
        ++count;
        return o;
    };
    // Health bars, arrow buttons with labels, a score panel and a wind gauge.
    for (int side = 0; side < 2; ++side) {
        Vector2 anchor(static_cast<float>(side), 1);
        float dir = side ? -1.0f : 1.0f;
        add(anchor, {dir * 40, -40}, {420, 44}, {0.1f, 0.1f, 0.1f, 0.8f});
        auto* fill = add(anchor, {dir * 44, -44}, {300, 36}, {0.85f, 0.15f, 0.1f, 1});
        fill->GetComponent<Image>()->type = Image::Type::Filled;
        fill->GetComponent<Image>()->SetFillAmount(0.7f);
        add(anchor, {dir * 40, -100}, {260, 40}, {1, 1, 1, 1}, side ? "Enemy" : "Player");
    }
    const char* labels[] = {"Basic", "Fire", "Ice", "Poison", "Bomb", "Vine", "Storm", "Blood"};
    for (int i = 0; i < 8; ++i) {
        Vector2 anchor(0.5f, 0);
        float x = -700 + 200 * static_cast<float>(i);
        add(anchor, {x, 30}, {180, 180}, {0.2f, 0.3f, 0.45f, 0.9f});
        add(anchor, {x, 50}, {120, 120}, {0.9f, 0.8f, 0.3f, 1});
        add(anchor, {x, 40}, {170, 40}, {1, 1, 1, 1}, labels[i]);
    }
    while (count < 40) {
        auto f = static_cast<float>(count);
        add({0.5f, 1}, {-300 + 25 * f, -60}, {20, 20}, {0.9f, 0.9f, 1, 0.8f});
    }
    add({0.5f, 1}, {0, -130}, {500, 60}, {1, 1, 1, 1}, "Round 3 - your turn");
}

struct Scene {
    Runtime runtime;
    std::unique_ptr<OffscreenSurface> surface = OffscreenSurface::Create(kWidth, kHeight);
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiRenderer> ui;
    CameraView view;

    Scene() {
        if (!surface) return;
        surface->Bind();
        renderer = std::make_unique<Renderer>();
        ui = std::make_unique<UiRenderer>();
        auto* ground = GameObject::Create("terrain");
        // A level's terrain: 43 x 9 samples a metre apart.
        auto* terrain = ground->AddComponent<MeshRenderer>(MeshShape::Terrain, Vector3(42, 1, 8),
                                                           Material::Create("grass", {0.35f, 0.6f, 0.3f, 1}));
        terrain->gridWidth = 43;
        terrain->gridDepth = 9;
        for (int z = 0; z < 9; ++z)
            for (int x = 0; x < 43; ++x)
                terrain->heights.push_back(0.4f * std::sin(static_cast<float>(x) * 0.2f) *
                                           std::cos(static_cast<float>(z) * 0.3f));
        Archer({-8, 0.3f, 0}, 90, {0.2f, 0.4f, 0.8f, 1});
        Archer({8, 0.3f, 0}, -90, {0.8f, 0.25f, 0.2f, 1});
        for (int i = 0; i < 20; ++i)
            Arrow({-6 + 0.6f * static_cast<float>(i), 0.5f + 0.1f * static_cast<float>(i % 5), 1.5f},
                  -30 + 3.0f * static_cast<float>(i));
        for (int l = 0; l < 3; ++l) {
            auto* line = GameObject::Create("aim")->AddComponent<LineRenderer>();
            line->useWorldSpace = true;
            std::vector<Vector3> points;
            for (int p = 0; p < 30; ++p) {
                float s = static_cast<float>(p) * 0.5f;
                points.push_back(
                    {-7.5f + s, 1.6f + 0.8f * s - 0.06f * s * s + static_cast<float>(l) * 0.2f, 0});
            }
            line->SetPositions(points);
            line->startWidth = 0.06f;
            line->endWidth = 0.01f;
        }
        GameObject::Create("fire")
            ->AddComponent<ParticleEffect>(ParticleKind::Fire)
            ->transform()
            .SetPosition({2, 0.5f, 2});
        Canvas40();
        view.position = {0, 4, -20};
        view.rotation = Math::Euler(8, 0, 0);
        view.fieldOfView = 50;
        runtime.Frame(1.0f / 60);  // wakes the effects and lays the canvas out
        runtime.Frame(1.0f / 60);
        // The first frames compile the rasteriser's shader variants, bake glyphs and upload meshes.
        for (int i = 0; i < 3; ++i) {
            renderer->DrawScene(view, kWidth, kHeight);
            ui->Draw(kWidth, kHeight);
            renderer->ReadPixels(kWidth, kHeight);
        }
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Arg 0 waits for the frame (glFinish); arg 1 reads it back as a picture, as offscreen use does.
void EndFrame(Scene& s, const benchmark::State& state) {
    if (state.range(0) == 0) {
        glFinish();
    } else {
        Picture picture = s.renderer->ReadPixels(kWidth, kHeight);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}

void BM_DuelFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.surface) return state.SkipWithError("no GL ES 3 context");
    s.surface->Bind();
    for (auto _ : state) {
        s.renderer->DrawScene(s.view, kWidth, kHeight);
        s.ui->Draw(kWidth, kHeight);
        EndFrame(s, state);
    }
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        s.renderer->ReadPixels(kWidth, kHeight).SavePng(std::string(keep) + "/bench_duel.png");
}

void BM_EmptyFrame(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.surface) return state.SkipWithError("no GL ES 3 context");
    s.surface->Bind();
    glViewport(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        EndFrame(s, state);
    }
}

// The two halves of the duel frame, to see where its time goes.
void BM_SceneOnly(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.surface) return state.SkipWithError("no GL ES 3 context");
    s.surface->Bind();
    for (auto _ : state) {
        s.renderer->DrawScene(s.view, kWidth, kHeight);
        EndFrame(s, state);
    }
}

void BM_CanvasOnly(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.surface) return state.SkipWithError("no GL ES 3 context");
    s.surface->Bind();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.ui->Draw(kWidth, kHeight);
        EndFrame(s, state);
    }
}

BENCHMARK(BM_DuelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the frame times and their ratios after the benchmark table. With repetitions the median
// stands for a run: the machine may be busy with other work.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = run.run_name.function_name + "/" + run.run_name.args;
            auto& [time, fromMedian] = times_[name];
            if (median || !fromMedian) {
                time = run.GetAdjustedRealTime();
                fromMedian = median;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* ends[] = {"finished", "read back"};
        for (int end = 0; end < 2; ++end) {
            double duel = times_["BM_DuelFrame/" + std::to_string(end)].first;
            double empty = times_["BM_EmptyFrame/" + std::to_string(end)].first;
            if (duel > 0 && empty > 0)
                std::printf(
                    "1280x720 frame on the software rasteriser, %s: duel scene %.2f ms, clear only %.2f ms, "
                    "ratio %.2fx (aim: under 3x)\n",
                    ends[end], duel, empty, duel / empty);
        }
    }

private:
    std::map<std::string, std::pair<double, bool>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

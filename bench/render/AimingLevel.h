// A real level scene as the player aims, drawn offscreen on the software rasteriser: the frame the
// level-frame benchmarks time (the built scene with its sky, props and effects, the canvases over it).
#pragma once

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/driver/GameInput.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"

#ifndef ARCHER_SOURCE_DIR
#define ARCHER_SOURCE_DIR "."
#endif

namespace bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class AimingLevel {
public:
    /// Plays `level` up to the player's turn and holds an aim (the ring, the knob and the dotted
    /// preview show); `ready()` says whether it got there, an error printed otherwise.
    AimingLevel(const std::string& level, int width, int height)
        : content_(content::GameContent::Load(std::filesystem::path(ARCHER_SOURCE_DIR) / "assets")),
          width_(width),
          height_(height) {
        engine::Screen::SetSize(width, height);
        engine::Preferences::OpenInMemory(runtime);
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        runtime.SetBuildList(content::BuildList(content_, {.startScene = level}));
        host = std::make_unique<engine::HeadlessHost>(runtime);
        runtime.LoadSceneNow(runtime.BuildIndexOf(level));
        if (!host->RunUntil(
                [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); },
                60)) {
            std::fprintf(stderr, "%s: the player's turn never came\n", level.c_str());
            return;
        }
        host->RunFor(1.5f);
        input_ = std::make_unique<content::GameInput>(*host);
        from_ = engine::Vector2(static_cast<float>(width) * 0.75f, static_cast<float>(height) * 0.3f);
        to_ = from_ + engine::Vector2(-180, -60);
        input_->Hold(from_);
        input_->MoveAlong(from_, to_, 0.3f);
        host->RunFor(0.3f);
        surface_ = engine::OffscreenSurface::Create(width, height);
        if (!surface_) {
            std::fprintf(stderr, "no GL ES 3 context here\n");
            return;
        }
        surface_->Bind();
        scene_ = std::make_unique<engine::Renderer>();
        ui_ = std::make_unique<engine::UiRenderer>();
    }
    ~AimingLevel() {
        if (input_) input_->Release(to_);
    }

    bool ready() const { return ui_ != nullptr; }

    /// Draws the scene and the canvases and waits for the rasteriser; milliseconds taken.
    double DrawFrame() {
        auto start = std::chrono::steady_clock::now();
        scene_->DrawScene(engine::CameraView::Of(engine::Camera::main()), width_, height_);
        ui_->Draw(width_, height_);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    engine::Runtime runtime;
    std::unique_ptr<engine::HeadlessHost> host;

private:
    std::shared_ptr<const content::GameContent> content_;
    int width_, height_;
    std::unique_ptr<content::GameInput> input_;
    engine::Vector2 from_, to_;
    std::unique_ptr<engine::OffscreenSurface> surface_;
    std::unique_ptr<engine::Renderer> scene_;
    std::unique_ptr<engine::UiRenderer> ui_;
};

}  // namespace bench

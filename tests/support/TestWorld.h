#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"

namespace testing_support {

/// A headless runtime with a fixed frame step, a seeded generator, a private temporary folder and a
/// log capture: the ground every test stands on. Its teardown destroys every object with their hooks,
/// so anything those hooks write to must be declared before the world.
class TestWorld {
    // First member, so the folder is made before the runtime and removed after it (the runtime's
    // teardown still saves the preference store into it).
    struct TempDir {
        TempDir();
        ~TempDir();
        std::filesystem::path path;
    } temp_;

public:
    explicit TestWorld(std::uint32_t seed = 1234, float frameStep = 1.0f / 60.0f);

    engine::Runtime runtime;
    engine::HeadlessHost host;
    engine::LogCapture log;

    /// A fresh folder for this test, removed with the world.
    const std::filesystem::path& tempDir() const { return temp_.path; }

    void RunFrames(int frames) { host.RunFrames(frames); }
    void RunFor(float seconds) { host.RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, float timeoutSeconds) {
        return host.RunUntil(condition, timeoutSeconds);
    }
    /// Runs `body` inside one frame, as a button handler would.
    void RunInOneFrame(std::function<void()> body) {
        int hook = runtime.AddHook(engine::FrameStage::Input, std::move(body));
        RunFrames(1);
        runtime.RemoveHook(hook);
    }
};

/// The repository's root folder (for assets/ and fixtures).
std::filesystem::path SourceDir();

}  // namespace testing_support

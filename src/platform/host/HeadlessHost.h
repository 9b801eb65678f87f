#pragma once

#include <functional>

#include "platform/core/Runtime.h"

namespace engine {

/// Runs a runtime without a window or GPU: every frame lasts exactly `frameStep` seconds of simulated
/// real time and runs as fast as the CPU allows, so runs are reproducible.
class HeadlessHost {
public:
    explicit HeadlessHost(Runtime& runtime, float frameStep = 1.0f / 60.0f)
        : runtime_(runtime), step_(frameStep) {}

    float frameStep() const { return step_; }
    void SetFrameStep(float seconds) { step_ = seconds; }

    void RunFrames(int frames);
    /// Runs whole frames until at least `seconds` of simulated real time have passed.
    void RunFor(float seconds);
    /// Runs frames until `condition` holds (tested before each frame) or `timeoutSeconds` pass.
    /// Returns whether the condition held.
    bool RunUntil(const std::function<bool()>& condition, float timeoutSeconds);
    /// False once the runtime has quit.
    bool running() const { return !runtime_.hasQuit(); }

private:
    Runtime& runtime_;
    float step_;
};

}  // namespace engine

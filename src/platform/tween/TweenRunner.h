#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/tween/TweenState.h"

namespace engine {

/// Advances every running tween once per frame, at FrameStage::Tweens, in creation order. Tweens
/// made while the runner is updating (from a completion callback) first move on the next frame.
/// Completion callbacks run on the main thread inside that stage.
class TweenRunner final : public RuntimeService {
public:
    explicit TweenRunner(Runtime& runtime);
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    /// Takes a new tween and captures its start value. A tween of zero length lands on its end value
    /// at once; its completion still waits for the next update.
    void Add(const std::shared_ptr<TweenState>& tween);
    /// One pass over the running tweens with this frame's scaled or unscaled time step.
    void Update();

    /// Ends `tween`. With `complete` it first jumps to its end value and runs its completion (unless
    /// its target is gone); otherwise it stops where it is and calls nothing.
    static void Kill(TweenState& tween, bool complete);
    /// Kills every running tween whose target is `target`; returns how many.
    int KillTweensOf(const Object& target, bool complete);
    int KillAll(bool complete);
    std::size_t runningCount() const;

private:
    static void Begin(TweenState& tween);
    static void Apply(TweenState& tween, float eased);
    static void Finish(TweenState& tween);

    Runtime& runtime_;
    int hookId_ = 0;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine

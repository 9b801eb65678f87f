#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Runtime;
class RoutineScheduler;

/// The record of one started routine. Internal to the core; owned by the scheduler.
struct RoutineState {
    enum class Wait { None, Frame, PhysicsStep, Seconds, RealSeconds, Until, While, Other };

    // What the once-per-frame pass reads comes first, in one cache line.
    Wait wait = Wait::None;
    bool running = false;
    bool finished = false;                     // ran to its end, failed, or was stopped
    bool ownFrameOfOwner = false;              // the top frame's owner (if any) is `owner`
    std::int64_t since = 0;                    // frame or physics step count when the wait began
    std::coroutine_handle<> leaf;              // the innermost frame, the one to resume
    const std::int64_t* frameCount = nullptr;  // the runtime's, read by the per-frame wait
    RoutineScheduler* scheduler = nullptr;
    double until = 0;
    Routine top;
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> other;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Runtime& runtime) : runtime_(runtime) {}
    ~RoutineScheduler();

    /// Registers `routine` for `owner` without running it; `Resume` runs it to its first wait. The
    /// owner records the state first, so a routine that ends its owner at once is stopped like any.
    std::shared_ptr<RoutineState> Register(Behaviour& owner, Routine routine);
    /// Resumes where the routine waits; a chain whose owners (also of inline-awaited routines) are gone
    /// ends here quietly instead.
    void Resume(RoutineState& state);
    /// True while a routine runs (on any path): the runtime defers what would free running routines.
    bool resuming() const { return resuming_ > 0; }
    void Stop(RoutineState& state);
    /// Called by the physics-step wait.
    void AddPhysicsWaiter(RoutineState* state) { physicsWaiters_.push_back(state); }
    /// After each physics step.
    void ResumePhysicsWaiters();
    /// Once per frame after Update.
    void ResumeFrameWaiters();
    /// Drops finished records.
    void Compact();
    std::size_t count() const { return routines_.size(); }
    Runtime& runtime() { return runtime_; }
    /// Stops every routine (runtime shutdown).
    void StopAll();

private:
    bool ChainAlive(const RoutineState& state) const;
    void Finish(RoutineState& state);
    bool Ready(RoutineState& state) const;

    Runtime& runtime_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    // Raw pointers are safe here: records leave `routines_` only in Compact, between frames, and a
    // finished record is skipped.
    std::vector<RoutineState*> physicsWaiters_;
    bool anyFinished_ = false;
    int resuming_ = 0;
};

}  // namespace engine

#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class Runtime;
class RoutineScheduler;

/// The record of one started routine, beside the part in its top frame (RoutineRecord). Internal to
/// the core; owned by the scheduler, and read by RoutineHandle after the routine's frames are gone.
struct RoutineState {
    using Wait = RoutineRecord::Wait;

    RoutineRecord* record = nullptr;  // in the top frame, while that lives
    bool finished = false;            // as the record's, and kept once the frames are freed
    std::size_t slot = 0;             // index in the scheduler's lists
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
    void Resume(RoutineRecord& record);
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
    void Run(RoutineRecord& record);
    bool ChainAlive(const RoutineRecord& record) const;
    void Finish(RoutineState& state);
    bool Ready(const RoutineRecord& record) const;

    Runtime& runtime_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    // The same routines' records, side by side for the per-frame pass; null once finished.
    std::vector<RoutineRecord*> records_;
    // Raw pointers are safe here: records leave `routines_` only in Compact, between frames, and a
    // finished record is skipped.
    std::vector<RoutineState*> physicsWaiters_;
    bool anyFinished_ = false;
    int resuming_ = 0;
};

}  // namespace engine

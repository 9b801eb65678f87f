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

/// The record of one started routine, beside what the per-frame pass reads of it (the scheduler's
/// dense list of entries). Internal to the core; owned by the scheduler, and read by RoutineHandle
/// after the routine's frames are gone.
struct RoutineState {
    using Wait = RoutineSuspension::Wait;

    bool finished = false;
    bool listed = false;   // has an entry in the scheduler's lists, at `slot`
    std::size_t slot = 0;  // index in the scheduler's lists
    RoutineScheduler* scheduler = nullptr;
    std::int64_t since = 0;  // frame count when a wait other than for the next frame began
    double until = 0;
    Routine top;
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> other;
    // The frames awaited inline below the top one, outermost first: each one's Routine (in its
    // caller's frame) and that caller, to resume as it ends.
    struct InlineFrame {
        const Routine* routine;
        std::coroutine_handle<> caller;
    };
    std::vector<InlineFrame> inlineFrames;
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
    /// Drops finished records; put off while a routine runs, as slots must stay put through a resume.
    void Compact();
    std::size_t count() const { return routines_.size(); }
    Runtime& runtime() { return runtime_; }
    RoutineState& StateAt(std::size_t slot) { return *routines_[slot]; }
    /// Stops every routine (runtime shutdown).
    void StopAll();

private:
    using Wait = RoutineSuspension::Wait;
    // What the per-frame pass reads of a routine, in one word beside the others' so that the pass
    // walks 8 bytes a routine in order and touches a routine's frame only to resume it: the frame to
    // resume, whose address has its low bits free (frames are 16-byte aligned), and the wait in them.
    class Waiting {
    public:
        static constexpr std::uintptr_t kWaitBits = 15;
        Waiting() = default;
        Waiting(std::coroutine_handle<> leaf, Wait wait)
            : word_(reinterpret_cast<std::uintptr_t>(leaf.address()) | static_cast<std::uintptr_t>(wait)) {}
        Wait wait() const { return static_cast<Wait>(word_ & kWaitBits); }
        // The pass's common test and the frame it resumes, in one subtraction: the word less the
        // next-frame wait is the bare frame address exactly when that is the wait.
        std::uintptr_t LessFrameWait() const { return word_ - static_cast<std::uintptr_t>(Wait::Frame); }
        static bool IsFrameLeaf(std::uintptr_t lessFrameWait) { return (lessFrameWait & kWaitBits) == 0; }
        static std::coroutine_handle<> FrameLeaf(std::uintptr_t lessFrameWait) {
            return std::coroutine_handle<>::from_address(reinterpret_cast<void*>(lessFrameWait));
        }
        std::coroutine_handle<> leaf() const {
            return std::coroutine_handle<>::from_address(reinterpret_cast<void*>(word_ & ~kWaitBits));
        }

    private:
        std::uintptr_t word_ = 0;  // None until its first run and once finished
    };
    static_assert(static_cast<std::uintptr_t>(Wait::FrameInChain) <= Waiting::kWaitBits);
    // The rest of a routine's entry, read only off the common path.
    struct Entry {
        std::uint32_t since = 0;       // low bits of the frame count when the wait began
        std::uint16_t depth = 0;       // as the suspension's
        bool ownFrameOfOwner = false;  // the top frame's owner (if any) is the routine's owner
    };

    static constexpr std::uint32_t kIdle = ~std::uint32_t(0);  // a suspension's slot between resumes

    void Resume(std::size_t slot);
    void Run(std::size_t slot);
    // Off the pass's common path, and out of line so that the pass keeps nothing in registers for it:
    // false when the routine has ended, else Settle; either way `s` reads as a next-frame wait again.
    [[gnu::noinline]] bool SettleAfterPass(RoutineSuspension& s, std::size_t slot);
    // Records in the entry how the routine now waits.
    void Settle(const RoutineSuspension& s, std::size_t slot);
    bool ChainAlive(std::size_t slot) const;
    void Finish(RoutineState& state);
    bool Ready(std::size_t slot) const;
    // Ready, or (its wait's condition having thrown) reported and stopped.
    bool ReadyOrEnded(std::size_t slot);

    Runtime& runtime_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    // One each per record of `routines_`, at the same index.
    std::vector<Waiting> waiting_;
    std::vector<Entry> entries_;
    // Raw pointers are safe here: records leave `routines_` only in Compact, between frames, and a
    // finished record is skipped.
    std::vector<RoutineState*> physicsWaiters_;
    bool anyFinished_ = false;
    RoutineSuspension* pass_ = nullptr;  // the suspension of ResumeFrameWaiters, within it
    int resuming_ = 0;
};

}  // namespace engine

#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Object.h"

namespace engine {

class Behaviour;
class RoutineScheduler;
struct RoutineState;

/// What a routine leaves for the scheduler as it suspends: which frame to resume and what it waits
/// for. The scheduler keeps one on its stack while it resumes (one for its whole per-frame pass), so
/// that a wait writes to memory at hand rather than to the routine's record. Internal to the core.
struct RoutineSuspension {
    // The last two are the scheduler's own kinds of next-frame wait: begun outside its per-frame pass
    // (resumed once the frame count has moved on), or in a chain of frames whose owners need a check.
    enum class Wait : std::uint8_t {
        None,
        Frame,
        PhysicsStep,
        Seconds,
        RealSeconds,
        Until,
        While,
        Other,
        FrameStamped,
        FrameInChain
    };

    // The innermost frame, the one to resume: kept as frames are entered and left, so that a wait
    // needs to say only what it waits for. Between the scheduler's own pass and a wait in the top
    // frame it is not written (the top frame is the entry's).
    std::coroutine_handle<> leaf;
    // What a resume leaves, in one word: the wait (low byte), finished (bit 8), the frames awaited inline
    // below the top one (high half).
    std::uint32_t report = 0;
    std::uint32_t slot = 0;  // the routine's place in its scheduler's lists
    RoutineScheduler* scheduler = nullptr;
    RoutineSuspension* outer = nullptr;  // of the routine whose code started this resume, if any
    // The end of the scheduler's per-frame pass, which it reads as its loop's bound after each resume:
    // whatever leaves more in the report than a next-frame wait sets it to 0, so that the pass needs no
    // test of its own for the common case. Unused outside the pass.
    std::size_t passEnd = 0;

    static constexpr std::uint32_t kFinished = 0x100;
    static constexpr std::uint32_t kFrameDepth = 0x10000;
    static constexpr std::uint32_t Report(Wait wait, std::uint16_t depth = 0) {
        return static_cast<std::uint32_t>(wait) | static_cast<std::uint32_t>(depth) * kFrameDepth;
    }
    Wait wait() const { return static_cast<Wait>(report & 0xFFu); }
    // A resume begins as a wait for the next frame, so that the commonest wait writes nothing; the
    // others overwrite it (a resume ends at one wait at most).
    void SetWait(Wait w) {
        report = (report & ~0xFFu) | static_cast<std::uint32_t>(w);
        passEnd = 0;
    }
    bool finished() const { return (report & kFinished) != 0; }
    void SetFinished() {
        report |= kFinished;
        passEnd = 0;
    }
    std::uint16_t depth() const { return static_cast<std::uint16_t>(report / kFrameDepth); }
    void EnterFrame() {
        report += kFrameDepth;
        passEnd = 0;
    }
    void LeaveFrame() {
        report -= kFrameDepth;
        passEnd = 0;
    }

    /// The innermost resume under way; null outside every routine. Main thread only, like routines.
    static inline RoutineSuspension* current = nullptr;
};

/// A frame routine: a C++20 coroutine run by the engine on a component. Write it as a member function
/// returning `Routine` and start it with `Behaviour::StartRoutine`; it runs at once to its first wait.
/// `co_await` one of the waits below, or another Routine (run inline, resumed when it ends), or a
/// RoutineHandle (waits until that routine ends); any other awaitable resumes on the next frame.
/// Never hold a raw pointer across a wait: reach objects again through their Ref after each `co_await`.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    // Empty, so that a frame holds only what its own code keeps and a routine waiting in a loop fits
    // half a cache line: the once-per-frame resume pass then touches as few lines as a bare coroutine
    // would. What a frame would otherwise carry lives beside it: its owner in the Routine that names
    // it, the frame awaiting it in the record of the routine it runs in.
    struct promise_type {
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        promise_type() { constructing = nullptr; }
        // A member routine of a component remembers that component, so that a routine awaited
        // inline by another component's routine still ends when its own owner goes.
        template <class Self, class... Args>
        requires std::is_base_of_v<Object, std::remove_cvref_t<Self>>
        explicit promise_type(Self& self, Args&&...) { constructing = &self; }
        // Frames come from a pool: started routines sit close together in memory, which keeps the
        // once-per-frame resume pass cache-friendly.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

    private:
        // The owner, from the promise's constructor to get_return_object, which the language calls
        // right after it (no other code of this thread runs between).
        static inline thread_local const Object* constructing = nullptr;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), ownerLife_(std::move(other.ownerLife_)) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    /// False once the object this routine is a member of has been destroyed.
    bool OwnerAlive() const { return !ownerLife_ || ownerLife_->alive; }
    /// The object this routine is a member of, while it lives.
    const Object* Owner() const { return ownerLife_ && ownerLife_->alive ? ownerLife_->object : nullptr; }

    // Awaiting a Routine runs it inline inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
    std::shared_ptr<LifeToken> ownerLife_;  // of the object whose member routine this is, if any
};

/// Names one started routine; it may outlive the routine (then it reads as finished).
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    /// Stops the routine where it waits; its frame is freed. Harmless when it already ended.
    void Stop() const;

    // Awaiting a handle waits (checked once per frame) until that routine has ended.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    friend class Behaviour;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<RoutineState> state_;
};

/// Resumes on the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    // Nothing to write: a resume's report starts out as this wait (see RoutineSuspension::SetWait).
    // The most common wait, reached by every routine on every frame, costs no more than its suspend.
    void await_suspend(Routine::Handle) const noexcept {}
    void await_resume() const noexcept {}
};

/// Resumes right after the next physics step and its contact callbacks.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes on the first frame at which `seconds` of scaled game time have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Like WaitSeconds, on real (unscaled) time: runs on while the time scale is 0.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes on the first later frame at which `condition` holds; tested once per frame after Update.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes on the first later frame at which `condition` no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine

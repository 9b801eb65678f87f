#include "platform/core/Routine.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARCHER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ARCHER_ASAN 1
#endif
#ifdef ARCHER_ASAN
#include <sanitizer/asan_interface.h>
#define ARCHER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ARCHER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ARCHER_POISON(p, n) ((void)(p), (void)(n))
#define ARCHER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "platform/core/Component.h"
#include "platform/core/Failure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"

namespace engine {

// --- Routine ---------------------------------------------------------------------------------------

namespace {

// Size-class free lists of routine frames; main thread only, like every routine.
class FramePool {
public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kClasses = 64;  // frames up to 1 KiB; larger ones use the heap
    // Chunks grow as a class fills, so that many routines' frames lie in one run of memory that the
    // per-frame pass walks in order.
    static constexpr std::size_t kFirstChunk = 64;
    static constexpr std::size_t kLargestChunk = 1024;
    static constexpr std::size_t kLine = 64;
    // The scheduler keeps a routine's wait in the low bits of its frame's address.
    static_assert(kGrain % 16 == 0 && __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);

    void* Take(std::size_t size) {
        std::size_t c = Class(size);
        if (c == 0 || c > kClasses) return ::operator new(size);
        Node*& head = free_[c - 1];
        if (!head) Refill(c);
        Node* node = head;
        ARCHER_UNPOISON(node, c * kGrain);
        head = node->next;
        return node;
    }

    void Give(void* frame, std::size_t size) noexcept {
        std::size_t c = Class(size);
        if (c == 0 || c > kClasses) {
            ::operator delete(frame);
            return;
        }
        auto* node = static_cast<Node*>(frame);
        node->next = free_[c - 1];
        free_[c - 1] = node;
        // A free frame is poisoned so that the sanitizer sees any use of a stopped routine's frame.
        ARCHER_POISON(node, c * kGrain);
    }

private:
    struct Node {
        Node* next;
    };
    struct LineAlignedDelete {
        void operator()(std::byte* p) const noexcept { ::operator delete[](p, std::align_val_t{kLine}); }
    };

    // A frame of more than a cache line takes whole lines, from a line boundary: resuming touches its
    // first bytes and its last ones, and these then lie in as few lines as can be.
    static std::size_t Class(std::size_t size) {
        constexpr std::size_t kPerLine = kLine / kGrain;
        std::size_t c = (size + kGrain - 1) / kGrain;
        return c > kPerLine ? (c + kPerLine - 1) / kPerLine * kPerLine : c;
    }

    void Refill(std::size_t c) {
        std::size_t bytes = c * kGrain;
        std::size_t& count = nextChunk_[c - 1];
        if (count == 0) count = kFirstChunk;
        const std::size_t frames = count;
        count = std::min(count * 2, kLargestChunk);
        chunks_.emplace_back(new (std::align_val_t{kLine}) std::byte[bytes * frames]);
        std::byte* base = chunks_.back().get();
        for (std::size_t i = frames; i-- > 0;) {
            auto* node = reinterpret_cast<Node*>(base + i * bytes);
            node->next = free_[c - 1];
            free_[c - 1] = node;
            ARCHER_POISON(node, bytes);
        }
    }

    Node* free_[kClasses] = {};
    std::size_t nextChunk_[kClasses] = {};  // frames in the class's next chunk
    std::vector<std::unique_ptr<std::byte[], LineAlignedDelete>> chunks_;
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return Pool().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    Pool().Give(frame, size);
}

Routine Routine::promise_type::get_return_object() {
    Routine routine(Handle::from_promise(*this));
    if (const Object* owner = std::exchange(constructing, nullptr)) routine.ownerLife_ = owner->life();
    return routine;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
        ownerLife_ = std::move(other.ownerLife_);
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    RoutineSuspension* s = RoutineSuspension::current;
    const Object* who = nullptr;
    if (s) {
        // The frame that threw is the innermost one.
        const RoutineState& state = s->scheduler->StateAt(s->slot);
        who = (state.inlineFrames.empty() ? state.top : *state.inlineFrames.back().routine).Owner();
        if (!who && state.ownerLife && state.ownerLife->alive) who = state.owner;
    }
    ReportFailure(who, "routine");
    // The whole routine is abandoned, nested callers included, like a failed handler.
    if (s) s->SetFinished();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle) noexcept {
    RoutineSuspension* s = RoutineSuspension::current;
    // A frame awaited inline returns to its caller; the top one ends the routine.
    if (s && !s->finished() && s->depth() > 0) {
        auto& frames = s->scheduler->StateAt(s->slot).inlineFrames;
        std::coroutine_handle<> caller = frames.back().caller;
        frames.pop_back();
        s->leaf = caller;
        s->LeaveFrame();
        return caller;
    }
    if (s) s->SetFinished();
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineSuspension* s = RoutineSuspension::current;
    // Stopped while running: the child never starts; the scheduler frees the chain.
    if (s && s->finished()) return std::noop_coroutine();
    if (s) {
        s->scheduler->StateAt(s->slot).inlineFrames.push_back({this, parent});
        s->leaf = handle_;
        s->EnterFrame();
    }
    return handle_;
}

// --- waits -----------------------------------------------------------------------------------------

namespace {

// Returns the routine's whole record, for the waits that keep more than the frame count.
RoutineState* BeginWait(RoutineSuspension::Wait wait) {
    RoutineSuspension* s = RoutineSuspension::current;
    if (!s) return nullptr;
    s->SetWait(wait);
    RoutineState* state = &s->scheduler->StateAt(s->slot);
    if (wait == RoutineSuspension::Wait::PhysicsStep) s->scheduler->AddPhysicsWaiter(state);
    return state;
}

}  // namespace

void NextPhysicsStep::await_suspend(Routine::Handle) const noexcept {
    BeginWait(RoutineSuspension::Wait::PhysicsStep);
}

void WaitSeconds::await_suspend(Routine::Handle) const noexcept {
    if (auto* state = BeginWait(RoutineSuspension::Wait::Seconds))
        state->until = state->scheduler->runtime().clock().time + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle) const noexcept {
    if (auto* state = BeginWait(RoutineSuspension::Wait::RealSeconds))
        state->until = state->scheduler->runtime().clock().realtime + seconds;
}

void WaitUntil::await_suspend(Routine::Handle) const noexcept {
    if (auto* state = BeginWait(RoutineSuspension::Wait::Until)) state->condition = condition;
}

void WaitWhile::await_suspend(Routine::Handle) const noexcept {
    if (auto* state = BeginWait(RoutineSuspension::Wait::While)) state->condition = condition;
}

bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::Stop() const {
    if (auto state = state_.lock()) state->scheduler->Stop(*state);
}

void RoutineHandle::await_suspend(Routine::Handle) const noexcept {
    if (auto* state = BeginWait(RoutineSuspension::Wait::Other)) state->other = state_;
}

// --- scheduler -------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

std::shared_ptr<RoutineState> RoutineScheduler::Register(Behaviour& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->owner = &owner;
    state->ownerLife = owner.life();
    if (!routine.valid()) {
        state->finished = true;
        return state;
    }
    state->top = std::move(routine);
    Entry entry;
    entry.ownFrameOfOwner = !state->top.ownerLife_ || state->top.ownerLife_ == state->ownerLife;
    state->listed = true;
    // Started by a routine the pass resumes: the pass's hold on the list would not see it move.
    if (pass_ && pass_->slot != kIdle) pass_->passEnd = 0;
    state->slot = routines_.size();
    routines_.push_back(state);
    waiting_.emplace_back(state->top.handle_, Wait::None);
    entries_.push_back(entry);
    return state;
}

bool RoutineScheduler::SettleAfterPass(RoutineSuspension& s, std::size_t slot) {
    const bool waits = !s.finished();
    if (waits) {
        // Nothing but this resume has touched the routine's word: it still names the top frame.
        if (s.depth() == 0) s.leaf = waiting_[slot].leaf();
        Settle(s, slot);
    }
    s.report = RoutineSuspension::Report(Wait::Frame);
    return waits;
}

void RoutineScheduler::Settle(const RoutineSuspension& s, std::size_t slot) {
    const std::int64_t frame = runtime_.clock().frameCount;
    // The routine may have started others meanwhile, and the list moved: its entry is found anew.
    Entry& entry = entries_[slot];
    entry.depth = s.depth();
    // A routine suspends once per resume, at its end: its wait begins now.
    entry.since = static_cast<std::uint32_t>(frame);
    Wait wait = s.wait();
    if (wait == Wait::Frame) {
        // Only a routine waiting in its owner's own top frame may skip the check of owners; and the
        // pass resumes it unasked only when it began to wait inside the pass, which reaches each
        // routine once (those it starts lie beyond its end).
        if (!(entry.ownFrameOfOwner && s.depth() == 0))
            wait = Wait::FrameInChain;
        else if (!pass_)
            wait = Wait::FrameStamped;
    } else {
        routines_[slot]->since = frame;
    }
    waiting_[slot] = Waiting(s.leaf, wait);
}

void RoutineScheduler::Run(std::size_t slot) {
    RoutineSuspension s;
    s.scheduler = this;
    s.outer = RoutineSuspension::current;
    RoutineSuspension::current = &s;
    ++resuming_;
    const std::coroutine_handle<> leaf = waiting_[slot].leaf();
    s.leaf = leaf;
    s.slot = static_cast<std::uint32_t>(slot);
    s.report = RoutineSuspension::Report(Wait::Frame, entries_[slot].depth);
    // The top frame lives on through this: a routine stopped while it runs is freed only after.
    leaf.resume();
    s.slot = kIdle;
    const bool waits = !s.finished();
    if (waits) Settle(s, slot);
    --resuming_;
    RoutineSuspension::current = s.outer;
    if (!waits) Finish(*routines_[slot]);
}

bool RoutineScheduler::ChainAlive(std::size_t slot) const {
    // Waiting in its own top frame of its owner: a destroyed owner has stopped its routines (the runtime
    // does so as it marks it destroyed), so there is nothing to ask.
    const Entry& entry = entries_[slot];
    if (entry.ownFrameOfOwner && entry.depth == 0) return true;
    const RoutineState& state = *routines_[slot];
    if (!state.ownerLife || !state.ownerLife->alive) return false;
    if (!state.top.OwnerAlive()) return false;
    for (const auto& frame : state.inlineFrames)
        if (!frame.routine->OwnerAlive()) return false;
    return true;
}

void RoutineScheduler::Resume(RoutineState& state) {
    if (state.listed)
        Resume(state.slot);
    else
        Finish(state);
}

void RoutineScheduler::Resume(std::size_t slot) {
    if (routines_[slot]->finished || !ChainAlive(slot)) {
        Finish(*routines_[slot]);
        return;
    }
    const Wait wait = waiting_[slot].wait();
    if (wait == Wait::Until || wait == Wait::While) routines_[slot]->condition = nullptr;
    Run(slot);
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.finished = true;
    anyFinished_ = true;
    state.condition = nullptr;
    if (state.listed) {
        waiting_[state.slot] = Waiting();
        state.listed = false;
    }
    // They name frames of the chain freed below.
    state.inlineFrames.clear();
    // Destroying the top frame destroys every nested frame it awaits. Their destructors may start
    // routines: nothing above is touched after this.
    Routine dead = std::move(state.top);
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.finished && !state.top.valid()) return;
    state.finished = true;
    if (!state.listed) {
        Finish(state);
        return;
    }
    // A running routine is finished by Run once it suspends; meanwhile it starts no inline routine.
    for (RoutineSuspension* s = RoutineSuspension::current; s; s = s->outer)
        if (s->scheduler == this && s->slot == state.slot) {
            s->SetFinished();
            return;
        }
    Finish(state);
}

bool RoutineScheduler::Ready(std::size_t slot) const {
    const auto& clock = runtime_.clock();
    const Entry& entry = entries_[slot];
    const Wait wait = waiting_[slot].wait();
    const RoutineState& state = *routines_[slot];
    // Seconds are compared with a little slack so that 12 frames of 1/12 s make exactly 1 s.
    constexpr double kSlack = 1e-7;
    // A next-frame wait is stamped in the entry, where 32 bits tell this frame from the one before.
    const bool laterFrame = wait == Wait::FrameStamped || wait == Wait::FrameInChain
                                ? static_cast<std::uint32_t>(clock.frameCount) != entry.since
                                : clock.frameCount > state.since;
    switch (wait) {
        case Wait::Frame:
            return true;
        case Wait::FrameStamped:
        case Wait::FrameInChain:
            return laterFrame;
        case Wait::Seconds:
            return laterFrame && clock.time + kSlack >= state.until;
        case Wait::RealSeconds:
            return laterFrame && clock.realtime + kSlack >= state.until;
        case Wait::Until:
            return laterFrame && state.condition && state.condition();
        case Wait::While:
            return laterFrame && !(state.condition && state.condition());
        case Wait::Other: {
            auto other = state.other.lock();
            return laterFrame && (!other || other->finished);
        }
        case Wait::PhysicsStep:
        case Wait::None:
            return false;
    }
    return false;
}

bool RoutineScheduler::ReadyOrEnded(std::size_t slot) {
    try {
        return Ready(slot);
    } catch (...) {
        // A wait's condition is the routine's own code: its failure ends that routine alone, as a
        // throw inside the routine would, and the pass goes on.
        RoutineState& state = *routines_[slot];
        ReportFailure(state.ownerLife && state.ownerLife->alive ? state.owner : nullptr, "routine");
        Stop(state);
        return false;
    }
}

// Records leave `routines_` only in Compact, so raw pointers stay valid through a pass even when
// resumed routines start or stop others (the vector may grow, its elements keep their targets).
void RoutineScheduler::ResumePhysicsWaiters() {
    if (physicsWaiters_.empty()) return;
    // Waiters added while these resume wait for the next step.
    auto waiters = std::move(physicsWaiters_);
    physicsWaiters_.clear();
    for (RoutineState* state : waiters) {
        if (state->finished || !state->listed || waiting_[state->slot].wait() != Wait::PhysicsStep) continue;
        Resume(state->slot);
    }
}

void RoutineScheduler::ResumeFrameWaiters() {
    // One suspension and one count of the resume for the whole pass: set per routine, they would chain
    // every resume to the one before through memory.
    RoutineSuspension s;
    s.scheduler = this;
    s.slot = kIdle;
    s.outer = RoutineSuspension::current;
    // Put back also when a wait's condition throws out of the pass.
    struct Scope {
        RoutineScheduler& scheduler;
        RoutineSuspension& s;
        RoutineSuspension* outerPass;
        ~Scope() {
            --scheduler.resuming_;
            scheduler.pass_ = outerPass;
            // A pass run from a routine of another may have moved the list that one holds.
            if (outerPass && outerPass->slot != kIdle) outerPass->passEnd = 0;
            RoutineSuspension::current = s.outer;
        }
    } scope{*this, s, pass_};
    RoutineSuspension::current = &s;
    ++resuming_;
    pass_ = &s;
    // The common resume leaves the report as it finds it, a next-frame wait in the top frame; the others
    // put it back as they settle.
    s.report = RoutineSuspension::Report(Wait::Frame);
    // Routines started by this pass wait for the next one. Between two resumes only this loop runs;
    // before it runs anything else (a frame's destructors, a condition, a routine by another path) it
    // marks the suspension idle, so that a Stop from there does not take the routine last resumed
    // for a running one.
    const std::size_t n = waiting_.size();
    s.passEnd = n;
    std::size_t i = 0;
    for (;;) {
        // Kept across the common resumes: one that starts a routine, and may move the list, ends the
        // loop below (see Register), as does anything else the pass does.
        const Waiting* waiting = waiting_.data();
        // The common wait, inline: a routine waiting in its owner's own top frame needs no check of
        // owners (a destroyed owner has stopped it), and its entry stays as it is. The leaf is left
        // unwritten while the top frame runs. A finished entry waits for nothing.
        if (i < n) do {
                const std::uintptr_t frame = waiting[i].LessFrameWait();
                if (!Waiting::IsFrameLeaf(frame)) break;
                s.slot = static_cast<std::uint32_t>(i);
                // The top frame lives on through this: a routine stopped while it runs is freed only
                // after.
                Waiting::FrameLeaf(frame).resume();
            } while (++i < s.passEnd);
        // Read anew rather than kept from the loop's test, which then compares with memory directly.
        if (static_cast<volatile const std::size_t&>(s.passEnd) != n) {
            // The routine resumed last did more than wait for the next frame in its top frame, or
            // started a routine (then its report still reads as a next-frame wait: settling it again
            // changes nothing).
            s.passEnd = n;
            if (!SettleAfterPass(s, i - 1)) {
                s.slot = kIdle;
                Finish(*routines_[i - 1]);
            }
            continue;
        }
        if (i == n) break;
        const Wait wait = waiting_[i].wait();
        if (wait != Wait::None && wait != Wait::PhysicsStep) {
            s.slot = kIdle;
            if (ReadyOrEnded(i)) Resume(i);
        }
        ++i;
    }
}

void RoutineScheduler::Compact() {
    if (!anyFinished_ || resuming_ > 0) return;
    anyFinished_ = false;
    std::erase_if(physicsWaiters_, [](RoutineState* s) { return s->finished; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& state = routines_[i];
        if (state->finished) continue;
        state->slot = kept;
        if (kept != i) {
            waiting_[kept] = waiting_[i];
            entries_[kept] = entries_[i];
            routines_[kept] = std::move(state);
        }
        ++kept;
    }
    routines_.resize(kept);
    waiting_.resize(kept);
    entries_.resize(kept);
}

void RoutineScheduler::StopAll() {
    auto all = routines_;
    for (auto& state : all)
        Stop(*state);
    // A running routine's record must outlive its resume: Compact drops them all later.
    if (resuming_ > 0) return;
    routines_.clear();
    waiting_.clear();
    entries_.clear();
    physicsWaiters_.clear();
}

}  // namespace engine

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
    static constexpr std::size_t kPerChunk = 64;
    static constexpr std::size_t kLine = 64;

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
        chunks_.emplace_back(new (std::align_val_t{kLine}) std::byte[bytes * kPerChunk]);
        std::byte* base = chunks_.back().get();
        for (std::size_t i = kPerChunk; i-- > 0;) {
            auto* node = reinterpret_cast<Node*>(base + i * bytes);
            node->next = free_[c - 1];
            free_[c - 1] = node;
            ARCHER_POISON(node, bytes);
        }
    }

    Node* free_[kClasses] = {};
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

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    const Object* who = OwnerAlive() ? owner : nullptr;
    RoutineState* state = root ? root->state : nullptr;
    if (!who && state && state->ownerLife && state->ownerLife->alive) who = state->owner;
    ReportFailure(who, "routine");
    // The whole routine is abandoned, nested callers included, like a failed handler.
    if (root) root->finished = root->state->finished = true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    RoutineRecord* root = promise.root;
    if (promise.continuation && root && !root->finished) {
        root->leaf = promise.continuation;
        return promise.continuation;
    }
    if (root) root->finished = root->state->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.root = parent.promise().root;
    // Stopped while running: the child never starts; the scheduler frees the chain.
    if (child.root && child.root->finished) return std::noop_coroutine();
    child.continuation = parent;
    if (child.root) child.root->leaf = handle_;
    return handle_;
}

// --- waits -----------------------------------------------------------------------------------------

namespace {

// Returns the routine's whole record, for the waits that keep more than the frame count.
RoutineState* BeginWait(Routine::Handle h, RoutineRecord::Wait wait) {
    RoutineRecord* root = h.promise().root;
    if (!root) return nullptr;
    root->leaf = h;
    root->wait = wait;
    root->atTop = root == &h.promise().record;
    RoutineState* state = root->state;
    // Frame counts are stamped by the scheduler as the routine suspends.
    if (wait == RoutineRecord::Wait::PhysicsStep) {
        root->since = state->scheduler->runtime().clock().physicsStepCount;
        state->scheduler->AddPhysicsWaiter(state);
    }
    return state;
}

}  // namespace

void NextPhysicsStep::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineRecord::Wait::PhysicsStep);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineRecord::Wait::Seconds))
        root->until = root->scheduler->runtime().clock().time + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineRecord::Wait::RealSeconds))
        root->until = root->scheduler->runtime().clock().realtime + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineRecord::Wait::Until)) root->condition = condition;
}

void WaitWhile::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineRecord::Wait::While)) root->condition = condition;
}

bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::Stop() const {
    if (auto state = state_.lock()) state->scheduler->Stop(*state);
}

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineRecord::Wait::Other)) root->other = state_;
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
    auto& promise = state->top.handle_.promise();
    RoutineRecord& record = promise.record;
    record.state = state.get();
    record.ownFrameOfOwner = !promise.ownerLife || promise.ownerLife == state->ownerLife;
    record.atTop = true;
    record.leaf = state->top.handle_;
    promise.root = &record;
    state->record = &record;
    state->slot = routines_.size();
    routines_.push_back(state);
    records_.push_back(&record);
    return state;
}

inline void RoutineScheduler::Run(RoutineRecord& record) {
    record.wait = RoutineRecord::Wait::None;
    record.running = true;
    ++resuming_;
    // The top frame, and so the record, lives on through this: a routine stopped while it runs is
    // freed only below.
    record.leaf.resume();
    --resuming_;
    record.running = false;
    // A routine suspends once per resume, at its end: a wait for the next frame begins now.
    if (record.wait != RoutineRecord::Wait::PhysicsStep) record.since = runtime_.clock().frameCount;
    if (record.finished) Finish(*record.state);
}

bool RoutineScheduler::ChainAlive(const RoutineRecord& record) const {
    // Waiting in its own top frame of its owner: a destroyed owner has stopped its routines (the runtime
    // does so as it marks it destroyed), so there is nothing to ask.
    if (record.ownFrameOfOwner && record.atTop) return true;
    const RoutineState& state = *record.state;
    if (!state.ownerLife || !state.ownerLife->alive) return false;
    // Every frame of the chain is a Routine's, from the innermost out to the top.
    for (auto h = Routine::Handle::from_address(record.leaf.address()); h;
         h = Routine::Handle::from_address(h.promise().continuation.address()))
        if (!h.promise().OwnerAlive()) return false;
    return true;
}

void RoutineScheduler::Resume(RoutineState& state) {
    if (state.record)
        Resume(*state.record);
    else
        Finish(state);
}

void RoutineScheduler::Resume(RoutineRecord& record) {
    if (record.finished || !ChainAlive(record)) {
        Finish(*record.state);
        return;
    }
    if (record.wait == RoutineRecord::Wait::Until || record.wait == RoutineRecord::Wait::While)
        record.state->condition = nullptr;
    Run(record);
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.finished = true;
    anyFinished_ = true;
    state.condition = nullptr;
    if (state.record) {
        // The record goes with the top frame.
        records_[state.slot] = nullptr;
        state.record = nullptr;
    }
    // Destroying the top frame destroys every nested frame it awaits.
    Routine dead = std::move(state.top);
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.finished && !state.top.valid()) return;
    state.finished = true;
    if (!state.record) {
        Finish(state);
        return;
    }
    state.record->finished = true;
    // A running routine is finished by Resume once it suspends.
    if (!state.record->running) Finish(state);
}

bool RoutineScheduler::Ready(const RoutineRecord& record) const {
    const auto& clock = runtime_.clock();
    const RoutineState& state = *record.state;
    using Wait = RoutineRecord::Wait;
    // Seconds are compared with a little slack so that 12 frames of 1/12 s make exactly 1 s.
    constexpr double kSlack = 1e-7;
    const bool laterFrame = clock.frameCount > record.since;
    switch (record.wait) {
        case Wait::Frame:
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

// Records leave `routines_` only in Compact, so raw pointers stay valid through a pass even when
// resumed routines start or stop others (the vector may grow, its elements keep their targets).
void RoutineScheduler::ResumePhysicsWaiters() {
    if (physicsWaiters_.empty()) return;
    // Waiters added while these resume wait for the next step.
    auto waiters = std::move(physicsWaiters_);
    physicsWaiters_.clear();
    for (RoutineState* state : waiters) {
        if (state->finished || !state->record || state->record->wait != RoutineRecord::Wait::PhysicsStep)
            continue;
        Resume(*state->record);
    }
}

void RoutineScheduler::ResumeFrameWaiters() {
    std::size_t n = routines_.size();
    const std::int64_t frame = runtime_.clock().frameCount;
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRecord* record = records_[i];
        if (!record || record->finished) continue;
        // The common wait first, without the general test; and inline when the routine waits in its
        // owner's own frame, which needs no check of owners.
        if (record->wait == RoutineRecord::Wait::Frame) {
            if (frame <= record->since) continue;
            if (record->ownFrameOfOwner && record->atTop)
                Run(*record);
            else
                Resume(*record);
        } else if (record->wait != RoutineRecord::Wait::PhysicsStep && Ready(*record)) {
            Resume(*record);
        }
    }
}

void RoutineScheduler::Compact() {
    if (!anyFinished_) return;
    anyFinished_ = false;
    std::erase_if(physicsWaiters_, [](RoutineState* s) { return s->finished; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& state = routines_[i];
        if (state->finished && !(state->record && state->record->running)) continue;
        state->slot = kept;
        records_[kept] = state->record;
        if (kept != i) routines_[kept] = std::move(state);
        ++kept;
    }
    routines_.resize(kept);
    records_.resize(kept);
}

void RoutineScheduler::StopAll() {
    auto all = routines_;
    for (auto& state : all)
        Stop(*state);
    routines_.clear();
    records_.clear();
    physicsWaiters_.clear();
}

}  // namespace engine

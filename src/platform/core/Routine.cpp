#include "platform/core/Routine.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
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

    void* Take(std::size_t size) {
        std::size_t c = (size + kGrain - 1) / kGrain;
        if (c == 0 || c > kClasses) return ::operator new(size);
        Node*& head = free_[c - 1];
        if (!head) Refill(c);
        Node* node = head;
        ARCHER_UNPOISON(node, c * kGrain);
        head = node->next;
        return node;
    }

    void Give(void* frame, std::size_t size) noexcept {
        std::size_t c = (size + kGrain - 1) / kGrain;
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

    void Refill(std::size_t c) {
        std::size_t bytes = c * kGrain;
        chunks_.emplace_back(new std::byte[bytes * kPerChunk]);
        std::byte* base = chunks_.back().get();
        for (std::size_t i = kPerChunk; i-- > 0;) {
            auto* node = reinterpret_cast<Node*>(base + i * bytes);
            node->next = free_[c - 1];
            free_[c - 1] = node;
            ARCHER_POISON(node, bytes);
        }
    }

    Node* free_[kClasses] = {};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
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
    if (!who && root && root->ownerLife && root->ownerLife->alive) who = root->owner;
    ReportFailure(who, "routine");
    // The whole routine is abandoned, nested callers included, like a failed handler.
    if (root) root->finished = true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    RoutineState* root = promise.root;
    if (promise.continuation && root && !root->finished) {
        root->leaf = promise.continuation;
        return promise.continuation;
    }
    if (root) root->finished = true;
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

RoutineState* BeginWait(Routine::Handle h, RoutineState::Wait wait) {
    RoutineState* root = h.promise().root;
    if (!root) return nullptr;
    root->leaf = h;
    root->wait = wait;
    const auto& clock = root->scheduler->runtime().clock();
    if (wait == RoutineState::Wait::PhysicsStep) {
        root->since = clock.physicsStepCount;
        root->scheduler->AddPhysicsWaiter(root);
    } else {
        root->since = clock.frameCount;
    }
    return root;
}

}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* root = h.promise().root;
    if (!root) return;
    root->leaf = h;
    root->wait = RoutineState::Wait::Frame;
    root->since = *root->frameCount;
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, RoutineState::Wait::PhysicsStep);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineState::Wait::Seconds))
        root->until = root->scheduler->runtime().clock().time + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineState::Wait::RealSeconds))
        root->until = root->scheduler->runtime().clock().realtime + seconds;
}

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineState::Wait::Until)) root->condition = condition;
}

void WaitWhile::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineState::Wait::While)) root->condition = condition;
}

bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::Stop() const {
    if (auto state = state_.lock()) state->scheduler->Stop(*state);
}

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
    if (auto* root = BeginWait(h, RoutineState::Wait::Other)) root->other = state_;
}

// --- scheduler -------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

std::shared_ptr<RoutineState> RoutineScheduler::Register(Behaviour& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->frameCount = &runtime_.clock().frameCount;
    state->owner = &owner;
    state->ownerLife = owner.life();
    if (!routine.valid()) {
        state->finished = true;
        return state;
    }
    state->top = std::move(routine);
    state->top.handle_.promise().root = state.get();
    const auto& topLife = state->top.handle_.promise().ownerLife;
    state->ownFrameOfOwner = !topLife || topLife == state->ownerLife;
    state->leaf = state->top.handle_;
    routines_.push_back(state);
    return state;
}

bool RoutineScheduler::ChainAlive(const RoutineState& state) const {
    // Waiting in its own top frame of its owner: a destroyed owner has stopped its routines (the runtime
    // does so as it marks it destroyed), so there is nothing to ask.
    if (state.ownFrameOfOwner && state.leaf.address() == state.top.handle_.address()) return true;
    if (!state.ownerLife || !state.ownerLife->alive) return false;
    // Every frame of the chain is a Routine's, from the innermost out to the top.
    for (auto h = Routine::Handle::from_address(state.leaf.address()); h;
         h = Routine::Handle::from_address(h.promise().continuation.address()))
        if (!h.promise().OwnerAlive()) return false;
    return true;
}

void RoutineScheduler::Resume(RoutineState& state) {
    if (state.finished || !ChainAlive(state)) {
        Finish(state);
        return;
    }
    if (state.wait == RoutineState::Wait::Until || state.wait == RoutineState::Wait::While)
        state.condition = nullptr;
    state.wait = RoutineState::Wait::None;
    state.running = true;
    ++resuming_;
    state.leaf.resume();
    --resuming_;
    state.running = false;
    if (state.finished) Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.finished = true;
    anyFinished_ = true;
    state.condition = nullptr;
    // Destroying the top frame destroys every nested frame it awaits.
    Routine dead = std::move(state.top);
    state.leaf = {};
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.finished && !state.top.valid()) return;
    state.finished = true;
    if (!state.running) Finish(state);
    // A running routine is finished by Resume once it suspends.
}

bool RoutineScheduler::Ready(RoutineState& state) const {
    const auto& clock = runtime_.clock();
    using Wait = RoutineState::Wait;
    // Seconds are compared with a little slack so that 12 frames of 1/12 s make exactly 1 s.
    constexpr double kSlack = 1e-7;
    switch (state.wait) {
        case Wait::Frame:
            return clock.frameCount > state.since;
        case Wait::Seconds:
            return clock.frameCount > state.since && clock.time + kSlack >= state.until;
        case Wait::RealSeconds:
            return clock.frameCount > state.since && clock.realtime + kSlack >= state.until;
        case Wait::Until:
            return clock.frameCount > state.since && state.condition && state.condition();
        case Wait::While:
            return clock.frameCount > state.since && !(state.condition && state.condition());
        case Wait::Other: {
            auto other = state.other.lock();
            return clock.frameCount > state.since && (!other || other->finished);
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
        if (state->finished || state->wait != RoutineState::Wait::PhysicsStep) continue;
        Resume(*state);
    }
}

void RoutineScheduler::ResumeFrameWaiters() {
    std::size_t n = routines_.size();
    const std::int64_t frame = runtime_.clock().frameCount;
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* state = routines_[i].get();
        if (state->finished) continue;
        // The common wait first, without the general test.
        if (state->wait == RoutineState::Wait::Frame) {
            if (frame > state->since) Resume(*state);
        } else if (state->wait != RoutineState::Wait::PhysicsStep && Ready(*state)) {
            Resume(*state);
        }
    }
}

void RoutineScheduler::Compact() {
    if (!anyFinished_) return;
    anyFinished_ = false;
    std::erase_if(physicsWaiters_, [](RoutineState* s) { return s->finished; });
    std::erase_if(routines_,
                  [](const std::shared_ptr<RoutineState>& s) { return s->finished && !s->running; });
}

void RoutineScheduler::StopAll() {
    auto all = routines_;
    for (auto& state : all)
        Stop(*state);
    routines_.clear();
    physicsWaiters_.clear();
}

}  // namespace engine

/*
 * Drives every tween from its start value to its end value. Add registers a state, Update moves
 * the clock of each one once per frame and writes the eased value through Apply, and Finish lands
 * it and runs the completion. The active flag is the shared signal: ending a tween only clears it,
 * and the entry leaves the list at the end of an Update pass. Callbacks may therefore add or kill
 * tweens while the list is being walked. Exceptions thrown during Update or Kill end that one
 * tween and are reported.
 */
#include "platform/tween/TweenRunner.h"

#include <exception>
#include <string>

#include "platform/core/Failure.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

// Frame steps are floats; their sum may fall a hair short of a duration it should reach.
constexpr double kTimeEpsilon = 1e-6;

// Exact at both ends: a * 0 + b * 1 is b, so a tween lands on its end value bit for bit.
float Mix(float a, float b, float t) {
    // t may lie outside 0 to 1 on overshooting curves and then extrapolates: from 10 to 20 at 1.1
    // gives -1 + 22 = 21.
    return a * (1 - t) + b * t;
}
Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return a * (1 - t) + b * t;
}

// glm's constructor takes w first, while the state stores x, y, z, w; this pair of helpers keeps
// the two orders apart.
Quaternion ToQuaternion(const Vector4& v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}
Vector4 FromQuaternion(const Quaternion& q) {
    return Vector4(q.x, q.y, q.z, q.w);
}

// Named by its target's object, so that the log says whose tween failed.
void ReportTweenFailure(const TweenState& tween, const char* what) {
    engine::ReportFailure(tween.target.get(), what);
}

// Runs the callback at most once. What it throws is caught here, so a failing completion is not
// also reported as a failing tween.
void RunCompletion(TweenState& tween) {
    if (!tween.onComplete) return;
    // Move it out first: the callback may start tweens, kill this one or drop its handle.
    auto callback = std::move(tween.onComplete);
    // A moved-from std::function may still hold something; only this assignment makes it surely
    // empty.
    tween.onComplete = nullptr;
    try {
        callback();
    } catch (...) {
        ReportTweenFailure(tween, "tween completion");
    }
}

}  // namespace

// The hook captures this, so the id is kept to remove it before the runner goes away.
TweenRunner::TweenRunner(Runtime& runtime) : runtime_(runtime) {
    hookId_ = runtime_.AddHook(FrameStage::Tweens, [this] { Update(); });
}

// Clearing active makes handles whose state is still owned elsewhere read as ended. No completion
// runs.
TweenRunner::~TweenRunner() {
    runtime_.RemoveHook(hookId_);
    for (auto& tween : tweens_)
        tween->active = false;
}

void TweenRunner::Add(const std::shared_ptr<TweenState>& tween) {
    // May reallocate the list when a callback adds a tween during Update. References to the states
    // stay good, since the list holds only pointers to them.
    tweens_.push_back(tween);
    if (tween->delay > 0) return;
    Begin(*tween);
    // Only the value lands here. The tween stays active, so the caller can still chain OnComplete
    // before the next pass finishes it.
    if (tween->duration <= 0) Apply(*tween, 1);
}

// Reads the start value in the same layout as the end value. A transform tween needs a live target
// here, because the pointer is used unchecked; Update and Kill test it beforehand.
void TweenRunner::Begin(TweenState& tween) {
    tween.started = true;
    if (tween.property == TweenProperty::Float) {
        tween.from.x = tween.getter ? tween.getter() : 0.0f;
        return;
    }
    auto* transform = static_cast<Transform*>(tween.target.get());
    switch (tween.property) {
        case TweenProperty::LocalPosition:
        case TweenProperty::LocalPositionX:
        case TweenProperty::LocalPositionY:
        case TweenProperty::LocalPositionZ:
            // Single-axis tweens store the whole position too, so Apply can index both ends by
            // axis.
            tween.from = Vector4(transform->localPosition(), 0);
            break;
        case TweenProperty::LocalRotation: {
            Quaternion from = transform->localRotation();
            // Shortest way: start from whichever sign of the start rotation lies nearer the end.
            if (glm::dot(from, ToQuaternion(tween.to)) < 0) from = -from;
            tween.from = FromQuaternion(from);
            break;
        }
        case TweenProperty::LocalScale:
            tween.from = Vector4(transform->localScale(), 0);
            break;
        case TweenProperty::Float:
            break;
    }
}

// Writes one step at the given eased fraction. Like Begin, it relies on the caller having checked
// a transform target.
void TweenRunner::Apply(TweenState& tween, float eased) {
    if (tween.property == TweenProperty::Float) {
        if (tween.setter) tween.setter(Mix(tween.from.x, tween.to.x, eased));
        return;
    }
    // Every other kind was made on a transform, which is its target.
    auto* transform = static_cast<Transform*>(tween.target.get());
    switch (tween.property) {
        case TweenProperty::LocalPosition:
            transform->SetLocalPosition(Mix(Vector3(tween.from), Vector3(tween.to), eased));
            break;
        case TweenProperty::LocalPositionX:
        case TweenProperty::LocalPositionY:
        case TweenProperty::LocalPositionZ: {
            // Relies on the X, Y and Z properties being declared one after another: Y minus X
            // gives axis 1.
            int axis = static_cast<int>(tween.property) - static_cast<int>(TweenProperty::LocalPositionX);
            // Read afresh at each step so that only one axis changes; an X and a Y tween can then
            // run on the same transform together.
            Vector3 p = transform->localPosition();
            p[axis] = Mix(tween.from[axis], tween.to[axis], eased);
            transform->SetLocalPosition(p);
            break;
        }
        case TweenProperty::LocalRotation: {
            Quaternion to = ToQuaternion(tween.to);
            // The end is written directly at 1, because slerp's rounding could miss it slightly.
            transform->SetLocalRotation(eased == 1 ? to : glm::slerp(ToQuaternion(tween.from), to, eased));
            break;
        }
        case TweenProperty::LocalScale:
            transform->SetLocalScale(Mix(Vector3(tween.from), Vector3(tween.to), eased));
            break;
        case TweenProperty::Float:
            break;
    }
}

void TweenRunner::Finish(TweenState& tween) {
    // A tween killed during its delay has not read its start value yet.
    if (!tween.started) Begin(tween);
    Apply(tween, 1);
    // Cleared before the callback, so killing the tween from inside its own completion does
    // nothing.
    tween.active = false;
    RunCompletion(tween);
}

void TweenRunner::Kill(TweenState& tween, bool complete) {
    if (!tween.active) return;
    // With the target gone, even a completing kill falls through to the silent stop, since there
    // is nothing left to write to.
    if (complete && (!tween.hasTarget || tween.target)) {
        try {
            Finish(tween);
        } catch (...) {
            tween.active = false;
            ReportTweenFailure(tween, "tween");
        }
        return;
    }
    tween.active = false;
    // Frees what the callback captured now, though the entry stays in the list until the next
    // pass.
    tween.onComplete = nullptr;
}

void TweenRunner::Update() {
    const Runtime::Clock& clock = runtime_.clock();
    // Fixed count: tweens added by callbacks during this pass wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Stays valid through callbacks, because nothing is erased before the loop ends.
        TweenState& tween = *tweens_[i];
        if (!tween.active) continue;
        if (tween.hasTarget && !tween.target) {
            tween.active = false;
            tween.onComplete = nullptr;
            continue;
        }
        double step = tween.unscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
        try {
            if (!tween.started) {
                // With a delay of 0.5 and steps of 0.2, the third step brings the wait to 0.6; the
                // tween begins and 0.1 is carried into its elapsed time.
                tween.delayElapsed += step;
                if (tween.delayElapsed + kTimeEpsilon < tween.delay) continue;
                // The part of this step beyond the delay already counts towards the tween.
                step = tween.delayElapsed - tween.delay;
                Begin(tween);
            }
            tween.elapsed += step;
            // Three float steps of 0.1 add up to slightly less than a float 0.3, and the epsilon
            // still ends the tween on that frame. A zero duration also ends here, before the
            // division below.
            if (tween.elapsed + kTimeEpsilon >= tween.duration) {
                Finish(tween);
            } else {
                float fraction = static_cast<float>(tween.elapsed / tween.duration);
                // Half a second into a 2 s OutQuad tween the fraction is 0.25 and the eased value
                // 0.4375, so a move from 0 to 10 stands at 4.375.
                Apply(tween, Easing::Evaluate(tween.ease, fraction));
            }
        } catch (...) {
            // Only the throwing tween is dropped; the loop goes on with the next one.
            tween.active = false;
            tween.onComplete = nullptr;
            ReportTweenFailure(tween, "tween");
        }
    }
    // Also clears tweens killed since the last pass, and keeps the rest in creation order.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return !t->active; });
}

int TweenRunner::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    // Fixed before the loop, so tweens started by a completion callback are spared and the loop is
    // sure to end.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, not a reference, since a completion callback may add tweens and reallocate the
        // list.
        std::shared_ptr<TweenState> tween = tweens_[i];
        if (!tween->active || !tween->hasTarget || tween->target.get() != &target) continue;
        Kill(*tween, complete);
        ++killed;
    }
    return killed;
}

int TweenRunner::KillAll(bool complete) {
    int killed = 0;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> tween = tweens_[i];
        // Skips tweens that an earlier callback in this loop has already ended, so they are not
        // counted.
        if (!tween->active) continue;
        Kill(*tween, complete);
        ++killed;
    }
    return killed;
}

// Counts instead of taking the list's size, because ended tweens linger until the next pass.
std::size_t TweenRunner::runningCount() const {
    std::size_t n = 0;
    for (auto& tween : tweens_)
        if (tween->active) ++n;
    return n;
}

}  // namespace engine

/*
 * Creates tweens and lets callers steer them through light handles. Each factory fills a
 * TweenState and passes it through Start to the current runtime's TweenRunner, while the handle
 * keeps only a weak pointer. Start comes before any chained setting, so the start value is read
 * first and the settings then edit a tween that is already registered. Setters act only on an
 * active tween; the plain getters also read an ended one for as long as something still owns its
 * state.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenRunner.h"

namespace engine {
namespace {

// Looked up on every call, not cached, so a call goes to whichever runtime is current at that
// moment.
TweenRunner& Runner() {
    return Runtime::Current().Service<TweenRunner>();
}

}  // namespace

// The runner's list is what keeps the state alive once the factory's own pointer is gone.
Tween Tween::Start(const std::shared_ptr<TweenState>& state) {
    Runner().Add(state);
    return Tween(state);
}

// hasTarget stays true after the transform is destroyed; that is how the runner tells a lost
// target from a tween that never had one.
Tween Tween::OfTransform(Transform& transform, TweenProperty property, Vector4 end, float duration) {
    auto state = std::make_shared<TweenState>();
    state->property = property;
    state->target = &transform;
    state->hasTarget = true;
    state->to = end;
    state->duration = duration;
    return Start(state);
}

Tween Tween::LocalMove(Transform& transform, Vector3 end, float duration) {
    return OfTransform(transform, TweenProperty::LocalPosition, Vector4(end, 0), duration);
}

// The end value must sit in the component of its axis (X first, Y second, Z third), because
// TweenRunner::Apply picks it by axis index. The zeros are not read.
Tween Tween::LocalMoveX(Transform& transform, float end, float duration) {
    return OfTransform(transform, TweenProperty::LocalPositionX, Vector4(end, 0, 0, 0), duration);
}

Tween Tween::LocalMoveY(Transform& transform, float end, float duration) {
    return OfTransform(transform, TweenProperty::LocalPositionY, Vector4(0, end, 0, 0), duration);
}

Tween Tween::LocalMoveZ(Transform& transform, float end, float duration) {
    return OfTransform(transform, TweenProperty::LocalPositionZ, Vector4(0, 0, end, 0), duration);
}

// Normalized because the last step writes this rotation as it is and slerp expects unit
// quaternions. Stored as x, y, z, w, the order in which the runner reads it back.
Tween Tween::LocalRotate(Transform& transform, Quaternion end, float duration) {
    end = glm::normalize(end);
    return OfTransform(transform, TweenProperty::LocalRotation, Vector4(end.x, end.y, end.z, end.w),
                       duration);
}

Tween Tween::LocalRotate(Transform& transform, Vector3 endDegrees, float duration) {
    return LocalRotate(transform, Math::Euler(endDegrees), duration);
}

Tween Tween::LocalScale(Transform& transform, Vector3 end, float duration) {
    return OfTransform(transform, TweenProperty::LocalScale, Vector4(end, 0), duration);
}

Tween Tween::LocalScale(Transform& transform, float end, float duration) {
    return LocalScale(transform, Vector3(end), duration);
}

// The getter runs before this returns, and so does the setter when the duration is zero, so
// whatever they touch must be ready by now.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    auto state = std::make_shared<TweenState>();
    state->property = TweenProperty::Float;
    state->getter = std::move(getter);
    state->setter = std::move(setter);
    state->to.x = end;
    state->duration = duration;
    return Start(state);
}

// Any Object will do as target: for Float tweens the runner only checks that it still exists and
// never casts it to a Transform.
Tween Tween::To(Object& target, std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration) {
    auto state = std::make_shared<TweenState>();
    state->property = TweenProperty::Float;
    state->target = &target;
    state->hasTarget = true;
    state->getter = std::move(getter);
    state->setter = std::move(setter);
    state->to.x = end;
    state->duration = duration;
    return Start(state);
}

int Tween::KillTweensOf(const Object& target, bool complete) {
    return Runner().KillTweensOf(target, complete);
}

int Tween::KillAll(bool complete) {
    return Runner().KillAll(complete);
}

// The raw pointer outlives the local lock only because the runner still holds every active tween.
// Use it at once and don't keep it across a call that may end the tween.
TweenState* Tween::live() const {
    auto state = state_.lock();
    return state && state->active ? state.get() : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = live()) s->ease = ease;
    return *this;
}

// Zero or less leaves an earlier delay in place. Time already waited still counts: after 0.4 s of
// a 1 s delay, SetDelay(2) leaves 1.6 s to go.
Tween& Tween::SetDelay(float seconds) {
    auto* s = live();
    if (!s || seconds <= 0) return *this;
    s->delay = seconds;
    // Not yet moved: read the start value again when the wait ends, not now. A zero-length tween has
    // already landed; its delay only holds back the completion.
    if (s->duration > 0 && s->elapsed == 0 && s->delayElapsed == 0) s->started = false;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* s = live()) s->unscaledTime = unscaledTime;
    return *this;
}

// Ignored for transform tweens, since the runner casts their target to Transform and another
// object there would break that.
Tween& Tween::SetTarget(Object& target) {
    if (auto* s = live(); s && s->property == TweenProperty::Float) {
        s->target = &target;
        s->hasTarget = true;
    }
    return *this;
}

// On a tween that has ended the callback is dropped without being called.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* s = live()) s->onComplete = std::move(callback);
    return *this;
}

// Already false inside the tween's own completion, which runs after the tween is marked inactive.
bool Tween::IsActive() const {
    return live() != nullptr;
}

void Tween::Kill(bool complete) {
    // Keep the state alive through the completion, which may drop the last other owner.
    if (auto state = state_.lock()) TweenRunner::Kill(*state, complete);
}

float Tween::duration() const {
    auto state = state_.lock();
    return state ? state->duration : 0.0f;
}

float Tween::elapsed() const {
    auto state = state_.lock();
    return state ? static_cast<float>(state->elapsed) : 0.0f;
}

Ease Tween::ease() const {
    auto state = state_.lock();
    return state ? state->ease : Easing::kDefault;
}

}  // namespace engine

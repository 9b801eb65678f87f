#pragma once

#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenState.h"

namespace engine {

class Object;
class Transform;

/// A handle to a running tween: a value animated from where it is now to an end value over a time,
/// along an easing curve (out-quad unless set). Copies share the tween; a handle outlives the tween
/// safely and then reads as inactive. The runtime's TweenRunner owns and advances tweens.
///
/// A tween starts from the value its target has when it is made (or when its delay runs out), lands
/// exactly on its end value once its duration has passed, then runs its completion once. A tween of
/// a transform belongs to that transform: when it is destroyed the tween ends silently. Main thread
/// only.
class Tween {
public:
    /// An empty handle: inactive, every call does nothing.
    Tween() = default;

    // --- transforms (local values) -------------------------------------------------------------
    static Tween LocalMove(Transform& transform, Vector3 end, float duration);
    static Tween LocalMoveX(Transform& transform, float end, float duration);
    static Tween LocalMoveY(Transform& transform, float end, float duration);
    static Tween LocalMoveZ(Transform& transform, float end, float duration);
    /// Turns the shortest way to `end`.
    static Tween LocalRotate(Transform& transform, Quaternion end, float duration);
    /// Turns the shortest way to the rotation of Euler angles `endDegrees`.
    static Tween LocalRotate(Transform& transform, Vector3 endDegrees, float duration);
    static Tween LocalScale(Transform& transform, Vector3 end, float duration);
    static Tween LocalScale(Transform& transform, float end, float duration);

    // --- any float (a canvas group's alpha, a line's width, ...) -------------------------------
    /// Reads the start through `getter` and writes every step through `setter`. Without a target the
    /// caller keeps whatever the functions touch alive; bind one with SetTarget.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    /// The same, belonging to `target`: the tween ends silently once `target` is destroyed.
    static Tween To(Object& target, std::function<float()> getter, std::function<void(float)> setter,
                    float end, float duration);

    /// Kills every running tween that belongs to `target`; returns how many.
    static int KillTweensOf(const Object& target, bool complete = false);
    /// Kills every running tween of the current runtime; returns how many.
    static int KillAll(bool complete = false);

    // --- settings (chainable; call them in the statement that makes the tween) ----------------
    Tween& SetEase(Ease ease);
    /// Waits `seconds` before starting; the start value is read when the wait ends. A zero-length
    /// tween lands on its end value when made, so its delay only holds back the completion.
    Tween& SetDelay(float seconds);
    /// With `unscaledTime` the tween runs on real time, unaffected by the time scale.
    Tween& SetUpdate(bool unscaledTime);
    /// Ties the tween's life to `target` (and makes KillTweensOf find it).
    Tween& SetTarget(Object& target);
    /// Runs once, when the tween reaches its end (or is killed with `complete`). Replaces an earlier one.
    Tween& OnComplete(std::function<void()> callback);

    /// True while the tween runs (waiting for its delay included).
    bool IsActive() const;
    /// Stops the tween. With `complete` it jumps to its end value and runs its completion; otherwise
    /// it stays where it is and nothing is called.
    void Kill(bool complete = false);

    float duration() const;
    /// Seconds run since the start (delay excluded).
    float elapsed() const;
    Ease ease() const;

private:
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}
    static Tween Start(const std::shared_ptr<TweenState>& state);
    static Tween OfTransform(Transform& transform, TweenProperty property, Vector4 end, float duration);
    TweenState* live() const;

    std::weak_ptr<TweenState> state_;
};

}  // namespace engine

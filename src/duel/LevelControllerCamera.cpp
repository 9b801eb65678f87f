// The battle camera: the two virtual cameras and the camera point the arrow camera follows.
#include <algorithm>
#include <cmath>

#include "duel/Archer.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

using engine::Vector3;

namespace {

// Height along a pan from `start` to `target` once the camera point is at x: the start height over the
// start, the target's at and beyond the target's x. A target straight above or below counts as reached.
float HeightAt(float x, Vector3 start, Vector3 target) {
    float span = std::fabs(target.x - start.x);
    // Absolute distances make the share work in both directions. From (0, 2) to (10, 6), a point
    // at x 5 has covered 0.5 of the span and gets height 4. The span check also keeps a vertical
    // pan from dividing by zero.
    float fraction = span > 1e-6f ? std::min(std::fabs(x - start.x) / span, 1.0f) : 1.0f;
    return start.y + fraction * (target.y - start.y);
}

// The difference is signed, so a step that jumps past the target still ends the loop; a test on
// plain distance could be stepped over.
bool KeepMoving(bool moveRight, float pointX, float targetX) {
    return moveRight ? pointX - targetX < LevelController::kCameraMargin
                     : pointX - targetX > LevelController::kCameraMargin;
}

}  // namespace

// Both priorities are written on every call, so the result does not depend on which camera was
// active before.
void LevelController::ActivatePlayerCamera() {
    _playerVirtualCamera->SetPriority(1);
    _arrowVirtualCamera->SetPriority(0);
}

void LevelController::ActivateArrowCamera() {
    _playerVirtualCamera->SetPriority(0);
    _arrowVirtualCamera->SetPriority(1);
}

// The arrow camera receives the whole offset, x and y included, so both cameras frame the scene
// alike when priority switches.
void LevelController::SetPlayerCameraDepth(float depth) {
    if (!_playerCameraFollow) return;
    _playerCameraFollow->followOffset.z = depth;
    if (_arrowCameraFollow) _arrowCameraFollow->followOffset = _playerCameraFollow->followOffset;
}

// Never ends by itself, so whoever starts it has to stop it before another routine sets the depth.
// Power is read anew each frame: with a range of (-10, -16), power 0.5 gives depth -13, and no
// player counts as power 0.
engine::Routine LevelController::LockCameraZoomForPlayerPower() {
    while (true) {
        float p = Player() ? engine::Math::Clamp01(Player()->Archer()->AttackPower()) : 0.0f;
        SetPlayerCameraDepth(_cameraZRange.x + (_cameraZRange.y - _cameraZRange.x) * p);
        co_await engine::NextFrame{};
    }
}

// Starts from the depth the camera has now, so an interrupted zoom returns without a jump. From
// -16 back to -10 over 2 seconds, the depth at 0.5 seconds is -14.5.
engine::Routine LevelController::SlowReturnCameraOffset(float animationTime) {
    float start = _playerCameraFollow ? _playerCameraFollow->followOffset.z : _cameraZRange.x;
    float t = 0;
    if (animationTime > 0) {
        do {
            SetPlayerCameraDepth(start +
                                 engine::Math::Clamp01(t / animationTime) * (_cameraZRange.x - start));
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime();
        } while (t < animationTime);
    }
    // The loop stops once t reaches the duration, before writing that last value, so the exact
    // resting depth is set here. A duration of zero or less comes straight here.
    SetPlayerCameraDepth(_cameraZRange.x);
}

engine::Routine LevelController::CameraChangePosition_c(Vector3 newPos, float speedMultiplier,
                                                        bool canChangeY) {
    // Kept fixed for the whole pan, because HeightAt measures progress from it.
    Vector3 start = _cameraPoint->position();
    bool moveRight = newPos.x > start.x;
    while (KeepMoving(moveRight, _cameraPoint->position().x, newPos.x)) {
        // Distance for one physics step, which is why the loop waits for physics steps and not
        // frames. Speed 10 with a step of 0.02 seconds moves 0.2.
        float step = _speedToChangeCameraPosition * speedMultiplier * engine::Time::fixedDeltaTime();
        Vector3 p = _cameraPoint->position() + Vector3(moveRight ? step : -step, 0, 0);
        if (canChangeY) p.y = HeightAt(p.x, start, newPos);
        _cameraPoint->SetPosition(p);
        co_await engine::NextPhysicsStep{};
    }
    Vector3 p = _cameraPoint->position();
    // Removes what the margin and the step size left over. With canChangeY the point takes all of
    // newPos, including z, which the loop did not touch.
    _cameraPoint->SetPosition(canChangeY ? newPos : Vector3(newPos.x, p.y, p.z));
}

engine::Routine LevelController::CameraChangePosition(Vector3 newPos, float speedMultiplier,
                                                      bool canChangeY) {
    // Both overloads keep their mover in this one handle, so a new pan or follow replaces the old
    // one and two routines never push x at once.
    _cameraChangePosition_c.Stop();
    _cameraChangePosition_c = StartRoutine(CameraChangePosition_c(newPos, speedMultiplier, canChangeY));
    co_await _cameraChangePosition_c;
}

engine::Routine LevelController::CameraChangePosition(engine::Ref<engine::Transform> target,
                                                      bool useArrowChangeY,
                                                      engine::Ref<engine::Transform> targetForArrowChangeY) {
    _cameraChangePosition_c.Stop();
    // The follow is made before the height follower starts but only run after it.
    engine::Routine follow = CameraChangePosition_c(target, 1);
    if (useArrowChangeY && targetForArrowChangeY)
        StartRoutine(ArrowCameraChangeYPosition(targetForArrowChangeY));
    _cameraChangePosition_c = StartRoutine(std::move(follow));
    // With a live target the follow has no end of its own, so this wait lasts as long as the
    // follow does.
    co_await _cameraChangePosition_c;
}

engine::Routine LevelController::CameraChangePosition_c(engine::Ref<engine::Transform> target,
                                                        float speedMultiplier) {
    if (!target) co_return;
    bool moveRight = target->position().x > _cameraPoint->position().x;
    while (target && KeepMoving(moveRight, _cameraPoint->position().x, target->position().x)) {
        // The target may move, so the side is chosen again at each step; the loop test still uses
        // the side from the pass before.
        moveRight = target->position().x > _cameraPoint->position().x;
        float step = _speedToChangeCameraPosition * speedMultiplier * engine::Time::fixedDeltaTime();
        _cameraPoint->SetPosition(_cameraPoint->position() + Vector3(moveRight ? step : -step, 0, 0));
        co_await engine::NextPhysicsStep{};
    }
    while (true) {
        // A destroyed target leaves the point where it is; the follow still runs until replaced.
        if (target) {
            // Only x is copied. Reading y back here preserves the height that
            // ArrowCameraChangeYPosition_c may be writing at the same time.
            Vector3 p = _cameraPoint->position();
            _cameraPoint->SetPosition({target->position().x, p.y, p.z});
        }
        co_await engine::NextPhysicsStep{};
    }
}

engine::Routine LevelController::ArrowCameraChangeYPosition(engine::Ref<engine::Transform> target) {
    // The target's position is read once, so the height heads for where the target was at this
    // moment, even if it moves later.
    _cameraChangePositionY_c = StartRoutine(ArrowCameraChangeYPosition_c(target->position()));
    co_await _cameraChangePositionY_c;
}

// Changes height only, as a function of x, and relies on the running follow to move the point
// sideways. The start is read when the routine first runs, so it must begin before the follow
// moves the point. It does not finish by itself.
engine::Routine LevelController::ArrowCameraChangeYPosition_c(Vector3 newPos) {
    Vector3 start = _cameraPoint->position();
    while (true) {
        Vector3 p = _cameraPoint->position();
        _cameraPoint->SetPosition({p.x, HeightAt(p.x, start, newPos), p.z});
        co_await engine::NextPhysicsStep{};
    }
}

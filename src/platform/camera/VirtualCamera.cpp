/*
 * Works out a camera's pose from its follow and look-at targets, writes it to the transform and
 * keeps a copy for the brain. Enabling registers it with the director, whose stage then calls
 * UpdateState; placed_ tells whether that has happened since.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraDirector.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace engine {
namespace {

CameraDirector& Director() {
    return Runtime::Current().Service<CameraDirector>();
}

}  // namespace

void VirtualCamera::SetPriority(int priority) {
    // Setting the same priority again must not win a tie, so it leaves the recency alone.
    if (priority == priority_) return;
    priority_ = priority;
    recency_ = Director().NextRecency();
}

FollowOffsetBody* VirtualCamera::followOffsetBody() const {
    return GetComponent<FollowOffsetBody>();
}

CameraState VirtualCamera::state() const {
    if (placed_) return state_;
    CameraState now;
    now.position = transform().position();
    now.rotation = transform().rotation();
    now.lens = lens;
    return now;
}

void VirtualCamera::UpdateState(float deltaTime) {
    Transform& self = transform();
    Vector3 position = self.position();
    Quaternion rotation = self.rotation();
    if (Transform* target = follow.get()) {
        if (FollowOffsetBody* body = followOffsetBody())
            position = body->Step(position, target->position(), deltaTime, !placed_);
    }
    if (Transform* target = lookAt.get()) {
        // Aims from the position just worked out, not the old one. The limit is on squared length,
        // so it means 0.00001 units.
        Vector3 direction = target->position() - position;
        // Standing on the target gives no direction: keep the last aim.
        if (glm::dot(direction, direction) > 1e-10f) rotation = Math::LookRotation(direction, Math::Up());
    }
    // The next damped step starts from this transform, so moving it elsewhere shifts the camera's
    // path.
    self.SetPositionAndRotation(position, rotation);
    state_.position = position;
    state_.rotation = rotation;
    state_.lens = lens;
    placed_ = true;
}

void VirtualCamera::OnEnable() {
    placed_ = false;
    CameraDirector& director = Director();
    recency_ = director.NextRecency();
    director.Register(this);
}

void VirtualCamera::OnDisable() {
    if (auto* director = Runtime::Current().FindService<CameraDirector>()) director->Unregister(this);
}

}  // namespace engine

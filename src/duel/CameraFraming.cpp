#include "duel/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/FollowOffsetBody.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Screen.h"

using engine::Vector3;

namespace {

// The ground's height under a camera standing at x between the two depths it takes; -inf for none.
float GroundUnder(float x) {
    float highest = -std::numeric_limits<float>::infinity();
    for (float z : {-16.0f, -18.0f, -19.9f}) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast({x, 500, z}, {0, -1, 0}, hit, 1000))
            highest = std::max(highest, hit.point.y);
    }
    return highest;
}

float ScreenAspect() {
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
}

}  // namespace

float CameraFraming::FieldOfView(const Shot& shot, float distance, float aspect) const {
    float halfWidth = shot.spanAlong * distance + shot.spanMetres;
    float tanHalf = halfWidth / std::max(_fitDepth, 1.0f) / std::max(aspect, 0.01f);
    return std::min(glm::degrees(2 * std::atan(tanHalf)), _maxFieldOfView);
}

void CameraFraming::Frame() {
    engine::Transform* player = _player.get();
    engine::Transform* enemy = _enemy.get();
    if (!player || !enemy) return;
    float aspect = ScreenAspect();
    const Shot& shot = ShotFor(aspect);
    Vector3 from = player->position();
    // Along the stage only: the archers stand in one plane, and their heights differ by level.
    float distance = std::abs(enemy->position().x - from.x);
    float along = enemy->position().x >= from.x ? 1.0f : -1.0f;
    float followX = from.x + along * (shot.followAlong * distance + shot.followMetres);
    if (engine::Transform* follow = _followPoint.get()) follow->SetPosition({followX, from.y, 0});
    // A hill under the camera would swallow it.
    float height = std::max(shot.height, GroundUnder(followX) + _groundClearance - from.y);
    if (engine::Transform* look = _lookAtPoint.get())
        look->SetPosition({from.x + along * shot.lookAlong * distance, from.y + shot.lookHeight, 0});
    float fieldOfView = FieldOfView(shot, distance, aspect);
    for (engine::VirtualCamera* camera : {_playerCamera.get(), _arrowCamera.get()}) {
        if (!camera) continue;
        camera->lens.fieldOfView = fieldOfView;
        if (engine::FollowOffsetBody* body = camera->followOffsetBody()) {
            body->followOffset.x = 0;
            body->followOffset.y = height;
        }
    }
    framedAspect_ = aspect;
}

void CameraFraming::Start() {
    Frame();
}

void CameraFraming::LateUpdate() {
    // A turned phone or a resized window: the same duel framed anew.
    if (ScreenAspect() != framedAspect_) Frame();
}

#include "duel/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/FollowOffsetBody.h"
#include "platform/ui/Screen.h"

using engine::Vector3;

namespace {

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
    if (engine::Transform* follow = _followPoint.get())
        follow->SetPosition({from.x + along * (shot.followAlong * distance + shot.followMetres), from.y, 0});
    if (engine::Transform* look = _lookAtPoint.get())
        look->SetPosition({from.x + along * shot.lookAlong * distance, from.y + shot.lookHeight, 0});
    float fieldOfView = FieldOfView(shot, distance, aspect);
    for (engine::VirtualCamera* camera : {_playerCamera.get(), _arrowCamera.get()}) {
        if (!camera) continue;
        camera->lens.fieldOfView = fieldOfView;
        if (engine::FollowOffsetBody* body = camera->followOffsetBody()) {
            body->followOffset.x = 0;
            body->followOffset.y = shot.height;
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

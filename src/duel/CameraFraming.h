#pragma once

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

/// Frames the duel for the shape of the screen: where the player camera looks from and at, and how
/// wide the lens of both duel cameras is. It never touches the depth of the follow offsets (the zoom
/// lock's), only their x and y, and re-frames when the screen changes shape.
class CameraFraming final : public engine::Behaviour {
public:
    /// One screen shape's set-up, in metres along the stage from the player towards the enemy and up
    /// from the player's feet; `distance` is the gap between the archers.
    struct Shot {
        /// The player camera follows a point `followAlong` x distance + `followMetres` along the stage.
        float followAlong = 0.5f;
        float followMetres = 0;
        /// Height of the camera above the point it follows (the follow offset's y).
        float height = 3;
        /// It looks at a point `lookAlong` x distance along the stage, `lookHeight` up.
        float lookAlong = 0.5f;
        float lookHeight = 2.5f;
        /// The lens is as wide as `spanAlong` x distance + `spanMetres` on either side of the middle of
        /// the screen, seen from `fitDepth`; never wider than `maxFieldOfView` (vertical, degrees).
        float spanAlong = 0.5f;
        float spanMetres = 3.5f;
    };

    // Authored.
    engine::Ref<engine::Transform> _player;
    engine::Ref<engine::Transform> _enemy;
    engine::Ref<engine::VirtualCamera> _playerCamera;
    engine::Ref<engine::VirtualCamera> _arrowCamera;
    /// The player camera's follow and look-at targets, moved by this component.
    engine::Ref<engine::Transform> _followPoint;
    engine::Ref<engine::Transform> _lookAtPoint;
    /// Screens at least as wide as tall, and the others.
    Shot _wide;
    Shot _tall;
    float _fitDepth = 16;
    float _maxFieldOfView = 120;
    /// The camera stays this high over the ground beneath it.
    float _groundClearance = 2.5f;

    /// The set-up for a screen of this width over height.
    const Shot& ShotFor(float aspect) const { return aspect >= 1 ? _wide : _tall; }
    /// The vertical field of view a shot needs for a gap of `distance` on a screen of `aspect`.
    float FieldOfView(const Shot& shot, float distance, float aspect) const;
    /// Places the targets and sets the offsets and lenses for the current screen.
    void Frame();

    void Start() override;
    void LateUpdate() override;

private:
    float framedAspect_ = 0;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class Health;

/// While the camera does not show the enemy, a marker at the edge of the screen points towards it and
/// tells how far it is ("24 m"). Lives on a canvas whose units are screen pixels.
class EnemyMarker final : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::Transform> _target;
    /// Once this health has run out the duel is over and there is nothing to point at; optional.
    engine::Ref<::Health> _targetHealth;
    /// The distance is measured from here.
    engine::Ref<engine::Transform> _from;
    /// Moved along the edge; hidden while the target is on screen.
    engine::Ref<engine::RectTransform> _marker;
    /// Turned to point at the target; it points along +x unturned.
    engine::Ref<engine::RectTransform> _pointer;
    engine::Ref<engine::Text> _distanceText;
    /// Height above the target's feet that must be on screen for it to count as shown.
    float _targetHeight = 1.7f;
    /// Distance of the marker's centre from the screen's edges, in pixels.
    float _inset = 90;

    bool Shown() const;
    void LateUpdate() override;
};

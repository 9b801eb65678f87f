#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/NumberLabel.h"

class Health;

/// While the camera does not show the enemy, a marker at the edge of the screen points towards it and
/// tells how far it is ("24 m"); while the enemy shows too small to find at a glance, the marker
/// stands under its feet, pointing up. Lives on a canvas whose units are screen pixels.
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
    /// Turned to point at the target: a child of the marker anchored at its centre, pivot on its base,
    /// pointing along +x unturned.
    engine::Ref<engine::RectTransform> _pointer;
    /// How far inside the marker's rim the pointer's base sits, in pixels.
    float _pointerInset = 8;
    engine::Ref<engine::Text> _distanceText;
    /// Height above the target's feet that must be on screen for it to count as shown.
    float _targetHeight = 1.7f;
    /// Distance of the marker's centre from the screen's edges, in pixels.
    float _inset = 90;
    /// A target drawn shorter than this share of the screen's height counts as too small to find.
    float _smallShare = 0.025f;

    bool Shown() const;
    /// Shown by a target that is on screen but small (rather than at the edge).
    bool ByTarget() const { return _byTarget; }
    void LateUpdate() override;

private:
    void Point(engine::Vector2 direction);

    bool _byTarget = false;
    NumberLabel _distanceLabel;
};

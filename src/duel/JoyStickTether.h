#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

/// A band from the joystick ring's centre to its knob, so the knob reads as held by the ring: it
/// stretches and turns with the knob every frame.
class JoyStickTether final : public engine::Behaviour {
public:
    // Authored.
    /// The knob, anchored at the ring's centre.
    engine::Ref<engine::RectTransform> _knob;
    /// The band: anchored at the ring's centre, pivot on its left edge.
    engine::Ref<engine::RectTransform> _band;

    void LateUpdate() override;
};

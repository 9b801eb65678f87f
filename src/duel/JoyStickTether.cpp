/*
 * Sets the band's length and angle from the knob's offset, and leaves its thickness alone.
 */
#include "duel/JoyStickTether.h"

#include <cmath>

#include "platform/core/GameObject.h"

void JoyStickTether::LateUpdate() {
    engine::RectTransform* knob = _knob.get();
    engine::RectTransform* band = _band.get();
    if (!knob || !band) return;
    engine::Vector2 reach = knob->anchoredPosition();
    float length = glm::length(reach);
    band->SetSizeDelta({length, band->sizeDelta().y});
    // At the centre there is no direction, so the last angle stays.
    if (length > 1e-3f)
        band->transform().SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(reach.y, reach.x))});
}

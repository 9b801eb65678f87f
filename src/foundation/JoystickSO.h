#pragma once

#include "foundation/BaseConfig.h"

/// The joystick's radii, in canvas pixels.
class JoystickSO final : public BaseConfig {
public:
    // Authored.
    float _radiusInsideCircle = 50;
    float _minActiveRadius = 10;

    float RadiusInsideCircle() const { return _radiusInsideCircle; }
    float MinActiveRadius() const { return _minActiveRadius; }
};

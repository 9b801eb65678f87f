/*
 * Turns a touch into a direction with each axis from -1 to 1. OnPointerDown fixes the start point,
 * OnDrag measures from it, and Update repeats the direction each frame while the touch is held
 * beyond the minimum radius. HideJoystick ends the touch and zeroes the drag.
 */
#include "duel/JoyStick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

using engine::Vector2;

bool JoyStick::IsMove() const {
    return glm::length(_joystickDirection) >= _joystickSo->MinActiveRadius();
}

void JoyStick::Start() {
    // Touches reach the UI before the frame's first-frame calls: on the frame the joystick is first
    // enabled, a touch may already have begun, and it must not be dropped.
    if (!_isActive) HideJoystick();
}

void JoyStick::Update() {
    if (_isActive && IsMove()) onJoystickMove.Raise(_direction);
}

void JoyStick::OnPointerDown(const engine::PointerEventData& eventData) {
    Vector2 p = eventData.position;
    ShowJoystick();
    _outsideCircle->SetAnchoredPosition(p);
    _startPosition = p;
    PointerDown.Raise();
}

void JoyStick::OnDrag(const engine::PointerEventData& eventData) {
    float r = _joystickSo->RadiusInsideCircle();
    _joystickDirection = eventData.position - _startPosition;
    float length = glm::length(_joystickDirection);
    // A touch that has not moved has length 0; dividing by it would give NaN.
    Vector2 n = length > 0.00001f ? _joystickDirection / length : Vector2(0);
    float m = std::min(length, r);
    Vector2 knob = n * m;
    _insideCircle->SetAnchoredPosition(knob);
    // With r = 100, a drag of (300, 400) has length 500, puts the knob at (60, 80) and gives (0.6,
    // 0.8).
    _direction = Vector2(Lerp01(knob.x, r), Lerp01(knob.y, r));
    PointerDrag.Raise();
}

void JoyStick::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
    // Hiding clears the direction first, so a PointerUp listener that needs it must have kept its
    // own copy.
    HideJoystick();
    PointerUp.Raise();
}

void JoyStick::EnableJoystick() {
    gameObject().SetActive(true);
    HideJoystick();
}

void JoyStick::DisableJoystick() {
    gameObject().SetActive(false);
}

void JoyStick::ShowJoystick() {
    _isActive = true;
    _outsideCircle->gameObject().SetActive(true);
}

void JoyStick::HideJoystick() {
    _isActive = false;
    _outsideCircle->gameObject().SetActive(false);
    _direction = Vector2(0);
    _joystickDirection = Vector2(0);
    _insideCircle->transform().SetLocalPosition({0, 0, 0});
}

float JoyStick::Lerp01(float value, float maxValue) {
    float s = value >= 0 ? 1.0f : -1.0f;
    float t = maxValue == 0 ? 0.0f : std::clamp(std::fabs(value) / maxValue, 0.0f, 1.0f);
    return s * t;
}

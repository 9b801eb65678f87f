#pragma once

#include <memory>

#include "foundation/JoystickSO.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

/// The on-screen joystick: a ring appears under the finger where a touch begins, a knob follows the
/// drag within the ring's radius, and the knob's offset over the radius is the direction.
class JoyStick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
public:
    engine::Event<> PointerDown;
    engine::Event<> PointerUp;
    engine::Event<> PointerDrag;
    engine::Event<engine::Vector2> onJoystickMove;
    // Authored.
    std::shared_ptr<const JoystickSO> _joystickSo = std::make_shared<JoystickSO>();
    engine::Ref<engine::RectTransform> _outsideCircle;
    engine::Ref<engine::RectTransform> _insideCircle;

    /// Raw drag from the touch start, in screen pixels.
    engine::Vector2 JoystickDirection() const { return _joystickDirection; }
    engine::Vector2 Direction() const { return _direction; }
    bool IsMove() const;
    bool IsActive() const { return _isActive && IsMove(); }

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    void EnableJoystick();
    void DisableJoystick();
    void ShowJoystick();
    void HideJoystick();
    static float Lerp01(float value, float maxValue);

    void Start() override;
    void Update() override;

private:
    engine::Vector2 _joystickDirection{0};
    bool _isActive = false;
    engine::Vector2 _direction{0};
    engine::Vector2 _startPosition{0};
};

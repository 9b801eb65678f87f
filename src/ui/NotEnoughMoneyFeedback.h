#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

/// What a player meets on pressing a purchase they cannot afford: the pressed button shakes, a short
/// message shows, and `eventOnNotEnoughMoney` is raised (sound attaches there). Bound by the layout to
/// the lobby's too-expensive buttons.
class NotEnoughMoneyFeedback : public engine::Behaviour {
public:
    engine::Event<> eventOnNotEnoughMoney;
    // Authored.
    engine::Ref<engine::GameObject> _message;
    float _messageSeconds = 1.5f;
    float _shakeSeconds = 0.35f;
    /// Side to side, in the button's parent's units.
    float _shakeDistance = 14;

    void Refuse(engine::Transform& pressedButton);

    void Update() override;
    void OnDisable() override;

private:
    void StopShake();

    engine::Ref<engine::Transform> _shaken;
    engine::Vector3 _restPosition{0, 0, 0};
    float _shakeStartedAt = 0;
    float _messageHideAt = 0;
};

/*
 * Runs a shake and a message timer from the same start time; a new refusal restarts both, and
 * disabling ends both with the button back at rest.
 */
#include "ui/NotEnoughMoneyFeedback.h"

#include <cmath>

#include "platform/core/Time.h"

void NotEnoughMoneyFeedback::Refuse(engine::Transform& pressedButton) {
    // A button still shaking goes back first, or its shifted position would be stored below as the
    // rest position.
    StopShake();
    _shaken = &pressedButton;
    _restPosition = pressedButton.localPosition();
    // Unscaled: the lobby may be shown while the duel's time is slowed or stopped.
    _shakeStartedAt = engine::Time::unscaledTime();
    _messageHideAt = _shakeStartedAt + _messageSeconds;
    if (_message) _message->SetActive(true);
    eventOnNotEnoughMoney.Raise();
}

void NotEnoughMoneyFeedback::Update() {
    float now = engine::Time::unscaledTime();
    if (_message && _message->activeSelf() && now >= _messageHideAt) _message->SetActive(false);
    if (!_shaken) return;
    float t = (now - _shakeStartedAt) / _shakeSeconds;
    if (t >= 1) {
        StopShake();
        return;
    }
    // Three swings, dying away.
    float offset = _shakeDistance * (1 - t) * std::sin(t * 6 * 3.14159265f);
    // Offsets start from the stored rest position, so they never add up. At t = 0.25 the defaults
    // give 14 * 0.75 * -1 = -10.5.
    _shaken->SetLocalPosition(_restPosition + engine::Vector3(offset, 0, 0));
}

void NotEnoughMoneyFeedback::OnDisable() {
    StopShake();
    if (_message) _message->SetActive(false);
}

void NotEnoughMoneyFeedback::StopShake() {
    if (_shaken) _shaken->SetLocalPosition(_restPosition);
    _shaken = nullptr;
}

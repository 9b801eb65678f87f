#pragma once

#include "foundation/AudioManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

/// The lobby's sound switch: each press turns the sound setting over through `ChangeMuteState` and
/// the label says what the setting is now ("Sound On" or "Sound Off").
class SoundButton : public engine::Behaviour {
public:
    // Authored. Without an audio manager the first one in the loaded scenes is used.
    engine::Ref<AudioManager> _audioManager;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _label;

    void Toggle();

    void Awake() override;
    void OnEnable() override;

private:
    AudioManager* Audio();
    void UpdateLabel();
};

#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// The sound setting: mutes or unmutes one audio source and remembers the choice.
class AudioManager : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::AudioSource> _audioSource;

    /// Applies and stores (unflushed) the setting; bound to the sound control of the interface.
    void ChangeMuteState(bool newState);
    bool IsMute() const { return _isMute; }

    void Awake() override;

private:
    bool _isMute = false;
    std::string _muteSaveKey = "Settings_AudioMute";
};

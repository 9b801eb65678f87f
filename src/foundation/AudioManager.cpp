/*
 * Restores the stored mute flag on wake, then sends it through the same path as later changes:
 * field, preferences and audio source if assigned.
 */
#include "foundation/AudioManager.h"

#include "platform/store/Preferences.h"

void AudioManager::Awake() {
    bool muted = engine::Preferences::HasKey(_muteSaveKey) && engine::Preferences::GetInt(_muteSaveKey) == 1;
    ChangeMuteState(muted);
}

void AudioManager::ChangeMuteState(bool newState) {
    _isMute = newState;
    engine::Preferences::SetInt(_muteSaveKey, newState ? 1 : 0);
    if (engine::AudioSource* source = _audioSource.get()) source->SetMute(newState);
}

/*
 * Flips the mute state on a click and then reads it back for the label, which is also refreshed on
 * every enable.
 */
#include "ui/SoundButton.h"

#include "platform/core/Log.h"
#include "platform/core/Prefab.h"

void SoundButton::Awake() {
    if (_button) _button->onClick.Subscribe(this, &SoundButton::Toggle);
}

void SoundButton::OnEnable() {
    UpdateLabel();
}

AudioManager* SoundButton::Audio() {
    // The manager found is kept in the field, so the search runs again only while that reference
    // is empty.
    if (!_audioManager) _audioManager = engine::FindObjectOfType<AudioManager>(true);
    if (!_audioManager) engine::Log::Error("SoundButton: no AudioManager in the loaded scenes");
    return _audioManager.get();
}

void SoundButton::Toggle() {
    AudioManager* audio = Audio();
    if (!audio) return;
    audio->ChangeMuteState(!audio->IsMute());
    UpdateLabel();
}

void SoundButton::UpdateLabel() {
    AudioManager* audio = Audio();
    if (audio && _label) _label->text = audio->IsMute() ? "Sound Off" : "Sound On";
}

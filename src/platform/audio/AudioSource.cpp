/*
 * Stores a component's playback settings and hands the playing itself to the runtime's audio
 * system, which keeps the voices and their clocks. Setters save the value before they notify the
 * system, because it reads gain and pitch back from the source. Outside Play the system may be
 * absent: a setting is then only stored, and queries answer false or 0.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"

namespace engine {

namespace {
AudioSystem& System() {
    return Runtime::Current().Service<AudioSystem>();
}
}  // namespace

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (auto* system = Runtime::Current().FindService<AudioSystem>()) system->GainChanged(*this);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (auto* system = Runtime::Current().FindService<AudioSystem>()) system->GainChanged(*this);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::clamp(pitch, 0.25f, 4.0f);
    if (auto* system = Runtime::Current().FindService<AudioSystem>()) system->PitchChanged(*this);
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    System().Play(*this);
}

void AudioSource::Stop() {
    if (auto* system = Runtime::Current().FindService<AudioSystem>()) system->Stop(*this);
}

bool AudioSource::isPlaying() const {
    auto* system = Runtime::Current().FindService<AudioSystem>();
    return system && system->IsPlaying(*this);
}

float AudioSource::time() const {
    auto* system = Runtime::Current().FindService<AudioSystem>();
    return system ? system->TimeOf(*this) : 0.0f;
}

void AudioSource::OnEnable() {
    // Play does its own check for a clip, so enabling a source without one starts nothing.
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine

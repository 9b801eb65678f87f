/*
 * Keeps a list of playing voices, each with its own clock, and mirrors every start, stop, gain and
 * pitch change to the current backend. At the Render stage Advance moves the clocks on, has clips
 * rendered ahead and drops voices that have ended; at the Input stage the backend is told the
 * unscaled time. The end of a voice is decided by this clock alone, so playback state works the
 * same whichever backend is in use.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime)
    : runtime_(runtime), backend_(std::make_unique<NullAudioBackend>()) {
    hook_ = runtime_.AddHook(FrameStage::Render, [this] { Advance(); });
    beginHook_ =
        runtime_.AddHook(FrameStage::Input, [this] { backend_->Update(runtime_.clock().unscaledTime); });
}

AudioSystem::~AudioSystem() {
    // Both hooks capture this, so they must be gone before the object is.
    runtime_.RemoveHook(hook_);
    runtime_.RemoveHook(beginHook_);
    for (const Voice& voice : voices_)
        backend_->StopVoice(voice.id);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    for (const Voice& voice : voices_)
        backend_->StopVoice(voice.id);
    backend_ = std::move(backend);
    // Voices keep their ids, so later stop, gain and pitch calls reach them in the new backend.
    // One whose source is gone is not started; Advance removes it.
    for (const Voice& voice : voices_)
        if (const AudioSource* source = voice.source.get()) {
            RenderAhead(voice, 0.1f, 0.1f);
            backend_->StartVoice(voice.id, voice.clip, source->loop(), GainOf(*source), source->pitch());
        }
}

// Mute is just a gain of 0: the voice stays in the list and its time keeps moving.
float AudioSystem::GainOf(const AudioSource& source) {
    return source.mute() ? 0.0f : source.volume();
}

void AudioSystem::Play(AudioSource& source) {
    // Stopping first keeps at most one voice per source. The new voice gets a fresh id, so it is
    // never confused with the one it replaces.
    Stop(source);
    Voice voice{nextVoice_++, Ref<AudioSource>(&source), &source, source.clip(), 0};
    // Enough of a rendered clip that the device never waits for the first frame's render.
    RenderAhead(voice, 0.1f, 0.1f);
    backend_->StartVoice(voice.id, voice.clip, source.loop(), GainOf(source), source.pitch());
    voices_.push_back(std::move(voice));
}

void AudioSystem::Stop(AudioSource& source) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.address == &source; });
    if (it == voices_.end()) return;
    backend_->StopVoice(it->id);
    voices_.erase(it);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    // The address finds the voice; the reference tells whether that source still exists, so a
    // leftover voice does not count as playing.
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.address == &source && v.source; });
}

float AudioSystem::TimeOf(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (v.address == &source && v.source) return v.time;
    return 0.0f;
}

void AudioSystem::GainChanged(const AudioSource& source) {
    for (const Voice& v : voices_)
        if (v.address == &source) backend_->SetVoiceGain(v.id, GainOf(source));
}

void AudioSystem::PitchChanged(const AudioSource& source) {
    for (const Voice& v : voices_)
        if (v.address == &source) backend_->SetVoicePitch(v.id, source.pitch());
}

void AudioSystem::RenderAhead(const Voice& voice, float seconds, float budgetSeconds) {
    const AudioClip& clip = *voice.clip;
    if (!clip.rendered() || !backend_->hearsSamples()) return;
    auto frequency = static_cast<float>(clip.frequency());
    float pitch = voice.source ? voice.source->pitch() : 1.0f;
    // Pitch stretches the distance: at time 10 and pitch 2, 1.5 seconds ahead means clip second
    // 13, or frame 624000 at 48000 Hz. The target never passes the clip's end.
    auto frame = static_cast<int>(std::min(clip.length(), voice.time + seconds * pitch) * frequency);
    clip.RenderUpTo(frame, static_cast<int>(budgetSeconds * frequency));
}

void AudioSystem::Advance() {
    float dt = runtime_.clock().unscaledDeltaTime;
    for (auto it = voices_.begin(); it != voices_.end();) {
        const AudioSource* source = it->source.get();
        float length = it->clip->length();
        it->time += dt * (source ? source->pitch() : 1.0f);
        // A frame renders faster than it plays, so a stall (a scene load) is soon caught up.
        RenderAhead(*it, kRenderAhead, 0.1f);
        // Tested before the wrap below, while the time can still show that the end was passed. The
        // loop flag is read afresh from the source each frame.
        bool ended = !source || (it->time >= length && !source->loop());
        if (ended) {
            backend_->StopVoice(it->id);
            it = voices_.erase(it);
            continue;
        }
        // Keeps the overshoot: with a 4 second clip, 4.01 becomes 0.01. An empty clip is left out
        // because fmod by 0 gives NaN.
        if (length > 0 && it->time >= length) it->time = std::fmod(it->time, length);
        ++it;
    }
}

}  // namespace engine

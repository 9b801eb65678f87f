/*
 * Connects the audio system's voice calls to an AudioMixer that SDL drains from its own callback.
 * Voice starts, stops and changes go into the mixer, and Pull takes the mixed samples out whenever
 * the device asks. A failed subsystem or device still leaves a mixer in place, so Update can use
 * it without a check, while the voice calls are dropped.
 */
#include "platform/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <string>

#include "platform/audio/DeviceAudio.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

void Pull(void* mixer, Uint8* stream, int bytes) {
    auto* m = static_cast<AudioMixer*>(mixer);
    // SDL counts bytes and the mixer counts frames: 8192 bytes / 4 per float / 2 channels = 1024
    // frames.
    int frames = bytes / static_cast<int>(sizeof(float)) / m->channels();
    m->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool openDevice) {
    if (!openDevice) {
        mixer_ = std::make_unique<AudioMixer>();
        return;
    }
    // Stays false through both failure returns below; only an opened device sets it back.
    pulled_ = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("no audio (") + SDL_GetError() + "); sounds are silent");
        mixer_ = std::make_unique<AudioMixer>();
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Pull;
    // No changes allowed: SDL converts our format to the device's, so the mixer can be made first.
    mixer_ = std::make_unique<AudioMixer>(want.freq, want.channels);
    want.userdata = mixer_.get();
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Error(std::string("cannot open an audio device (") + SDL_GetError() + "); sounds are silent");
        return;
    }
    device_ = device;
    pulled_ = true;
    // SDL opens devices paused, so Pull is first called after this.
    SDL_PauseAudioDevice(device_, 0);
    Log::Info(std::string("audio: playing through ") + SDL_GetCurrentAudioDriver());
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing ends the callbacks while mixer_, destroyed after this body, still exists for Pull to
    // use.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::StartVoice(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop,
                                 float gain, float pitch) {
    if (pulled_) mixer_->Start(voice, std::move(clip), loop, gain, pitch);
}

void SdlAudioBackend::StopVoice(std::uint64_t voice) {
    if (pulled_) mixer_->Stop(voice);
}

void SdlAudioBackend::SetVoiceGain(std::uint64_t voice, float gain) {
    if (pulled_) mixer_->SetGain(voice, gain);
}

void SdlAudioBackend::SetVoicePitch(std::uint64_t voice, float pitch) {
    if (pulled_) mixer_->SetPitch(voice, pitch);
}

void SdlAudioBackend::Update(double) {
    mixer_->Collect();
}

}  // namespace engine

namespace engine {

std::unique_ptr<AudioBackend> CreateDeviceAudioBackend() {
    return std::make_unique<SdlAudioBackend>();
}

}  // namespace engine

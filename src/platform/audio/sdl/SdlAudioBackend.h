#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/sdl/AudioMixer.h"

namespace engine {

/// Plays the audio system's voices on the default SDL audio device through an AudioMixer. When no
/// device can be opened (a machine without sound, a headless server) it says so once in the log and
/// stays silent; voices are still tracked so that nothing above notices.
class SdlAudioBackend final : public AudioBackend {
public:
    /// Opens the default device (mixing at 48 kHz stereo; SDL converts for the device) unless `openDevice` is
    /// false: then the mixer is only pulled by whoever calls `mixer().Mix` (tests, offline rendering).
    explicit SdlAudioBackend(bool openDevice = true);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void StartVoice(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop,
                    float gain) override;
    void StopVoice(std::uint64_t voice) override;
    void SetVoiceGain(std::uint64_t voice, float gain) override;

    /// Whether a device is open and playing the mix.
    bool isOpen() const { return device_ != 0; }
    AudioMixer& mixer() { return *mixer_; }

private:
    std::unique_ptr<AudioMixer> mixer_;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

}  // namespace engine

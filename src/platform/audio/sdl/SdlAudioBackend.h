#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"

namespace engine {

/// Plays the audio system's voices on the default SDL audio device through an AudioMixer. When no
/// device can be opened (a machine without sound, a headless server) it says so once in the log and
/// stays silent; the audio system above still keeps its sources' time, so nothing else notices.
class SdlAudioBackend final : public AudioBackend {
public:
    /// Opens the default device (mixing at 48 kHz stereo; SDL converts for the device) unless `openDevice` is
    /// false: then the mixer is only pulled by whoever calls `mixer().Mix` (tests, offline rendering).
    explicit SdlAudioBackend(bool openDevice = true);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void StartVoice(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain,
                    float pitch) override;
    void StopVoice(std::uint64_t voice) override;
    void SetVoiceGain(std::uint64_t voice, float gain) override;
    void SetVoicePitch(std::uint64_t voice, float pitch) override;
    /// Releases the clips the device has finished with.
    void Update(double unscaledTime) override;

    /// Whether a device is open and playing the mix.
    bool isOpen() const { return device_ != 0; }
    AudioMixer& mixer() { return *mixer_; }

private:
    std::unique_ptr<AudioMixer> mixer_;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    // False when a device was wanted and none opened: nothing would ever pull the mixer's queue.
    bool pulled_ = true;
};

}  // namespace engine

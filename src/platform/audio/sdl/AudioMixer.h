#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

/// Mixes playing voices into interleaved float frames at one output rate and channel count: clips
/// are resampled to the output rate, mono clips feed every channel, gains ramp over a few
/// milliseconds so that changes do not click, and the sum is clipped to [-1, 1]. A voice that does not
/// loop drops out at its clip's end. Voices may be changed from one thread while another mixes.
class AudioMixer {
public:
    explicit AudioMixer(int frequency = 48000, int channels = 2);

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    /// Starts (or restarts) `voice` at the beginning of `clip`. A null or empty clip is ignored.
    void Start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain);
    void Stop(std::uint64_t voice);
    void SetGain(std::uint64_t voice, float gain);
    void StopAll();
    std::size_t voiceCount() const;

    /// Writes `frames` frames (frames x channels floats) of the current mix into `out`.
    void Mix(float* out, int frames);

    /// Multiplies the whole mix; 0 to 1.
    void SetMasterGain(float gain);

private:
    struct Voice {
        std::uint64_t id;
        std::shared_ptr<const AudioClip> clip;
        bool loop;
        float gain;
        float currentGain;
        double position = 0;  // in clip frames
    };

    const int frequency_;
    const int channels_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    float masterGain_ = 1;
};

}  // namespace engine

#pragma once

#include <string>
#include <vector>

namespace engine {

/// Sound data: interleaved float samples in [-1, 1] at `frequency` samples per second per channel.
/// Immutable once made; sources share it.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels = 1, int frequency = 44100);
    /// A clip of silence `seconds` long (a sound whose data a backend does not need, or a test tone).
    static AudioClip Silence(std::string name, float seconds, int channels = 1, int frequency = 44100);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Samples per channel.
    int frames() const;
    /// Length in seconds.
    float length() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
};

}  // namespace engine

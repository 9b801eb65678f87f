#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)) {}

AudioClip AudioClip::Silence(std::string name, float seconds, int channels, int frequency) {
    channels = std::max(1, channels);
    frequency = std::max(1, frequency);
    auto frames = static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(frequency) + 0.5f);
    return AudioClip(std::move(name), std::vector<float>(frames * static_cast<std::size_t>(channels), 0.0f),
                     channels, frequency);
}

int AudioClip::frames() const {
    return static_cast<int>(samples_.size() / static_cast<std::size_t>(channels_));
}

float AudioClip::length() const {
    return static_cast<float>(frames()) / static_cast<float>(frequency_);
}

}  // namespace engine

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

// What the mixer tests feed and read: a constant clip, a pull of the mix and its peak.
namespace mixer_probe {

inline std::shared_ptr<const engine::AudioClip> Constant(float value, int frames, int channels = 1,
                                                         int frequency = 1000) {
    return std::make_shared<engine::AudioClip>(
        "dc", std::vector<float>(static_cast<std::size_t>(frames * channels), value), channels, frequency);
}

// Mixes `frames` stereo frames.
inline std::vector<float> Pull(engine::AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.channels()), -9.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

inline float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

}  // namespace mixer_probe

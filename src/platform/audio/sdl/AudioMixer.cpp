/*
 * Mixes voices under one mutex that guards the voice list and the master gain. Control calls edit
 * the list or set a target gain, and Mix, holding the lock for the whole block, moves each voice's
 * position and actual gain towards what was asked. Voices that have run out are removed at the end
 * of Mix, so the voice count falls only then or on an explicit stop.
 */
#include "platform/audio/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// About 5 ms at 48 kHz: short enough to feel immediate, long enough not to click.
constexpr int kRampFrames = 256;

}  // namespace

// At least 1 each: Mix divides by the frequency and strides by the channel count.
AudioMixer::AudioMixer(int frequency, int channels)
    : frequency_(std::max(1, frequency)), channels_(std::max(1, channels)) {}

void AudioMixer::Start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain) {
    if (!clip || clip->frames() == 0) return;
    std::lock_guard lock(mutex_);
    // Removing the same id first makes a second start a restart, not a second layer.
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
    gain = std::clamp(gain, 0.0f, 1.0f);
    // Target and current gain start equal, so a new voice does not ramp in.
    voices_.push_back({voice, std::move(clip), loop, gain, gain, 0.0});
}

void AudioMixer::Stop(std::uint64_t voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void AudioMixer::SetGain(std::uint64_t voice, float gain) {
    std::lock_guard lock(mutex_);
    // Sets only the target. Mix moves by 1/256 per frame, so going from 1 to 0.5 takes 128 frames.
    for (Voice& v : voices_)
        if (v.id == voice) v.gain = std::clamp(gain, 0.0f, 1.0f);
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::SetMasterGain(float gain) {
    std::lock_guard lock(mutex_);
    masterGain_ = std::clamp(gain, 0.0f, 1.0f);
}

void AudioMixer::Mix(float* out, int frames) {
    const auto outChannels = static_cast<std::size_t>(channels_);
    // Voices are added onto the buffer, so it must start at zero.
    std::fill(out, out + static_cast<std::size_t>(std::max(0, frames)) * outChannels, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const AudioClip& clip = *v.clip;
        const std::vector<float>& samples = clip.samples();
        const int clipFrames = clip.frames();
        const auto clipChannels = static_cast<std::size_t>(clip.channels());
        // Clip frames per output frame: a 24000 Hz clip at 48000 Hz output advances by 0.5.
        const double step = static_cast<double>(clip.frequency()) / frequency_;
        const float rampStep = 1.0f / kRampFrames;
        auto sampleAt = [&](int frame, std::size_t channel) {
            // Interpolation reads one frame past the current one. At the end of the clip that is
            // silence for a one-shot and the first frame for a loop, which keeps the seam smooth.
            if (frame >= clipFrames) {
                if (!v.loop) return 0.0f;
                frame %= clipFrames;
            }
            // Output channels beyond the clip's last one repeat it, which is how mono reaches both
            // sides.
            return samples[static_cast<std::size_t>(frame) * clipChannels +
                           std::min(channel, clipChannels - 1)];
        };
        for (int f = 0; f < frames; ++f) {
            if (v.position >= clipFrames) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, static_cast<double>(clipFrames));
            }
            if (v.currentGain != v.gain)
                v.currentGain = v.currentGain < v.gain ? std::min(v.gain, v.currentGain + rampStep)
                                                       : std::max(v.gain, v.currentGain - rampStep);
            // Linear interpolation: at position 2.25, samples 0.4 and 0.8 give 0.5.
            int i = static_cast<int>(v.position);
            auto t = static_cast<float>(v.position - i);
            for (std::size_t c = 0; c < outChannels; ++c) {
                float a = sampleAt(i, c), b = sampleAt(i + 1, c);
                out[static_cast<std::size_t>(f) * outChannels + c] += (a + (b - a) * t) * v.currentGain;
            }
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->frames(); });
    // The master gain comes before the clamp, so a sum of 1.5 at half gain leaves as 0.75,
    // unclipped.
    for (float* p = out; p < out + static_cast<std::size_t>(std::max(0, frames)) * outChannels; ++p)
        *p = std::clamp(*p * masterGain_, -1.0f, 1.0f);
}

}  // namespace engine

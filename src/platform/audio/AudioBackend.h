#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace engine {

/// Where playing voices are heard. The audio system keeps time and decides when voices start and end;
/// a backend only renders them. Main thread only; a backend that mixes on its own thread copies what
/// it needs.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// `voice` starts playing `clip` from its beginning, at `gain` (0 when muted) and `pitch`.
    virtual void StartVoice(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain,
                            float pitch) = 0;
    virtual void StopVoice(std::uint64_t voice) = 0;
    virtual void SetVoiceGain(std::uint64_t voice, float gain) = 0;
    virtual void SetVoicePitch(std::uint64_t /*voice*/, float /*pitch*/) {}
    /// Once per frame, first thing, with the real (unscaled) time of the frame that begins.
    virtual void Update(double /*unscaledTime*/) {}
    /// False when nothing reads the samples: rendered clips are then not made as they play.
    virtual bool hearsSamples() const { return true; }
};

/// Renders nothing: for headless runs and tests.
class NullAudioBackend final : public AudioBackend {
public:
    void StartVoice(std::uint64_t, std::shared_ptr<const AudioClip>, bool, float, float) override {}
    void StopVoice(std::uint64_t) override {}
    void SetVoiceGain(std::uint64_t, float) override {}
    bool hearsSamples() const override { return false; }
};

}  // namespace engine

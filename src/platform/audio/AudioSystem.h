#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"

namespace engine {

class AudioSource;

/// The runtime's audio: which sources play and how far each has come. Playback runs on real
/// (unscaled) time, advanced once per frame; rendered clips (music) are rendered a little ahead of
/// where they play, on the main thread. Starts with the null backend.
class AudioSystem final : public RuntimeService {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    /// Replaces the backend; voices playing now carry on in the new one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    /// Seconds into the clip of a playing source; 0 when it does not play.
    float TimeOf(const AudioSource& source) const;
    void GainChanged(const AudioSource& source);
    void PitchChanged(const AudioSource& source);

    /// How far ahead of its place a rendered clip is made, in seconds.
    static constexpr float kRenderAhead = 1.5f;

private:
    struct Voice {
        std::uint64_t id;
        Ref<AudioSource> source;
        const AudioSource* address;
        std::shared_ptr<const AudioClip> clip;
        float time = 0;
    };
    void Advance();
    void RenderAhead(const Voice& voice, float seconds, float budgetSeconds);
    static float GainOf(const AudioSource& source);

    Runtime& runtime_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::uint64_t nextVoice_ = 1;
    int hook_ = 0;
    int beginHook_ = 0;
};

}  // namespace engine

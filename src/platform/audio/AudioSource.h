#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

/// Plays one clip at a time. Mute silences the source without stopping it: it keeps its place in the
/// clip. A source stops when its component is disabled or destroyed.
class AudioSource : public Behaviour {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Takes effect at the next Play.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// 0 to 1.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    /// Playback speed, 0.25 to 4 (2: an octave higher, twice as fast); takes effect at once.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool playOnAwake = false;

    /// Plays the clip from its beginning (again, if it was playing). Nothing without a clip or while
    /// the component is not active and enabled.
    void Play();
    void Stop();
    /// True from Play until Stop, or until a clip that does not loop has run out.
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool mute_ = false;
    float pitch_ = 1;
};

}  // namespace engine

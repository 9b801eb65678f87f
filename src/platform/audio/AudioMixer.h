#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

/// Mixes playing voices into interleaved float frames at one output rate and channel count: clips
/// are resampled to the output rate (times the voice's pitch), mono clips feed every channel, gains
/// ramp over a few milliseconds so that changes do not click, and the sum is clipped to [-1, 1]. A
/// voice that does not loop drops out at its clip's end.
///
/// Two threads: the main thread controls voices, one mixing thread (the device's, or the main thread
/// itself for offline rendering) calls Mix. They meet only in two fixed-size lock-free queues:
/// commands go in, finished voices come out. Mix never allocates, frees or waits; the clips of
/// finished voices are released on the main thread, in Collect (every control call collects too).
class AudioMixer {
public:
    /// Voices mixed at once; a voice started beyond this is dropped.
    static constexpr std::size_t kMaxVoices = 64;

    explicit AudioMixer(int frequency = 48000, int channels = 2);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    // Main thread.
    /// Starts (or restarts) `voice` at the beginning of `clip`. A null or empty clip is ignored.
    void Start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain,
               float pitch = 1);
    void Stop(std::uint64_t voice);
    void SetGain(std::uint64_t voice, float gain);
    /// Playback speed, 0.25 to 4: 2 plays an octave higher and twice as fast.
    void SetPitch(std::uint64_t voice, float pitch);
    void StopAll();
    /// Multiplies the whole mix; 0 to 1.
    void SetMasterGain(float gain);
    /// Releases the clips of voices the mixing thread is done with.
    void Collect();
    /// Voices started and not yet reported finished by the mixing thread.
    std::size_t voiceCount();

    // Mixing thread.
    /// Writes `frames` frames (frames x channels floats) of the current mix into `out`.
    void Mix(float* out, int frames);

private:
    enum class Op : std::uint8_t { Start, Stop, Gain, Pitch, StopAll };
    struct Command {
        Op op;
        bool loop = false;
        std::uint64_t voice = 0;
        const AudioClip* clip = nullptr;
        float value = 0, pitch = 1;
    };
    struct Finished {
        std::uint64_t voice;
        const AudioClip* clip;
    };
    /// One producer, one consumer, fixed capacity (a power of two).
    template <class T, std::size_t N>
    class Ring {
    public:
        bool Push(const T& item);
        bool Pop(T& item);

    private:
        std::array<T, N> items_{};
        std::atomic<std::size_t> head_{0}, tail_{0};
    };
    struct Voice {
        std::uint64_t id;
        const AudioClip* clip;
        bool loop;
        float gain, currentGain, pitch;
        double position;  // in clip frames
    };
    struct Owned {
        std::uint64_t voice;
        std::shared_ptr<const AudioClip> clip;
    };

    void Send(const Command& command);
    void Apply(const Command& command);
    void Finish(std::size_t index);
    void MixVoice(Voice& v, float* out, int frames);

    const int frequency_;
    const int channels_;
    Ring<Command, 1024> commands_;
    Ring<Finished, 2 * kMaxVoices> finished_;
    std::atomic<float> masterGain_{1};
    // Main thread only: what keeps the clips alive, and commands the full queue could not take yet.
    std::vector<Owned> owned_;
    std::deque<Command> backlog_;
    // Mixing thread only.
    std::array<Voice, kMaxVoices> voices_{};
    std::size_t voiceCount_ = 0;
};

}  // namespace engine

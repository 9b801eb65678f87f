#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Sound data: interleaved float samples in [-1, 1] at `frequency` samples per second per channel.
/// Sources share it. An ordinary clip is immutable once made; a rendered clip (long music) is filled
/// in on the main thread a little ahead of where it is heard, and never changes behind that point.
class AudioClip {
public:
    /// Writes `frames` frames (frames x channels floats) starting at frame `first` into `out`.
    using Render = std::function<void(float* out, int first, int frames)>;

    AudioClip(std::string name, std::vector<float> samples, int channels = 1, int frequency = 44100);
    /// A clip of silence `seconds` long (a sound whose data a backend does not need, or a test tone).
    static AudioClip Silence(std::string name, float seconds, int channels = 1, int frequency = 44100);
    /// A clip of `frames` frames whose samples `render` makes in order, on demand (RenderUpTo). Its
    /// memory is reserved at once but only touched as it is rendered, so making it costs nothing.
    static std::shared_ptr<AudioClip> Rendered(std::string name, int frames, int channels, int frequency,
                                               Render render);

    const std::string& name() const { return name_; }
    /// The samples of an ordinary clip; empty for a rendered clip (read `data()` up to `readyFrames()`).
    const std::vector<float>& samples() const { return samples_; }
    const float* data() const;
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Samples per channel.
    int frames() const;
    /// Length in seconds.
    float length() const;

    bool rendered() const { return stream_ != nullptr; }
    /// Frames whose samples may be read; all of them for an ordinary clip. Any thread.
    int readyFrames() const;
    /// Renders on until `frame` (at most `budget` frames in this call). Main thread only.
    void RenderUpTo(int frame, int budget) const;

private:
    struct Stream {
        std::unique_ptr<float[]> buffer;
        int frames = 0;
        Render render;
        std::atomic<int> ready{0};
    };

    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
    std::unique_ptr<Stream> stream_;
};

}  // namespace engine

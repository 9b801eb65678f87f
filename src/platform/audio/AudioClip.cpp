/*
 * Stores sound either as a finished vector or as a buffer that is rendered piece by piece, and
 * answers the same questions for both. Whether stream_ is set decides which storage is used.
 * RenderUpTo extends the rendered part, and readers must stay below readyFrames.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::max(1, channels)),
      frequency_(std::max(1, frequency)) {}

AudioClip AudioClip::Silence(std::string name, float seconds, int channels, int frequency) {
    // Raised here as well as in the constructor, because the size below is computed first and a
    // negative count would wrap to a huge one.
    channels = std::max(1, channels);
    frequency = std::max(1, frequency);
    // Adding 0.5 rounds to the nearest frame: 0.5 s at 11025 Hz is 5512.5, which gives 5513
    // frames.
    auto frames = static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(frequency) + 0.5f);
    return AudioClip(std::move(name), std::vector<float>(frames * static_cast<std::size_t>(channels), 0.0f),
                     channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Rendered(std::string name, int frames, int channels, int frequency,
                                               Render render) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, channels, frequency);
    auto stream = std::make_unique<Stream>();
    stream->frames = std::max(0, frames);
    // Left uninitialised on purpose: pages are only touched as the music reaches them.
    stream->buffer.reset(
        new float[static_cast<std::size_t>(stream->frames) * static_cast<std::size_t>(clip->channels_)]);
    stream->render = std::move(render);
    clip->stream_ = std::move(stream);
    return clip;
}

const float* AudioClip::data() const {
    return stream_ ? stream_->buffer.get() : samples_.data();
}

int AudioClip::frames() const {
    if (stream_) return stream_->frames;
    // An incomplete last frame is dropped: 5 samples in 2 channels make 2 frames.
    return static_cast<int>(samples_.size() / static_cast<std::size_t>(channels_));
}

float AudioClip::length() const {
    return static_cast<float>(frames()) / static_cast<float>(frequency_);
}

int AudioClip::readyFrames() const {
    return stream_ ? stream_->ready.load(std::memory_order_acquire) : frames();
}

void AudioClip::RenderUpTo(int frame, int budget) const {
    if (!stream_) return;
    Stream& s = *stream_;
    int ready = s.ready.load(std::memory_order_relaxed);
    // With 1000 frames ready, a request for 5000 and a budget of 512, this call stops at 1512.
    int until = std::min({frame, s.frames, ready + std::max(0, budget)});
    if (until <= ready) return;
    float* out = s.buffer.get() + static_cast<std::size_t>(ready) * static_cast<std::size_t>(channels_);
    // The buffer starts uninitialised, so whatever `render` leaves unwritten is silence.
    std::fill(out, out + static_cast<std::size_t>(until - ready) * static_cast<std::size_t>(channels_), 0.0f);
    if (s.render) s.render(out, ready, until - ready);
    // The mixing thread reads up to `ready`: publish the samples before the count.
    s.ready.store(until, std::memory_order_release);
}

}  // namespace engine

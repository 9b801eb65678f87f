/*
 * Mixes the playing voices into an interleaved output buffer while another thread controls them
 * without locks. Control calls become commands in one ring, with backlog_ holding those that do
 * not fit, and Mix applies them before it renders. Ended voices travel back through the finished_
 * ring. Voices hold raw clip pointers, so owned_ keeps each clip alive until Collect has seen its
 * return. Each ring allows one pushing and one popping thread, so Mix belongs to one thread and
 * the control calls to one other.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// About 5 ms at 48 kHz: short enough to feel immediate, long enough not to click.
constexpr int kRampFrames = 256;

// The mixing thread must never wait: a queue or gain that needed a lock would break that.
static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<float>::is_always_lock_free);

}  // namespace

// head_ and tail_ keep counting and are reduced only when indexing, so a difference of N means
// full and equality means empty. N must be a power of two for the slots to stay in sequence when
// the counters overflow. The item is written before head_ is released, so Pop never sees an
// unfinished one.
template <class T, std::size_t N>
bool AudioMixer::Ring<T, N>::Push(const T& item) {
    static_assert((N & (N - 1)) == 0);
    std::size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == N) return false;
    items_[head % N] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
}

template <class T, std::size_t N>
bool AudioMixer::Ring<T, N>::Pop(T& item) {
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    // Copied out before tail_ moves on, since Push may reuse the slot from then on.
    item = items_[tail % N];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

AudioMixer::AudioMixer(int frequency, int channels)
    : frequency_(std::max(1, frequency)), channels_(std::max(1, channels)) {
    owned_.reserve(kMaxVoices);
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::Start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, bool loop, float gain,
                       float pitch) {
    // A clip without frames is refused because MixVoice takes remainders by the frame count.
    if (!clip || clip->frames() == 0) return;
    Collect();
    // Every owned clip comes back through `finished_` exactly once, so it can never overflow.
    if (owned_.size() >= kMaxVoices) return;
    Command command{
        Op::Start, loop, voice, clip.get(), std::clamp(gain, 0.0f, 1.0f), std::clamp(pitch, 0.25f, 4.0f)};
    // Ownership is recorded before the command is sent, so the raw pointer in it is already kept
    // alive when Mix sees it.
    owned_.push_back({voice, std::move(clip)});
    Send(command);
}

void AudioMixer::Stop(std::uint64_t voice) {
    Collect();
    // The clip stays owned, and counted by voiceCount, until Mix has handled the stop and a later
    // Collect picks up the result.
    Send({Op::Stop, false, voice});
}

void AudioMixer::SetGain(std::uint64_t voice, float gain) {
    Collect();
    Send({Op::Gain, false, voice, nullptr, std::clamp(gain, 0.0f, 1.0f)});
}

void AudioMixer::SetPitch(std::uint64_t voice, float pitch) {
    Collect();
    Send({Op::Pitch, false, voice, nullptr, 0, std::clamp(pitch, 0.25f, 4.0f)});
}

void AudioMixer::StopAll() {
    Collect();
    Send({Op::StopAll});
}

void AudioMixer::SetMasterGain(float gain) {
    // Bypasses the command queue, so it can take effect ahead of commands still waiting.
    masterGain_.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
}

void AudioMixer::Send(const Command& command) {
    // Order matters (a stop after its start): once anything waits, everything after it waits too.
    if (backlog_.empty() && commands_.Push(command)) return;
    backlog_.push_back(command);
}

void AudioMixer::Collect() {
    // The backlog moves only when a control call or voiceCount gets here; Mix never touches it.
    while (!backlog_.empty() && commands_.Push(backlog_.front()))
        backlog_.pop_front();
    Finished done;
    while (finished_.Pop(done)) {
        auto it = std::find_if(owned_.begin(), owned_.end(), [&](const Owned& o) {
            // The id alone is not enough: after a restart under the same id, the old and the new
            // clip can both be owned for a while.
            return o.voice == done.voice && o.clip.get() == done.clip;
        });
        if (it != owned_.end()) owned_.erase(it);
    }
}

std::size_t AudioMixer::voiceCount() {
    Collect();
    return owned_.size();
}

void AudioMixer::Finish(std::size_t index) {
    // Cannot fail: see Start. Were it ever to, the clip would only stay alive, never dangle.
    finished_.Push({voices_[index].id, voices_[index].clip});
    // The last voice fills the gap, so a loop that calls Finish must visit the same index again;
    // hence the i-- in the callers.
    voices_[index] = voices_[--voiceCount_];
}

void AudioMixer::Apply(const Command& c) {
    auto find = [&]() -> Voice* {
        for (std::size_t i = 0; i < voiceCount_; ++i)
            if (voices_[i].id == c.voice) return &voices_[i];
        return nullptr;
    };
    switch (c.op) {
        case Op::Start: {
            // Starting an id that is still playing ends the earlier voice first, which keeps ids
            // unique among the voices.
            for (std::size_t i = 0; i < voiceCount_; ++i)
                if (voices_[i].id == c.voice) Finish(i--);
            if (voiceCount_ == kMaxVoices) {
                // The voice never plays, but its clip must still be handed back or owned_ would
                // keep it.
                finished_.Push({c.voice, c.clip});
                return;
            }
            // The current gain starts at the target, so a new voice is not faded in; only later
            // changes are ramped.
            voices_[voiceCount_++] = {c.voice, c.clip, c.loop, c.value, c.value, c.pitch, 0.0};
            return;
        }
        case Op::Stop:
            for (std::size_t i = 0; i < voiceCount_; ++i)
                if (voices_[i].id == c.voice) Finish(i--);
            return;
        case Op::Gain:
            if (Voice* v = find()) v->gain = c.value;
            return;
        case Op::Pitch:
            if (Voice* v = find()) v->pitch = c.pitch;
            return;
        case Op::StopAll:
            while (voiceCount_ > 0)
                Finish(voiceCount_ - 1);
            return;
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const float* samples = clip.data();
    const int clipFrames = clip.frames();
    // A rendered clip is read only as far as the main thread has made it; the voice waits there.
    const int ready = clip.readyFrames();
    const auto clipChannels = static_cast<std::size_t>(clip.channels());
    const auto outChannels = static_cast<std::size_t>(channels_);
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 in a 48000 Hz mix advances by
    // 0.91875.
    const double step = static_cast<double>(clip.frequency()) / frequency_ * v.pitch;
    const float rampStep = 1.0f / kRampFrames;
    auto sampleAt = [&](int frame, std::size_t channel) {
        if (frame >= clipFrames) {
            if (!v.loop) return 0.0f;
            frame %= clipFrames;
        }
        if (frame >= ready) return 0.0f;
        // Output channels beyond the clip's own repeat its last one, so a mono clip is heard in
        // all of them.
        return samples[static_cast<std::size_t>(frame) * clipChannels + std::min(channel, clipChannels - 1)];
    };
    for (int f = 0; f < frames; ++f) {
        if (v.position >= clipFrames) {
            if (!v.loop) break;
            v.position = std::fmod(v.position, static_cast<double>(clipFrames));
        }
        // Interpolation also reads the next frame, so one frame of margin is kept: with 1000
        // ready, position 998.5 plays and 999 waits.
        if (ready < clipFrames && v.position + 1 >= ready) break;
        // Moves at most 1/256 per output frame, so going from 0.5 to 1 takes 128 frames.
        if (v.currentGain != v.gain)
            v.currentGain = v.currentGain < v.gain ? std::min(v.gain, v.currentGain + rampStep)
                                                   : std::max(v.gain, v.currentGain - rampStep);
        int i = static_cast<int>(v.position);
        auto t = static_cast<float>(v.position - i);
        for (std::size_t c = 0; c < outChannels; ++c) {
            // Position 10.25 blends three quarters of frame 10 with one quarter of frame 11. For a
            // looping clip, the frame after the last is the first.
            float a = sampleAt(i, c), b = sampleAt(i + 1, c);
            out[static_cast<std::size_t>(f) * outChannels + c] += (a + (b - a) * t) * v.currentGain;
        }
        v.position += step;
    }
}

void AudioMixer::Mix(float* out, int frames) {
    frames = std::max(0, frames);
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    std::fill(out, out + count, 0.0f);
    Command command;
    while (commands_.Pop(command))
        Apply(command);
    for (std::size_t i = 0; i < voiceCount_; ++i)
        MixVoice(voices_[i], out, frames);
    // A voice waiting for frames to be rendered is still short of the clip's end, so it is kept.
    for (std::size_t i = 0; i < voiceCount_; ++i)
        if (!voices_[i].loop && voices_[i].position >= voices_[i].clip->frames()) Finish(i--);
    const float master = masterGain_.load(std::memory_order_relaxed);
    // Clamped after the master gain: voices summing to 1.5 at a master of 0.5 give 0.75,
    // unclipped.
    for (float* p = out; p < out + count; ++p)
        *p = std::clamp(*p * master, -1.0f, 1.0f);
}

}  // namespace engine

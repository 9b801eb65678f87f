/*
 * Computes the music loop and sound effects as mono clips instead of loading them. Each public
 * function sizes a buffer in seconds, adds its layers sample by sample and passes the result to
 * Finish, which scales it to a set peak, so the layer gains matter only relative to each other.
 * Noise comes from generators with fixed seeds created inside each function, so repeated calls
 * give the same clip. An extra draw from a generator shifts all the noise after it.
 */
#include "platform/audio/sdl/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::AudioSynth {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(kFrequency);

// A small fixed-seed generator: the same noise on every machine and every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // Unsigned arithmetic wraps modulo 2^32, which is part of the generator.
        state_ = state_ * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to -1 up to just below 1; 8388608 gives 0.
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Twelve notes double the frequency: 69 is 440 Hz, 81 is 880 Hz and 60 about 261.6 Hz.
float MidiToHz(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Phase counts cycles, so only its fraction matters: 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
float Triangle(float phase) {
    float x = phase - std::floor(phase + 0.5f);
    return 4.0f * std::abs(x) - 1.0f;
}

// Attack, decay and release are in seconds, sustain is a level. With attack 0.01, decay 0.12 and
// sustain 0.55, the level 0.07 s in is 0.775.
struct Envelope {
    float attack, decay, sustain, release;

    // Level `t` seconds after the note starts, for a note held `held` seconds.
    float At(float t, float held) const {
        auto level = [&](float u) {
            if (u < attack) return u / attack;
            if (u < attack + decay) return 1.0f - (1.0f - sustain) * (u - attack) / decay;
            return sustain;
        };
        if (t < held) return level(t);
        // Falls from the level reached when the note was let go, so one released during its attack
        // or decay does not jump.
        return std::max(0.0f, level(held) * (1.0f - (t - held) / release));
    }
};

std::size_t Frames(float seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// Scales the clip so that its loudest sample is `peak`; a one-shot also fades out over its last 30 ms
// so that it never ends on a click.
std::shared_ptr<const AudioClip> Finish(const char* name, std::vector<float> samples, float peak,
                                        bool fadeOut = true) {
    // The fade runs backwards from the last sample, which becomes exactly 0. It comes before the
    // peak search so that the scaling sees the samples that remain.
    if (fadeOut) {
        std::size_t fade = std::min(samples.size(), Frames(0.03f));
        for (std::size_t i = 0; i < fade; ++i)
            samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    // An all-silent buffer is left alone; scaling it would divide by zero.
    if (loudest > 0)
        for (float& s : samples)
            s *= peak / loudest;
    return std::make_shared<AudioClip>(name, std::move(samples), 1, kFrequency);
}

// Start and length are in beats from the beginning of the loop, so the tempo can change without
// touching the notes.
struct Note {
    float beat, beats;
    int midi;
};

// Adds a note into a looping buffer: whatever rings past the end wraps to the beginning.
template <class Wave>
void AddNote(std::vector<float>& out, float beatSeconds, const Note& n, const Envelope& env, float gain,
             Wave wave) {
    // Sounds for 92% of its written length, leaving a small gap in which the release begins before
    // the next note.
    float held = n.beats * beatSeconds * 0.92f;
    float freq = MidiToHz(n.midi);
    // The buffer time covers the release too, so the note has faded to nothing where it stops.
    std::size_t start = Frames(n.beat * beatSeconds), length = Frames(held + env.release);
    for (std::size_t i = 0; i < length; ++i) {
        float t = static_cast<float>(i) / kRate;
        out[(start + i) % out.size()] += wave(freq * t) * env.At(t, held) * gain;
    }
}

}  // namespace

std::shared_ptr<const AudioClip> MusicLoop() {
    // Seconds per beat. The buffer holds a whole number of beats, so repeats stay in time.
    const float beat = 60.0f / kMusicTempo;
    std::vector<float> out(Frames(beat * kMusicBeats), 0.0f);

    // I - vi - IV - V in C, one bar each.
    const Note melody[] = {
        {0, 1, 76},  {1, 1, 79},  {2, 0.5f, 81}, {2.5f, 0.5f, 79}, {3, 1, 76},     {4, 1, 72},
        {5, 1, 76},  {6, 2, 74},  {8, 1, 72},    {9, 1, 69},       {10, 0.5f, 72}, {10.5f, 0.5f, 74},
        {11, 1, 77}, {12, 1, 76}, {13, 1, 74},   {14, 1, 71},      {15, 1, 74},
    };
    // One root and one chord per bar, in matching order.
    const int roots[] = {48, 45, 41, 43};
    const int chords[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};

    const Envelope lead{0.01f, 0.12f, 0.55f, 0.18f};
    for (const Note& n : melody)
        AddNote(out, beat, n, lead, 0.22f, Triangle);

    const Envelope bass{0.008f, 0.25f, 0.6f, 0.12f};
    auto bassWave = [](float phase) {
        return std::sin(kTwoPi * phase) + 0.3f * std::sin(2 * kTwoPi * phase);
    };
    for (int bar = 0; bar < 4; ++bar) {
        // Each bar plays the root for two beats, then the fifth (+7) and the octave (+12). Bar 2
        // starts at beat 8 with notes 41, 48 and 53.
        auto b = static_cast<float>(bar * 4);
        AddNote(out, beat, {b, 2, roots[bar]}, bass, 0.3f, bassWave);
        AddNote(out, beat, {b + 2, 1, roots[bar] + 7}, bass, 0.26f, bassWave);
        AddNote(out, beat, {b + 3, 1, roots[bar] + 12}, bass, 0.22f, bassWave);
    }

    const Envelope pad{0.4f, 0.3f, 0.8f, 0.5f};
    auto padWave = [](float phase) { return std::sin(kTwoPi * phase); };
    for (int bar = 0; bar < 4; ++bar)
        for (int note : chords[bar])
            AddNote(out, beat, {static_cast<float>(bar * 4), 3.6f, note}, pad, 0.05f, padWave);

    // A soft tick on every off-beat: high-passed noise with a fast decay.
    Noise noise(7);
    for (int b = 0; b < kMusicBeats; ++b) {
        // Half a beat after each beat; the first tick is at beat 0.5.
        std::size_t start = Frames((static_cast<float>(b) + 0.5f) * beat);
        float previous = 0;
        for (std::size_t i = 0; i < Frames(0.05f); ++i) {
            float n = noise.Next(), t = static_cast<float>(i) / kRate;
            // Subtracting the previous sample removes slow movement and leaves the hiss. By the
            // end of the 0.05 s the decay is down to about 1%, so cutting it off is not heard as a
            // click.
            out[(start + i) % out.size()] += (n - previous) * 0.03f * std::exp(-t * 90);
            previous = n;
        }
    }
    // No fade here: note tails already wrap to the start, and a fade would leave a dip at every
    // repeat.
    return Finish("music", std::move(out), 0.7f, false);
}

std::shared_ptr<const AudioClip> BowRelease() {
    std::vector<float> out(Frames(0.6f), 0.0f);
    // A plucked string (Karplus-Strong): a burst of noise circulating through an averaging delay line.
    Noise noise(11);
    // One trip round the line is one period of the string, so its length sets the pitch near 98
    // Hz.
    std::vector<float> line(static_cast<std::size_t>(kRate / 98.0f));
    float smooth = 0;
    for (float& s : line) {
        // Moves halfway towards each new noise value, which takes the harshest edge off the pluck.
        smooth += (noise.Next() - smooth) * 0.5f;
        s = smooth;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t k = i % line.size(), next = (k + 1) % line.size();
        float y = line[k];
        // Averaging neighbours dulls the high tones a little more on each trip, and 0.996 drains
        // the rest. The old value was saved above because it is the one to be heard.
        line[k] = 0.5f * (line[k] + line[next]) * 0.996f;
        out[i] += y * 0.8f * std::exp(-static_cast<float>(i) / kRate * 6);
    }
    // The whip of the string: a tone falling from 330 Hz, and a breath of air from the arrow.
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float freq = 160.0f + 170.0f * std::exp(-t * 18);
        // Phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the time would distort the sweep.
        phase += freq / kRate;
        out[i] += std::sin(kTwoPi * phase) * 0.6f * std::exp(-t * 14);
        if (t < 0.08f) out[i] += noise.Next() * 0.12f * (1 - t / 0.08f);
        // Applied to the finished sum, so string, tone and air all rise from zero together over 2
        // ms.
        out[i] *= std::min(1.0f, t / 0.002f);
    }
    return Finish("twang", std::move(out), 0.8f);
}

std::shared_ptr<const AudioClip> Hit() {
    std::vector<float> out(Frames(0.35f), 0.0f);
    Noise noise(23);
    float phase = 0, low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The tone drops quickly from 110 Hz towards 45 Hz.
        float freq = 45.0f + 65.0f * std::exp(-t * 25);
        phase += freq / kRate;
        float attack = std::min(1.0f, t / 0.002f);
        low += (noise.Next() - low) * 0.08f;
        // The noise dies much sooner than the tone: after 0.05 s it is at about 14% and the tone
        // at about 50%, so the noise colours just the impact.
        out[i] = attack * (std::sin(kTwoPi * phase) * std::exp(-t * 14) + low * 1.5f * std::exp(-t * 40));
    }
    return Finish("thud", std::move(out), 0.9f);
}

std::shared_ptr<const AudioClip> Explosion() {
    std::vector<float> out(Frames(1.6f), 0.0f);
    Noise noise(31);
    float phase = 0, rumble = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The noise darkens as it dies away.
        float cutoff = 0.02f + 0.5f * std::exp(-t * 4);
        // The cutoff is the share of each new noise value let in. It falls from 0.52 towards 0.02,
        // and a smaller share follows fast changes less.
        rumble += (noise.Next() - rumble) * cutoff;
        float freq = 28.0f + 32.0f * std::exp(-t * 3);
        phase += freq / kRate;
        // About 0.75% of samples pass the threshold, which makes sparse pops that fade to nothing
        // at 0.5 s. The order of the tests matters: a draw is made only in the first half second,
        // and a second one only for a pop.
        float crackle = t < 0.5f && noise.Next() > 0.985f ? noise.Next() * (1 - t * 2) : 0.0f;
        float attack = std::min(1.0f, t / 0.004f);
        out[i] = attack * (rumble * 2.0f * std::exp(-t * 2.6f) +
                           std::sin(kTwoPi * phase) * 0.6f * std::exp(-t * 4) + crackle * 0.5f);
    }
    return Finish("explosion", std::move(out), 0.95f);
}

}  // namespace engine::AudioSynth

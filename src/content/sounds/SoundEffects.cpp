/*
 * Synthesises the game's sound effects as mono sample buffers and hands them out as clips. Each
 * recipe fills a zeroed buffer with tones, decaying partials or seeded noise, then passes through
 * Finish for its fade and loudness. Recipes keep their state in locals, so the worker and the main
 * thread can run them at the same time. GameSoundClip looks in its own cache first, then waits for
 * the worker's future if StartMakingGameSounds has run, and otherwise synthesises on the spot.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "content/sounds/GameSounds.h"

namespace content {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(kSoundFrequency);

// A small fixed-seed generator: the same noise on every machine and every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // A linear congruential step, with unsigned overflow as its modulus. The low 8 bits, the
        // least random ones, are dropped; the 24 left fit a float exactly and are scaled to [-1,
        // 1), so 0 gives -1 and 2^23 gives 0. A recipe's sound depends on the number and order of
        // these calls.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

std::size_t Frames(float seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

float Seconds(std::size_t frame) {
    return static_cast<float>(frame) / kRate;
}

float Hz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Scales the clip so that its loudest sample is `peak`; a one-shot also fades out over its last 30 ms
// so that it never ends on a click.
std::shared_ptr<const engine::AudioClip> Finish(const char* name, std::vector<float> samples, float peak,
                                                bool fadeOut = true) {
    if (fadeOut) {
        // The fade counts back from the end: the last sample is multiplied by 0, earlier ones by
        // more and more. The clamp lets a clip shorter than 1323 frames fade over its whole
        // length.
        std::size_t fade = std::min(samples.size(), Frames(0.03f));
        for (std::size_t i = 0; i < fade; ++i)
            samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    // Measured after the fade, so a peak in the faded tail does not hold down the rest of the
    // clip.
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    // A silent or empty clip is left as it is, since its peak of 0 cannot be divided by.
    if (loudest > 0)
        for (float& s : samples)
            s *= peak / loudest;
    return std::make_shared<engine::AudioClip>(name, std::move(samples), 1, kSoundFrequency);
}

// Decaying sine partials (frequency, level, decay per second): bells, wood, stone, ice.
struct Partial {
    float hz, level, decay;
};
void AddPartials(std::vector<float>& out, std::size_t start, const Partial* partials, std::size_t count) {
    // Time runs from `start`, so each partial begins at phase zero, and a 1 ms ramp (about 44
    // frames) softens the onset. The sum is added to what is there and rings to the end of the
    // buffer.
    for (std::size_t i = start; i < out.size(); ++i) {
        float t = Seconds(i - start), sum = 0;
        for (std::size_t p = 0; p < count; ++p)
            sum +=
                std::sin(kTwoPi * partials[p].hz * t) * partials[p].level * std::exp(-t * partials[p].decay);
        out[i] += sum * std::min(1.0f, t / 0.001f);
    }
}

// A tone of `hz` shaped by a quick attack and an exponential decay; `wave` maps a phase in cycles.
template <class Wave>
void AddTone(std::vector<float>& out, float at, float seconds, float hz, float level, float decay,
             Wave wave) {
    // A tone that does not fit is cut at the end of the buffer, before its release has run, so
    // leave room for `seconds` after `at`.
    std::size_t start = Frames(at), end = std::min(out.size(), start + Frames(seconds));
    for (std::size_t i = start; i < end; ++i) {
        float t = Seconds(i - start);
        // Stays at 1 until the last 20 ms and then falls in a line towards 0, so a slow decay does
        // not stop with a step.
        float release = std::min(1.0f, (seconds - t) / 0.02f);
        out[i] += wave(hz * t) * level * std::min(1.0f, t / 0.004f) * std::exp(-t * decay) * release;
    }
}

float Sine(float phase) {
    return std::sin(kTwoPi * phase);
}

float Triangle(float phase) {
    // The signed distance to the nearest whole cycle, from -0.5 to 0.5: phase 0 gives -1, 0.25
    // gives 0 and 0.5 gives 1. The wave starts at its lowest point, so callers need an attack
    // ramp.
    float x = phase - std::floor(phase + 0.5f);
    return 4.0f * std::abs(x) - 1.0f;
}

// A band-limited-enough square: its first three odd harmonics.
float SoftSquare(float phase) {
    return Sine(phase) + Sine(3 * phase) / 3 + Sine(5 * phase) / 5;
}

std::shared_ptr<const engine::AudioClip> BowDraw() {
    // A seamless half-second loop: a low string hum (55 whole cycles) under creaking grains that wrap
    // around its end.
    std::vector<float> out(Frames(0.5f), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(i);
        // Each partial must fit whole cycles into the half second: 110, 220 and 330 Hz give 55,
        // 110 and 165. A pitch that did not fit would click at the seam.
        out[i] = 0.25f * Sine(110 * t) + 0.12f * Sine(220 * t) + 0.05f * Sine(330 * t);
    }
    Noise noise(5);
    for (int g = 0; g < 14; ++g) {
        // Grains stand 1575 frames apart (22050 / 14), each pushed back by 0 to 8 ms so that the
        // creak is not a steady rattle.
        std::size_t start =
            out.size() * static_cast<std::size_t>(g) / 14 + Frames(0.004f * (noise.Next() + 1));
        float level = 0.5f + 0.3f * noise.Next(), ring = 0;
        for (std::size_t i = 0; i < Frames(0.025f); ++i) {
            float t = Seconds(i);
            ring = ring * 0.6f + noise.Next();
            out[(start + i) % out.size()] += (ring * 0.3f + Sine(900 * t)) * level * std::exp(-t * 160);
        }
    }
    // No fade here: a loop that faded out would dip at each turn.
    return Finish("bow-draw", std::move(out), 0.5f, false);
}

std::shared_ptr<const engine::AudioClip> Release() {
    std::vector<float> out(Frames(0.6f), 0.0f);
    // A plucked string (Karplus-Strong): a burst of noise circulating through an averaging delay line.
    Noise noise(11);
    // The length of the line sets the pitch: 44100 / 98 gives 450 frames, one period of a note
    // near 98 Hz.
    std::vector<float> line(static_cast<std::size_t>(kRate / 98.0f));
    float smooth = 0;
    for (float& s : line) {
        smooth += (noise.Next() - smooth) * 0.5f;
        s = smooth;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t k = i % line.size(), next = (k + 1) % line.size();
        float y = line[k];
        // Averaging neighbours wears high partials down faster than low ones, as on a real string,
        // and 0.996 takes a little more from all of them on each round.
        line[k] = 0.5f * (line[k] + line[next]) * 0.996f;
        out[i] += y * 0.8f * std::exp(-Seconds(i) * 6);
    }
    // The whip of the string: a tone falling from 330 Hz, and a breath of air from the arrow.
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(i);
        float freq = 160.0f + 170.0f * std::exp(-t * 18);
        // The phase is summed frame by frame because the pitch moves; computing it as freq * t
        // would bend the pitch wrongly.
        phase += freq / kRate;
        out[i] += std::sin(kTwoPi * phase) * 0.6f * std::exp(-t * 14);
        if (t < 0.08f) out[i] += noise.Next() * 0.12f * (1 - t / 0.08f);
        // Scales the string laid down by the first loop as well, so the 2 ms ramp covers the whole
        // mix and must come after both are added.
        out[i] *= std::min(1.0f, t / 0.002f);
    }
    return Finish("release", std::move(out), 0.8f);
}

// A thud: a falling low tone and a burst of darkened noise; `brightness` opens the noise up.
std::vector<float> Thud(float seconds, float lowHz, float brightness, std::uint32_t seed) {
    std::vector<float> out(Frames(seconds), 0.0f);
    Noise noise(seed);
    float phase = 0, low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(i);
        // Falls from lowHz + 65 towards lowHz: 110 to 45 Hz for a body, 125 to 60 Hz for the
        // ground.
        float freq = lowHz + 65.0f * std::exp(-t * 25);
        phase += freq / kRate;
        // A one-pole low-pass: `low` moves by the share `brightness` towards the new noise value,
        // so 0.08 gives a duller thud than 0.2.
        low += (noise.Next() - low) * brightness;
        out[i] = std::min(1.0f, t / 0.002f) *
                 (std::sin(kTwoPi * phase) * std::exp(-t * 14) + low * 1.5f * std::exp(-t * 40));
    }
    // Not normalised yet; the caller passes it through Finish.
    return out;
}

std::shared_ptr<const engine::AudioClip> HitWood() {
    std::vector<float> out(Frames(0.3f), 0.0f);
    const Partial tock[] = {{620, 0.8f, 28}, {1130, 0.45f, 40}, {1870, 0.2f, 60}, {240, 0.3f, 22}};
    AddPartials(out, 0, tock, std::size(tock));
    Noise noise(41);
    for (std::size_t i = 0; i < Frames(0.01f); ++i)
        out[i] += noise.Next() * 0.4f * (1 - Seconds(i) / 0.01f);
    return Finish("hit-wood", std::move(out), 0.75f);
}

std::shared_ptr<const engine::AudioClip> HitStone() {
    std::vector<float> out(Frames(0.3f), 0.0f);
    const Partial clack[] = {{1810, 0.6f, 55}, {2950, 0.45f, 70}, {4120, 0.3f, 90}, {760, 0.25f, 45}};
    AddPartials(out, 0, clack, std::size(clack));
    Noise noise(43);
    float previous = 0;
    for (std::size_t i = 0; i < Frames(0.04f); ++i) {
        float n = noise.Next();
        // The difference of neighbouring noise samples favours high frequencies, which gives stone
        // a brighter strike than the plain noise used for wood.
        out[i] += (n - previous) * 0.35f * std::exp(-Seconds(i) * 90);
        previous = n;
    }
    return Finish("hit-stone", std::move(out), 0.7f);
}

std::shared_ptr<const engine::AudioClip> Blast(const char* name, float seconds, std::uint32_t seed,
                                               bool bubbles) {
    std::vector<float> out(Frames(seconds), 0.0f);
    Noise noise(seed);
    float phase = 0, rumble = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(i);
        // The noise darkens as it dies away.
        float cutoff = 0.02f + 0.5f * std::exp(-t * 4);
        rumble += (noise.Next() - rumble) * cutoff;
        float freq = 28.0f + 32.0f * std::exp(-t * 3);
        phase += freq / kRate;
        // In the first half second this draws one more noise value per frame, and another when a
        // crackle comes up (0.75% of frames, about 165 in all). Changing the number of draws
        // shifts the noise that follows, the bubbles included.
        float crackle = t < 0.5f && noise.Next() > 0.985f ? noise.Next() * (1 - t * 2) : 0.0f;
        float attack = std::min(1.0f, t / 0.004f);
        out[i] = attack * (rumble * 2.0f * std::exp(-t * 2.6f) +
                           std::sin(kTwoPi * phase) * 0.6f * std::exp(-t * 4) + crackle * 0.5f);
    }
    if (bubbles) {
        // A poison cloud bubbles up after the bang: short rising blips.
        for (int b = 0; b < 12; ++b) {
            // The last blip starts by 1.17 s and lasts 80 ms, inside the 1.5 s poison clip.
            float at = 0.15f + 0.09f * static_cast<float>(b) + 0.03f * noise.Next();
            float from = 260 + 120 * noise.Next();
            std::size_t start = Frames(at);
            for (std::size_t i = 0; i < Frames(0.08f) && start + i < out.size(); ++i) {
                // The pitch is the slope of the phase, from + 3600 * t, so a blip starting at 260
                // Hz ends near 548 Hz. The envelope is half a sine over 80 ms, zero at both ends.
                float t = Seconds(i);
                out[start + i] +=
                    std::sin(kTwoPi * (from * t + 1800 * t * t)) * 0.35f * std::sin(kTwoPi * t / 0.16f);
            }
        }
    }
    return Finish(name, std::move(out), 0.95f);
}

std::shared_ptr<const engine::AudioClip> Electricity() {
    std::vector<float> out(Frames(1.2f), 0.0f);
    Noise noise(53);
    float zap = 0, zapLevel = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(i);
        // A mains-like buzz that wavers, and random sparks.
        float buzz = SoftSquare(100 * t + 3 * std::sin(kTwoPi * 7 * t)) * 0.3f;
        // About 0.035% of frames pass, some 15 sparks a second. Each sets the level to 1, which
        // then halves about every 460 frames (10 ms).
        if (noise.Next() > 0.9993f) zapLevel = 1;
        zapLevel *= 0.9985f;
        zap = zap * 0.3f + noise.Next();
        float bang = std::exp(-t * 30) * noise.Next();
        out[i] = (buzz * std::exp(-t * 1.8f) + zap * zapLevel * 0.5f * std::exp(-t * 1.2f) + bang) *
                 std::min(1.0f, t / 0.003f);
    }
    return Finish("electricity", std::move(out), 0.85f);
}

std::shared_ptr<const engine::AudioClip> PoisonTick() {
    std::vector<float> out(Frames(0.45f), 0.0f);
    for (float at : {0.0f, 0.16f}) {
        std::size_t start = Frames(at);
        // Written without a bounds test, because the second blip ends at 0.30 s of the 0.45 s
        // buffer. Keep that so when changing the times.
        for (std::size_t i = 0; i < Frames(0.14f); ++i) {
            float t = Seconds(i);
            // The phase of a pitch rising as 180 + 2600 * t, from 180 to 544 Hz over the 0.14 s.
            float sweep = 180 * t + 1300 * t * t;
            out[start + i] +=
                std::sin(kTwoPi * sweep) * std::sin(kTwoPi * t / 0.28f) * (at == 0 ? 1.0f : 0.7f);
        }
    }
    return Finish("poison-tick", std::move(out), 0.6f);
}

std::shared_ptr<const engine::AudioClip> Stun() {
    std::vector<float> out(Frames(1.0f), 0.0f);
    // Dizzy stars: three falling chimes with a wobble.
    const int notes[] = {88, 84, 79};
    for (int n = 0; n < 3; ++n) {
        float hz = Hz(notes[n]);
        // Chimes start 0.14 s apart and last 0.6 s, so they overlap, and the last one ends at 0.88
        // s, within the buffer.
        AddTone(out, 0.14f * static_cast<float>(n), 0.6f, hz, 0.5f, 6,
                [](float phase) { return Sine(phase) + 0.3f * Sine(2.01f * phase); });
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= 1 + 0.3f * std::sin(kTwoPi * 9 * Seconds(i));
    return Finish("stun", std::move(out), 0.6f);
}

std::shared_ptr<const engine::AudioClip> Ice() {
    std::vector<float> out(Frames(1.2f), 0.0f);
    const Partial glass[] = {
        {2093, 0.5f, 4}, {3136, 0.35f, 5}, {4699, 0.25f, 7}, {6272, 0.15f, 9}, {1047, 0.3f, 3}};
    AddPartials(out, 0, glass, std::size(glass));
    // The crack of freezing: bright noise, fast gone.
    Noise noise(61);
    float previous = 0;
    // By 0.15 s the decay has brought the noise down to about 1%, so it can stop there without a
    // fade of its own.
    for (std::size_t i = 0; i < Frames(0.15f); ++i) {
        float n = noise.Next();
        out[i] += (n - previous) * 0.8f * std::exp(-Seconds(i) * 30);
        previous = n;
    }
    return Finish("ice", std::move(out), 0.7f);
}

std::shared_ptr<const engine::AudioClip> BirdDeath() {
    std::vector<float> out(Frames(0.5f), 0.0f);
    float phase = 0;
    Noise noise(71);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = Seconds(i);
        // A squawk falling from 1.3 kHz, warbling, with a puff of feathers.
        float hz = 420 + 900 * std::exp(-t * 6) + 60 * std::sin(kTwoPi * 22 * t);
        // Summing the phase keeps the wave continuous while the pitch falls and wobbles by 60 Hz
        // either way. The sine below uses the same phase doubled, so it stays an octave above.
        phase += hz / kRate;
        float body = Triangle(phase) * 0.7f + Sine(2 * phase) * 0.3f;
        out[i] =
            body * std::min(1.0f, t / 0.01f) * std::exp(-t * 5) + noise.Next() * 0.25f * std::exp(-t * 25);
    }
    return Finish("bird-death", std::move(out), 0.7f);
}

template <std::size_t N>
std::shared_ptr<const engine::AudioClip> Sting(const char* name, float seconds,
                                               const std::array<int, N>& notes, float step,
                                               const std::array<int, 3>& chord, float chordAt) {
    std::vector<float> out(Frames(seconds), 0.0f);
    auto voice = [](float phase) { return Triangle(phase) * 0.7f + Sine(phase) * 0.3f; };
    // Each note lasts 1.6 steps and so rings on under the next. In the win sting that is 0.192 s
    // every 0.12 s; the last note ends at 0.552 s, just after the chord enters at 0.5 s.
    for (std::size_t n = 0; n < N; ++n)
        AddTone(out, step * static_cast<float>(n), step * 1.6f, Hz(notes[n]), 0.45f, 3, voice);
    for (int note : chord)
        AddTone(out, chordAt, seconds - chordAt, Hz(note), 0.3f, 1.6f, voice);
    return Finish(name, std::move(out), 0.7f);
}

std::shared_ptr<const engine::AudioClip> Click() {
    std::vector<float> out(Frames(0.05f), 0.0f);
    AddTone(out, 0, 0.05f, 1500, 0.8f, 90, Sine);
    AddTone(out, 0, 0.05f, 3100, 0.3f, 140, Sine);
    return Finish("click", std::move(out), 0.5f);
}

std::shared_ptr<const engine::AudioClip> Purchase() {
    std::vector<float> out(Frames(0.7f), 0.0f);
    // A coin: two bright bell notes.
    for (auto [at, midi] : {std::pair{0.0f, 83}, std::pair{0.09f, 88}}) {
        float hz = Hz(midi);
        // The upper partials are not whole multiples of the first, which makes the note ring like
        // metal, and they die away sooner.
        const Partial bell[] = {{hz, 0.6f, 6}, {hz * 2.76f, 0.25f, 10}, {hz * 5.4f, 0.1f, 16}};
        // Sized to what is left after `at`, so the mix below cannot run past the end of `out`.
        std::vector<float> note(out.size() - Frames(at), 0.0f);
        AddPartials(note, 0, bell, std::size(bell));
        for (std::size_t i = 0; i < note.size(); ++i)
            out[Frames(at) + i] += note[i];
    }
    return Finish("purchase", std::move(out), 0.65f);
}

std::shared_ptr<const engine::AudioClip> NoMoney() {
    std::vector<float> out(Frames(0.36f), 0.0f);
    AddTone(out, 0, 0.14f, 185, 0.6f, 2, SoftSquare);
    AddTone(out, 0.18f, 0.16f, 147, 0.6f, 2, SoftSquare);
    return Finish("no-money", std::move(out), 0.55f);
}

}  // namespace

std::shared_ptr<const engine::AudioClip> SynthesiseGameSound(GameSound sound) {
    // There is no default case, so a compiler that checks enum switches can point out a sound
    // without a recipe.
    switch (sound) {
        case GameSound::BowDraw:
            return BowDraw();
        case GameSound::Release:
            return Release();
        case GameSound::HitBody: {
            auto out = Thud(0.35f, 45, 0.08f, 23);
            return Finish("hit-body", std::move(out), 0.9f);
        }
        case GameSound::HitGround: {
            auto out = Thud(0.3f, 60, 0.2f, 29);
            return Finish("hit-ground", std::move(out), 0.7f);
        }
        case GameSound::HitWood:
            return HitWood();
        case GameSound::HitStone:
            return HitStone();
        case GameSound::Blast:
            return Blast("blast", 1.6f, 31, false);
        case GameSound::PoisonBlast:
            return Blast("poison-blast", 1.5f, 37, true);
        case GameSound::Electricity:
            return Electricity();
        case GameSound::PoisonTick:
            return PoisonTick();
        case GameSound::Stun:
            return Stun();
        case GameSound::Ice:
            return Ice();
        case GameSound::BirdDeath:
            return BirdDeath();
        case GameSound::Win:
            return Sting("win", 1.8f, std::array{72, 76, 79, 84}, 0.12f, std::array{72, 76, 79}, 0.5f);
        case GameSound::Lose:
            return Sting("lose", 2.0f, std::array{67, 63, 60, 55}, 0.22f, std::array{48, 51, 55}, 0.9f);
        case GameSound::Click:
            return Click();
        case GameSound::Purchase:
            return Purchase();
        case GameSound::NoMoney:
            return NoMoney();
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

// Every clip made once on a worker, the first ones a session plays first.
struct Maker {
    std::array<std::promise<Clip>, kGameSoundCount> promises;
    std::array<std::shared_future<Clip>, kGameSoundCount> clips;
    std::thread worker;

    Maker() {
        // The futures are all in place before the thread starts, so the main thread can wait on a
        // clip at once, and afterwards the worker touches only the promises.
        for (std::size_t i = 0; i < promises.size(); ++i)
            clips[i] = promises[i].get_future().share();
        worker = std::thread([this] {
            auto make = [this](GameSound sound) {
                promises[static_cast<std::size_t>(sound)].set_value(SynthesiseGameSound(sound));
            };
            make(GameSound::Click);
            // Click is skipped because it was made above, and a second set_value on the same
            // promise would throw.
            for (int i = 0; i < kGameSoundCount; ++i)
                if (static_cast<GameSound>(i) != GameSound::Click) make(static_cast<GameSound>(i));
        });
    }
    // Destroying a thread that is still joinable calls std::terminate, so the exit waits here
    // until the remaining clips are made.
    ~Maker() { worker.join(); }
};

// Null until StartMakingGameSounds runs; this tells GameSoundClip whether there is a worker to
// wait for.
Maker* maker = nullptr;

}  // namespace

void StartMakingGameSounds() {
    if (maker) return;
    // A local static is built on the first call only and stays at one address, which the worker
    // needs because it holds the object's `this`.
    static Maker made;
    maker = &made;
}

std::shared_ptr<const engine::AudioClip> GameSoundClip(GameSound sound) {
    // This cache has no lock, hence the main thread only. A clip cached before the worker started
    // stays in use, and the worker's copy of it is not fetched.
    static std::array<Clip, kGameSoundCount> made;
    auto& clip = made[static_cast<std::size_t>(sound)];
    // The get() blocks until the worker has made this clip, which can include the time for clips
    // ahead of it in enum order.
    if (!clip)
        clip = maker ? maker->clips[static_cast<std::size_t>(sound)].get() : SynthesiseGameSound(sound);
    return clip;
}

}  // namespace content

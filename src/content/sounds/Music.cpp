#include "content/sounds/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace content::music {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kBeat = 60.0f / kTempo;
constexpr float kBar = 4 * kBeat;
// Every voice at once stays well inside [-1, 1].
constexpr float kLevel = 0.8f;

// Chords as scale degrees (0 = the tonic) of a major key; each progression is one phrase of four bars.
constexpr std::array<std::array<int, 4>, 6> kProgressions{{
    {0, 4, 5, 3},  // I V vi IV
    {5, 3, 0, 4},  // vi IV I V
    {0, 5, 3, 4},  // I vi IV V
    {3, 0, 4, 5},  // IV I V vi
    {1, 4, 0, 5},  // ii V I vi
    {0, 2, 3, 4},  // I iii IV V
}};
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};

// Melody rhythms for one bar: onsets and lengths in beats.
struct Rhythm {
    std::array<float, 6> onsets;
    std::array<float, 6> lengths;
    int count;
};
constexpr std::array<Rhythm, 5> kRhythms{{
    {{0, 1, 2, 3}, {1, 1, 1, 1}, 4},
    {{0, 1.5f, 2, 3}, {1.5f, 0.5f, 1, 1}, 4},
    {{0, 2, 3}, {2, 1, 1}, 3},
    {{0, 0.5f, 1, 2, 2.5f, 3}, {0.5f, 0.5f, 1, 0.5f, 0.5f, 1}, 6},
    {{0, 1, 3}, {1, 2, 1}, 3},
}};

float Hz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// The midi note of scale step `step` (any integer, 7 steps an octave) above `tonic`.
int Step(int tonic, int step) {
    int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    int degree = step - octave * 7;
    return tonic + 12 * octave + kMajor[static_cast<std::size_t>(degree)];
}

// How busy a phrase is: the piece rises and falls in sections, so that it breathes.
struct Texture {
    bool lead, arp, drums, bass;
};

Texture TextureOf(int phrase, std::mt19937& random) {
    if (phrase == 0) return {false, true, false, false};
    if (phrase == kPhrases - 1) return {true, false, false, true};
    int section = (phrase - 1) / 4;
    switch (section % 3) {
        case 0:
            return {true, false, random() % 2 == 0, true};
        case 1:
            return {true, true, true, true};
        default:
            return {random() % 3 != 0, true, false, true};
    }
}

class Composer {
public:
    explicit Composer(std::uint32_t seed) : random_(seed) {}

    Score Compose() {
        Score score;
        // The key: C, D, F or G major, with the tonic of the melody an octave above middle C's.
        const int keys[] = {60, 62, 65, 67};
        tonic_ = keys[random_() % 4];
        int previous = -1;
        std::vector<std::vector<int>> motifs;
        for (int phrase = 0; phrase < kPhrases; ++phrase) {
            // The first and last phrases stand on the home progression; no phrase repeats the one
            // before it, and the one before the last leads home from elsewhere.
            int progression = static_cast<int>(random_() % kProgressions.size());
            if (phrase == 0 || phrase == kPhrases - 1)
                progression = 0;
            else
                while (progression == previous || (phrase == kPhrases - 2 && progression == 0))
                    progression = (progression + 1 + static_cast<int>(random_() % 5)) % 6;
            previous = progression;
            score.progressions.push_back(progression);
            Texture texture = TextureOf(phrase, random_);
            float start = static_cast<float>(phrase * kBarsPerPhrase) * kBar;
            // A motif comes back now and then, varied, so that the piece has themes, not only chance.
            std::vector<int> motif;
            if (!motifs.empty() && random_() % 3 == 0) {
                motif = motifs[random_() % motifs.size()];
                int shift = static_cast<int>(random_() % 3) - 1;
                for (int& s : motif)
                    s += shift;
            }
            PlayPhrase(score, start, kProgressions[static_cast<std::size_t>(progression)], texture, motif,
                       phrase == kPhrases - 1);
            if (texture.lead) motifs.push_back(lastMotif_);
        }
        score.seconds = static_cast<float>(kPhrases * kBarsPerPhrase) * kBar;
        std::stable_sort(score.notes.begin(), score.notes.end(),
                         [](const Note& a, const Note& b) { return a.start < b.start; });
        return score;
    }

private:
    void Add(Score& score, float start, float length, float midi, float level, Note::Voice voice) {
        score.notes.push_back({start, length, Hz(midi), level, voice});
    }

    void PlayPhrase(Score& score, float start, const std::array<int, 4>& chords, Texture texture,
                    const std::vector<int>& motif, bool last) {
        lastMotif_.clear();
        int bassPattern = static_cast<int>(random_() % 3);
        int arpPattern = static_cast<int>(random_() % 2);
        int melodyStep = 7 + chords[0];
        std::size_t motifIndex = 0;
        for (int bar = 0; bar < kBarsPerPhrase; ++bar) {
            float at = start + static_cast<float>(bar) * kBar;
            int degree = chords[static_cast<std::size_t>(bar)];
            bool closing = last && bar == kBarsPerPhrase - 1;
            // Pad: the triad, held the whole bar (the last bar of the piece rings out and fades).
            for (int tone : {0, 2, 4})
                Add(score, at, kBar * (closing ? 0.7f : 0.98f),
                    static_cast<float>(Step(tonic_ - 12, degree + tone)), 0.05f, Note::Voice::Pad);
            if (texture.bass) {
                int root = Step(tonic_ - 24, degree);
                switch (closing ? 0 : bassPattern + 1) {
                    case 0:
                        Add(score, at, kBeat * 2, static_cast<float>(root), 0.3f, Note::Voice::Bass);
                        break;
                    case 1:
                        Add(score, at, kBeat * 2, static_cast<float>(root), 0.3f, Note::Voice::Bass);
                        Add(score, at + 2 * kBeat, kBeat * 2, static_cast<float>(root + 7), 0.24f,
                            Note::Voice::Bass);
                        break;
                    case 2:
                        for (int b = 0; b < 4; ++b)
                            Add(score, at + static_cast<float>(b) * kBeat, kBeat * 0.9f,
                                static_cast<float>(b == 3 ? root + 12 : root), 0.24f, Note::Voice::Bass);
                        break;
                    default:
                        Add(score, at, kBeat * 1.5f, static_cast<float>(root), 0.3f, Note::Voice::Bass);
                        Add(score, at + 1.5f * kBeat, kBeat * 0.5f, static_cast<float>(root), 0.22f,
                            Note::Voice::Bass);
                        Add(score, at + 2 * kBeat, kBeat * 2,
                            static_cast<float>(Step(tonic_ - 24, degree + 4)), 0.24f, Note::Voice::Bass);
                        break;
                }
            }
            if (texture.arp && !closing) {
                const int up[] = {0, 2, 4, 7, 4, 2, 0, 2};
                const int broken[] = {0, 4, 2, 4, 7, 4, 2, 4};
                for (int e = 0; e < 8; ++e) {
                    int tone = arpPattern == 0 ? up[e] : broken[e];
                    Add(score, at + static_cast<float>(e) * kBeat / 2, kBeat * 0.45f,
                        static_cast<float>(Step(tonic_, degree + tone)), 0.07f, Note::Voice::Arp);
                }
            }
            if (texture.drums) {
                Add(score, at, 0.3f, 0, 0.4f, Note::Voice::Kick);
                Add(score, at + 2 * kBeat, 0.3f, 0, 0.3f, Note::Voice::Kick);
                for (int b = 0; b < 4; ++b)
                    Add(score, at + (static_cast<float>(b) + 0.5f) * kBeat, 0.06f, 0, 0.05f,
                        Note::Voice::Hat);
            }
            if (texture.lead) {
                const Rhythm& rhythm = kRhythms[random_() % kRhythms.size()];
                for (int n = 0; n < (closing ? 1 : rhythm.count); ++n) {
                    int step;
                    if (motifIndex < motif.size()) {
                        step = motif[motifIndex++];
                    } else if (n == 0) {
                        // Strong beats land on a chord tone near where the tune is.
                        int best = degree;
                        for (int tone : {2, 4, 7, 9, 11})
                            if (std::abs(degree + tone - melodyStep) < std::abs(best - melodyStep))
                                best = degree + tone;
                        step = best;
                    } else {
                        // Otherwise a small step or leap, pulled back towards the middle of the range.
                        const int moves[] = {-2, -1, -1, 1, 1, 2, 3, -3, 0};
                        step = melodyStep + moves[random_() % 9];
                        if (step > 12) step -= 2;
                        if (step < 3) step += 2;
                    }
                    melodyStep = step;
                    lastMotif_.push_back(step);
                    float length =
                        closing ? kBar * 0.7f : rhythm.lengths[static_cast<std::size_t>(n)] * kBeat;
                    Add(score, at + rhythm.onsets[static_cast<std::size_t>(n)] * kBeat, length,
                        static_cast<float>(Step(tonic_, step)), 0.16f, Note::Voice::Lead);
                }
            }
        }
    }

    std::mt19937 random_;
    int tonic_ = 60;
    std::vector<int> lastMotif_;
};

// A stateless noise for the hats: the same value for the same sample wherever a render starts.
float HashNoise(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// One note's sample `t` seconds after its start. Every voice is a function of time alone, so a
// render may begin anywhere and join its neighbours without a seam.
float Sample(const Note& n, float t, std::uint32_t frame) {
    const float release = n.voice == Note::Voice::Pad ? 0.6f : 0.12f;
    if (t < 0 || t > n.length + release) return 0;
    float attack = n.voice == Note::Voice::Pad ? 0.35f : n.voice == Note::Voice::Lead ? 0.02f : 0.005f;
    float env = std::min(1.0f, t / attack);
    if (t > n.length) env *= 1 - (t - n.length) / release;
    float phase = n.hz * t;
    switch (n.voice) {
        case Note::Voice::Lead: {
            float vibrato = 0.004f * std::sin(kTwoPi * 5 * t) * std::min(1.0f, t / 0.3f);
            float p = phase * (1 + vibrato);
            float x = p - std::floor(p + 0.5f);
            float triangle = 4 * std::abs(x) - 1;
            return n.level * env * (0.8f * triangle + 0.2f * std::sin(kTwoPi * 2 * p)) *
                   (0.75f + 0.25f * std::exp(-t * 3));
        }
        case Note::Voice::Pad:
            return n.level * env * (std::sin(kTwoPi * phase) + 0.6f * std::sin(kTwoPi * phase * 1.003f));
        case Note::Voice::Bass:
            return n.level * env * (std::sin(kTwoPi * phase) + 0.3f * std::sin(kTwoPi * 2 * phase)) *
                   std::exp(-t * 1.5f);
        case Note::Voice::Arp:
            return n.level * env * (std::sin(kTwoPi * phase) + 0.25f * std::sin(kTwoPi * 3 * phase)) *
                   std::exp(-t * 7);
        case Note::Voice::Kick: {
            float sweep = 50 * t + 60 * (1 - std::exp(-t * 30)) / 30;
            return n.level * std::min(1.0f, t / 0.002f) * std::sin(kTwoPi * sweep) * std::exp(-t * 12);
        }
        case Note::Voice::Hat:
            return n.level * (HashNoise(frame) - HashNoise(frame - 1)) * std::exp(-t * 60);
    }
    return 0;
}

}  // namespace

Score Compose(std::uint32_t seed) {
    return Composer(seed).Compose();
}

std::shared_ptr<const engine::AudioClip> Track(std::uint32_t seed) {
    auto score = std::make_shared<Score>(Compose(seed));
    float longest = 0;
    for (const Note& n : score->notes)
        longest = std::max(longest, n.length + 0.6f);
    auto frames = static_cast<int>(score->seconds * kFrequency);
    auto render = [score, longest](float* out, int first, int count) {
        const float rate = kFrequency;
        float from = static_cast<float>(first) / rate, to = static_cast<float>(first + count) / rate;
        auto begin = std::lower_bound(score->notes.begin(), score->notes.end(), from - longest,
                                      [](const Note& n, float t) { return n.start < t; });
        for (auto it = begin; it != score->notes.end() && it->start < to; ++it) {
            const Note& n = *it;
            float end = n.start + n.length + 0.6f;
            if (end < from) continue;
            int f0 = std::max(first, static_cast<int>(n.start * rate));
            int f1 = std::min(first + count, static_cast<int>(end * rate) + 1);
            // Time in double: a float of minutes is too coarse for the phase of a high note.
            const double start = static_cast<double>(n.start) * rate;
            for (int f = f0; f < f1; ++f)
                out[f - first] +=
                    kLevel * Sample(n, static_cast<float>((f - start) / rate), static_cast<std::uint32_t>(f));
        }
    };
    return engine::AudioClip::Rendered("music", frames, 1, kFrequency, std::move(render));
}

}  // namespace content::music

/*
 * Checks synthesised audio as plain arrays of samples, with no playback. Peak and Rms measure
 * loudness over a stretch of a clip and put limits on attack, decay and level, while other checks
 * compare samples for exact equality. The music is tested in two forms: first as a composed score
 * of notes and phrases, then as a track whose samples are made on demand through Render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "content/sounds/GameSounds.h"
#include "content/sounds/Music.h"

using content::GameSound;
using content::kSoundFrequency;

namespace {

// The end is clamped to the clip, so the default measures to the last sample; an empty stretch
// gives 0.
float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Squares are summed in double because a float total would lose small samples over a long clip. A
// stretch that is empty after clamping gives 0 instead of dividing by zero.
float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Asks for the clip in steps of chunk and cuts the last step to frames: 1000 frames in chunks of
// 401 are asked for up to 401, 802 and 1000. The result is copied from the clip's own buffer, so
// frames must not be more than the clip holds.
std::vector<float> Render(const engine::AudioClip& clip, int frames, int chunk) {
    for (int f = chunk; f < frames + chunk; f += chunk)
        clip.RenderUpTo(std::min(f, frames), chunk);
    return std::vector<float>(clip.data(), clip.data() + frames);
}

}  // namespace

TEST(GameSounds, EveryEffectStrikesAtOnceAndDiesAwayWithoutAClick) {
    for (int i = 0; i < content::kGameSoundCount; ++i) {
        auto sound = static_cast<GameSound>(i);
        // The bow's creak is a loop that need not fade, and has its own test below.
        if (sound == GameSound::BowDraw) continue;
        auto clip = content::GameSoundClip(sound);
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->frequency(), kSoundFrequency);
        EXPECT_LE(clip->length(), 2.5f) << "an effect, not a piece";
        const auto& s = clip->samples();
        EXPECT_GT(Peak(s), 0.4f);
        EXPECT_LE(Peak(s), 0.95f) << "room left for the music under it";
        EXPECT_GT(Peak(s, 0, kSoundFrequency / 40), 0.1f) << "heard within 25 ms of its cue";
        std::size_t n = s.size();
        // Compares the last tenth with the first quarter: in a clip of 48000 samples, 43200 to the
        // end against the first 12000.
        EXPECT_LT(Rms(s, n * 9 / 10, n), 0.3f * Rms(s, 0, n / 4)) << "fades out";
        EXPECT_LT(std::abs(s.back()), 0.02f) << "ends at silence";
        EXPECT_EQ(content::SynthesiseGameSound(sound)->samples(), s) << "the same sound every time";
    }
}

// The game starts the worker at launch and asks for a clip at once, maybe before it is made: each
// clip is the one made on the spot, bit for bit, and stays the same clip.
TEST(GameSounds, ClipsMadeOnTheWorkerAreTheOnesMadeOnTheSpot) {
    content::StartMakingGameSounds();
    content::StartMakingGameSounds();
    for (int i = content::kGameSoundCount - 1; i >= 0; --i) {
        auto sound = static_cast<GameSound>(i);
        auto clip = content::GameSoundClip(sound);
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->samples(), content::SynthesiseGameSound(sound)->samples());
        EXPECT_EQ(content::GameSoundClip(sound), clip);
    }
}

TEST(GameSounds, TheBowsCreakLoopsWithoutASeam) {
    auto clip = content::GameSoundClip(GameSound::BowDraw);
    const auto& s = clip->samples();
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // On looping, the first sample follows the last, so that jump may be no larger than the
    // largest between neighbours inside the clip.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    // A clip of pure silence would also pass the seam check, so it has to be audible.
    EXPECT_GT(Rms(s, 0, s.size()), 0.05f);
}

TEST(Music, ASeedComposesMinutesOfVariedPhrases) {
    using namespace content::music;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
        Score other = Compose(seed);
        for (std::size_t i = 1; i < other.progressions.size(); ++i)
            ASSERT_NE(other.progressions[i], other.progressions[i - 1]) << "seed " << seed << " phrase " << i;
    }
    Score score = Compose(7);
    EXPECT_GE(score.seconds, 180.0f) << "several minutes before it comes round again";
    ASSERT_EQ(score.progressions.size(), static_cast<std::size_t>(kPhrases));
    EXPECT_GE(std::set<int>(score.progressions.begin(), score.progressions.end()).size(), 4u);
    for (std::size_t i = 1; i < score.progressions.size(); ++i)
        EXPECT_NE(score.progressions[i], score.progressions[i - 1])
            << "phrase " << i << " repeats the one before";
    // The tune itself does not come round in a short cycle: no 8-note stretch of the lead recurs more
    // than a few times.
    std::vector<float> lead;
    for (const Note& n : score.notes)
        if (n.voice == Note::Voice::Lead) lead.push_back(n.hz);
    ASSERT_GT(lead.size(), 200u);
    std::multiset<std::vector<float>> stretches;
    // Cuts the lead into stretches laid end to end, by pitch alone: 201 notes give 25 stretches
    // and the last note is left out.
    for (std::size_t i = 0; i + 8 <= lead.size(); i += 8)
        stretches.insert(std::vector<float>(lead.begin() + static_cast<std::ptrdiff_t>(i),
                                            lead.begin() + static_cast<std::ptrdiff_t>(i + 8)));
    for (const auto& s : stretches)
        EXPECT_LE(stretches.count(s), 3u);

    Score again = Compose(7), other = Compose(8);
    EXPECT_EQ(again.progressions, score.progressions);
    EXPECT_EQ(again.notes.size(), score.notes.size());
    EXPECT_NE(other.progressions, score.progressions) << "another seed, another piece";
}

TEST(Music, RendersTheSameSamplesWhateverTheChunksAndStaysInRange) {
    using namespace content::music;
    // Two clips of one seed, so that the second pass cannot find its samples already rendered by
    // the first.
    auto whole = Track(3), pieces = Track(3);
    const int frames = kFrequency * 25;
    // One frame's worth at a time, as the game renders it, against large blocks.
    std::vector<float> a = Render(*whole, frames, kFrequency * 5), b = Render(*pieces, frames, 401);
    ASSERT_EQ(a.size(), b.size());
    // Stops at the first difference; going on could report one for every sample of 25 seconds.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "sample " << i;
    EXPECT_LE(Peak(a), 0.9f);
    // Something sounds through every second once the first chord has risen.
    for (int second = 1; second < 25; ++second)
        EXPECT_GT(Rms(a, static_cast<std::size_t>(second * kFrequency),
                      static_cast<std::size_t>((second + 1) * kFrequency)),
                  0.01f)
            << "second " << second;
    // It starts from silence, so that the loop back to its beginning does not click.
    EXPECT_LT(std::abs(a[0]), 1e-3f);
}

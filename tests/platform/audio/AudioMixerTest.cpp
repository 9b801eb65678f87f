/*
 * Feeds known sample values through an AudioMixer and compares the mixed output with sums worked
 * out by hand. Start, Stop and SetGain hand over changes, Pull runs a mix that carries them out
 * and returns interleaved samples, and Collect lets go of clips the mix has finished with. The
 * tests play both the main thread and the audio thread from one thread, so the order of these
 * calls decides what has happened at each check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerProbe.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

using mixer_probe::Constant;
using mixer_probe::Peak;
using mixer_probe::Pull;

}  // namespace

TEST(AudioMixer, ScalesByVolumeAndFeedsMonoToBothChannels) {
    AudioMixer mixer(1000, 2);
    mixer.Start(1, Constant(0.5f, 1000), false, 0.5f);
    auto out = Pull(mixer, 100);
    for (float s : out)
        EXPECT_FLOAT_EQ(s, 0.25f);
    mixer.Start(2, Constant(0.2f, 1000), false, 1.0f);
    out = Pull(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.45f) << "voices add up";
    // The sum would be 0.25 + 0.2 + 0.9 = 1.35, which is limited to 1.
    mixer.Start(3, Constant(0.9f, 1000), false, 1.0f);
    out = Pull(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "the sum is clipped";
    mixer.Stop(3);
    mixer.Stop(2);
    mixer.SetMasterGain(0.5f);
    // Only the first voice is left: 0.25 times the master gain of 0.5.
    EXPECT_FLOAT_EQ(Pull(mixer, 10)[0], 0.125f);
}

TEST(AudioMixer, MuteFadesToSilenceAndBackWithoutAJump) {
    AudioMixer mixer(48000, 2);
    mixer.Start(1, Constant(0.5f, 48000, 1, 48000), true, 1.0f);
    // The voice must already be sounding at full gain, so that the mute has something to fade
    // from.
    Pull(mixer, 100);
    mixer.SetGain(1, 0.0f);
    auto out = Pull(mixer, 1024);
    EXPECT_GT(out[0], 0.45f) << "no click: the gain ramps down";
    EXPECT_LT(out[0], 0.5f);
    // Index 600 is frame 300 in stereo, or 6.25 ms at 48000 Hz.
    EXPECT_EQ(Peak(out, 2 * 300), 0.0f) << "silent within a few milliseconds";
    EXPECT_EQ(mixer.voiceCount(), 1u) << "muted voices keep playing silently";
    mixer.SetGain(1, 1.0f);
    out = Pull(mixer, 1024);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);
}

TEST(AudioMixer, OneShotsEndAndLoopsWrap) {
    AudioMixer mixer(1000, 2);
    auto clip = std::make_shared<AudioClip>("ramp", std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 1, 1000);
    mixer.Start(1, clip, false, 1.0f);
    auto out = Pull(mixer, 8);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    // Output is interleaved, so index 6 is the left sample of frame 3, the clip's last, and index
    // 8 belongs to the first frame after it.
    EXPECT_FLOAT_EQ(out[6], 0.4f);
    EXPECT_FLOAT_EQ(out[8], 0.0f) << "after its last sample a one-shot is silent";
    EXPECT_EQ(mixer.voiceCount(), 0u);

    mixer.Start(2, clip, true, 1.0f);
    out = Pull(mixer, 10);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int f = 0; f < 10; ++f)
        EXPECT_NEAR(out[static_cast<std::size_t>(f * 2)], expected[f], 1e-6f) << "frame " << f;
    EXPECT_EQ(mixer.voiceCount(), 1u);
    mixer.Stop(2);
    EXPECT_EQ(Peak(Pull(mixer, 10)), 0.0f);
}

TEST(AudioMixer, ResamplesToItsOwnRate) {
    // A 500 Hz clip of 50 frames lasts 0.1 s: 100 frames at 1000 Hz, interpolated between samples.
    AudioMixer mixer(1000, 1);
    std::vector<float> samples(50);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) / 100.0f;
    mixer.Start(1, std::make_shared<AudioClip>("slow", samples, 1, 500), false, 1.0f);
    auto out = Pull(mixer, 120);
    // The clip advances half a sample per output frame: frame 10 reads sample 5, and frame 11
    // falls midway between samples 5 and 6. Frame 100 would read sample 50, one past the end.
    EXPECT_NEAR(out[10], 0.05f, 1e-6f);
    EXPECT_NEAR(out[11], 0.055f, 1e-6f);
    EXPECT_GT(out[97], 0.0f);
    EXPECT_EQ(out[100], 0.0f);
    // Stereo clips keep their channels apart.
    AudioMixer stereo(1000, 2);
    stereo.Start(1, std::make_shared<AudioClip>("lr", std::vector<float>{0.3f, -0.3f, 0.3f, -0.3f}, 2, 1000),
                 false, 1.0f);
    out = Pull(stereo, 2);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[1], -0.3f);
}

TEST(AudioMixer, ReleasesAClipOnTheMainThreadOnlyAfterTheMixIsDoneWithIt) {
    AudioMixer mixer(1000, 1);
    auto clip = Constant(0.5f, 20);
    // The weak pointer watches without owning. Since the clip is moved into the mixer, it expires
    // as soon as the mixer lets go.
    std::weak_ptr<const AudioClip> watch = clip;
    mixer.Start(1, std::move(clip), false, 1.0f);
    Pull(mixer, 10);
    mixer.Collect();
    EXPECT_FALSE(watch.expired()) << "still playing";
    // Thirty frames have now been mixed from a clip of 20, so the voice has ended.
    Pull(mixer, 20);
    EXPECT_FALSE(watch.expired()) << "finished by the mix, but only the main thread lets go";
    mixer.Collect();
    EXPECT_TRUE(watch.expired());

    // A stop is carried out by the mix; the clip stays alive until the mix has seen it.
    auto loop = Constant(0.5f, 20);
    watch = loop;
    mixer.Start(2, std::move(loop), true, 1.0f);
    Pull(mixer, 5);
    mixer.Stop(2);
    EXPECT_FALSE(watch.expired());
    // This mix carries out the stop, and only then may Collect release the clip.
    EXPECT_EQ(Peak(Pull(mixer, 5)), 0.0f);
    mixer.Collect();
    EXPECT_TRUE(watch.expired());
}

TEST(AudioMixer, KeepsEveryCommandInOrderWhenTheQueueOverflows) {
    // Thousands of changes between two mixes: the last word wins, none is lost or reordered.
    AudioMixer mixer(1000, 1);
    mixer.Start(1, Constant(1.0f, 1000), true, 1.0f);
    for (int i = 0; i < 5000; ++i)
        mixer.SetGain(1, static_cast<float>(i % 7) / 10.0f);
    mixer.Stop(1);
    mixer.Start(2, Constant(0.25f, 1000), true, 1.0f);
    // Alternating mixes with Collect gives the backlog room to be worked off before the output is
    // judged.
    for (int round = 0; round < 10; ++round) {
        Pull(mixer, 1);
        mixer.Collect();
    }
    auto out = Pull(mixer, 300);
    // The last gain sent to voice 1 is 0.1 (4999 % 7 is 1), so a lost Stop would give 0.35 here.
    EXPECT_FLOAT_EQ(out.back(), 0.25f) << "only the second voice plays";
    EXPECT_EQ(mixer.voiceCount(), 1u);
}

TEST(AudioMixer, DropsVoicesBeyondItsPolyphonyAndRecoversThem) {
    AudioMixer mixer(1000, 1);
    for (std::uint64_t v = 1; v <= AudioMixer::kMaxVoices + 10; ++v)
        mixer.Start(v, Constant(0.001f, 5), false, 1.0f);
    // The count is already right before any mix has run: the ten surplus starts were refused at
    // once.
    EXPECT_EQ(mixer.voiceCount(), AudioMixer::kMaxVoices);
    EXPECT_NEAR(Pull(mixer, 1)[0], 0.001f * AudioMixer::kMaxVoices, 1e-5f);
    Pull(mixer, 10);
    EXPECT_EQ(mixer.voiceCount(), 0u) << "their slots come back once they end";
    mixer.Start(99, Constant(0.5f, 5), false, 1.0f);
    EXPECT_FLOAT_EQ(Pull(mixer, 1)[0], 0.5f);
}

TEST(AudioMixer, PitchChangesSpeed) {
    AudioMixer mixer(1000, 1);
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 100.0f;
    mixer.Start(1, std::make_shared<AudioClip>("ramp", ramp, 1, 1000), false, 1.0f, 2.0f);
    auto out = Pull(mixer, 60);
    // At double speed frame 10 reads sample 20, and the 100 samples are used up after 50 frames.
    EXPECT_NEAR(out[10], 0.2f, 1e-6f);
    EXPECT_EQ(out[55], 0.0f) << "twice as fast: over after half the frames";
}

TEST(AudioMixer, WaitsForARenderedClipInsteadOfPlayingWhatIsNotMadeYet) {
    AudioMixer mixer(1000, 1);
    // Each sample encodes its own frame number, so the output shows exactly which frame was
    // played.
    auto clip = AudioClip::Rendered("made", 100, 1, 1000, [](float* out, int first, int frames) {
        for (int f = 0; f < frames; ++f)
            out[f] = static_cast<float>(first + f) / 1000.0f;
    });
    clip->RenderUpTo(10, 1000);
    EXPECT_EQ(clip->readyFrames(), 10);
    mixer.Start(1, clip, false, 1.0f);
    auto out = Pull(mixer, 20);
    EXPECT_NEAR(out[8], 0.008f, 1e-6f);
    // Frame 9 is made but held back, and it becomes the first sample heard once more has been
    // rendered.
    EXPECT_EQ(Peak(out, 9), 0.0f) << "silent at the edge of what is made";
    // The target is 100 frames but the budget is 30, so 10 ready frames become 40.
    clip->RenderUpTo(100, 30);
    EXPECT_EQ(clip->readyFrames(), 40) << "a render does no more than its budget";
    out = Pull(mixer, 5);
    EXPECT_NEAR(out[0], 0.009f, 1e-6f) << "it carries on where it stopped, nothing skipped";
}

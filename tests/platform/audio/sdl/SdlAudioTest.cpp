#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/sdl/AudioMixer.h"
#include "platform/audio/sdl/AudioSynth.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

std::shared_ptr<const AudioClip> Constant(float value, int frames, int channels = 1, int frequency = 1000) {
    return std::make_shared<AudioClip>(
        "dc", std::vector<float>(static_cast<std::size_t>(frames * channels), value), channels, frequency);
}

// Mixes `frames` stereo frames.
std::vector<float> Pull(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames * mixer.channels()), -9.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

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
    mixer.Start(3, Constant(0.9f, 1000), false, 1.0f);
    out = Pull(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f) << "the sum is clipped";
    mixer.Stop(3);
    mixer.Stop(2);
    mixer.SetMasterGain(0.5f);
    EXPECT_FLOAT_EQ(Pull(mixer, 10)[0], 0.125f);
}

TEST(AudioMixer, MuteFadesToSilenceAndBackWithoutAJump) {
    AudioMixer mixer(48000, 2);
    mixer.Start(1, Constant(0.5f, 48000, 1, 48000), true, 1.0f);
    Pull(mixer, 100);
    mixer.SetGain(1, 0.0f);
    auto out = Pull(mixer, 1024);
    EXPECT_GT(out[0], 0.45f) << "no click: the gain ramps down";
    EXPECT_LT(out[0], 0.5f);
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

TEST(SdlAudioBackend, PlaysTheAudioSystemsSourcesThroughItsMixer) {
    TestWorld world;
    auto backend = std::make_unique<SdlAudioBackend>(false);
    AudioMixer& mixer = backend->mixer();
    world.runtime.Service<AudioSystem>().SetBackend(std::move(backend));
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(Constant(0.5f, 48000, 1, 48000));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_FLOAT_EQ(Pull(mixer, 64)[0], 0.25f);
    source->SetMute(true);
    EXPECT_EQ(Peak(Pull(mixer, 1024), 600), 0.0f);
    source->SetMute(false);
    source->Stop();
    EXPECT_EQ(Peak(Pull(mixer, 64)), 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(SdlAudioBackend, WithoutADeviceLogsOnceAndStaysSilent) {
    TestWorld world;
    // A driver that does not exist stands for a machine without sound.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudioBackend backend;
        EXPECT_FALSE(backend.isOpen());
        backend.StartVoice(1, Constant(0.5f, 100), true, 1.0f);
        backend.SetVoiceGain(1, 0.2f);
        backend.StopVoice(1);
        backend.StopVoice(99);
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(world.log.errors.size(), 1u);
}

TEST(SdlAudioBackend, ADevicePullsTheMixOnItsOwnThread) {
    TestWorld world;
    // SDL's dummy driver consumes audio in real time without any hardware.
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlAudioBackend backend;
        ASSERT_TRUE(backend.isOpen()) << (world.log.errors.empty() ? "" : world.log.errors[0]);
        backend.StartVoice(1, AudioSynth::Hit(), false, 1.0f);
        backend.StartVoice(2, Constant(0.1f, 48000, 1, 48000), true, 1.0f);
        for (int i = 0; i < 400 && backend.mixer().voiceCount() > 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(backend.mixer().voiceCount(), 1u) << "the one-shot was played to its end; the loop goes on";
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSynth, EffectSoundsStrikeAtOnceAndDieAway) {
    struct Case {
        const char* name;
        std::shared_ptr<const AudioClip> clip;
        float seconds;
    };
    const Case cases[] = {{"twang", AudioSynth::BowRelease(), 0.6f},
                          {"thud", AudioSynth::Hit(), 0.35f},
                          {"explosion", AudioSynth::Explosion(), 1.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.clip, nullptr);
        EXPECT_EQ(c.clip->name(), c.name);
        EXPECT_EQ(c.clip->frequency(), AudioSynth::kFrequency);
        EXPECT_NEAR(c.clip->length(), c.seconds, 0.01f);
        const auto& s = c.clip->samples();
        EXPECT_GT(Peak(s), 0.5f);
        EXPECT_LE(Peak(s), 1.0f);
        EXPECT_GT(Peak(s, 0, AudioSynth::kFrequency / 50), 0.2f) << "loud within 20 ms";
        std::size_t n = s.size();
        EXPECT_LT(Rms(s, n * 9 / 10, n), 0.15f * Rms(s, 0, n / 5)) << "fades out";
        EXPECT_LT(std::abs(s.back()), 0.05f) << "ends near silence, without a click";
    }
    EXPECT_EQ(AudioSynth::Hit()->samples(), AudioSynth::Hit()->samples()) << "the same sound every time";
}

TEST(AudioSynth, MusicIsAFullSeamlessLoopOfFourBars) {
    auto music = AudioSynth::MusicLoop();
    const auto& s = music->samples();
    const float beat = 60.0f / AudioSynth::kMusicTempo;
    EXPECT_NEAR(music->length(), beat * 16, 1.0f / AudioSynth::kFrequency);
    EXPECT_LE(Peak(s), 0.71f);
    // Something sounds in every beat; nothing drops out.
    const auto beatFrames = static_cast<std::size_t>(beat * AudioSynth::kFrequency);
    for (std::size_t b = 0; b < 16; ++b)
        EXPECT_GT(Rms(s, b * beatFrames, (b + 1) * beatFrames), 0.03f) << "beat " << b;
    // Across the loop point the wave moves no more than it does elsewhere.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
}

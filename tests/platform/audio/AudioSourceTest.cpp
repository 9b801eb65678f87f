/*
 * Plays AudioSource components inside a TestWorld and checks their play state and clock as frames
 * pass. Where a test must see what reaches the sound output, it hands the AudioSystem a
 * RecordingBackend, which turns backend calls into strings in a journal the test owns and
 * compares. The journal is declared before the world, so it is still alive while the world and the
 * backend inside it are torn down. Tests that set no backend run on the null one.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::AudioSource;
using testing_support::TestWorld;

namespace {

// Records what the audio system asks of its backend.
class RecordingBackend final : public engine::AudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>* journal) : journal_(journal) {}
    void StartVoice(std::uint64_t, std::shared_ptr<const AudioClip> clip, bool loop, float gain,
                    float) override {
        // The gain is cut to four characters, not rounded: 1.0 becomes "1.000000" and then "1.00".
        // A looping voice reads "start tone loop 1.00", a one-shot "start tone 1.00".
        journal_->push_back("start " + clip->name() + (loop ? " loop " : " ") +
                            std::to_string(gain).substr(0, 4));
    }
    // The voice id is dropped, so a journal shows the order of calls but not which voice they were
    // for.
    void StopVoice(std::uint64_t) override { journal_->push_back("stop"); }
    void SetVoiceGain(std::uint64_t, float gain) override {
        journal_->push_back("gain " + std::to_string(gain).substr(0, 4));
    }

private:
    // Not owned: the vector has to outlive the backend, which writes to it on each recorded call.
    std::vector<std::string>* journal_;
};

// Two channels at 1000 Hz, so Clip(0.5f) holds 500 frames.
std::shared_ptr<const AudioClip> Clip(float seconds) {
    return std::make_shared<AudioClip>(AudioClip::Silence("tone", seconds, 2, 1000));
}

}  // namespace

TEST(AudioClip, LengthFollowsSamplesChannelsAndFrequency) {
    // 3000 samples over 2 channels make 1500 frames, and 1500 frames at 1000 Hz last 1.5 s.
    AudioClip clip("beep", std::vector<float>(3000, 0.5f), 2, 1000);
    EXPECT_EQ(clip.frames(), 1500);
    EXPECT_FLOAT_EQ(clip.length(), 1.5f);
    EXPECT_FLOAT_EQ(AudioClip::Silence("s", 0.25f, 1, 8000).length(), 0.25f);
}

TEST(AudioSource, PlaysItsClipToTheEndOnRealTimeUnlessItLoops) {
    TestWorld world;  // 1/60 s frames
    auto* object = engine::GameObject::Create("Speaker");
    auto* once = object->AddComponent<AudioSource>();
    auto* looping = object->AddComponent<AudioSource>();
    once->SetClip(Clip(0.5f));
    looping->SetClip(Clip(0.5f));
    looping->SetLoop(true);
    once->Play();
    looping->Play();
    EXPECT_TRUE(once->isPlaying());
    engine::Time::SetTimeScale(0);  // playback does not follow game time
    world.RunFor(0.4f);
    EXPECT_TRUE(once->isPlaying());
    // The tolerance is a little over one frame of 1/60 s, since time moves in whole frames.
    EXPECT_NEAR(once->time(), 0.4f, 0.02f);
    // 0.6 s have now passed, beyond the 0.5 s clip: the one-shot has ended, while the loop has
    // wrapped round to about 0.1 s.
    world.RunFor(0.2f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_LT(looping->time(), 0.5f);
}

TEST(AudioSource, StopsOnStopDisableAndDestroyAndNeedsAClip) {
    std::vector<std::string> journal;
    TestWorld world;
    world.runtime.Service<engine::AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(&journal));
    auto* object = engine::GameObject::Create("Speaker");
    auto* source = object->AddComponent<AudioSource>();
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "no clip";
    // Ten seconds is far more than this test plays, so no stop in the journal can come from the
    // clip running out.
    source->SetClip(Clip(10));
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "a disabled source does not play";
    source->SetEnabled(true);
    source->Play();
    source->Play();  // again from the start: the running voice stops first
    engine::Destroy(object);
    // Destroy takes effect during the frame, so the last stop is in the journal only after one has
    // run.
    world.RunFrames(1);
    // The four pairs come from Stop, disabling, the second Play in a row, and Destroy. Play
    // without a clip and Play while disabled leave no entry at all.
    EXPECT_EQ(journal, (std::vector<std::string>{"start tone 1.00", "stop", "start tone 1.00", "stop",
                                                 "start tone 1.00", "stop", "start tone 1.00", "stop"}));
}

TEST(AudioSource, MuteSilencesWithoutStoppingAndReachesTheBackend) {
    std::vector<std::string> journal;
    TestWorld world;
    world.runtime.Service<engine::AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(&journal));
    auto* source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(Clip(1));
    source->SetVolume(0.5f);
    source->Play();
    source->SetMute(true);
    // Half a second passes muted and 0.6 s after it, 1.1 s in all for a 1 s clip. The closing
    // "stop" therefore shows that the clip kept running while muted; had it paused, 0.4 s would
    // still be left.
    world.RunFor(0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Unmuting has to bring back the source's own volume of 0.5, not full gain.
    source->SetMute(false);
    world.RunFor(0.6f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start tone 0.50", "gain 0.00", "gain 0.50", "stop"}));
}

TEST(AudioSource, ARenderedClipIsMadeAheadOnlyWhenTheBackendHearsIt) {
    for (bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "a backend that plays samples" : "the null backend");
        std::vector<std::string> journal;
        TestWorld world;  // 1/60 s frames
        if (heard)
            world.runtime.Service<engine::AudioSystem>().SetBackend(
                std::make_unique<RecordingBackend>(&journal));
        // 10000 mono frames at 1000 Hz are 10 s, so after one second of play most of the clip is
        // still ahead. The callback writes one value per frame, which fits a single channel only.
        auto clip = AudioClip::Rendered("made", 10000, 1, 1000, [](float* out, int, int frames) {
            for (int f = 0; f < frames; ++f)
                out[f] = 0.25f;
        });
        auto* source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->Play();
        world.RunFor(1.0f);
        EXPECT_TRUE(source->isPlaying());
        if (heard)
            EXPECT_GE(clip->readyFrames(), 1000) << "made at least as far as it has played";
        else
            EXPECT_EQ(clip->readyFrames(), 0) << "nobody listens: nothing is made";
    }
}

// The window opens the sound device a few frames after the lobby's music has started.
TEST(AudioSource, WhatPlaysBeforeTheDeviceOpensMovesOntoIt) {
    std::vector<std::string> journal;
    TestWorld world;  // the null backend until the device is there
    auto* object = engine::GameObject::Create("Speaker");
    auto* music = object->AddComponent<AudioSource>();
    auto* ended = object->AddComponent<AudioSource>();
    music->SetClip(Clip(10));
    music->SetLoop(true);
    // Three frames long, so it is over well before the device arrives at 0.2 s.
    ended->SetClip(Clip(0.05f));
    music->Play();
    ended->Play();
    world.RunFor(0.2f);
    // Setting a backend starts the voices that still play on the new one at once, with their loop
    // flag and gain; no frame is needed in between.
    world.runtime.Service<engine::AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(&journal));
    EXPECT_EQ(journal, std::vector<std::string>{"start tone loop 1.00"}) << "only what still plays";
    // Only calls to the new backend are written down, so a stop sent to the old one would leave
    // "start" as the last entry.
    music->Stop();
    EXPECT_EQ(journal.back(), "stop") << "the device's voice is the one stopped";
}

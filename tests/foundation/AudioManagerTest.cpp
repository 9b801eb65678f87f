/*
 * Checks how the sound setting is read at start-up, applied to one audio source and written back
 * to the preferences. Each case opens a preference file in a temporary folder first, because the
 * manager reads the setting while the scene loads.
 */
#include <gtest/gtest.h>

#include "foundation/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

struct Sound {
    engine::AudioSource* music;
    engine::AudioSource* effects;
    AudioManager* manager;
};

Sound BuildSound(TestWorld& world) {
    Sound sound{};
    // The builder fills the local result through a reference, so the scene is loaded before the
    // function returns. The second source is never given to the manager and shows that it stays
    // untouched.
    world.runtime.SetBuildList({{"Boot", [&] {
                                     auto* object = engine::GameObject::Create("Audio");
                                     sound.music = object->AddComponent<engine::AudioSource>();
                                     sound.effects = object->AddComponent<engine::AudioSource>();
                                     sound.manager = object->AddComponent<AudioManager>();
                                     sound.manager->_audioSource = sound.music;
                                 }}});
    world.runtime.LoadSceneNow(0);
    return sound;
}

}  // namespace

TEST(SoundSetting, OnlyAStoredOneMutesAndStartUpRewritesTheKey) {
    struct Case {
        std::optional<int> stored;
        bool muted;
        int rewritten;
    };
    // Only a stored 1 mutes. Other values and a missing key count as sound on and are written back
    // as 0.
    for (Case c : {Case{std::nullopt, false, 0}, Case{0, false, 0}, Case{1, true, 1}, Case{2, false, 0},
                   Case{-1, false, 0}}) {
        TestWorld world;
        engine::Preferences::Open(world.runtime, world.tempDir() / "prefs.sqlite");
        if (c.stored) engine::Preferences::SetInt("Settings_AudioMute", *c.stored);
        Sound sound = BuildSound(world);
        EXPECT_EQ(sound.manager->IsMute(), c.muted);
        EXPECT_EQ(sound.music->mute(), c.muted);
        EXPECT_EQ(engine::Preferences::GetInt("Settings_AudioMute", 99), c.rewritten);
    }
}

TEST(SoundSetting, ChangeAffectsOnlyItsSourceAndIsNotFlushed) {
    TestWorld world;
    auto path = world.tempDir() / "prefs.sqlite";
    engine::Preferences::Open(world.runtime, path);
    Sound sound = BuildSound(world);
    // Puts the 0 written at start-up on disk, a known value to compare with later.
    engine::Preferences::Save();
    sound.manager->ChangeMuteState(true);
    EXPECT_TRUE(sound.music->mute());
    EXPECT_FALSE(sound.effects->mute());
    EXPECT_EQ(engine::Preferences::GetInt("Settings_AudioMute"), 1);

    // A second store on the same file sees only what was flushed, so it still reads 0, not the 1
    // held in memory.
    engine::PreferenceStore durable;
    durable.Open(path);
    EXPECT_EQ(durable.GetInt("Settings_AudioMute", 99), 0) << "the change waits for someone else's flush";
}

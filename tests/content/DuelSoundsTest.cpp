/*
 * Stages single moments of a duel in real level scenes and checks which sound clips they start. A
 * Duel boots one level with a recording audio backend, and the tests then drop an arrow, start an
 * effect or work the bow, let the world run, and look for clip names in the recorded list. The
 * list is emptied once the scene has run its first frame, so only sounds that follow a test's own
 * action count. The player and enemy are reached through their static instances, which the tests
 * read only after a Duel has been built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HeardSounds.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/sounds/SoundCues.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/ConfigSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace {

// A level scene of the real content, its sounds heard.
struct Duel {
    testing_support::TestWorld world;
    // Filled through the pointer handed to the backend, so a Duel has to stay where it was built
    // while its world runs.
    std::vector<std::string> heard;

    // The recording backend goes in before the scene loads, and the clear comes after one frame,
    // so clips started by the scene's own start-up don't satisfy or spoil a later check.
    explicit Duel(const std::string& level) {
        engine::Preferences::OpenInMemory(world.runtime);
        world.runtime.Service<engine::AudioSystem>().SetBackend(
            std::make_unique<testing_support::HeardSounds>(&heard));
        auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
        world.runtime.SetBuildList(content::BuildList(content, {.startScene = level}));
        // EXPECT, because gtest's ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(world.runtime.LoadSceneNow(world.runtime.BuildIndexOf(level)));
        world.RunFrames(1);
        heard.clear();
    }
    bool Heard(const std::string& name) const { return testing_support::Has(heard, name); }

    // The player's arrow, dropped point first onto `target` from a metre above it.
    Arrow* DropArrowOn(engine::Vector3 target, ArrowEffect effect = ArrowEffect::None) {
        Archer* archer = PlayerController::i->Archer();
        Arrow* arrow = engine::Instantiate(archer->_arrowTemplate, target + engine::Vector3(0, 1, 0),
                                           engine::Math::LookRotation({0, -1, 0}, {0, 0, 1}));
        // The plain arrow's record, as the archer would give it.
        ArrowData data = ConfigSystem::Get<ArrowsConfig>()->GetData(ArrowType::Base);
        // This changes a local copy of the record, so the effect applies to this arrow and the
        // shared configuration keeps its plain one.
        data.Effect = effect;
        arrow->SetData(data);
        // At 15 a second the metre of fall takes about a fifteenth of a second, far less than the
        // time the tests allow for a strike.
        arrow->RB()->SetVelocity({0, -15, 0});
        return arrow;
    }
};

// Searches every transform by name; if several share it, the last one found wins. A missing name
// is reported as a failure and gives the origin instead of following a null pointer. With the
// metre added in DropArrowOn, the arrow starts two metres above the object's position.
engine::Vector3 TopOf(const std::string& name) {
    engine::GameObject* object = nullptr;
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>(true))
        if (t->gameObject().name() == name) object = &t->gameObject();
    EXPECT_NE(object, nullptr) << name;
    return object ? object->transform().position() + engine::Vector3(0, 1, 0) : engine::Vector3(0);
}

}  // namespace

TEST(DuelSounds, AnArrowSoundsLikeWhatItStrikes) {
    struct Case {
        const char* level;
        const char* target;  // an object's name; "" for the ground between the archers
        const char* sound;
    };
    const Case cases[] = {
        {"Level5", "Wood1", "hit-wood"},
        {"Level8", "Rock1", "hit-stone"},
        {"Level1", "", "hit-ground"},
        {"Level1", "EnemyArcher", "hit-body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.sound);
        Duel duel(c.level);
        engine::Vector3 at =
            *c.target
                ? TopOf(c.target)
                : (PlayerController::i->transform().position() + EnemyController::i->transform().position()) *
                      0.5f;
        // Aims 0.7 above the enemy's position instead of 1, so the arrow starts at 1.7.
        if (std::string(c.target) == "EnemyArcher") at.y -= 0.3f;
        Arrow* arrow = duel.DropArrowOn(at);
        engine::Ref<Arrow> watch(arrow);
        // The arrow may stick or be destroyed by its strike, and either ends the wait. The
        // reference has to be tested first, because an empty one can't be asked whether it is
        // attached.
        ASSERT_TRUE(duel.world.RunUntil([&] { return !watch || watch->IsAttached(); }, 2));
        duel.world.RunFrames(2);
        EXPECT_TRUE(duel.Heard(c.sound));
        // The right sound alone isn't enough: the three hit sounds of the other materials must
        // stay silent.
        for (const char* other : {"hit-wood", "hit-stone", "hit-ground", "hit-body"})
            if (std::string(other) != c.sound) {
                EXPECT_FALSE(duel.Heard(other)) << other;
            }
    }
}

TEST(DuelSounds, EachExplosionHasItsOwnSound) {
    struct Case {
        ArrowEffect effect;
        const char* sound;
    };
    for (Case c :
         {Case{ArrowEffect::BigExplosion, "blast"}, Case{ArrowEffect::PoisonExplosion, "poison-blast"},
          Case{ArrowEffect::ElectroExplosion, "electricity"}}) {
        SCOPED_TRACE(c.sound);
        Duel duel("Level1");
        engine::Vector3 between =
            (PlayerController::i->transform().position() + EnemyController::i->transform().position()) * 0.5f;
        duel.DropArrowOn(between, c.effect);
        // Runs for a fixed time, which covers both the short fall and the explosion after it.
        duel.world.RunFor(1);
        EXPECT_TRUE(duel.Heard(c.sound));
    }
}

TEST(DuelSounds, LastingEffectsAreHeardWhenTheyActAtATurnStart) {
    struct Case {
        ArrowEffect effect;
        const char* sound;
    };
    for (Case c : {Case{ArrowEffect::Poison, "poison-tick"}, Case{ArrowEffect::Blood, "poison-tick"},
                   Case{ArrowEffect::Stan, "stun"}, Case{ArrowEffect::VegetalStan, "stun"},
                   Case{ArrowEffect::IceStan, "ice"}}) {
        SCOPED_TRACE(c.sound);
        Duel duel("Level1");
        // No arrow is involved: the effect is put on the enemy directly, so a sound heard here
        // can't come from a hit.
        EffectsHandler* effects = EnemyController::i->EffectsHandler();
        effects->AddEffect(c.effect, 2);
        duel.world.RunFrames(2);
        EXPECT_FALSE(duel.Heard(c.sound)) << "not when the arrow strikes: the hit has its own sound";
        // Starts the turn-start routine by hand, which spares the test from playing a whole turn.
        // The same clip that had to be absent above must now be present.
        effects->StartRoutine(effects->TurnStart());
        duel.world.RunFrames(2);
        EXPECT_TRUE(duel.Heard(c.sound));
    }
}

TEST(DuelSounds, ABirdCriesWhenAnArrowKillsIt) {
    Duel duel("Level4");
    ASSERT_FALSE(MoveableObstacle::instances.empty());
    // Held as a Ref because the arrow is expected to kill the object during the run.
    engine::Ref<MoveableObstacle> bird = MoveableObstacle::instances.back();
    ASSERT_TRUE(bird);
    duel.DropArrowOn(bird->transform().position());
    duel.world.RunFor(0.5f);
    EXPECT_TRUE(duel.Heard("hit-body"));
    EXPECT_TRUE(duel.Heard("bird-death"));
}

TEST(DuelSounds, TheBowCreaksHigherAsItIsDrawnHarder) {
    Duel duel("Level1");
    Archer* archer = PlayerController::i->Archer();
    auto* sounds = archer->GetComponent<content::ArcherSounds>();
    ASSERT_NE(sounds, nullptr);
    // StartAim is retried until it reports success, since the archer may not be ready at once; the
    // next wait lets it reach the Aim state before any shot parameters are set.
    duel.world.RunUntil([&] { return archer->StartAim(); }, 10);
    duel.world.RunUntil([&] { return archer->State() == ArcherState::Aim; }, 2);
    float pitches[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Only the second argument differs between the passes, 0.2 and then 0.9, so a change in
        // pitch comes from it alone.
        archer->UpdateShootParameters(30, i == 0 ? 0.2f : 0.9f, true);
        duel.world.RunFrames(2);
        ASSERT_TRUE(sounds->_drawSource->isPlaying());
        pitches[i] = sounds->_drawSource->pitch();
    }
    EXPECT_TRUE(duel.Heard("bow-draw"));
    // The rise has to be clearly audible, not just positive: a first pitch of 1.0 would need a
    // second above 1.3.
    EXPECT_GT(pitches[1], pitches[0] + 0.3f);
    archer->TryShoot();
    duel.world.RunFor(1);
    EXPECT_TRUE(duel.Heard("release"));
    EXPECT_FALSE(sounds->_drawSource->isPlaying()) << "the creak stops with the release";
}

/*
 * Tests how an archer's skins manager switches character, bow and arrow models and keeps the
 * archer bound to the animator of the skin it wears. The fixture adds an enemy-side archer with a
 * chosen skin to a running level; its tests then look at which models are active and how many
 * listeners a skin's animator event has. That count shows whether the archer was bound once, let
 * go or left alone. The last test uses the level's own enemy, since it concerns an arrow already
 * shot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/prefabs/ArcherPrefab.h"
#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/Arrow.h"
#include "duel/BowController.h"
#include "duel/DuelTestLevel.h"
#include "duel/EnemyController.h"
#include "duel/EventRetranslator.h"
#include "platform/ragdoll/RagdollController.h"

using duel_testing::DuelTestLevel;

namespace {

// An enemy-side archer authored to wear `skin`, built into the running level like a scene object.
struct SkinsFixture : ::testing::Test {
    testing_support::TestWorld world;
    std::unique_ptr<DuelTestLevel> level;
    Archer* archer = nullptr;
    ArcherSkinsManager* skins = nullptr;

    void Build(ArcherSkin authored, bool duplicateFirst = false) {
        duel_testing::DuelLevelOptions options;
        options.enemyHitRange = {1.5f, 7.5f};
        // No referee: it would dress the newest enemy in a skin of its own choice.
        options.withLevelController = false;
        level = std::make_unique<DuelTestLevel>(world, options);
        world.runtime.BeginBuild();
        engine::GameObject* root =
            content::ArcherPrefab(content::ArcherSide::Enemy, level->assets()).builder()();
        root->transform().SetPosition({0, 0, 5});
        skins = root->GetComponent<ArcherSkinsManager>();
        // The skin and any duplicate are written before EndBuild, so the archer starts up with
        // them as if they had been authored in the prefab.
        skins->_archerSkin = authored;
        if (duplicateFirst) skins->_archerSkinsData[1].Type = skins->_archerSkinsData[0].Type;
        world.runtime.EndBuild();
        archer = root->GetComponent<Archer>();
        world.RunFrames(1);
    }
    // Returns the first entry of that type, by reference into the manager's list, so the reference
    // does not outlast a removal from it. A missing type throws, which fails the test at once.
    const ArcherSkinData& Entry(ArcherSkin skin) {
        for (const auto& data : skins->_archerSkinsData)
            if (data.Type == skin) return data;
        throw std::out_of_range("no such skin");
    }
};

TEST_F(SkinsFixture, WearsTheAuthoredSkinWithTheBowInItsHandAndHearsItsAnimator) {
    Build(ArcherSkin::Dog);
    for (const auto& data : skins->_archerSkinsData)
        EXPECT_EQ(data.Skin->activeSelf(), data.Type == ArcherSkin::Dog);
    EXPECT_EQ(skins->ActualSkinLinks(), Entry(ArcherSkin::Dog).Links.get());
    engine::Transform& bow = archer->BowController()->transform();
    EXPECT_EQ(bow.parent(), Entry(ArcherSkin::Dog).Links->BowParent());
    EXPECT_EQ(bow.localPosition(), engine::Vector3(0));
    // With no tensioning time, the TouchBowstring event is enough to bring the archer from
    // StartAim to Aim, with no frames run in between.
    archer->_tensioningAnimationDuration = 0;
    archer->StartAim();
    int heard = 0;
    archer->BowController()->_bowstringCenter->SetLocalPosition({0, 0, 0});
    Entry(ArcherSkin::Dog).Links->AnimatorER()->eventOnInvokeEvent.Subscribe([&](std::string) { ++heard; });
    EXPECT_TRUE(
        Entry(ArcherSkin::Dog).Links->AnimatorER()->OnAnimationEvent("InvokeEvent", "TouchBowstring"));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(archer->State(), ArcherState::Aim);
    EXPECT_EQ(Entry(ArcherSkin::Dog).Links->AnimatorER()->eventOnInvokeEvent.Count(), 2u)
        << "the archer is bound once, beside this test's listener";
}

TEST_F(SkinsFixture, AChangeRaisesBeforeAndAfterAndRebindsTheArcher) {
    Build(ArcherSkin::Dog);
    std::vector<ArcherSkin> seen;
    skins->eventBeforeArcherSkinChanged.Subscribe([&](ArcherSkinData d) { seen.push_back(d.Type); });
    skins->eventAfterArcherSkinChanged.Subscribe([&](ArcherSkinData d) { seen.push_back(d.Type); });
    skins->ChangeArcherSkin(ArcherSkin::Cat);
    // The event before the change carries the old entry and the one after it the new, so Dog to
    // Cat is seen as Dog, Cat.
    EXPECT_EQ(seen, (std::vector<ArcherSkin>{ArcherSkin::Dog, ArcherSkin::Cat}));
    // No listener is left on the old skin and one is on the new: a leftover would let the animator
    // of a hidden model drive the archer.
    EXPECT_EQ(Entry(ArcherSkin::Dog).Links->AnimatorER()->eventOnInvokeEvent.Count(), 0u);
    EXPECT_EQ(Entry(ArcherSkin::Cat).Links->AnimatorER()->eventOnInvokeEvent.Count(), 1u);
    archer->StartAim();
    Entry(ArcherSkin::Dog).Links->AnimatorER()->InvokeEvent("TouchBowstring");
    EXPECT_EQ(archer->State(), ArcherState::ArrowTensioning);
    seen.clear();
    // Changing to the skin already worn still raises both events, each with that skin.
    skins->ChangeArcherSkin(ArcherSkin::Cat);
    EXPECT_EQ(seen, (std::vector<ArcherSkin>{ArcherSkin::Cat, ArcherSkin::Cat}));
}

TEST_F(SkinsFixture, ABowSkinIsStoredAndShownOnTheBow) {
    Build(ArcherSkin::Dog);
    skins->ChangeBowSkin(BowSkin::s4);
    EXPECT_EQ(skins->ActualBowSkin(), BowSkin::s4);
    const auto& models = archer->BowController()->_bowSkins;
    // The models are indexed by the value of BowSkin, so their order in the list has to match the
    // enum.
    for (std::size_t i = 0; i < models.size(); ++i)
        EXPECT_EQ(models[i]->activeSelf(), i == static_cast<std::size_t>(BowSkin::s4)) << i;
}

TEST_F(SkinsFixture, TwoEntriesOfOneTypeAreBothShownAndTheFirstIsUsed) {
    // Works because Duck is the type of the first entry, which Build copies over the second; with
    // another skin neither of the two would be shown.
    Build(ArcherSkin::Duck, true);
    EXPECT_TRUE(skins->_archerSkinsData[0].Skin->activeSelf());
    EXPECT_TRUE(skins->_archerSkinsData[1].Skin->activeSelf());
    EXPECT_EQ(skins->ActualSkinLinks(), skins->_archerSkinsData[0].Links.get());
}

TEST_F(SkinsFixture, ASkinWithoutAModelIsRefusedWithAnErrorAndTheOldOneStays) {
    Build(ArcherSkin::Goose);
    std::erase_if(skins->_archerSkinsData, [](const ArcherSkinData& d) { return d.Type == ArcherSkin::Pig; });
    skins->ChangeArcherSkin(ArcherSkin::Pig);
    EXPECT_TRUE(world.log.Contains("no skin model for Pig"));
    EXPECT_EQ(skins->ActualSkinLinks(), Entry(ArcherSkin::Goose).Links.get());
    EXPECT_TRUE(Entry(ArcherSkin::Goose).Skin->activeSelf());
    EXPECT_EQ(skins->ActualArcherSkin(), ArcherSkin::Goose);
    // Still one listener: the refused change neither unbound the archer nor bound it a second
    // time.
    EXPECT_EQ(Entry(ArcherSkin::Goose).Links->AnimatorER()->eventOnInvokeEvent.Count(), 1u);
}

TEST_F(SkinsFixture, EveryRagdollPartOfEverySkinCarriesTheSidesTag) {
    Build(ArcherSkin::Pig);
    int parts = 0;
    for (const auto& data : skins->_archerSkinsData)
        for (const auto& muscle : data.Links->Ragdoll()->muscles) {
            EXPECT_EQ(muscle.joint->gameObject().tag(), "Enemy");
            ++parts;
        }
    // The total shows that the loops really ran over six skins of eleven muscles; empty lists
    // would pass the tag check.
    EXPECT_EQ(parts, 6 * 11);
}

TEST(ArcherSkinsArrows, ASpawnedArrowKeepsTheModelChosenWhenItWasShot) {
    testing_support::TestWorld world;
    duel_testing::DuelLevelOptions options;
    options.enemyHitRange = {1.5f, 7.5f};
    DuelTestLevel level(world, options);
    world.RunFrames(2);
    Archer* archer = level.enemy()->Archer();
    ArcherSkinsManager* skins = archer->SkinManager();
    skins->ChangeArrowSkin(ArrowSkin::Olive);
    archer->UpdateShootParameters(45, 1, true);
    archer->CalibrateShoot();
    Arrow* arrow = engine::FindObjectsOfType<Arrow>().back();
    // The arrow is already spawned when the archer's choice changes, so only the model on the bow
    // may follow it.
    skins->ChangeArrowSkin(ArrowSkin::Red);
    for (std::size_t i = 0; i < arrow->_skins.size(); ++i)
        EXPECT_EQ(arrow->_skins[i]->activeSelf(), i == static_cast<std::size_t>(ArrowSkin::Olive));
    EXPECT_TRUE(archer->BowController()->_arrowSkins[static_cast<std::size_t>(ArrowSkin::Red)]->activeSelf());
}

}  // namespace

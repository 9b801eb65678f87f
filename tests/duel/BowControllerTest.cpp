/*
 * Checks the bow on a prefab instance built fresh for each test. The local position of the
 * string's centre is the shared state: the tension moves it, the string lines read it on the next
 * frame, and the shot brings it back to zero. The tests set or read that centre and the bow's own
 * fields directly, then step the world by frames or seconds.
 */
#include <gtest/gtest.h>

#include "content/prefabs/BowPrefab.h"
#include "duel/BowController.h"
#include "support/TestWorld.h"

namespace {

struct BowFixture : ::testing::Test {
    testing_support::TestWorld world;
    BowController* bow = nullptr;

    void SetUp() override {
        bow = engine::Instantiate(content::BowPrefab());
        // The offsets in x and y are not zero, so a tension update that overwrote them would show
        // up below.
        bow->_bowstringCenter->SetLocalPosition({0.01f, 0.02f, 0});
    }
    engine::Vector3 Centre() { return bow->_bowstringCenter->localPosition(); }
};

TEST_F(BowFixture, TensionPullsTheCentreBackAlongZOnly) {
    struct Case {
        float power, z;
    };
    // The centre's z is minus the power times the full distance, so power 0.5 pulls it back by
    // half.
    for (Case c : {Case{0, 0}, Case{1, -content::kBowTensionDistance},
                   Case{0.5f, -0.5f * content::kBowTensionDistance}}) {
        bow->UpdateTensionPower(c.power);
        EXPECT_FLOAT_EQ(Centre().z, c.z);
        EXPECT_FLOAT_EQ(Centre().x, 0.01f);
        EXPECT_FLOAT_EQ(Centre().y, 0.02f);
    }
}

TEST_F(BowFixture, TheStringLinesFollowTheCentreWithTheirOutlineOffsets) {
    bow->_bowstringCenter->SetLocalPosition({0, 0, -0.5f});
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(bow->_mainBowstringLR->GetPosition(1).z, -0.5f);
    // The outlines keep 0.07 in z on either side of the centre: -0.5 - 0.07 = -0.57 here and -0.5
    // + 0.07 = -0.43 below.
    EXPECT_FLOAT_EQ(bow->_leftOutlineBowstringLR->GetPosition(1).z, -0.57f);
    EXPECT_FLOAT_EQ(bow->_rightOutlineBowstringLR->GetPosition(1).z, -0.43f);
    EXPECT_EQ(bow->_mainBowstringLR->GetPosition(0), engine::Vector3(0, 0.55f, 0))
        << "the tips stay authored";
    // A frame without movement writes nothing.
    bow->_mainBowstringLR->SetPosition(1, {9, 9, 9});
    // The marker value survives only because the centre has not moved since the last frame, so the
    // point is not rewritten.
    world.RunFrames(1);
    EXPECT_EQ(bow->_mainBowstringLR->GetPosition(1), engine::Vector3(9, 9, 9));
}

TEST_F(BowFixture, ModelsSwitchByIndexAndAnIndexOutsideShowsNone) {
    bow->ChangeBowSkin(2);
    for (std::size_t i = 0; i < bow->_bowSkins.size(); ++i)
        EXPECT_EQ(bow->_bowSkins[i]->activeSelf(), i == 2);
    // Five models give the indices 0 to 4, so 7 matches none, and model 2 from the call before
    // must go off too.
    bow->ChangeBowSkin(7);
    for (auto& skin : bow->_bowSkins)
        EXPECT_FALSE(skin->activeSelf());
    EXPECT_EQ(bow->_bowSkins.size(), 5u);
    EXPECT_EQ(bow->_arrowSkins.size(), 10u);
    bow->ChangeArrowSkin(9);
    EXPECT_TRUE(bow->_arrowSkins[9]->activeSelf());
    EXPECT_FALSE(bow->_arrowSkins[0]->activeSelf());
}

TEST_F(BowFixture, TheDrawCompletesAtOnceAndTheSnapLater) {
    int drawn = 0;
    bow->TensionAnimation({});
    // The callback runs inside the call, before any frame, while the empty one above must be
    // accepted and skipped.
    bow->TensionAnimation([&] { ++drawn; });
    EXPECT_EQ(drawn, 1);
    bow->UpdateTensionPower(1);
    bool snapped = false;
    bow->ShootAnimation([&] { snapped = true; });
    EXPECT_FALSE(snapped);
    // The extra 0.05 seconds cover the rounding of the animation time to whole frames.
    world.RunFor(bow->_shootAnimationTime + 0.05f);
    EXPECT_TRUE(snapped);
    EXPECT_FLOAT_EQ(Centre().z, 0);
    bow->UpdateTensionPower(1);
    bow->ShootAnimation({});
    world.RunFor(bow->_shootAnimationTime + 0.05f);
    EXPECT_FLOAT_EQ(Centre().z, 0);
}

}  // namespace

/*
 * Pins down the engine's rotation conventions and how transforms combine along the chain of
 * parents. The convention tests are pure math; the hierarchy tests create objects, so each needs a
 * TestWorld first. World values are kept between reads, and two tests change parents step by step
 * to show that neither reads nor world setters use stale ones. Hand-worked values are compared
 * with a tolerance, but values computed twice by the same arithmetic are compared exactly, so a
 * change in the order of float operations can fail a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "platform/core/Math.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Conventions, PositivePitchTurnsForwardDownAndYawTurnsItRight) {
    // With forward along +z, a pitch of 30 gives (0, -sin 30, cos 30).
    ExpectNear(Math::Euler(30, 0, 0) * Math::Forward(), Vector3(0, -0.5f, 0.8660254f));
    ExpectNear(Math::Euler(-30, 0, 0) * Math::Forward(), Vector3(0, 0.5f, 0.8660254f));
    ExpectNear(Math::Euler(0, 90, 0) * Math::Forward(), Vector3(1, 0, 0));
    ExpectNear(Math::Euler(0, 0, 90) * Math::Right(), Vector3(0, 1, 0));
}

TEST(Conventions, EulerAnglesApplyZThenXThenYAndReadBackInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {-10, 0, 0}, {0, -90, 0}, {45, 180, -60}, {80, 350, 5}};
    for (Vector3 e : cases) {
        Quaternion q = Math::Euler(e);
        // The rightmost rotation applies first, so z turns before x and x before y.
        Quaternion composed = Math::AngleAxis(e.y, Math::Up()) * Math::AngleAxis(e.x, Math::Right()) *
                              Math::AngleAxis(e.z, Math::Forward());
        EXPECT_LT(Math::Angle(q, composed), 1e-3f);
        Vector3 back = Math::EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // Excludes 360 itself, which a tiny negative angle would become if 360 were simply
            // added, since the float sum rounds to 360.
            EXPECT_LT(back[i], 360.0f);
        }
        // The numbers may come back different, such as 270 for -90, so the rotation rebuilt from
        // them is compared instead of the angles.
        EXPECT_LT(Math::Angle(Math::Euler(back), q), 1e-2f);
    }
    ExpectNear(Math::EulerAngles(Math::Euler(-10, 0, 0)), Vector3(350, 0, 0), 1e-3f);
}

TEST(Conventions, LookRotationPointsForwardWithUpKept) {
    Quaternion q = Math::LookRotation(Vector3(1, 0, 1), Math::Up());
    ExpectNear(q * Math::Forward(), glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(q * Math::Up(), Math::Up());
    // Right is up cross forward: (0, 1, 0) x (1, 0, 1) = (1, 0, -1). This fixes the handedness of
    // the axes.
    ExpectNear(q * Math::Right(), glm::normalize(Vector3(1, 0, -1)));
}

TEST(TransformHierarchy, WorldValuesComposeThroughParents) {
    TestWorld world;
    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Math::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    // Scale applies first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the yaw
    // of 90 turns it to (2, 0, 0), and the parent's 10 makes 12.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    child->transform().SetPosition({10, 4, 0});
    // The way back: the offset from the parent is (0, 4, 0), which the yaw leaves alone and the
    // scale of 2 halves.
    ExpectNear(child->transform().localPosition(), {0, 2, 0});
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(TransformHierarchy, ReparentingKeepsWorldPlacementOrLocalValues) {
    TestWorld world;
    auto* a = GameObject::Create("a");
    a->transform().SetPosition({5, 0, 0});
    a->transform().SetRotation(Math::Euler(0, 45, 0));
    auto* b = GameObject::Create("b");
    b->transform().SetPosition({1, 1, 1});
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().position(), {1, 1, 1});
    b->transform().SetParent(nullptr, true);
    // Without a parent the local position equals the world one, (1, 1, 1), and passing false
    // carries those numbers over unchanged under the new parent.
    b->transform().SetParent(&a->transform(), false);
    ExpectNear(b->transform().localPosition(), {1, 1, 1});
    EXPECT_EQ(a->transform().childCount(), 1);
    EXPECT_EQ(a->transform().Find("b"), &b->transform());

    b->transform().SetParent(nullptr);
    a->transform().SetParent(&b->transform());
    b->transform().SetParent(&a->transform());  // a cycle: refused
    // A refused call leaves the old state, here no parent, and logs one error.
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(world.log.errors.size(), 1u);
}

// World values are kept between reads: every way of moving an object or one of its parents must show
// in the next read, bit for bit as if computed afresh up the chain.
TEST(TransformHierarchy, KeptWorldValuesFollowEveryChangeAboveThem) {
    TestWorld world;
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* other = GameObject::Create("other");
    other->transform().SetPosition({0, 7, 0});
    leaf->transform().SetLocalPosition({0, 0, 1});
    leaf->transform().SetLocalRotation(Math::Euler(10, 20, 30));
    Transform& t = leaf->transform();
    // From the root down, each parent's product times the child's local values.
    auto chainOf = [](const Transform& x) {
        std::vector<const Transform*> chain;
        for (const Transform* p = &x; p; p = p->parent())
            chain.insert(chain.begin(), p);
        return chain;
    };
    // The comparisons below are exact, so the order of operations matters: the root's matrix is
    // taken as it is, and each child's is multiplied on the right.
    auto fresh = [&](const Transform& x) {
        Matrix4x4 m(1);
        for (const Transform* p : chainOf(x)) {
            Matrix4x4 local = Math::TRS(p->localPosition(), p->localRotation(), p->localScale());
            m = p->parent() ? m * local : local;
        }
        return m;
    };
    auto freshRotation = [&](const Transform& x) {
        Quaternion q(1, 0, 0, 0);
        // Each product is normalized but the root's own rotation is not, because normalizing may
        // change its last bits.
        for (const Transform* p : chainOf(x))
            q = p->parent() ? glm::normalize(q * p->localRotation()) : p->localRotation();
        return q;
    };
    // The changes run in this order on the same objects, each starting from the state the last one
    // left. Mid has to end up under root again, as the check after the loop relies on other no
    // longer being above the leaf.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"root SetPosition",
         [&] {
             root->transform().SetPosition({3, 0, 0});
         }},
        {"root SetLocalRotation", [&] { root->transform().SetLocalRotation(Math::Euler(0, 90, 0)); }},
        {"mid SetLocalScale",
         [&] {
             mid->transform().SetLocalScale({2, 1, 2});
         }},
        {"mid Rotate in its own space",
         [&] {
             mid->transform().Rotate({0, 0, 15});
         }},
        {"mid Rotate in the world",
         [&] {
             mid->transform().Rotate({5, 0, 0}, Space::World);
         }},
        {"mid SetLocalEulerAngles",
         [&] {
             mid->transform().SetLocalEulerAngles({0, 30, 0});
         }},
        {"root Translate",
         [&] {
             root->transform().Translate({1, 2, 3});
         }},
        {"mid LookAt",
         [&] {
             mid->transform().LookAt({9, 9, 9});
         }},
        {"mid re-parented, world kept", [&] { mid->transform().SetParent(&other->transform(), true); }},
        {"mid re-parented, local kept", [&] { mid->transform().SetParent(&root->transform(), false); }},
        {"leaf SetRotation", [&] { t.SetRotation(Math::Euler(0, 0, 45)); }},
        {"leaf SetPositionAndRotation",
         [&] {
             t.SetPositionAndRotation({1, 2, 3}, Math::Euler(20, 0, 5));
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        (void)t.localToWorldMatrix();  // read (and keep) the values before the change
        (void)t.rotation();
        (void)t.worldToLocalMatrix();
        (void)t.InverseTransformDirection({0, 0, 1});
        // Taken after the reads and before the change, so that a difference can come only from the
        // change.
        std::uint64_t stamp = t.worldStamp();
        change();
        EXPECT_NE(t.worldStamp(), stamp);
        Matrix4x4 expected = fresh(t);
        EXPECT_EQ(t.localToWorldMatrix(), expected);
        EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(expected));
        // The world position is the local one taken through the parent's matrix, with w = 1 so
        // that the parent's translation counts.
        EXPECT_EQ(t.position(), Vector3(fresh(*t.parent()) * Vector4(t.localPosition(), 1.0f)));
        EXPECT_EQ(t.rotation(), freshRotation(t));
        // Directions go through the rotation alone; the scales in the chain must not affect them.
        EXPECT_EQ(t.InverseTransformDirection({1, 2, 3}), glm::inverse(freshRotation(t)) * Vector3(1, 2, 3));
        // Scales multiply component by component down the chain, with rotations ignored.
        Vector3 scale(1);
        for (const Transform* p : chainOf(t))
            scale = p->parent() ? scale * p->localScale() : p->localScale();
        EXPECT_EQ(t.lossyScale(), scale);
    }
    // The stamp must hold still when an unrelated object moves and when a parent is merely read.
    std::uint64_t stamp = t.worldStamp();
    other->transform().SetPosition({1, 1, 1});  // not above the leaf any more
    (void)root->transform().position();
    EXPECT_EQ(t.worldStamp(), stamp) << "nothing above it moved";
}

TEST(TransformHierarchy, WorldSetsLandWhereAskedAfterTheParentsMove) {
    TestWorld world;
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* other = GameObject::Create("other");
    other->transform().SetRotation(Math::Euler(0, -70, 10));
    // Two siblings under one parent: this one is placed by the combined setter and the other by
    // two separate calls, which must give the same local values.
    Transform& both = GameObject::Create("both", mid->transform())->transform();
    Transform& apart = GameObject::Create("apart", mid->transform())->transform();
    // These changes build on each other as well, so later cases run with a parent that is turned,
    // moved and scaled unevenly.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"root turns", [&] { root->transform().SetRotation(Math::Euler(0, 90, 0)); }},
        {"mid turns in its own space",
         [&] {
             mid->transform().Rotate({30, 0, 0});
         }},
        {"mid moves and scales",
         [&] {
             mid->transform().SetLocalPosition({1, 2, 3});
             mid->transform().SetLocalScale({2, 1, 0.5f});
         }},
        {"mid re-parented", [&] { mid->transform().SetParent(&other->transform(), true); }},
    };
    const Vector3 p(4, -1, 2);
    const Quaternion q = Math::Euler(15, 200, -40);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        both.SetRotation(Math::Identity());  // the parent's kept values are read before the change
        change();
        // Taken after the parent's change, so that only the setters below count towards the answer
        // for either sibling.
        const std::uint64_t checkpoint = Transform::LayoutCheckpoint();
        both.SetPositionAndRotation(p, q);
        apart.SetPosition(p);
        apart.SetRotation(q);
        EXPECT_EQ(both.LayoutChangedSince(checkpoint), apart.LayoutChangedSince(checkpoint))
            << "a layout reads local x and y";
        // Exact, because a local position depends only on the parent and the target point; the
        // separate rotation call that follows must not disturb it.
        EXPECT_EQ(both.localPosition(), apart.localPosition());
        EXPECT_EQ(both.localRotation(), apart.localRotation());
        // Only near, since the point has gone through the inverse of the parent's placement and
        // back.
        ExpectNear(both.position(), p);
        EXPECT_LT(Math::Angle(both.rotation(), q), 1e-2f);
    }
}

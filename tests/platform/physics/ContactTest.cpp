/*
 * Checks which objects hear of collisions and triggers, in what order, and what callbacks may do
 * while contacts are being delivered. A test builds objects, attaches probes that write to one
 * shared log, runs frames and compares the log with the exact expected sequence. Probes also keep
 * their own heard list, which clearing the shared log leaves alone. Positions are chosen so that
 * shapes overlap at once or meet after a known distance, with a step of 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsFixture.h"
#include "platform/core/Prefab.h"

using namespace engine;
using physics_test::ContactProbe;
using physics_test::PhysicsTest;

namespace {

class ContactTest : public PhysicsTest {
protected:
    // Shared by the probes made through Probe, so its order shows delivery across objects and not
    // just within one.
    std::vector<std::string> log;

    ContactProbe* Probe(GameObject* o) {
        auto* probe = o->AddComponent<ContactProbe>();
        probe->log = &log;
        return probe;
    }
};

// Static means a collider with no Rigidbody at all; the other two have one and differ in its
// kinematic flag.
enum class Kind { Dynamic, Kinematic, Static };

}  // namespace

TEST_F(ContactTest, CollisionReachesTheColliderObjectAndTheBodyObjectOncePerPair) {
    GameObject* ground = Make("ground", {0, -0.5f, 0});
    Box(ground, {10, 1, 10});
    Probe(ground);
    GameObject* crate = Make("crate", {0, 1, 0});
    Body(crate, 1, true);
    Probe(crate);
    // The body sits on the crate and the only collider on its child, so one contact has two
    // receivers on this side: the lid as the collider's object and the crate as the body's.
    GameObject* lid = GameObject::Create("lid", crate->transform());
    Box(lid, {1, 0.2f, 1});
    Probe(lid);

    world.RunFrames(150);  // falls, lands, rests for seconds

    // One entry for each receiver after 150 frames: resting on the ground does not repeat the
    // report.
    EXPECT_EQ(log, (std::vector<std::string>{"ground collision:lid", "lid collision:ground",
                                             "crate collision:ground"}));
    const Collision& heard = crate->GetComponent<ContactProbe>()->collisions.at(0);
    EXPECT_EQ(heard.collider.get(), ground->GetComponent<Collider>());
    // The ground has no body, so rigidbody is null and gameObject falls back to the collider's own
    // object.
    EXPECT_EQ(heard.rigidbody.get(), nullptr);
    EXPECT_EQ(heard.gameObject.get(), ground);
    ASSERT_GE(heard.contactCount(), 1);
    EXPECT_NEAR(heard.GetContact(0).normal.y, 1, 1e-3f);  // from the ground toward the crate
    EXPECT_NEAR(heard.GetContact(0).point.y, 0, 0.02f);
    EXPECT_LT(heard.relativeVelocity.y, -3);  // it was falling onto the ground
    const Collision& groundHeard = ground->GetComponent<ContactProbe>()->collisions.at(0);
    EXPECT_EQ(groundHeard.rigidbody.get(), crate->GetComponent<Rigidbody>());
    EXPECT_EQ(groundHeard.gameObject.get(), crate);  // the body's object, not the child's
    // The sign depends on the listener: the crate hears a negative y and the ground a positive one
    // for the same impact.
    EXPECT_GT(groundHeard.relativeVelocity.y, 3);
}

TEST_F(ContactTest, ReportsFollowTheKinematicStaticAndTriggerRules) {
    struct Case {
        Kind a;
        bool aTrigger;
        Kind b;
        bool bTrigger;
        const char* expected;  // what side a hears: "collision", "trigger" or ""
    };
    // A collision needs two solid colliders and at least one dynamic body. A trigger report needs
    // at least one trigger and at least one body, which may be kinematic. Two static colliders
    // stay silent in either case.
    const Case cases[] = {
        {Kind::Dynamic, false, Kind::Static, false, "collision"},
        {Kind::Dynamic, false, Kind::Dynamic, false, "collision"},
        {Kind::Dynamic, false, Kind::Kinematic, false, "collision"},
        {Kind::Kinematic, false, Kind::Static, false, ""},
        {Kind::Kinematic, false, Kind::Kinematic, false, ""},
        {Kind::Static, false, Kind::Static, false, ""},
        {Kind::Dynamic, true, Kind::Static, false, "trigger"},
        {Kind::Dynamic, false, Kind::Static, true, "trigger"},
        {Kind::Kinematic, true, Kind::Static, false, "trigger"},
        {Kind::Kinematic, false, Kind::Static, true, "trigger"},
        {Kind::Kinematic, true, Kind::Kinematic, false, "trigger"},
        {Kind::Dynamic, true, Kind::Dynamic, true, "trigger"},
        {Kind::Static, true, Kind::Static, false, ""},
        {Kind::Static, true, Kind::Static, true, ""},
    };
    int row = 0;
    for (const Case& c : cases) {
        log.clear();
        auto make = [&](const char* name, Kind kind, bool trigger, float x) {
            GameObject* o = Make(name, {x, 0, 0});
            if (kind != Kind::Static) Body(o)->SetIsKinematic(kind == Kind::Kinematic);
            Sphere(o, 0.5f)->SetIsTrigger(trigger);
            Probe(o);
            return o;
        };
        GameObject* a = make("a", c.a, c.aTrigger, 0);
        // Two radii of 0.5 at a distance of 0.8 overlap by 0.2, so the pair touches from the first
        // step without having to move.
        GameObject* b = make("b", c.b, c.bTrigger, 0.8f);
        world.RunFrames(3);
        std::vector<std::string> expected;
        if (*c.expected)
            expected = {std::string("a ") + c.expected + ":b", std::string("b ") + c.expected + ":a"};
        EXPECT_EQ(log, expected) << "row " << row;
        // Removed at once, because the next row puts its objects in the same places and would
        // otherwise touch these as well.
        DestroyImmediate(a);
        DestroyImmediate(b);
        ++row;
    }
}

TEST_F(ContactTest, PairsAreDeliveredInCreationOrderAndAgainAfterSeparating) {
    GameObject* floor = Make("floor", {0, -0.5f, 0});
    Box(floor, {20, 1, 20});
    GameObject* later = nullptr;
    std::vector<GameObject*> balls;
    for (int i = 0; i < 3; ++i) {
        // The x positions run 3, 0, -3, against creation order, so an order taken from position
        // would fail the check. At height 0.45 a ball of radius 0.5 already reaches 0.05 into the
        // floor, whose top is at 0.
        GameObject* ball = Make("ball" + std::to_string(i), {3.0f - 3 * i, 0.45f, 0});
        Body(ball);
        Sphere(ball, 0.5f);
        Probe(ball);
        balls.push_back(ball);
    }
    later = balls[0];
    world.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"ball0 collision:floor", "ball1 collision:floor",
                                             "ball2 collision:floor"}));
    log.clear();
    // Lifted clear of the floor for two frames so that the pair ends; only then can the return
    // below count as a new contact. The other two balls keep touching and must stay silent.
    later->GetComponent<Rigidbody>()->SetPosition(Vector3(3, 5, 0));
    world.RunFrames(2);
    EXPECT_TRUE(log.empty());
    later->GetComponent<Rigidbody>()->SetPosition(Vector3(3, 0.45f, 0));
    world.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"ball0 collision:floor"}));
}

TEST_F(ContactTest, CallbackDestroyingOtherObjectsMidDeliveryIsHarmless) {
    // Three falling arrows reach the ground in the same step; the first one heard destroys the other
    // two at once, and the ground itself later in the frame.
    GameObject* ground = Make("ground", {0, -0.5f, 0});
    Box(ground, {20, 1, 20});
    std::vector<GameObject*> arrows;
    for (int i = 0; i < 3; ++i) {
        GameObject* arrow = Make("arrow" + std::to_string(i), {2.0f * i, 0.3f, 0});
        Body(arrow, 0.1f, true);
        Box(arrow, {0.1f, 0.1f, 0.5f});
        Probe(arrow);
        arrows.push_back(arrow);
    }
    // A Ref reads as empty once its object is destroyed, while the raw pointers in arrows would
    // dangle. After the callback only arrows[0] may still be used.
    Ref<GameObject> second = arrows[1], third = arrows[2];
    arrows[0]->GetComponent<ContactProbe>()->onCollision = [&](const Collision& c) {
        DestroyImmediate(second.get());
        DestroyImmediate(third.get());
        // Destroy waits until later in the frame, so the ground outlives this callback, unlike the
        // two arrows above.
        Destroy(c.gameObject.get());
    };
    auto* groundProbe = Probe(ground);
    world.RunFrames(30);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(arrows[0]->GetComponent<ContactProbe>()->heard,
              std::vector<std::string>{"arrow0 collision:ground"});
    (void)groundProbe;
    // The ground hears of arrow0 before arrow0's own callback runs. The pairs of the other two
    // arrows were still waiting when those were destroyed, so neither they nor the ground hear of
    // them.
    EXPECT_EQ(log, (std::vector<std::string>{"ground collision:arrow0", "arrow0 collision:ground"}));
    world.RunFrames(30);  // the ground is gone: the survivor falls freely
    EXPECT_LT(arrows[0]->transform().position().y, -1);
}

TEST_F(ContactTest, ArrowMadeKinematicAndParentedInItsCallbackMovesWithWhatItHit) {
    GameObject* target = Make("target", {0, 0, 5});
    Rigidbody* targetBody = Body(target);
    targetBody->SetIsKinematic(true);
    Box(target, {2, 2, 0.5f});
    GameObject* arrow = Make("arrow", {0, 0, 0});
    Rigidbody* arrowBody = Body(arrow, 0.1f);
    // At 40 units a second the arrow covers 0.8 in a step, more than the target's depth of 0.5, so
    // a check of end positions alone could first find it deep inside.
    arrowBody->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    Box(arrow, {0.05f, 0.05f, 0.6f});
    auto* probe = Probe(arrow);
    probe->onCollision = [&](const Collision& c) {
        arrowBody->SetIsKinematic(true);
        arrowBody->SetConstraints(RigidbodyConstraints::FreezeAll);
        // Passing true keeps the world pose, so the arrow stays where it struck and its local
        // position is worked out from there.
        arrow->transform().SetParent(c.transform.get(), true);
    };
    arrowBody->SetVelocity(Vector3(0, 0, 40));
    world.RunFrames(20);
    ASSERT_EQ(probe->heard.size(), 1u);
    // Taken after the hit: the tip starts at 0.3 and the target's face is at 4.75, a gap of 4.45
    // that is crossed in the sixth step.
    Vector3 stuck = arrow->transform().localPosition();
    for (int i = 0; i < 20; ++i) {
        target->transform().SetPosition(target->transform().position() + Vector3(0, 0.05f, 0));
        world.RunFrames(1);
    }
    EXPECT_EQ(arrow->transform().localPosition(), stuck);
    // Twenty moves of 0.05 raise the target by 1. The body must have followed its parent, not just
    // the transform.
    EXPECT_NEAR(arrowBody->worldCenterOfMass().y, 1, 1e-4f);
    EXPECT_EQ(probe->heard.size(), 1u);
}

TEST_F(ContactTest, ColliderReparentedUnderABodyJoinsItsCompoundAndLeavesItAgain) {
    GameObject* crate = Make("crate", {0, 10, 0});
    Rigidbody* body = Body(crate, 1, true);
    Box(crate, {1, 1, 1});
    GameObject* plank = Make("plank", {2, 10, 0});
    Collider* plankCollider = Box(plank, {2, 0.1f, 0.5f});
    // Lets the plank exist as a static collider first, so that the reparenting has to move it into
    // the crate's body.
    world.RunFrames(1);
    EXPECT_EQ(plankCollider->attachedRigidbody(), nullptr);

    plank->transform().SetParent(&crate->transform(), true);
    world.RunFrames(25);
    EXPECT_EQ(plankCollider->attachedRigidbody(), body);
    EXPECT_LT(plank->transform().position().y, 9);  // carried down with the crate
    EXPECT_NEAR(plank->transform().position().x, 2, 1e-3f);

    plank->transform().SetParent(nullptr, true);
    // Read before the frames run: once detached the plank has no body, so its height must stay
    // exactly this.
    float left = plank->transform().position().y;
    world.RunFrames(10);
    EXPECT_EQ(plankCollider->attachedRigidbody(), nullptr);
    EXPECT_EQ(plank->transform().position().y, left);
    // The plank spans x from 1 to 3, so a small sphere at 2.9 finds it only if its shape was left
    // at the detached position.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(2.9f, left, 0), 0.05f),
              std::vector<Ref<Collider>>{plankCollider});
}

TEST_F(ContactTest, TriggerRidingOnASolidBodyReportsWhileTheSolidPartCollides) {
    GameObject* wall = Make("wall", {0, 0, 3});
    Box(wall, {4, 4, 0.2f});
    Probe(wall);
    GameObject* runner = Make("runner", {0, 0, 0});
    Rigidbody* body = Body(runner);
    Box(runner, {0.5f, 0.5f, 0.5f});
    Probe(runner);
    GameObject* sensor = GameObject::Create("sensor", runner->transform());
    // The sensor reaches 1.5 ahead and the solid box 0.25. With the wall's face at 2.9, the
    // trigger starts at z = 1.4 and the collision at 2.65, so the trigger entries come first in
    // the log.
    Sphere(sensor, 1.5f)->SetIsTrigger(true);
    Probe(sensor);
    body->SetVelocity(Vector3(0, 0, 2));
    world.RunFrames(100);
    EXPECT_EQ(log,
              (std::vector<std::string>{"wall trigger:sensor", "sensor trigger:wall", "runner trigger:wall",
                                        "wall collision:runner", "runner collision:wall"}));
    // The box would rest at 2.9 - 0.25 = 2.65; using 0.24 leaves 0.01 for sinking in.
    EXPECT_LT(runner->transform().position().z, 3 - 0.1f - 0.24f);  // stopped by the wall itself
}

TEST_F(ContactTest, MovingTheTransformOfADynamicBodyTeleportsItKeepingItsVelocity) {
    GameObject* ball = Make("ball", {0, 0, 0});
    Rigidbody* body = Body(ball);
    Sphere(ball, 0.5f);
    body->SetVelocity(Vector3(1, 0, 0));
    world.RunFrames(5);
    ball->transform().SetPosition(Vector3(0, 20, 0));
    world.RunFrames(1);
    EXPECT_NEAR(ball->transform().position().y, 20, 1e-5f);
    // The x gained in the first five frames is overwritten by the move; one step at speed 1 then
    // adds 0.02.
    EXPECT_NEAR(ball->transform().position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 1, 1e-5f);
}

TEST_F(ContactTest, ReceiverDestroyingTheOtherSideAtOnceSilencesOnlyThatPair) {
    GameObject* zone = Make("zone", {0, 0, 0});
    Sphere(zone, 2)->SetIsTrigger(true);
    auto* zoneProbe = Probe(zone);
    zoneProbe->onTrigger = [](Collider& other) {
        // The object behind other is gone after this call, so nothing may use the reference
        // afterwards.
        if (other.gameObject().name() == "doomed") DestroyImmediate(&other.gameObject());
    };
    GameObject* doomed = Make("doomed", {1, 0, 0});
    Body(doomed);
    Sphere(doomed, 0.5f);
    Probe(doomed);
    GameObject* survivor = Make("survivor", {-1, 0, 0});
    Body(survivor);
    Sphere(survivor, 0.5f);
    Probe(survivor);
    Ref<GameObject> doomedRef = doomed;
    world.RunFrames(3);
    EXPECT_FALSE(doomedRef);
    // The zone hears of doomed and destroys it before its turn, so "doomed trigger:zone" is absent
    // while the survivor's pair is delivered to both sides.
    EXPECT_EQ(log, (std::vector<std::string>{"zone trigger:doomed", "zone trigger:survivor",
                                             "survivor trigger:zone"}));
}

TEST_F(ContactTest, AThrowingContactCallbackIsLoggedAndTheOthersStillHear) {
    struct Case {
        const char* name;
        bool trigger;
        const char* logged;
    };
    for (const Case& c : {Case{"collision", false, "'crate': OnCollisionEnter failed: no record"},
                          Case{"trigger", true, "'crate': OnTriggerEnter failed: no record"}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Both logs are emptied so that the second round cannot pass on entries left by the first.
        world.log.Clear();
        GameObject* ground = Make(std::string("ground ") + c.name, {0, -0.5f, 0});
        Box(ground, {10, 1, 10})->SetIsTrigger(c.trigger);
        Probe(ground);
        GameObject* crate = Make("crate", {0, 1, 0});
        Body(crate, 1, true);
        Box(crate, {1, 1, 1});
        ContactProbe* thrower = Probe(crate);
        auto boom = [] { throw std::runtime_error("no record"); };
        thrower->onCollision = [boom](const Collision&) { boom(); };
        thrower->onTrigger = [boom](Collider&) { boom(); };
        // Added after the thrower on the same object, so it is reached only if delivery goes on
        // past the exception.
        ContactProbe* second = Probe(crate);
        world.RunFrames(60);
        EXPECT_TRUE(world.log.Contains(c.logged));
        EXPECT_EQ(second->heard.size(), 1u) << "the receiver after the thrower still hears";
        EXPECT_FALSE(ground->GetComponent<ContactProbe>()->heard.empty());
        Destroy(ground);
        Destroy(crate);
        // Destroy is deferred, so one frame has to pass before the next round builds a crate in
        // the same place.
        world.RunFrames(1);
    }
}

/*
 * Tests the life of singleton components that come into being on first use: which one Instance()
 * returns, when it makes one and when it answers null. The first call adopts a component already
 * in the scene or creates an object to carry one. Quitting the runtime closes access, and a new
 * runtime starts over. Probe, a singleton made for these tests, serves where the access switch,
 * persistence or threads are examined; two of the framework's managers serve elsewhere.
 */
#include "older_framework/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "OlderWorld.h"
#include "older_framework/RewardManager.h"
#include "older_framework/SaveLoadManager.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"

namespace {

using older_test::OlderWorld;

// Counts its wakes, and opens the protected class-wide switches to the tests.
class Probe : public Orvane::SingletonBehaviour<Probe> {
public:
    // Static, so it keeps counting across tests in one process, and a test that compares it must
    // reset it first. Atomic, because a wake may happen on any of a test's threads.
    static inline std::atomic<int> awakes{0};
    void Awake() override { ++awakes; }
    using SingletonBehaviour::IsAccessible;
    using SingletonBehaviour::IsPersistent;
    using SingletonBehaviour::SetIsPersistent;
};

TEST(OlderSingletonInstance, CreatesANamedObjectWhenNoneExists) {
    OlderWorld world;
    ASSERT_TRUE(engine::FindObjectsOfType<Orvane::RewardManager>().empty());

    Orvane::RewardManager* rewards = Orvane::RewardManager::Instance();

    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->gameObject().name(), "(SingletonBehaviour)Orvane::RewardManager");
    // An object made on demand carries no authored values, so both fields are still 0.
    EXPECT_EQ(rewards->_baseReward, 0);
    EXPECT_EQ(rewards->_upgradeStage, 0);
    EXPECT_EQ(engine::FindObjectsOfType<Orvane::RewardManager>().size(), 1u);
    EXPECT_EQ(Orvane::RewardManager::Instance(), rewards);
}

TEST(OlderSingletonInstance, FindsTheOnlyComponentInTheScene) {
    OlderWorld world;
    auto* placed = engine::GameObject::Create("Rewards")->AddComponent<Orvane::RewardManager>();
    std::size_t objects = world.runtime.objectCount();

    EXPECT_EQ(Orvane::RewardManager::Instance(), placed);
    // An unchanged count shows that the placed component was adopted and no object was made.
    EXPECT_EQ(world.runtime.objectCount(), objects);
}

TEST(OlderSingletonInstance, KeepsTheFirstOfTwoAndDestroysOnlyTheOtherComponent) {
    OlderWorld world;
    auto* first = engine::GameObject::Create("First")->AddComponent<Orvane::SaveLoadManager>();
    engine::GameObject* secondObject = engine::GameObject::Create("Second");
    auto* second = secondObject->AddComponent<Orvane::SaveLoadManager>();
    // A Ref turns false once its target is destroyed, so it can still be tested after the frame
    // below, when the plain pointer second must no longer be used.
    engine::Ref<Orvane::SaveLoadManager> secondRef = second;

    EXPECT_EQ(Orvane::SaveLoadManager::Instance(), first);
    // Lets a frame run so that the destruction started by Instance() takes effect.
    world.RunFrames(1);

    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(secondObject));
    EXPECT_EQ(engine::FindObjectsOfType<Orvane::SaveLoadManager>().size(), 1u);
    EXPECT_EQ(Orvane::SaveLoadManager::Instance(), first);
}

TEST(OlderSingletonInstance, FindsOrMakesAnotherOnceTheSingletonIsDestroyed) {
    OlderWorld world;
    engine::GameObject* object = engine::GameObject::Create("Rewards");
    object->AddComponent<Orvane::RewardManager>();
    ASSERT_NE(Orvane::RewardManager::Instance(), nullptr);
    engine::Destroy(object);
    world.RunFrames(1);

    Orvane::RewardManager* next = Orvane::RewardManager::Instance();

    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject().name(), "(SingletonBehaviour)Orvane::RewardManager");
}

TEST(OlderSingletonInstance, GivesNothingAfterTheApplicationQuits) {
    OlderWorld world;
    engine::GameObject::Create("Rewards")->AddComponent<Orvane::RewardManager>();
    ASSERT_NE(Orvane::RewardManager::Instance(), nullptr);

    world.runtime.Quit();

    EXPECT_EQ(Orvane::RewardManager::Instance(), nullptr);
    // A class that had no singleton when the application quit makes none during shutdown either.
    EXPECT_EQ(Orvane::SaveLoadManager::Instance(), nullptr);
    // Shows that neither call above left a new object behind.
    EXPECT_EQ(world.runtime.objectCount(), 0u);
}

TEST(OlderSingletonInstance, TurnsInaccessibleWhileQuittingEvenWithTheComponentAlive) {
    OlderWorld world;
    engine::GameObject::Create("Probe")->AddComponent<Probe>();
    // Starts as true so that the final check also proves the handler ran; seenInstance starts null
    // and could not show that alone.
    bool seenAccessible = true;
    Probe* seenInstance = nullptr;
    // Subscribed after the component, so it runs once the component has had its quit hook.
    world.runtime.applicationQuitting.Subscribe([&] {
        seenAccessible = Probe::IsAccessible();
        seenInstance = Probe::Instance();
        EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
    });

    world.runtime.Quit();

    EXPECT_FALSE(seenAccessible);
    EXPECT_EQ(seenInstance, nullptr);
}

TEST(OlderSingletonInstance, StartsAfreshInTheNextRuntime) {
    {
        // The inner scope ends this runtime before the next begins. Access is switched class-wide,
        // so the closed state left by Quit must not carry over into the second world.
        OlderWorld first;
        ASSERT_NE(Probe::Instance(), nullptr);
        first.runtime.Quit();
        ASSERT_EQ(Probe::Instance(), nullptr);
    }
    OlderWorld second;
    EXPECT_TRUE(Probe::IsAccessible());
    EXPECT_NE(Probe::Instance(), nullptr);
}

TEST(OlderSingletonInstance, ConcurrentFirstUsesMakeOneSingleton) {
    OlderWorld world;
    Probe::awakes = 0;
    std::atomic<bool> go{false};
    // Sized before the threads start, and each thread writes only its own slot, so the vector
    // needs no lock.
    std::vector<Probe*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each thread spins until go is set, so that the first calls to Instance() fall as close
        // together as possible.
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            seen[i] = Probe::Instance();
        });
    }
    go = true;
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(Probe::awakes, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
    for (Probe* p : seen)
        EXPECT_EQ(p, seen.front());
}

// The class name leaves out the namespace, while the name of an object made on demand keeps it.
TEST(OlderSingletonClassName, NamesTheBaseWithTheClass) {
    EXPECT_EQ(Orvane::SaveLoadManager::ClassName(), "SingletonBehaviour<SaveLoadManager>");
    EXPECT_EQ(Orvane::RewardManager::ClassName(), "SingletonBehaviour<RewardManager>");
}

TEST(OlderSingletonPersistence, MovesTheSingletonOutOfItsSceneAndBack) {
    OlderWorld world;
    Probe::SetIsPersistent(true);
    EXPECT_FALSE(Probe::IsPersistent()) << "no singleton yet: the flag stays false";

    Probe* probe = Probe::Instance();
    engine::Scene home = probe->gameObject().scene();
    // Repeated because the first call came before there was a singleton to move. Switching
    // persistence on moves the object to the scene "DontDestroyOnLoad"; switching it off puts it
    // in the active scene, which here is also the one it came from.
    Probe::SetIsPersistent(true);
    EXPECT_TRUE(Probe::IsPersistent());
    EXPECT_EQ(probe->gameObject().scene().name(), "DontDestroyOnLoad");

    Probe::SetIsPersistent(false);
    EXPECT_FALSE(Probe::IsPersistent());
    EXPECT_EQ(probe->gameObject().scene(), engine::SceneManager::GetActiveScene());
    EXPECT_EQ(probe->gameObject().scene(), home);
}

}  // namespace

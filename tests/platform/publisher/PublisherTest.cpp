/*
 * Checks the publisher's ready signal and its record of notifications. Ready listeners and
 * completion callbacks are expected on a later frame, not inside the call that causes them, so the
 * tests check once straight after the call and again after running frames. Notifications go to a
 * list in memory that belongs to the current runtime and, once a path is set, to a file that can
 * outlive it.
 */
#include <gtest/gtest.h>

#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/publisher/Publisher.h"
#include "support/TestWorld.h"

using engine::Publisher::LevelType;
using engine::Publisher::Notification;
using testing_support::TestWorld;

namespace {
class Owner : public engine::Behaviour {};
}  // namespace

TEST(PublisherReady, ComesOnceOnTheFrameAfterInitialisation) {
    TestWorld world;
    world.RunFrames(3);
    std::vector<std::int64_t> calls;
    engine::Publisher::AddReadyListener([&] { calls.push_back(engine::Time::frameCount()); });
    engine::Publisher::Initialize();
    // A second call must not bring a second ready signal; the listener below is still heard just
    // once.
    engine::Publisher::Initialize();
    EXPECT_FALSE(engine::Publisher::IsReady());
    EXPECT_TRUE(calls.empty()) << "never inside the call";
    world.RunFrames(5);
    // Three frames ran before initialisation, so the next one is frame 4.
    EXPECT_EQ(calls, std::vector<std::int64_t>{4});
    EXPECT_TRUE(engine::Publisher::IsReady());
}

TEST(PublisherReady, NeverComesWithoutInitialisation) {
    TestWorld world;
    int calls = 0;
    engine::Publisher::AddReadyListener([&] { ++calls; });
    world.RunFrames(5);
    EXPECT_EQ(calls, 0);
}

TEST(PublisherReady, ALateListenerHearsItOnTheNextFrameAndADestroyedOwnerNever) {
    TestWorld world;
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    int ownerCalls = 0, lateCalls = 0;
    engine::Publisher::AddReadyListener(owner, [&] { ++ownerCalls; });
    engine::Publisher::Initialize();
    // The owner goes after Initialize but before the frame that would deliver the signal, so the
    // pending call has to be dropped.
    engine::DestroyImmediate(&owner->gameObject());
    world.RunFrames(2);
    EXPECT_EQ(ownerCalls, 0);
    engine::Publisher::AddReadyListener([&] { ++lateCalls; });
    EXPECT_EQ(lateCalls, 0);
    world.RunFrames(3);
    EXPECT_EQ(lateCalls, 1);
}

TEST(PublisherRecord, KeepsEveryNotificationInMemoryAndInTheJsonLinesFile) {
    TestWorld world;
    auto file = world.tempDir() / "publisher.jsonl";
    engine::Publisher::SetRecordPath(file);
    engine::Publisher::Initialize();
    // Moves on one frame, so the last field of the expected entries is 0 for initialize and 1 for
    // the rest.
    world.RunFrames(1);
    int completed = 0;
    engine::Publisher::LevelStarted(LevelType::Tutorial, 1);
    engine::Publisher::LevelCompleted(LevelType::Tutorial, 1, [&] { ++completed; });
    // The level number does not fit in 32 bits, so a narrowing anywhere on the way to memory, file
    // or log would show.
    engine::Publisher::LevelFailed(LevelType::Regular, 5000000000LL, {}, "boss");
    EXPECT_EQ(completed, 0);
    world.RunFrames(2);
    EXPECT_EQ(completed, 1);

    const std::vector<Notification> expected{
        {"initialize", LevelType::Regular, 0, false, "", 0},
        {"level_started", LevelType::Tutorial, 1, false, "", 1},
        {"level_completed", LevelType::Tutorial, 1, true, "", 1},
        {"level_failed", LevelType::Regular, 5000000000LL, false, "boss", 1},
    };
    EXPECT_EQ(engine::Publisher::Notifications(), expected);
    EXPECT_EQ(engine::Publisher::ReadRecord(file), expected);
    EXPECT_TRUE(world.log.Contains("Publisher: level_failed (regular, 5000000000)"));
}

TEST(PublisherRecord, ANewRuntimeStartsAFreshMemoryRecordAndAppendsToAnExistingFile) {
    std::filesystem::path file;
    {
        TestWorld first;
        // Placed beside the first world's directory instead of in it, because the second world has
        // to find the file again.
        file = first.tempDir().parent_path() /
               ("publisher-" + std::to_string(engine::Random::Range(0, 1 << 30)) + ".jsonl");
        engine::Publisher::SetRecordPath(file);
        engine::Publisher::LevelStarted(LevelType::Regular, 2);
    }
    TestWorld second;
    EXPECT_TRUE(engine::Publisher::Notifications().empty());
    engine::Publisher::SetRecordPath(file);
    engine::Publisher::LevelStarted(LevelType::Regular, 3);
    auto record = engine::Publisher::ReadRecord(file);
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].level, 2);
    EXPECT_EQ(record[1].level, 3);
}

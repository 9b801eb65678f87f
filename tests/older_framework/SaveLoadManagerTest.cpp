/*
 * Covers typed loading and saving on top of the preference store. Loads answer with a marker when
 * a key is absent, and saves choose the stored type from the argument's type and commit straight
 * away. A second store opened on the same file shows that the values reached the disk.
 */
#include "older_framework/SaveLoadManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "OlderWorld.h"

namespace {

using older_test::OlderWorld;
using Orvane::SaveLoadManager;
namespace P = engine::Preferences;

TEST(OlderSaveLoadManagerLoad, MarksAbsentKeys) {
    OlderWorld world;
    EXPECT_EQ(SaveLoadManager::LoadInt("never"), -1);
    EXPECT_EQ(SaveLoadManager::LoadFloat("never"), -1.0f);
    EXPECT_EQ(SaveLoadManager::LoadString("never"), std::nullopt);
}

TEST(OlderSaveLoadManagerLoad, ReadsStoredValuesIncludingOnesThatLookMissing) {
    OlderWorld world;
    P::SetInt("minus", -1);
    P::SetInt("zero", 0);
    P::SetFloat("half", 0.5f);
    P::SetString("empty", "");

    // A stored -1 reads the same as an absent key, so callers cannot tell the two apart by value.
    // Strings have no such overlap, since absence is nullopt and an empty string is a value.
    EXPECT_EQ(SaveLoadManager::LoadInt("minus"), -1);
    EXPECT_EQ(SaveLoadManager::LoadInt("zero"), 0);
    EXPECT_EQ(SaveLoadManager::LoadFloat("half"), 0.5f);
    EXPECT_EQ(SaveLoadManager::LoadString("empty"), std::string());
}

TEST(OlderSaveLoadManagerSave, WritesByTypeAndCommitsAtOnce) {
    OlderWorld world;
    // The argument's type selects what is stored, hence the explicit std::int32_t.
    SaveLoadManager::Save("int", std::int32_t{7});
    EXPECT_EQ(world.unsaved(), 0u);
    SaveLoadManager::Save("float", 2.5f);
    EXPECT_EQ(world.unsaved(), 0u);
    SaveLoadManager::Save("string", std::string("abc"));
    SaveLoadManager::Save("literal", "xyz");
    EXPECT_EQ(world.unsaved(), 0u);

    engine::PreferenceStore disk;
    ASSERT_TRUE(disk.Open(world.storePath()));
    EXPECT_EQ(disk.GetInt("int", 0), 7);
    EXPECT_EQ(disk.GetFloat("float", 0), 2.5f);
    EXPECT_EQ(disk.GetString("string", ""), "abc");
    EXPECT_EQ(disk.GetString("literal", ""), "xyz");
}

TEST(OlderSaveLoadManagerSave, StoresNothingOfOtherTypesButStillCommits) {
    OlderWorld world;
    // Leaves one write waiting, so that the drop from 1 to 0 shows Save committing even when it
    // stores nothing itself.
    P::SetInt("pending", 1);
    ASSERT_EQ(world.unsaved(), 1u);

    SaveLoadManager::Save("long", std::int64_t{5});
    EXPECT_FALSE(P::HasKey("long"));
    EXPECT_EQ(world.unsaved(), 0u);

    P::SetInt("pending", 2);
    SaveLoadManager::Save("flag", true);
    SaveLoadManager::Save("double", 1.5);
    EXPECT_FALSE(P::HasKey("flag"));
    EXPECT_FALSE(P::HasKey("double"));
    EXPECT_EQ(world.unsaved(), 0u);
}

}  // namespace

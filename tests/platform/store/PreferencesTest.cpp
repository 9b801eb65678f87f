/*
 * Checks a typed key-value preference store both through its free functions and through separate
 * stores opened on the same file. Set calls are visible to Get at once, while a fresh store sees
 * them only after a save, so the file tests write, call Save, then compare what a new store reads.
 * The free functions take no runtime and act on the store of the current one, which is why a test
 * builds its TestWorld before touching them. Pausing, quitting and destroying the runtime also
 * save. The last tests cover where the default file lies and leave the environment and working
 * folder as they found them.
 */
#include "platform/store/Preferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "platform/store/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

namespace P = engine::Preferences;
namespace fs = std::filesystem;
using testing_support::TestWorld;

// Comparing bit patterns instead of floats matters in two cases: a NaN never equals itself, and
// -0.0f equals 0.0f although their sign bits differ.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Sets or unsets an environment variable for the life of the guard.
class EnvironmentGuard {
public:
    // The old value is copied before Set runs, because the pointer from getenv may stop being
    // valid once setenv or unsetenv changes the variable.
    EnvironmentGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    // A variable that was unset before is unset again, not left as an empty string. Guards in one
    // scope undo themselves in reverse order of construction.
    ~EnvironmentGuard() { Set(old_ ? old_->c_str() : nullptr); }

private:
    // Null removes the variable, while "" sets it to an empty value; the default path test uses
    // both. The final 1 lets setenv overwrite an existing value.
    void Set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // guard; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The current runtime's store over a file in a folder that does not exist yet.
class PreferencesFile : public ::testing::Test {
protected:
    // Runs after the fixture's members are built, so path is ready, and before the test body, so
    // the free functions already have their store.
    void SetUp() override { P::Open(world.runtime, path); }

    // An independent store reading the file as it is on disk now.
    std::unique_ptr<engine::PreferenceStore> Reopen() {
        // A new store on each call holds nothing from the one under test, so its answers come from
        // the file. A failed Open marks the test failed but still returns the store.
        auto store = std::make_unique<engine::PreferenceStore>();
        EXPECT_TRUE(store->Open(path));
        return store;
    }

    TestWorld world;
    // Initialised from world, so it must stay declared after it. The two folder levels are not
    // created here; opening the store has to cope with their absence.
    fs::path path = world.tempDir() / "nested" / "folder" / "preferences.sqlite";
};

TEST_F(PreferencesFile, TypedValuesReadBackExactlyBeforeAndAfterSaving) {
    const std::int32_t ints[] = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // Besides the extremes this holds both zeros, the smallest denormal, both infinities and three
    // NaNs. The last two NaNs carry their own payload bits, which a detour through text or a
    // normalised NaN would lose.
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            -1234.5678f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0xffc00123u),
                            std::bit_cast<float>(0x7f800001u)};
    // The explicit length 10 keeps the whole "nul\0inside" (3 + 1 + 6 bytes); without it the
    // string would end at the nul and the case would test nothing special.
    const std::string strings[] = {"",
                                   "0|3",
                                   "0_0*3_5",
                                   std::string("nul\0inside", 10),
                                   "ünïcødé ✓ 🙂",
                                   std::string(20000, 'x')};
    auto key = [](const char* kind, std::size_t i) { return std::string(kind) + std::to_string(i); };
    for (std::size_t i = 0; i < std::size(ints); ++i)
        P::SetInt(key("int", i), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        P::SetFloat(key("float", i), floats[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        P::SetString(key("string", i), strings[i]);

    // The default 99, like "?" for the strings, is none of the stored values, so a missing key
    // cannot pass as a correct read.
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(P::GetInt(key("int", i), 99), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(P::GetFloat(key("float", i), 99)), Bits(floats[i])) << i;
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(P::GetString(key("string", i), "?"), strings[i]);

    P::Save();
    EXPECT_TRUE(fs::exists(path));
    // The same comparisons run again on a separate store, so a value that was right only in memory
    // fails here.
    auto reopened = Reopen();
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(reopened->GetInt(key("int", i), 99), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(reopened->GetFloat(key("float", i), 99)), Bits(floats[i])) << i;
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(reopened->GetString(key("string", i), "?"), strings[i]);
    EXPECT_TRUE(world.log.errors.empty());
}

TEST(Preferences, AbsentKeysAndReadsOfAnotherTypeGiveTheDefault) {
    TestWorld world;
    P::OpenInMemory(world.runtime);
    EXPECT_EQ(P::GetInt("absent", 42), 42);
    EXPECT_EQ(P::GetInt("absent"), 0);
    EXPECT_EQ(P::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(P::GetString("absent", "dflt"), "dflt");
    EXPECT_EQ(P::GetString("absent"), "");
    EXPECT_FALSE(P::HasKey("absent"));

    P::SetString("text", "5");
    P::SetInt("number", 3);
    P::SetFloat("fraction", 0.5f);
    // A stored value is not converted: the text "5" does not read as the int 5, nor the int 3 as
    // 3.0f. The caller's default comes back instead, and no error is logged.
    EXPECT_EQ(P::GetInt("text", 7), 7);
    EXPECT_EQ(P::GetFloat("text", 1.5f), 1.5f);
    EXPECT_EQ(P::GetString("number", "d"), "d");
    EXPECT_EQ(P::GetFloat("number", 1.5f), 1.5f);
    EXPECT_EQ(P::GetInt("fraction", 7), 7);
    EXPECT_EQ(P::GetString("fraction", "d"), "d");
    // HasKey ignores the type, so a key can be present while a read of the wrong type gives the
    // default.
    EXPECT_TRUE(P::HasKey("text") && P::HasKey("number") && P::HasKey("fraction"));
    EXPECT_TRUE(world.log.errors.empty());
}

TEST_F(PreferencesFile, WritingAKeyWithAnotherTypeReplacesItsValue) {
    P::SetInt("k", 1);
    // Saving the int first puts it in the file, so the second save has to replace a stored value
    // and not merely add one. The single entry found afterwards shows that a key has one value
    // whatever its type.
    P::Save();
    P::SetString("k", "one");
    EXPECT_EQ(P::GetInt("k", -1), -1);
    EXPECT_EQ(P::GetString("k"), "one");
    P::Save();

    auto entries = Reopen()->AllEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, P::ValueType::String);
    EXPECT_EQ(entries[0].stringValue, "one");
}

TEST_F(PreferencesFile, KeysAreStoredExactlyAsWrittenWhateverTheirCharacters) {
    const std::string keys[] = {"it's",
                                "say \"hi\"",
                                "'); DROP TABLE preferences; --",
                                "\" OR 1=1 --",
                                "%_*?[]",
                                "back\\slash",
                                "new\nline",
                                std::string("a\0b", 3),
                                "ключ",
                                "键🙂",
                                "",
                                "Key",
                                "key",
                                "KEY"};
    // Each key gets its own number, from 100 for "it's" to 113 for "KEY", so two keys that ran
    // together would show as a wrong value as well as a smaller entry count.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        P::SetInt(keys[i], static_cast<std::int32_t>(i) + 100);
    P::Save();

    auto reopened = Reopen();
    EXPECT_EQ(reopened->AllEntries().size(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(reopened->GetInt(keys[i], -1), static_cast<std::int32_t>(i) + 100) << keys[i];
    // "a" would exist if the key "a\0b" were cut at its nul, and "kEy" would be found if lookups
    // ignored case.
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("kEy"));
}

TEST_F(PreferencesFile, DeletedKeysStayDeletedAfterSaving) {
    P::SetInt("a", 1);
    P::SetInt("b", 2);
    P::SetInt("c", 3);
    P::Save();
    P::DeleteKey("b");
    EXPECT_FALSE(P::HasKey("b"));
    P::Save();
    auto reopened = Reopen();
    EXPECT_TRUE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("b"));

    // Clearing and then writing before one Save tests their order: "a" and "c" must leave the
    // file, while "d", written after the clear, must survive it.
    P::DeleteAll();
    EXPECT_TRUE(P::AllEntries().empty());
    P::SetInt("d", 4);
    P::Save();
    auto entries = Reopen()->AllEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "d");
}

TEST(Preferences, AllEntriesListsEveryKeySortedWithItsTypeAndValue) {
    TestWorld world;
    P::OpenInMemory(world.runtime);
    P::SetString("c", "three");
    P::SetFloat("b", 2.5f);
    P::SetInt("a", 1);
    P::SetInt("B", 0);
    auto entries = P::AllEntries();
    ASSERT_EQ(entries.size(), 4u);
    // The order is by character code, not alphabetical without case: "B" (0x42) sorts before "a"
    // (0x61). The keys were written in the reverse order.
    EXPECT_EQ(entries[0].key, "B");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].type, P::ValueType::Int);
    EXPECT_EQ(entries[1].intValue, 1);
    EXPECT_EQ(entries[2].key, "b");
    EXPECT_EQ(entries[2].type, P::ValueType::Float);
    EXPECT_EQ(entries[2].floatValue, 2.5f);
    EXPECT_EQ(entries[3].key, "c");
    EXPECT_EQ(entries[3].type, P::ValueType::String);
    EXPECT_EQ(entries[3].stringValue, "three");
}

TEST(Preferences, UnsavedWritesAreSavedWhenTheApplicationPausesQuitsOrShutsDown) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> trigger;  // none: the runtime is destroyed
    };
    const Case cases[] = {
        {"pause", [](TestWorld& w) { w.runtime.NotifyApplicationPause(true); }},
        {"quit", [](TestWorld& w) { w.runtime.Quit(); }},
        {"runtime destroyed", nullptr},
    };
    // Outlives the world of each case, so the file can still be read after that world is gone.
    // Each case has its own file name, so one case's value cannot satisfy another.
    TestWorld folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = folder.tempDir() / (std::string(c.name) + ".sqlite");
        // Opens a new store on each call to see the file as it is at that moment; -1 means the key
        // has not been saved.
        auto savedValue = [&] {
            engine::PreferenceStore reader;
            reader.Open(path);
            return reader.GetInt("k", -1);
        };
        {
            TestWorld world;
            P::Open(world.runtime, path);
            P::SetInt("k", 5);
            world.RunFrames(2);
            // Running two frames has not saved the write, so the 5 read later must come from the
            // trigger or the teardown.
            ASSERT_EQ(savedValue(), -1);
            if (c.trigger) {
                c.trigger(world);
                EXPECT_EQ(savedValue(), 5);
            }
        }
        // The world has been destroyed by now. For the case without a trigger this is the check
        // that counts; for the others it shows that teardown keeps the saved value.
        EXPECT_EQ(savedValue(), 5);
    }
}

TEST(Preferences, EachRuntimeHasItsOwnStore) {
    TestWorld first;
    P::OpenInMemory(first.runtime);
    P::SetInt("k", 1);
    {
        TestWorld second;
        P::OpenInMemory(second.runtime);
        // The newer world's runtime is now the current one, so the key set in the first is absent.
        // Once the second is destroyed, the calls reach the first store again and find its 1.
        EXPECT_FALSE(P::HasKey("k"));
        P::SetInt("k", 2);
    }
    EXPECT_EQ(P::GetInt("k"), 1);
    EXPECT_TRUE(first.log.errors.empty());
}

TEST(Preferences, WithoutOpenTheStoreIsMemoryOnlyAndLogsOneError) {
    TestWorld folder;
    // Both places the default path is derived from point into the temporary folder, so a file made
    // by mistake would be found there. The guards outlive the inner world and so cover its
    // teardown too.
    EnvironmentGuard data("XDG_DATA_HOME", folder.tempDir().c_str());
    EnvironmentGuard home("HOME", folder.tempDir().c_str());
    {
        TestWorld world;
        P::SetInt("k", 3);
        EXPECT_EQ(P::GetInt("k"), 3);
        P::SetString("s", "x");
        P::Save();
        world.runtime.NotifyApplicationPause(true);
        world.runtime.Quit();
        // Two writes, a save, a pause and a quit together give one error, not one for each call.
        ASSERT_EQ(world.log.errors.size(), 1u);
        EXPECT_NE(world.log.errors[0].find("memory-only"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_empty(folder.tempDir()));
}

TEST(PreferencesDefaultPath, FollowsXdgDataHomeAndFallsBackToHome) {
    TestWorld world;
    fs::path home = world.tempDir() / "home";
    fs::path cwd = world.tempDir() / "cwd";
    fs::create_directories(cwd);
    struct Case {
        // No value means the variable is unset and "" means it is set but empty; both must lead to
        // the folder under HOME.
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {(world.tempDir() / "data").string(), world.tempDir() / "data/archer-duel/preferences.sqlite"},
        {std::nullopt, home / ".local/share/archer-duel/preferences.sqlite"},
        {"", home / ".local/share/archer-duel/preferences.sqlite"},
        {"relative/dir", home / ".local/share/archer-duel/preferences.sqlite"},
    };
    EnvironmentGuard homeVariable("HOME", home.c_str());
    fs::path before = fs::current_path();
    // A relative path would resolve against the working folder, so the test moves to an empty one
    // where anything created would show.
    fs::current_path(cwd);
    for (const Case& c : cases) {
        EnvironmentGuard data("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        EXPECT_EQ(P::DefaultPath(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_EQ(P::OlderDefaultPath(), c.expected) << "on Linux the folder is where it always was";
        EXPECT_FALSE(fs::exists(c.expected.parent_path())) << "asking where the save is makes nothing";
    }
    EXPECT_TRUE(fs::is_empty(cwd)) << "a relative XDG_DATA_HOME makes nothing in the working folder";
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(before);
}

TEST(PreferencesDefaultPath, KeepsUsingASaveAtTheOlderPlaceUntilTheNewFolderHasOne) {
    TestWorld world;
    fs::path folder = world.tempDir() / "new";
    fs::path older = world.tempDir() / "old/preferences.sqlite";
    fs::create_directories(folder);
    EXPECT_EQ(P::SaveIn(folder, older), folder / "preferences.sqlite") << "nothing anywhere: the new folder";
    fs::create_directories(older.parent_path());
    // The text is no database, so the choice between the two places rests on the file being there,
    // not on its content. The temporary stream closes at the end of the statement.
    std::ofstream(older) << "save";
    EXPECT_EQ(P::SaveIn(folder, older), older) << "the older save is read, not lost";
    std::ofstream(folder / "preferences.sqlite") << "save";
    EXPECT_EQ(P::SaveIn(folder, older), folder / "preferences.sqlite");
    // When the new folder is the older save's own folder, both candidates are the same path.
    EXPECT_EQ(P::SaveIn(older.parent_path(), older), older);
}

}  // namespace

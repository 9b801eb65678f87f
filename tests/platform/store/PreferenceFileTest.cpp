// The store file on disk: durability across processes and crashes, damaged and foreign files, and the
// rows as SQLite holds them.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

#include "platform/store/PreferenceStore.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace {

namespace P = engine::Preferences;
namespace fs = std::filesystem;
using testing_support::TestWorld;

// Writes preferences through the game's global functions or a store object, then checks the file
// by some other route: a later process, a plain SQLite connection, a second store or a read-only
// look at the rows. Values set in memory reach the disk through an explicit save, at the end of a
// frame, or after a bounded wait, and the tests pin down which of these has happened at each
// moment. Helper processes are forked so they can exit or be killed without the cleanup that would
// otherwise save for them. Damaged and foreign files are built by hand to see what is moved aside
// and what is merely skipped.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held; the stream closes on return, so the bytes can be read straight
// away.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void ExecOn(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it must be released with its own function, which accepts
    // null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives the first column of the first row as text, so a true comparison comes back as "1". A
// statement that fails to compile or finds nothing yields "(no row)", which then shows up in the
// failed check.
std::string QueryText(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string text = "(no row)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // The text was copied into the string before this point, because SQLite's pointer is no longer
    // valid once the statement is finalized.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

// Forks a child that runs `body` and leaves with `_exit`, skipping every destructor (and the save the
// store makes in its own).
pid_t Fork(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

TEST(PreferenceFile, ValuesSavedByAnotherProcessReadBack) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    pid_t child = Fork([&] {
        P::Open(world.runtime, path);
        P::SetInt("ResourceManager_money", 250);
        P::SetFloat("volume", 0.3f);
        P::SetString("PlayerDataManager_unlockedArrows", "0_0*3_5");
        // The child leaves without running destructors, so this call is what puts the values on
        // disk.
        P::Save();
        return 0;
    });
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    P::Open(world.runtime, path);
    EXPECT_EQ(P::GetInt("ResourceManager_money"), 250);
    // Exact equality is intended: widening a float to SQLite's 8-byte real and narrowing it again
    // loses nothing.
    EXPECT_EQ(P::GetFloat("volume"), 0.3f);
    EXPECT_EQ(P::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_5");
    EXPECT_TRUE(world.log.errors.empty());
}

// SIGKILL cannot be caught, so the child gets no chance to tidy up and only what the save already
// committed can remain.
TEST(PreferenceFile, AProcessKilledRightAfterASaveKeepsWhatItSaved) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = Fork([&] {
        P::Open(world.runtime, path);
        P::SetInt("saved", 7);
        P::SetString("name", "kept");
        P::Save();
        // Never saved: lost with the process, as expected.
        P::SetInt("saved", 9);
        P::SetInt("unsaved", 8);
        char signal = 'x';
        // Sent after the unsaved writes, so the kill arrives while 9 and 8 exist only in the
        // child's memory.
        if (write(ready[1], &signal, 1) != 1) return 1;
        for (;;)
            pause();
    });
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    close(ready[1]);
    // Confirms that the child was still waiting when the signal ended it, and had not returned
    // early with an error.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    P::Open(world.runtime, path);
    EXPECT_EQ(P::GetInt("saved"), 7);
    EXPECT_EQ(P::GetString("name"), "kept");
    EXPECT_FALSE(P::HasKey("unsaved"));
    EXPECT_TRUE(world.log.errors.empty());
}

TEST(PreferenceFile, AFileThatIsNotAStoreIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& path) {
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
             WriteBytes(path, bytes);
         }},
        {"another program's database",
         [](const fs::path& path) { ExecOn(path, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
        {"a store cut short",
         [](const fs::path& path) {
             {
                 // The inner block destroys the store, which saves its 2000 values, before the
                 // file is measured and halved.
                 engine::PreferenceStore store;
                 store.Open(path);
                 for (int i = 0; i < 2000; ++i)
                     store.SetString("key" + std::to_string(i), std::string(50, 'v'));
             }
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        fs::path path = world.tempDir() / "preferences.sqlite";
        c.make(path);
        std::string original = ReadBytes(path);
        world.log.Clear();

        P::Open(world.runtime, path);
        EXPECT_TRUE(P::AllEntries().empty());
        // For the store cut short, key0 was among the values written, so getting the default back
        // shows that nothing was salvaged into the new store.
        EXPECT_EQ(P::GetInt("key0", -1), -1);

        std::vector<fs::path> aside;
        for (auto& file : fs::directory_iterator(world.tempDir()))
            if (file.path().filename().string().starts_with("preferences.sqlite.corrupt-"))
                aside.push_back(file.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        // The whole incident is one log line, which must name both the original path and the place
        // the file went.
        ASSERT_EQ(world.log.errors.size(), 1u);
        EXPECT_NE(world.log.errors[0].find(path.string()), std::string::npos) << world.log.errors[0];
        EXPECT_NE(world.log.errors[0].find(aside[0].string()), std::string::npos) << world.log.errors[0];

        P::SetInt("fresh", 1);
        P::Save();
        // Opened while the global store has not been closed, so a second store in the same process
        // must be allowed in, unlike one in another process.
        engine::PreferenceStore reopened;
        EXPECT_TRUE(reopened.Open(path));
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
    }
}

TEST(PreferenceFile, ValuesAreHeldWithTheirOwnSqlTypes) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    P::Open(world.runtime, path);
    P::SetInt("i", 12);
    // The nearest float to 0.1 is 13421773 / 134217728, about 0.1000000015. The query below
    // compares with that fraction, so a column holding a plain decimal 0.1 would fail.
    P::SetFloat("f", 0.1f);
    // Has the same digits as the integer above, so only the stored type can tell the two apart.
    P::SetString("s", "12");
    P::Save();

    EXPECT_EQ(QueryText(path, "SELECT typeof(value) FROM preferences WHERE key = 'i'"), "integer");
    EXPECT_EQ(QueryText(path, "SELECT typeof(value) FROM preferences WHERE key = 'f'"), "real");
    EXPECT_EQ(QueryText(path, "SELECT typeof(value) FROM preferences WHERE key = 's'"), "text");
    // Exactly the float's value widened, not a rounded decimal.
    EXPECT_EQ(
        QueryText(path, "SELECT value = CAST(13421773 AS REAL) / 134217728 FROM preferences WHERE key = 'f'"),
        "1");
    // Write-ahead logging is recorded in the database file, so this separate connection would
    // report it if the store had switched it on.
    EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "delete");
}

TEST(PreferenceFile, SaveWritesOnlyTheKeysChangedSinceTheLastSave) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    P::Open(world.runtime, path);
    P::SetInt("mine", 1);
    P::SetInt("theirs", 1);
    P::Save();
    // Changes the file behind the store's back: memory still says 1 while the disk says 99. A save
    // that rewrote every key would put the 1 back.
    ExecOn(path, "UPDATE preferences SET value = 99 WHERE key = 'theirs'");

    P::SetInt("mine", 2);
    P::SetInt("theirs", 1);  // unchanged: no write
    P::Save();
    engine::PreferenceStore reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("mine"), 2);
    EXPECT_EQ(reopened.GetInt("theirs"), 99);
}

TEST(PreferenceFile, MalformedRowsAreSkippedAndTheRestIsRead) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    {
        engine::PreferenceStore store;
        store.Open(path);
        store.SetInt("good", 1);
        store.SetInt("wide", 2);
        store.SetInt("wrongClass", 3);
    }
    // 5000000000 is a valid SQLite integer but exceeds the 32-bit maximum of 2147483647, while
    // 'three' has the wrong type altogether. Both rows were written as proper ints when the block
    // above closed its store.
    ExecOn(path,
           "UPDATE preferences SET value = 5000000000 WHERE key = 'wide';"
           "UPDATE preferences SET value = 'three' WHERE key = 'wrongClass'");
    world.log.Clear();

    P::Open(world.runtime, path);
    EXPECT_EQ(P::GetInt("good"), 1);
    EXPECT_FALSE(P::HasKey("wide"));
    EXPECT_FALSE(P::HasKey("wrongClass"));
    // One line for each bad row, and none for the good one.
    EXPECT_EQ(world.log.errors.size(), 2u);
    EXPECT_TRUE(fs::exists(path));
}

}  // namespace

namespace {

// Reads what is committed on disk instead of what the running store holds in memory. Callers index
// the returned map directly, so a key missing from the file reads as 0 and fails their comparison.
std::map<std::string, std::int32_t> DurableInts(const fs::path& path) {
    std::vector<std::string> problems;
    std::map<std::string, std::int32_t> ints;
    for (const auto& e : engine::PreferenceStore::Inspect(path, problems))
        ints[e.key] = e.intValue;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    return ints;
}

}  // namespace

TEST(PreferenceFile, AFlushInsideAFrameCommitsEveryWriteOfThatFrameTogetherAtItsEnd) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    P::Open(world.runtime, path);
    std::map<std::string, std::int32_t> midFrame;
    // Looks at the file from inside the same frame, where the writes and the flush have been made
    // but must not be visible on disk yet.
    int late = world.runtime.AddHook(engine::FrameStage::Render, [&] { midFrame = DurableInts(path); });
    world.RunInOneFrame([] {
        P::SetInt("money", 800);  // the wallet pays and flushes...
        // Inside a frame this only asks for a commit. Were it carried out at once, a crash before
        // the next line could leave the money at 800 without the item.
        P::Save();
        P::SetInt("skins", 2);  // ...then the item is written, unflushed
    });
    // The hook refers to local variables of this test, so it must not outlive them.
    world.runtime.RemoveHook(late);
    EXPECT_TRUE(midFrame.empty()) << "nothing is committed halfway through the purchase";
    auto durable = DurableInts(path);
    EXPECT_EQ(durable["money"], 800);
    EXPECT_EQ(durable["skins"], 2) << "the item lands with the money";

    // Outside a frame (tools, tests) a flush commits at once.
    P::SetInt("money", 700);
    P::Save();
    EXPECT_EQ(DurableInts(path)["money"], 700);
}

TEST(PreferenceFile, AnUnflushedWriteIsCommittedWithinItsWait) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    P::Open(world.runtime, path);
    world.RunInOneFrame([] { P::SetInt("arrows", 4); });
    // A frame that ends without a flush does not commit by itself; the value is still only in
    // memory.
    EXPECT_FALSE(DurableInts(path).contains("arrows"));
    // Runs slightly past the longest wait, with 0.05 seconds to spare, and never calls Save, so
    // the commit has to come from the store's own timing.
    world.RunFor(static_cast<float>(engine::PreferenceStore::kPendingSeconds) + 0.05f);
    EXPECT_EQ(DurableInts(path)["arrows"], 4);
}

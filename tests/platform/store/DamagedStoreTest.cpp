// A store file in every state the player's device may leave it, and what opening it does: only a
// file that is not a store of ours is moved aside; every other problem keeps the file as it is and
// says why.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/store/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestWorld;

// Prepares a save file in one particular state, opens it through the store and compares the result
// with the one outcome that state should have. Each table row supplies a step that builds the file
// and a step that opens it, either in this process or in a forked child. The loop then undoes
// permissions, ends any helper process, and checks the result, the side copies and the bytes on
// disk. A helper's process id is shared between the rows that start one and the loop that must
// kill it. A second test follows individual unreadable rows through to the copies and log lines
// they leave.
constexpr uid_t kNobody = 65534;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ASSERT here ends only this helper, so a failed open is reported but the calling test carries
// on.
void Exec(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// There is no explicit save: the store writes its values when it is destroyed at the end of this
// function. That also lets go of the file, so callers can alter it afterwards. The 200 values hold
// 8000 characters between them, enough that cutting the file in half loses real content.
void SavedStore(const fs::path& path) {
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("ResourceManager_money", 250);
    for (int i = 0; i < 200; ++i)
        store.SetString("key" + std::to_string(i), std::string(40, 'v'));
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> aside;
    for (const auto& file : fs::directory_iterator(dir))
        if (file.path().filename().string().starts_with("preferences.sqlite.corrupt-")) aside.push_back(file);
    return aside;
}

// What one attempt to open the store found. Made in a child process where the case needs one (another
// user, a size limit, a game already running), and passed back through a pipe.
struct Outcome {
    bool opened = false;
    // Holds the store's own explanation, or "the save failed" when opening worked but saving did
    // not.
    std::string problem;
    // Filled only by an attempt made in this process, since the pipe carries just the flag and the
    // problem.
    std::map<std::string, std::string> strings;
};

Outcome OpenAndTry(const fs::path& path) {
    Outcome outcome;
    engine::PreferenceStore store;
    outcome.opened = store.Open(path);
    outcome.problem = store.problem();
    if (outcome.opened) {
        // A value big enough to grow the file past any size limit.
        store.SetString("big", std::string(64 * 1024, 'b'));
        // The flag stays true here, which is how a store that opens but cannot save is told apart
        // from one that is refused.
        if (!store.Save()) outcome.problem = "the save failed";
    }
    for (const auto& entry : store.AllEntries())
        if (entry.type == engine::Preferences::ValueType::String && entry.key.ends_with("_unreadable"))
            outcome.strings[entry.key] = entry.stringValue;
    return outcome;
}

// Runs the attempt in a fork because dropping root or lowering a limit cannot simply be undone in
// the test process. The answer travels as one digit followed by the problem text, so a refusal
// saying "locked" arrives as "0locked" and is split again after the first character.
Outcome InChild(const std::function<void()>& setUp, const fs::path& path) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        setUp();
        Outcome o = OpenAndTry(path);
        std::string message = std::string(o.opened ? "1" : "0") + o.problem;
        ssize_t ignored = write(channel[1], message.data(), message.size());
        (void)ignored;
        // Leaving with _exit keeps the child from running the rest of the test or the parent's
        // cleanup.
        _exit(0);
    }
    // The parent has to drop its own write end, or the read loop below would never see end of file
    // and would wait forever.
    close(channel[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    waitpid(pid, nullptr, 0);
    Outcome o;
    o.opened = !message.empty() && message[0] == '1';
    // A child that dies before writing, such as one that could not change user and left with
    // status 3, ends up here with an empty message.
    o.problem = message.empty() ? "the child said nothing" : message.substr(1);
    return o;
}

// Becomes another user than the file's owner: root reads anything, so its tests of permissions run
// as nobody.
void BecomeAnotherUser() {
    // The group is changed first, because after giving up root the process may no longer change
    // it. A test run without root skips this and is already bound by the file's mode bits.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
}

// The last two outcomes share their checks and differ only in whether the store is expected to
// open.
enum class Expect { OpensAsItWas, MovedAsideAndStartsEmpty, RefusedAndKept, OpensButCannotSave };

struct Case {
    const char* name;
    // Called when the folder exists but the file does not yet.
    std::function<void(const fs::path& dir, const fs::path& file)> make;
    Expect expect;
    // Compared only for the refused and cannot-save outcomes; the other rows leave it empty.
    const char* problem = "";  // a part of what the store says
    std::function<Outcome(const fs::path& file)> open = OpenAndTry;
};

}  // namespace

TEST(DamagedStore, EachStateOfTheFileHasItsOwnOutcome) {
    // Zero means no helper is running. The rows that fork one store its id here by reference, and
    // the loop resets it after each case.
    pid_t holder = 0;
    const Case cases[] = {
        {"a store cut short",
         [](const fs::path&, const fs::path& file) {
             SavedStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         Expect::MovedAsideAndStartsEmpty},
        {"random bytes",
         [](const fs::path&, const fs::path& file) {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(3);
             std::string bytes(8192, '\0');
             for (char& b : bytes)
                 b = static_cast<char>(random());
             // The stream is a temporary, so it is flushed and closed by the end of this
             // statement, before the store looks at the file.
             std::ofstream(file, std::ios::binary) << bytes;
         },
         Expect::MovedAsideAndStartsEmpty},
        {"another program's database",
         [](const fs::path&, const fs::path& file) { Exec(file, "CREATE TABLE scores (name TEXT)"); },
         Expect::MovedAsideAndStartsEmpty},
        {"rows of the wrong type",
         [](const fs::path&, const fs::path& file) {
             SavedStore(file);
             // One row gets text where an int belongs, the other gets 2 to the power 40, far above
             // the 32-bit maximum of 2147483647. The database itself stays sound, so it must open
             // without being moved aside.
             Exec(file,
                  "UPDATE preferences SET value = 'lots' WHERE key = 'ResourceManager_money';"
                  "INSERT INTO preferences VALUES ('LevelManager_levelIndex', 'int', 1099511627776)");
         },
         Expect::OpensAsItWas},
        {"a folder in the file's place",
         [](const fs::path&, const fs::path& file) { fs::create_directory(file); }, Expect::RefusedAndKept,
         "a folder is in the save file's place"},
        {"a read-only file",
         [](const fs::path& dir, const fs::path& file) {
             SavedStore(file);
             // The folder is opened to everyone so that the file's own mode is what stops the
             // other user.
             chmod(dir.c_str(), 0777);
             chmod(file.c_str(), 0444);
         },
         Expect::RefusedAndKept, "no permission to read and write it",
         [](const fs::path& file) { return InChild(BecomeAnotherUser, file); }},
        {"no permission at all",
         [](const fs::path& dir, const fs::path& file) {
             SavedStore(file);
             chmod(dir.c_str(), 0777);
             chmod(file.c_str(), 0);
         },
         Expect::RefusedAndKept, "no permission to read and write it",
         [](const fs::path& file) { return InChild(BecomeAnotherUser, file); }},
        {"a read-only folder",
         [](const fs::path& dir, const fs::path& file) {
             SavedStore(file);
             fs::path lock = file.native() + ".lock";
             chmod(lock.c_str(), 0666);
             chmod(file.c_str(), 0666);
             // The store file and its .lock neighbour are writable by all, leaving the folder as
             // the obstacle. SQLite creates its rollback journal beside the database, so a
             // writable file alone is not enough.
             chmod(dir.c_str(), 0555);
         },
         Expect::RefusedAndKept, "cannot be written",
         [](const fs::path& file) { return InChild(BecomeAnotherUser, file); }},
        {"a file-size limit", [](const fs::path&, const fs::path& file) { SavedStore(file); },
         Expect::OpensButCannotSave, "the save failed",
         [](const fs::path& file) {
             return InChild(
                 [] {
                     // As the game does: the write then fails with EFBIG instead of killing us.
                     signal(SIGXFSZ, SIG_IGN);
                     // The limit is 32768 bytes while the value saved by the attempt is 65536, so
                     // the save has to run into it.
                     rlimit limit{32 * 1024, 32 * 1024};
                     setrlimit(RLIMIT_FSIZE, &limit);
                 },
                 file);
         }},
        {"another program holding the database's lock",
         [&holder](const fs::path&, const fs::path& file) {
             SavedStore(file);
             int ready[2];
             ASSERT_EQ(pipe(ready), 0);
             holder = fork();
             if (holder == 0) {
                 sqlite3* db = nullptr;
                 sqlite3_open(file.c_str(), &db);
                 // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
                 // read or write.
                 sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                 char c = 'x';
                 if (write(ready[1], &c, 1) != 1) _exit(1);
                 // The lock lasts only as long as this process, so the child sleeps until the loop
                 // kills it.
                 for (;;)
                     pause();
             }
             char c = 0;
             // Blocks until the child reports that it has the lock; without this the attempt could
             // get to the file first.
             ASSERT_EQ(read(ready[0], &c, 1), 1);
             close(ready[0]);
             close(ready[1]);
         },
         Expect::RefusedAndKept, "locked"},
        {"a game already running on it",
         [&holder](const fs::path&, const fs::path& file) {
             SavedStore(file);
             int ready[2];
             ASSERT_EQ(pipe(ready), 0);
             holder = fork();
             if (holder == 0) {
                 engine::PreferenceStore store;
                 // The store is left open on purpose, and the byte is sent only afterwards, so the
                 // parent's attempt meets a file already in use.
                 store.Open(file);
                 char c = 'x';
                 if (write(ready[1], &c, 1) != 1) _exit(1);
                 for (;;)
                     pause();
             }
             char c = 0;
             ASSERT_EQ(read(ready[0], &c, 1), 1);
             close(ready[0]);
             close(ready[1]);
         },
         Expect::RefusedAndKept, "another running game is using it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        fs::path dir = world.tempDir() / "save";
        fs::create_directory(dir);
        fs::path file = dir / "preferences.sqlite";
        c.make(dir, file);
        // Stays empty for the folder case, and also for a file with no permissions when the test
        // does not run as root, because it cannot be read.
        std::string before = fs::is_regular_file(file) ? ReadBytes(file) : "";
        world.log.Clear();

        Outcome outcome = c.open(file);
        // Access is restored before the checks, which need to list the folder and read the file.
        chmod(dir.c_str(), 0700);
        chmod(file.c_str(), 0600);
        // The guard matters because kill with 0 or -1 would signal a whole set of processes
        // instead of one helper.
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
            holder = 0;
        }
        switch (c.expect) {
            case Expect::OpensAsItWas:
                EXPECT_TRUE(outcome.opened) << outcome.problem;
                EXPECT_TRUE(MovedAside(dir).empty());
                break;
            case Expect::MovedAsideAndStartsEmpty:
                EXPECT_TRUE(outcome.opened) << outcome.problem;
                ASSERT_EQ(MovedAside(dir).size(), 1u);
                // The side copy must hold the very bytes that were there before opening, not a
                // repaired or rewritten version.
                EXPECT_EQ(ReadBytes(MovedAside(dir)[0]), before);
                break;
            case Expect::RefusedAndKept:
            case Expect::OpensButCannotSave:
                EXPECT_EQ(outcome.opened, c.expect == Expect::OpensButCannotSave);
                EXPECT_NE(outcome.problem.find(c.problem), std::string::npos) << outcome.problem;
                EXPECT_TRUE(MovedAside(dir).empty());
                // For the size limit this shows that a save failing partway leaves the earlier
                // contents intact. With nothing read beforehand there is nothing to compare.
                if (!before.empty()) {
                    EXPECT_EQ(ReadBytes(file), before) << "the file is kept as it was";
                }
                break;
        }
    }
}

TEST(DamagedStore, AValueOfTheWrongTypeIsKeptAsideWithOneLineNamingKeyAndValue) {
    TestWorld world;
    fs::path file = world.tempDir() / "preferences.sqlite";
    SavedStore(file);
    Exec(file,
         "UPDATE preferences SET value = 'lots' WHERE key = 'ResourceManager_money';"
         "INSERT INTO preferences VALUES ('LevelManager_levelIndex', 'int', 1099511627776)");
    world.log.Clear();

    Outcome outcome = OpenAndTry(file);
    ASSERT_TRUE(outcome.opened);
    // The rejected value survives as a string under its key plus "_unreadable", and the oversized
    // number is kept digit for digit.
    EXPECT_EQ(outcome.strings["ResourceManager_money_unreadable"], "lots");
    EXPECT_EQ(outcome.strings["LevelManager_levelIndex_unreadable"], "1099511627776");
    ASSERT_EQ(world.log.errors.size(), 2u);
    // The money row is expected second although the level row was inserted last, which matches key
    // order, L before R.
    EXPECT_NE(world.log.errors[1].find("\"ResourceManager_money\""), std::string::npos)
        << world.log.errors[1];
    EXPECT_NE(world.log.errors[1].find("'lots'"), std::string::npos) << world.log.errors[1];

    // Durable: the next start still finds the copy, even once the owner has written over the row.
    engine::PreferenceStore again;
    // The first store was destroyed when OpenAndTry returned, having saved the copies, so this one
    // reads them back from disk.
    ASSERT_TRUE(again.Open(file));
    again.SetInt("ResourceManager_money", 0);
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(again.GetString("ResourceManager_money_unreadable"), "lots");
}

// The store's commits made on its writer thread: a frame hands its commit over and goes on while the
// disk holds it, queued frames land in their order, a failed commit keeps what followed it unsaved
// until a retry lands everything, and the calls that promise durability wait for the writer.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "platform/store/PreferenceStore.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace {

namespace P = engine::Preferences;
namespace fs = std::filesystem;
using testing_support::TestWorld;

// Another connection holding the file's write lock, as a slow disk holds a commit: the store's own
// commit waits for it (up to its busy timeout, 2 s) and lands once it lets go.
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) {
        sqlite3_open(path.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldFile() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// What the file holds now, read past the store (which would wait for its writer); -1 when absent.
int RawInt(const fs::path& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    int value = -1;
    std::string sql = "SELECT value FROM preferences WHERE key = '" + key + "'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// What the file holds as the store reads it (waiting for the writers of this process).
std::map<std::string, P::Entry> Durable(const fs::path& path) {
    std::vector<std::string> problems;
    std::map<std::string, P::Entry> entries;
    for (P::Entry& e : engine::PreferenceStore::Inspect(path, problems))
        entries[e.key] = e;
    EXPECT_TRUE(problems.empty()) << problems.front();
    return entries;
}

void Purchase() {
    P::SetInt("money", 800);  // the wallet pays and flushes...
    P::Save();
    P::SetInt("skins", 2);  // ...then the item is written
}

TEST(PreferenceWriter, AFrameHandsItsCommitOverAndGoesOnWhileTheDiskHoldsIt) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    P::Open(world.runtime, path);
    auto& store = world.runtime.Service<engine::PreferenceStore>();
    {
        HeldFile held(path);
        world.RunInOneFrame(Purchase);
        world.RunFrames(5);
        EXPECT_EQ(store.unsavedCount(), 2u) << "handed over, not durable while the disk holds it";
    }
    auto durable = Durable(path);
    EXPECT_EQ(durable["money"].intValue, 800);
    EXPECT_EQ(durable["skins"].intValue, 2) << "the item lands with the money";
    EXPECT_EQ(store.unsavedCount(), 0u);
    EXPECT_TRUE(world.log.errors.empty()) << world.log.errors.front();
}

TEST(PreferenceWriter, FramesQueuedBehindACommitLandInTheirOrder) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    P::Open(world.runtime, path);
    P::SetInt("kept", 1);
    P::SetInt("gone", 1);
    P::Save();
    {
        HeldFile held(path);
        const std::function<void()> frames[] = {
            [] { P::SetInt("a", 1), P::SetInt("x", 5); },
            [] { P::SetInt("x", 6), P::SetInt("y", 6), P::DeleteKey("gone"); },
            [] { P::DeleteAll(), P::SetInt("b", 2), P::SetInt("x", 7); },
            [] { P::DeleteKey("b"), P::SetString("c", "three"); },
        };
        for (const auto& frame : frames)
            world.RunInOneFrame([&] {
                frame();
                P::Save();
            });
    }
    // Another store opening the file sees it as this one last saved it.
    engine::PreferenceStore other;
    ASSERT_TRUE(other.Open(path));
    auto entries = other.AllEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "c");
    EXPECT_EQ(entries[0].stringValue, "three");
    EXPECT_EQ(entries[1].key, "x");
    EXPECT_EQ(entries[1].intValue, 7);
    EXPECT_TRUE(world.log.errors.empty()) << world.log.errors.front();
}

// Runs `body` in a child process (for a file-size limit of its own) and returns what it reported.
std::string InChild(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        std::string report = body();
        ssize_t ignored = write(channel[1], report.data(), report.size());
        (void)ignored;
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) report += "the child died\n";
    return report;
}

TEST(PreferenceWriter, AFailedCommitAndTheFramesAfterItStayUnsavedUntilARetryLandsThemTogether) {
    TestWorld world;
    fs::path path = world.tempDir() / "preferences.sqlite";
    std::string report = InChild([&] {
        std::string report;
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) report += what + "\n";
        };
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        P::Open(world.runtime, path);
        P::SetInt("money", 1000);
        P::Save();
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit limited = unlimited;
        limited.rlim_cur = static_cast<rlim_t>(fs::file_size(path)) + 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limited);

        // The second frame's commit queues up behind the first, which fails once the disk lets go.
        auto held = std::make_unique<HeldFile>(path);
        world.RunInOneFrame([] {
            P::SetInt("money", 800);
            P::Save();
            P::SetString("skins", std::string(64 * 1024, 's'));  // past the limit
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer takes it and waits
        world.RunInOneFrame([] {
            P::SetInt("selected", 1);
            P::Save();
        });
        held.reset();
        // The failure comes back to this thread at a frame's end.
        for (int i = 0; i < 5000 && world.log.errors.empty(); ++i) {
            world.RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        check(!world.log.errors.empty() && world.log.errors[0].find("cannot save") != std::string::npos,
              "the failed commit is logged");
        auto& store = world.runtime.Service<engine::PreferenceStore>();
        check(store.unsavedCount() == 3, "unsaved: " + std::to_string(store.unsavedCount()));
        auto failed = Durable(path);
        check(failed["money"].intValue == 1000 && !failed.contains("skins") && !failed.contains("selected"),
              "nothing after the failed commit lands before it");

        setrlimit(RLIMIT_FSIZE, &unlimited);
        world.RunFor(static_cast<float>(engine::PreferenceStore::kPendingSeconds) + 0.1f);
        auto retried = Durable(path);
        check(retried["money"].intValue == 800 && retried["skins"].stringValue.size() == 64 * 1024 &&
                  retried["selected"].intValue == 1,
              "the retry lands everything");
        check(store.unsavedCount() == 0, "unsaved after the retry: " + std::to_string(store.unsavedCount()));
        return report;
    });
    EXPECT_EQ(report, "");
}

TEST(PreferenceWriter, PauseQuitAndTeardownWaitUntilTheCommitInFlightIsDurable) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<TestWorld>&)> trigger;
    };
    const Case cases[] = {
        {"pause", [](std::unique_ptr<TestWorld>& w) { w->runtime.NotifyApplicationPause(true); }},
        {"quit", [](std::unique_ptr<TestWorld>& w) { w->runtime.Quit(); }},
        {"runtime destroyed", [](std::unique_ptr<TestWorld>& w) { w.reset(); }},
    };
    TestWorld folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = folder.tempDir() / (std::string(c.name) + ".sqlite");
        auto world = std::make_unique<TestWorld>();
        P::Open(world->runtime, path);
        auto held = std::make_unique<HeldFile>(path);
        world->RunInOneFrame(Purchase);
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held.reset();
        });
        c.trigger(world);
        int money = RawInt(path, "money"), skins = RawInt(path, "skins");
        letGo.join();
        EXPECT_EQ(money, 800);
        EXPECT_EQ(skins, 2);
    }
}

}  // namespace

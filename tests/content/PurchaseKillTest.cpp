// The shipped game killed at any moment around a purchase in the lobby: every save it leaves has the
// money spent exactly for the items it owns. ARCHER_KILL_RUNS sets how many random-time kills follow
// the kills at each step of each commit (scripts/kill-run runs hundreds).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "platform/store/PreferenceStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Preferences::Entry;

constexpr int kStartMoney = 1000;
constexpr int kCatCost = 200;  // the second skin, bought and then worn
constexpr int kStanCost = 10;  // the first special arrow, one bought

// Through the lobby as a player goes: the pointer presses each button where it is drawn. The waits let the
// writes between purchases commit on their own.
constexpr const char* kScript =
    "until window LobbyWindow 30\n"
    "wait 1\n"
    "press RightButton\n"
    "press CanBuyButton\n"
    "wait 1\n"
    "press SelectSkinButton\n"
    "wait 1\n"
    "press ArrowTab\n"
    "press RightButton\n"
    "press CanBuyArrowButton\n"
    "wait 1\n"
    "quit\n";

struct Save {
    std::vector<std::string> problems;
    std::map<std::string, Entry> keys;

    int Int(const std::string& key, int otherwise) const {
        auto it = keys.find(key);
        return it == keys.end() ? otherwise : it->second.intValue;
    }
    std::string String(const std::string& key, const std::string& otherwise) const {
        auto it = keys.find(key);
        return it == keys.end() ? otherwise : it->second.stringValue;
    }
};

// As the game's next start reads it (which rolls back a commit cut off by the kill).
Save Read(const fs::path& file) {
    Save save;
    engine::PreferenceStore store;
    if (!store.Open(file)) save.problems.push_back(store.problem());
    for (Entry& e : store.AllEntries())
        save.keys[e.key] = e;
    return save;
}

class PurchaseKill : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(script) << kScript;
        engine::PreferenceStore seed;
        ASSERT_TRUE(seed.Open(seedFile));
        seed.SetInt("ResourceManager_money", kStartMoney);
        for (const char* flag : {"LevelManager_tutorialFinished", "LobbyTutorial_arrowCompleted",
                                 "LobbyTutorial_bowCompleted", "LobbyTutorial_skinCompleted"})
            seed.SetInt(flag, 1);
        ASSERT_TRUE(seed.Save());
    }
    void TearDown() override { fs::remove_all(root); }

    // Starts the game on a fresh copy of the seed save; `killAt` goes to the store's kill seam.
    pid_t Start(const std::string& killAt) {
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        fs::copy_file(seedFile, saveFile);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("ARCHER_STORE_KILL_AT=")) env.push_back(*e);
        if (!killAt.empty()) env.push_back("ARCHER_STORE_KILL_AT=" + killAt);
        std::vector<char*> envp, argv;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        // A cross build runs the game under its emulator ("|" between the emulator's words).
        std::vector<std::string> args;
        for (std::string_view rest = ARCHER_DUEL_EMULATOR; !rest.empty();) {
            std::size_t bar = std::min(rest.find('|'), rest.size());
            args.emplace_back(rest.substr(0, bar));
            rest.remove_prefix(std::min(bar + 1, rest.size()));
        }
        for (std::string a : {std::string(ARCHER_DUEL_EXE), std::string("--data-dir"),
                              (dir / "save").string(), std::string("--script"), script.string()})
            args.push_back(a);
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string& exe = args.front();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Whether the game was killed (rather than ending by itself), after it is gone.
    static bool WasKilled(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    void ExpectAllOrNothing(const std::string& when) {
        SCOPED_TRACE(when);
        Save save = Read(saveFile);
        ASSERT_TRUE(save.problems.empty()) << save.problems.front();
        std::string skins = save.String("PlayerDataManager_unlockedArcherSkins", "0");
        std::string arrows = save.String("PlayerDataManager_unlockedArrows", "0_0");
        ASSERT_TRUE(skins == "0" || skins == "0|1") << skins;
        ASSERT_TRUE(arrows == "0_0" || arrows == "0_0*3_1") << arrows;
        int spent = (skins == "0|1" ? kCatCost : 0) + (arrows == "0_0*3_1" ? kStanCost : 0);
        EXPECT_EQ(save.Int("ResourceManager_money", kStartMoney), kStartMoney - spent)
            << "skins " << skins << ", arrows " << arrows;
        int selected = save.Int("PlayerDataManager_selectedArcherSkin", 0);
        EXPECT_TRUE(selected == 0 || (selected == 1 && skins == "0|1")) << "wears " << selected;
        ++checked;
    }

    fs::path root = fs::temp_directory_path() / ("archer-kill-" + std::to_string(getpid()));
    fs::path dir = root;
    fs::path script = root / "buy.txt";
    fs::path seedFile = root / "seed.sqlite";
    fs::path saveFile = root / "save" / "preferences.sqlite";
    int checked = 0;
};

TEST_F(PurchaseKill, AKillAtAnyStepOfAnyCommitLeavesEachPurchaseWholeOrAbsent) {
    // Every commit the run makes, stopped before it begins, with its rows written but not committed,
    // and right after it: until a run ends by itself, having made fewer commits than asked.
    int commits = 0;
    for (bool more = true; more && commits < 50; ++commits)
        for (const char* step : {"begin", "written", "committed"}) {
            std::string at = std::to_string(commits + 1) + ":" + step;
            more = WasKilled(Start(at));
            if (!more) break;
            ExpectAllOrNothing("killed at " + at);
        }
    EXPECT_GE(commits, 4) << "fewer commits than the boot, two purchases and a selection need";
    Save finished = Read(saveFile);
    EXPECT_EQ(finished.Int("ResourceManager_money", 0), kStartMoney - kCatCost - kStanCost);
    EXPECT_EQ(finished.Int("PlayerDataManager_selectedArcherSkin", 0), 1);
}

TEST_F(PurchaseKill, AKillAtARandomMomentLeavesEachPurchaseWholeOrAbsent) {
    const char* runs = std::getenv("ARCHER_KILL_RUNS");
    int count = runs ? std::atoi(runs) : 30;
    // How long a whole run takes bounds the random moments.
    auto begun = std::chrono::steady_clock::now();
    ASSERT_FALSE(WasKilled(Start("")));
    auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun);
    std::mt19937 random(19);
    std::uniform_int_distribution<std::int64_t> moment(0, whole.count());
    for (int i = 0; i < count; ++i) {
        pid_t pid = Start("");
        std::int64_t after = moment(random);
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        kill(pid, SIGKILL);
        WasKilled(pid);
        ExpectAllOrNothing("killed after " + std::to_string(after) + " us");
    }
    EXPECT_EQ(checked, count);
}

}  // namespace

// The shipped executable meets a save it must not harm and input it must refuse.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "platform/store/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestWorld;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// In a child: becomes archer-duel with `args`, under the cross build's emulator if there is one ("|"
// between its words).
[[noreturn]] void ExecGame(std::vector<std::string> args, const std::string& exe = ARCHER_DUEL_EXE) {
    std::vector<std::string> command;
    for (std::string_view rest = ARCHER_DUEL_EMULATOR; !rest.empty();) {
        std::size_t bar = std::min(rest.find('|'), rest.size());
        command.emplace_back(rest.substr(0, bar));
        rest.remove_prefix(std::min(bar + 1, rest.size()));
    }
    command.push_back(exe);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

struct Outcome {
    int exitCode = -1;  // -1: ended by a signal
    std::string out, err;
};

// Runs archer-duel with `args`; `input` is its standard input (a file), `fileSizeLimit` an rlimit.
Outcome Game(const fs::path& work, std::vector<std::string> args, const fs::path& input = "/dev/null",
             std::optional<rlim_t> fileSizeLimit = {}, const std::string& exe = ARCHER_DUEL_EXE) {
    fs::path out = work / "stdout.txt", err = work / "stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(input.c_str(), O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (fileSizeLimit) {
            rlimit limit{*fileSizeLimit, *fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A game that should open a window finds no video driver, so it can never wait on a player.
        setenv("SDL_VIDEODRIVER", "none-in-this-test", 1);
        ExecGame(std::move(args), exe);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

class Executable : public ::testing::Test {
protected:
    void Seed(const std::function<void(engine::PreferenceStore&)>& write) {
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open(save / "preferences.sqlite"));
        write(store);
    }

    TestWorld world;
    fs::path work = world.tempDir();
    fs::path save = work / "save";
};

}  // namespace

TEST_F(Executable, PrintSaveOnlyLooksAndPrintsEachKeyOnOneEscapedLine) {
    Seed([](engine::PreferenceStore& store) {
        store.SetString("Name", "two\nlines\tand \\ a bell\a");
        store.SetInt("ResourceManager_money", 250);
    });
    fs::remove(save / "preferences.sqlite.lock");
    std::set<std::string> before = Listing(save);
    std::string bytes = ReadBytes(save / "preferences.sqlite");

    Outcome run = Game(work, {"--data-dir", save.string(), "--print-save"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Name string two\\nlines\\tand \\\\ a bell\\x07\nResourceManager_money int 250\n");
    EXPECT_EQ(Listing(save), before) << "no lock, journal or other file is made";
    EXPECT_EQ(ReadBytes(save / "preferences.sqlite"), bytes);

    // Where there is no save, nothing is made either, not even the folder.
    Outcome none = Game(work, {"--data-dir", (work / "none").string(), "--print-save"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_FALSE(fs::exists(work / "none"));
}

TEST_F(Executable, PrintSaveOnADamagedSaveSaysWhatIsWrongAndMovesNothing) {
    fs::create_directories(save);
    std::ofstream(save / "preferences.sqlite") << std::string(5000, 'x');
    std::set<std::string> before = Listing(save);
    Outcome run = Game(work, {"--data-dir", save.string(), "--print-save"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is not a preference store"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(save), before);
}

TEST_F(Executable, ASecondGameOnTheSameSaveRefusesToStartAndWritesNothing) {
    Seed([](engine::PreferenceStore& store) { store.SetInt("ResourceManager_money", 70); });
    // The first game waits on a pipe that stays open until the test is done with the second.
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    pid_t first = fork();
    if (first == 0) {
        dup2(feed[0], 0);
        close(feed[1]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        ExecGame({"--data-dir", save.string(), "--headless"});
    }
    close(feed[0]);
    // Started once its lock is held: the first commit of its start-up has landed.
    for (int i = 0; i < 200 && !fs::exists(save / "publisher.jsonl"); ++i)
        usleep(20000);
    usleep(200000);
    std::string bytes = ReadBytes(save / "preferences.sqlite");

    Outcome second = Game(work, {"--data-dir", save.string(), "--script", "/dev/null"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("another running game is using it"), std::string::npos) << second.err;
    EXPECT_EQ(ReadBytes(save / "preferences.sqlite"), bytes);

    ssize_t written = write(feed[1], "quit\n", 5);
    EXPECT_EQ(written, 5);
    close(feed[1]);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Executable, AFileSizeLimitIsReportedAsAWriteErrorNotADeathBySignal) {
    Seed([](engine::PreferenceStore& store) { store.SetInt("LevelManager_tutorialFinished", 1); });
    fs::path script = work / "lobby.txt", picture = work / "lobby.png";
    std::ofstream(script) << "until window LobbyWindow 30\nwait 1\nscreenshot " << picture.string()
                          << "\nquit\n";
    // Below the store's size, so that its first commit fails; a picture is larger too.
    Outcome run = Game(work, {"--data-dir", save.string(), "--script", script.string()}, "/dev/null", 1024);
    EXPECT_NE(run.exitCode, -1) << "killed by SIGXFSZ";
    EXPECT_NE(run.err.find("cannot save"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("error: cannot write '" + picture.string() + "' (File too large)"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(picture)) << "no cut-off picture is left";
}

TEST_F(Executable, AScriptThatIsAFolderOrHasNoLineEndsFailsClearly) {
    struct Case {
        const char* script;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"/tmp", 2, "is a folder, not a file of commands"},
        {"/dev/zero", 1, "line 1 is longer than 4096 characters"},
    };
    for (const Case& c : cases) {
        Outcome run = Game(work, {"--data-dir", save.string(), "--script", c.script});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script;
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    }
}

// The content is read on a worker while the window opens: what it finds wrong must still stop the start,
// with the same message and exit code, before any scene, with or without a window.
TEST_F(Executable, DamagedContentStopsTheStartNamingTheFile) {
    struct Case {
        const char* file;  // under assets/, replaced by `bytes`
        const char* bytes;
        const char* says;
    };
    const Case cases[] = {
        {"levels/Level3.json", "{", "Level3.json"},
        {"catalogue/arrows.json", "[]", "arrows.json"},
        {"icons/skins/cat.png", "not a picture", "cat.png: not a readable PNG"},
    };
    for (const Case& c : cases) {
        // The game reads the assets beside its executable: a copy of both, with one file damaged.
        fs::path bin = work / "bin";
        fs::remove_all(bin);
        fs::create_directories(bin);
        fs::copy_file(ARCHER_DUEL_EXE, bin / "archer-duel");
        fs::permissions(bin / "archer-duel", fs::perms::owner_all);
        fs::copy(fs::path(ARCHER_SOURCE_DIR) / "assets", bin / "assets", fs::copy_options::recursive);
        std::ofstream(bin / "assets" / c.file, std::ios::trunc) << c.bytes;
        const std::vector<std::vector<std::string>> runs = {
            {"--data-dir", save.string(), "--headless"},
            {"--data-dir", save.string()},
        };
        for (const auto& args : runs) {
            Outcome run = Game(work, args, "/dev/null", {}, (bin / "archer-duel").string());
            EXPECT_EQ(run.exitCode, 1) << c.file << " " << args.size() << "\n" << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << c.file << "\n" << run.err;
            EXPECT_EQ(run.out.find("ok"), std::string::npos) << "no scene started: " << run.out;
        }
    }
}

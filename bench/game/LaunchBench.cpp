// From launch to an interactive lobby, for a returning player (tutorial won).
//
// The real figure: the shipped executable started as a child process, timed from the fork to the
// moment it says the lobby is up. In a window on a virtual display (Xvfb) when there is one, the game
// says so on the first frame drawn with the lobby (ARCHER_SAY_INTERACTIVE); the same executable
// without a window (driven by `until window LobbyWindow`) is timed beside it, and alone when there is
// no virtual display. At the windowed lobby the child's memory is read from /proc: the game's own
// (heap and anonymous mappings, resident) beside its whole RSS (which adds the libraries' and the GL
// driver's code). Every wait has a deadline.
//
// Beside it, labelled as such, the in-process figure: the same steps inside this process (content,
// boot scene, the lobby and its first picture offscreen), which leaves out exec, dynamic linking and
// the window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"

#include "../MachineLoad.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;
constexpr double kDeadlineSeconds = 15;

std::filesystem::path Assets() {
    return std::filesystem::path(ARCHER_SOURCE_DIR) / "assets";
}

std::filesystem::path ReturningPlayersFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("archer-launch-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Runtime runtime;
    engine::Preferences::Open(runtime, dir / "preferences.sqlite");
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    engine::Preferences::Save();
    return dir;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    std::size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]), v.back()};
}

// A line from `fd` (without its end), or nothing once `deadline` passes or the pipe closes.
std::optional<std::string> ReadLine(int fd, Clock::time_point deadline) {
    std::string line;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return line;
        line.push_back(c);
    }
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output
    int in = -1;   // its standard input
};

// Starts `args` with `env` added to this process's environment; its standard error goes to `log`.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::filesystem::path& log) {
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(in[0], 0);
        int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, 2);
        for (int fd : {out[0], out[1], in[0], in[1]})
            close(fd);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(in[0]);
    return {pid, out[0], in[1]};
}

// Asks the child to end (SIGTERM: a window closes as if the player closed it), then makes it.
void End(Child& child) {
    if (child.in >= 0) close(child.in);
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        auto start = Clock::now();
        int status = 0;
        while (waitpid(child.pid, &status, WNOHANG) == 0) {
            if (Seconds(start) > 5) {
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (child.out >= 0) close(child.out);
    child = {};
}

// A virtual display of its own, or nothing when Xvfb is not installed or does not come up.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string name;

    static VirtualDisplay Start() {
        VirtualDisplay d;
        int fds[2];
        if (pipe(fds) != 0) return d;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        auto number = ReadLine(fds[0], Clock::now() + std::chrono::seconds(10));
        close(fds[0]);
        if (!number || number->empty()) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
            return d;
        }
        d.pid = pid;
        d.name = ":" + *number;
        return d;
    }
    ~VirtualDisplay() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

struct Memory {
    double ownMb = 0;         // resident heap and anonymous mappings
    double reservedMb = 0;    // of those, reserved but never touched
    double rssMb = 0;         // everything resident
    double fileMappedMb = 0;  // resident pages of files: libraries, the GL driver's code, fonts
};

Memory MemoryOf(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    Memory m;
    std::string line;
    bool own = false;
    double size = 0;
    while (std::getline(smaps, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            // A mapping's header: range, permissions, offset, device, inode, then the path if any.
            std::string perms, offset, device, inode, path;
            words >> perms >> offset >> device >> inode;
            std::getline(words >> std::ws, path);
            own = path.empty() || path == "[heap]" || path == "[stack]" || path.rfind("[anon", 0) == 0;
            continue;
        }
        double kb = 0;
        words >> kb;
        if (first == "Size:") size = kb;
        if (first != "Rss:") continue;
        m.rssMb += kb / 1024;
        if (own) {
            m.ownMb += kb / 1024;
            m.reservedMb += (size - kb) / 1024;
        } else {
            m.fileMappedMb += kb / 1024;
        }
    }
    return m;
}

struct Launch {
    double seconds = -1;  // below 0: the lobby never came up
    Memory memory;
};

Launch LaunchChild(const std::vector<std::string>& args, const std::vector<std::string>& env, bool script,
                   const std::filesystem::path& log) {
    auto start = Clock::now();
    Child child = Spawn(args, env, log);
    if (child.pid <= 0) return {};
    if (script) {
        const char* wait = "until window LobbyWindow 10\n";
        if (write(child.in, wait, std::strlen(wait)) < 0) {
            End(child);
            return {};
        }
    }
    Launch result;
    auto deadline = start + std::chrono::duration<double>(kDeadlineSeconds);
    const std::string expected = script ? "ok" : "interactive LobbyWindow";
    while (auto line = ReadLine(child.out, std::chrono::time_point_cast<Clock::duration>(deadline))) {
        if (*line != expected) continue;
        result.seconds = Seconds(start);
        result.memory = MemoryOf(child.pid);
        break;
    }
    if (script && result.seconds >= 0 && write(child.in, "quit\n", 5) < 0) result.seconds = -1;
    End(child);
    return result;
}

double LaunchInProcess(const std::filesystem::path& save) {
    auto start = Clock::now();
    engine::Runtime runtime;
    engine::Screen::SetSize(1280, 720);
    engine::Preferences::Open(runtime, save);
    auto content = content::GameContent::Load(Assets());
    runtime.SetBuildList(content::BuildList(content));
    runtime.LoadSceneNow(0);
    engine::HeadlessHost host(runtime);
    bool shown = host.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::Window, "LobbyWindow"); }, 5);
    auto surface = engine::OffscreenSurface::Create(1280, 720);
    if (surface) {
        surface->Bind();
        engine::Renderer scene;
        engine::UiRenderer ui;
        scene.DrawScene(engine::CameraView::Of(engine::Camera::main()), 1280, 720);
        ui.Draw(1280, 720);
        scene.ReadPixels(1, 1);
    }
    return shown ? Seconds(start) : -1;
}

void PrintLaunch(const char* what, const std::vector<double>& seconds) {
    Spread s = SpreadOf(seconds);
    constexpr double kAim = 0.15;
    std::printf(
        "%s: min %.3f s, median %.3f s, max %.3f s over %zu runs; to the aim: ratio min %.2fx, median %.2fx "
        "(aim: at most 0.15 s, 1x)\n",
        what, s.min, s.median, s.max, seconds.size(), s.min / kAim, s.median / kAim);
}

}  // namespace

int main() {
    auto folder = ReturningPlayersFolder();
    const std::string game = ARCHER_GAME_EXECUTABLE;
    auto log = folder / "child-stderr.txt";
    VirtualDisplay display = VirtualDisplay::Start();
    if (display.name.empty()) std::printf("no virtual display (Xvfb): the windowed launch is not measured\n");

    std::vector<double> windowed, headless, inProcess;
    Memory lobby;
    bool failed = false;
    for (int round = 0; round < kRounds && !failed; ++round) {
        if (!display.name.empty()) {
            Launch w = LaunchChild({game, "--data-dir", folder.string(), "--screen", "1280x720"},
                                   {"DISPLAY=" + display.name, "ARCHER_SAY_INTERACTIVE=1"}, false, log);
            if (w.seconds < 0) failed = true;
            windowed.push_back(w.seconds);
            lobby = w.memory;
        }
        Launch h = LaunchChild(
            {game, "--headless", "--script", "-", "--data-dir", folder.string(), "--screen", "1280x720"}, {},
            true, log);
        if (h.seconds < 0) failed = true;
        headless.push_back(h.seconds);
        if (display.name.empty()) lobby = h.memory;
        inProcess.push_back(LaunchInProcess(folder / "preferences.sqlite"));
    }
    if (failed) {
        std::ifstream errors(log);
        std::printf("the lobby never came up in a child process within %.0f s; its standard error:\n%s\n",
                    kDeadlineSeconds, std::string(std::istreambuf_iterator<char>(errors), {}).c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    PrintLoad();
    if (!windowed.empty())
        PrintLaunch(
            "launch to an interactive lobby, child process in a window (Xvfb), exec to first lobby frame",
            windowed);
    PrintLaunch("launch to an interactive lobby, child process without a window (--headless --script)",
                headless);
    Spread in = SpreadOf(inProcess);
    std::printf("in-process figure (no exec, no window): min %.3f s, median %.3f s, max %.3f s\n", in.min,
                in.median, in.max);
    std::printf(
        "memory at the lobby (%s): the game's own (heap + anonymous, resident) %.1f MB, ratio %.2fx to the "
        "aim (aim: at most 24 MB, 1x); RSS %.1f MB, of which files mapped (libraries, the GL driver's code) "
        "%.1f MB\n"
        "  anonymous address space reserved but not resident (thread stacks, allocator arenas, the music's "
        "buffer): %.1f MB\n",
        windowed.empty() ? "headless" : "windowed", lobby.ownMb, lobby.ownMb / 24.0, lobby.rssMb,
        lobby.fileMappedMb, lobby.reservedMb);
    std::filesystem::remove_all(folder);
    return 0;
}

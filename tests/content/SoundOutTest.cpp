// The shipped executable's --audio-out: a scripted tutorial duel, played and recorded, then heard.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRate = 48000;

struct Recording {
    std::vector<json> states;
    std::vector<std::int16_t> samples;  // interleaved stereo
    int exitCode = -1;

    double Seconds() const { return static_cast<double>(samples.size()) / 2 / kRate; }
    float At(std::size_t frame) const { return samples[2 * frame] / 32768.0f; }
};

// Runs the game on `script` and reads back its printed states and its WAV (a 44-byte header, then
// 16-bit stereo at 48 kHz).
Recording Play(const std::string& name, const std::string& script, std::uint32_t seed = 3) {
    fs::path dir = fs::temp_directory_path() / ("archer-sound-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    // A cross build's emulator comes first, "|" between its words.
    std::string command = ARCHER_DUEL_EMULATOR;
    std::replace(command.begin(), command.end(), '|', ' ');
    command += std::string(command.empty() ? "" : " ") + ARCHER_DUEL_EXE + " --headless --seed " +
               std::to_string(seed) + " --data-dir " + (dir / "save").string() + " --script " +
               (dir / "script.txt").string() + " --audio-out " + (dir / "sound.wav").string() + " > " +
               (dir / "out.txt").string() + " 2>/dev/null";
    Recording r;
    r.exitCode = std::system(command.c_str());
    std::ifstream out(dir / "out.txt");
    for (std::string line; std::getline(out, line);)
        if (!line.empty() && line[0] == '{') r.states.push_back(json::parse(line));
    std::ifstream wav(dir / "sound.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    if (bytes.size() > 44) {
        r.samples.resize((bytes.size() - 44) / 2);
        std::memcpy(r.samples.data(), bytes.data() + 44, r.samples.size() * 2);
    }
    fs::remove_all(dir);
    return r;
}

std::size_t Frame(double seconds) {
    return static_cast<std::size_t>(std::llround(seconds * kRate));
}

// The first frame from `from` on where |a - b| passes `threshold` (b may be empty: silence).
std::optional<double> Onset(const Recording& a, const Recording* b, double from, double to, float threshold) {
    for (std::size_t f = Frame(from); f < Frame(to) && 2 * f < a.samples.size(); ++f) {
        float base = b && 2 * f < b->samples.size() ? b->At(f) : 0.0f;
        if (std::abs(a.At(f) - base) > threshold) return static_cast<double>(f) / kRate;
    }
    return std::nullopt;
}

std::string Repeat(const std::string& lines, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += lines;
    return all;
}

// The tutorial's first shot, aimed so that it hits; `shoot` false waits the same time instead, so that
// both runs hear the same music and the difference between them is the duel's own sounds.
std::string TutorialShot(bool shoot) {
    return std::string("until player-turn 30\nstate\n") + (shoot ? "drag 360 640 160 440 1\n" : "wait 1\n") +
           Repeat("wait 0.0166\nstate\n", 120);
}

}  // namespace

TEST(SoundOut, TheDuelIsHeardWhereItHappensAndTheSwitchSilencesEverything) {
    Recording duel =
        Play("duel", TutorialShot(true) +
                         "until window WinWindow 30\nwait 2.5\npress Card/LobbyButton\n"
                         "until window LobbyWindow 10\nstate\nwait 2\npress LobbyWindow/SoundButton\n"
                         "state\nwait 2\nquit\n");
    Recording quiet = Play("quiet", TutorialShot(false) + "quit\n");
    ASSERT_EQ(duel.exitCode, 0);
    ASSERT_EQ(quiet.exitCode, 0);
    ASSERT_GT(duel.states.size(), 120u);
    ASSERT_GT(quiet.samples.size(), 0u);

    // When the arrow left the bow and when it struck the enemy, to the frame.
    double dragStart = duel.states[0]["time"], release = 0, hit = 0;
    for (std::size_t i = 1; i < duel.states.size(); ++i) {
        const json& previous = duel.states[i - 1];
        const json& now = duel.states[i];
        if (!release && now["arrows"] > previous["arrows"]) release = now["time"];
        if (!hit && now.contains("enemy") && now["enemy"]["health"] < previous["enemy"]["health"])
            hit = now["time"];
    }
    ASSERT_GT(release, dragStart) << "the shot was released";
    ASSERT_GT(hit, release) << "and struck the enemy";

    // Same seed, same clock: until the drag both runs wrote the very same samples.
    std::size_t same = Frame(dragStart);
    ASSERT_GE(quiet.samples.size(), 2 * same);
    EXPECT_TRUE(std::equal(quiet.samples.begin(), quiet.samples.begin() + 2 * same, duel.samples.begin()));

    // The release: louder than the creak of the drawn bow before it.
    auto twang = Onset(duel, &quiet, dragStart, release + 0.2, 0.35f);
    ASSERT_TRUE(twang) << "no release sound";
    EXPECT_NEAR(*twang, release, 0.03)
        << "release sound at " << *twang << " s, arrow out at " << release << " s";
    // The hit, once the release has died away.
    auto thud = Onset(duel, &quiet, release + 0.7, hit + 0.2, 0.05f);
    ASSERT_TRUE(thud) << "no hit sound";
    EXPECT_NEAR(*thud, hit, 0.03) << "hit sound at " << *thud << " s, hit at " << hit << " s";

    // The music goes on under the lobby, with no gap.
    const json& lobby = duel.states[duel.states.size() - 2];
    const json& switched = duel.states.back();
    ASSERT_NE(std::find(lobby["windows"].begin(), lobby["windows"].end(), "LobbyWindow"),
              lobby["windows"].end());
    double lobbyAt = lobby["time"], switchedAt = switched["time"];
    for (double t = lobbyAt + 0.1; t + 0.25 < switchedAt; t += 0.25) {
        double sum = 0;
        for (std::size_t f = Frame(t); f < Frame(t + 0.25); ++f)
            sum += static_cast<double>(duel.At(f)) * duel.At(f);
        EXPECT_GT(std::sqrt(sum / (Frame(t + 0.25) - Frame(t))), 0.005) << "music at " << t << " s";
    }
    // The sound switch: a few milliseconds of fade, then digital silence, music and effects alike.
    ASSERT_GT(duel.Seconds(), switchedAt + 1.5);
    EXPECT_FALSE(Onset(duel, nullptr, switchedAt + 0.05, duel.Seconds(), 0.0f)) << "sound after the switch";

    // Never at the rails.
    std::int16_t peak = 0;
    for (std::int16_t s : duel.samples)
        peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(std::abs(s)));
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 3000);
}

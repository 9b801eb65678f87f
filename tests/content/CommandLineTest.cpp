/*
 * Hands argument lists to the command-line parser and inspects the options or the error text it
 * returns. Accepted lists must leave the error empty, and several tests also parse a list without
 * the option, which pins its default. The test of refusals is the counterpart: every list there
 * must produce a message containing a given fragment. File and folder names are only strings in
 * these tests, which neither create nor open them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// One accepted command line with the value expected in each of these options, including those not
// mentioned in the arguments. Since all of them are compared, an option that also changed one of
// its neighbours would fail.
struct Good {
    std::vector<std::string> args;
    bool headless;
    std::string dataDir, calibrate, script;
    int autoplay;
    bool printSave;
    long seed;  // -1: none
};

TEST(CommandLine, UnderstandsEveryOption) {
    // The empty list pins the defaults. Calibration keeps its argument as text, so both "3" and
    // "Level7" pass through unchanged, and a lone "-" counts as a value for --script although it
    // starts with a dash. The largest seed here, 2147483647, fits a long even where that has 32
    // bits.
    const std::vector<Good> cases = {
        {{}, false, "", "", "", 0, false, -1},
        {{"--headless"}, true, "", "", "", 0, false, -1},
        {{"--headless", "--autoplay", "20", "--seed", "1"}, true, "", "", "", 20, false, 1},
        {{"--data-dir", "/tmp/save", "--print-save"}, false, "/tmp/save", "", "", 0, true, -1},
        {{"--calibrate", "3"}, false, "", "3", "", 0, false, -1},
        {{"--calibrate", "Level7", "--seed", "0"}, false, "", "Level7", "", 0, false, 0},
        {{"--script", "-", "--data-dir", "d"}, false, "d", "", "-", 0, false, -1},
        {{"--seed", "2147483647", "--script", "run.txt"}, false, "", "", "run.txt", 0, false, 2147483647},
    };
    for (const Good& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        // The joined arguments name the case in a failure message; for the empty list the trace is
        // blank.
        SCOPED_TRACE(shown);
        app::ParseResult r = app::ParseCommandLine(c.args);
        // A refused list ends the whole test here, because the options are worth comparing only
        // after a successful parse.
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.options.headless, c.headless);
        EXPECT_EQ(r.options.dataDir, c.dataDir);
        EXPECT_EQ(r.options.calibrate, c.calibrate);
        EXPECT_EQ(r.options.script, c.script);
        EXPECT_EQ(r.options.autoplay, c.autoplay);
        EXPECT_EQ(r.options.printSave, c.printSave);
        // Presence is compared apart from the value: -1 in the table demands an empty optional,
        // while 0 demands a seed that is there. Treating 0 as "not given" would fail this line.
        EXPECT_EQ(r.options.seed.has_value(), c.seed >= 0);
        if (c.seed >= 0) {
            EXPECT_EQ(*r.options.seed, static_cast<std::uint32_t>(c.seed));
        }
    }
}

TEST(CommandLine, TakesTheBotsShopPolicyDuelLogAndLastLevel) {
    // Only --autoplay is given, so these are the defaults of the bot's options. The last level is
    // 0, which cannot be typed, as --autoplay-to accepts numbers from 1; it therefore marks the
    // option as absent.
    app::ParseResult plain = app::ParseCommandLine({"--autoplay", "3"});
    EXPECT_EQ(plain.options.botShop, "items");
    EXPECT_EQ(plain.options.duelLog, "");
    EXPECT_EQ(plain.options.autoplayTo, 0);
    app::ParseResult r = app::ParseCommandLine(
        {"--autoplay", "300", "--bot-shop", "all", "--duel-log", "duels.jsonl", "--autoplay-to", "24"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.botShop, "all");
    EXPECT_EQ(r.options.duelLog, "duels.jsonl");
    EXPECT_EQ(r.options.autoplayTo, 24);
}

TEST(CommandLine, StartsTheOlderFrameworkInAWindowOrHeadless) {
    EXPECT_FALSE(app::ParseCommandLine({}).options.olderFramework);
    app::ParseResult r = app::ParseCommandLine({"--older-framework", "--headless", "--data-dir", "d"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.olderFramework);
    EXPECT_TRUE(r.options.RunsHeadless());
    // The older framework does not imply a headless run: without --headless it keeps its window.
    EXPECT_FALSE(app::ParseCommandLine({"--older-framework"}).options.RunsHeadless());
}

TEST(CommandLine, DebugAsksForTheDebugOverlayInAnyMode) {
    EXPECT_FALSE(app::ParseCommandLine({}).options.debug);
    // The flag stands first, in the middle and alone, so neither its position nor the mode beside
    // it may matter.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--debug"}, {"--headless", "--debug", "--script", "-"}, {"--debug", "--older-framework"}}) {
        app::ParseResult r = app::ParseCommandLine(args);
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(r.options.debug);
    }
}

TEST(CommandLine, RunsCalibrationScriptsAndAutoplayWithoutAWindow) {
    // None of these lists contains --headless, yet the last three must run without a window.
    // RunsHeadless is thus derived from the mode as well, while the `headless` option itself stays
    // false for --calibrate and --script, as the table of accepted lists shows.
    EXPECT_FALSE(app::ParseCommandLine({}).options.RunsHeadless());
    EXPECT_TRUE(app::ParseCommandLine({"--autoplay", "2"}).options.RunsHeadless());
    EXPECT_TRUE(app::ParseCommandLine({"--script", "x"}).options.RunsHeadless());
    EXPECT_TRUE(app::ParseCommandLine({"--calibrate", "1"}).options.RunsHeadless());
}

TEST(CommandLine, TakesTheScreenSize) {
    app::ParseResult r = app::ParseCommandLine({"--headless", "--screen", "1080x2400"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.screenWidth, 1080);
    EXPECT_EQ(r.options.screenHeight, 2400);
    // A size of 0 means none was given; it cannot come from the arguments, whose sides start at
    // 64.
    EXPECT_EQ(app::ParseCommandLine({}).options.screenWidth, 0) << "the host's default";
}

TEST(CommandLine, TakesTheSceneryDetailAndTheFrameBudget) {
    // A pinned level goes with a headless run, whereas "auto" with --headless is among the refused
    // lists.
    app::ParseResult pinned = app::ParseCommandLine({"--headless", "--detail", "near"});
    ASSERT_EQ(pinned.error, "");
    EXPECT_EQ(pinned.options.detail, "near");
    app::ParseResult budget = app::ParseCommandLine({"--detail", "auto", "--frame-budget", "12.5"});
    ASSERT_EQ(budget.error, "");
    EXPECT_EQ(budget.options.detail, "auto");
    // 12.5 has an exact binary form, so comparing the floats for equality is sound.
    EXPECT_EQ(budget.options.frameBudget, 12.5f);
    EXPECT_EQ(app::ParseCommandLine({}).options.detail, "") << "auto in a window, full headless";
}

TEST(CommandLine, RefusesWrongArgumentsSayingWhy) {
    // Pairs of an argument list and a fragment of its message. They cover unknown words, missing
    // or malformed values, values out of range, and options that do not go together. A few values
    // look close to valid: 99999999999 does not fit 32 bits, "8ms" has text after the number, and
    // "nan" compares false with both limits, so testing only for too small or too large would let
    // it through.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--fast"}, "unknown argument '--fast'"},
        {{"headless"}, "unknown argument 'headless'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "1.5"}, "--seed needs a whole number"},
        {{"--seed", "99999999999"}, "--seed needs a whole number"},
        {{"--autoplay", "0"}, "--autoplay needs a number of levels from 1"},
        {{"--autoplay", "many"}, "--autoplay needs a number of levels from 1"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
        {{"--script"}, "--script needs a value"},
        {{"--autoplay", "3", "--script", "-"}, "exclude each other"},
        {{"--print-save", "--calibrate", "1"}, "exclude each other"},
        {{"--calibrate", "1", "--data-dir", "d"}, "never touches a save"},
        {{"--older-framework", "--autoplay", "2"}, "older game loop's own scenes"},
        {{"--older-framework", "--calibrate", "1"}, "older game loop's own scenes"},
        {{"--audio-out"}, "--audio-out needs a value"},
        {{"--headless", "--audio-out", "a.wav"}, "records the sound of a --script or --autoplay run"},
        {{"--calibrate", "1", "--audio-out", "a.wav"}, "records the sound of a --script or --autoplay run"},
        {{"--screen", "720"}, "--screen needs WIDTHxHEIGHT"},
        {{"--screen", "720x"}, "--screen needs WIDTHxHEIGHT"},
        {{"--screen", "x1280"}, "--screen needs WIDTHxHEIGHT"},
        {{"--screen", "10x1280"}, "each 64 to 8192"},
        {{"--screen", "720x99999"}, "each 64 to 8192"},
        {{"--autoplay", "2", "--bot-shop", "arrows"}, "--bot-shop needs none, items or all, not 'arrows'"},
        {{"--autoplay", "2", "--bot-shop"}, "--bot-shop needs a value"},
        {{"--autoplay", "2", "--autoplay-to", "0"}, "--autoplay-to needs a level number from 1"},
        {{"--bot-shop", "all"}, "need --autoplay"},
        {{"--script", "-", "--duel-log", "d.jsonl"}, "need --autoplay"},
        {{"--detail", "medium"}, "--detail needs auto, full, still, near or low, not 'medium'"},
        {{"--detail"}, "--detail needs a value"},
        {{"--frame-budget", "0.5"}, "--frame-budget needs milliseconds from 1 to 100"},
        {{"--frame-budget", "nan"}, "--frame-budget needs milliseconds from 1 to 100"},
        {{"--frame-budget", "8ms"}, "--frame-budget needs milliseconds from 1 to 100"},
        {{"--headless", "--detail", "auto"}, "a headless run draws at one level"},
        {{"--autoplay", "2", "--frame-budget", "8"}, "a headless run draws at one level"},
        {{"--detail", "low", "--frame-budget", "8"}, "a pinned --detail low never steps"},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(args.front());
        app::ParseResult r = app::ParseCommandLine(args);
        // Searching for a fragment leaves the wording around it free to change. An empty error
        // contains none of the fragments, so a list that is wrongly accepted fails here too.
        EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
    }
    EXPECT_NE(app::Usage().find("--autoplay N"), std::string::npos);
    // The same option is refused above with --headless alone; an --autoplay run gives it something
    // to record.
    EXPECT_EQ(app::ParseCommandLine({"--autoplay", "1", "--audio-out", "a.wav"}).options.audioOut, "a.wav");
}

}  // namespace

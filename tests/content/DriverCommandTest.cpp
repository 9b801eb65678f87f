/*
 * Tests the text commands that steer the game, first the parsing of single lines and then whole
 * scripts run in a test world. Parse returns a command and reports trouble through a string. Run
 * carries out a script, writes an answer for each command and returns a number that in these tests
 * equals the count of failed commands. The last two tests load the game's content from the assets
 * folder and play from the lobby into a level. In the final one a single driver gets three scripts
 * in turn, and the pointer stays held from the second to the third.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/driver/DriverCommand.h"
#include "duel/JoyStick.h"
#include "platform/core/Prefab.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace {

using Command = content::DriverCommand;

TEST(DriverCommand, ReadsEveryCommand) {
    std::string error;
    Command wait = Command::Parse("wait 2.5", error);
    EXPECT_EQ(wait.kind, Command::Kind::Wait);
    EXPECT_FLOAT_EQ(wait.seconds, 2.5f);

    Command until = Command::Parse("until window LobbyWindow 30", error);
    EXPECT_EQ(until.kind, Command::Kind::Until);
    EXPECT_EQ(until.condition, Command::Condition::Window);
    EXPECT_EQ(until.text, "LobbyWindow");
    EXPECT_FLOAT_EQ(until.seconds, 30);
    EXPECT_EQ(Command::Parse("until player-turn 5", error).condition, Command::Condition::PlayerTurn);
    EXPECT_EQ(Command::Parse("until duel-over 120", error).condition, Command::Condition::DuelOver);
    // Spaces before, between and after the words are skipped, so the name comes out without any.
    EXPECT_EQ(Command::Parse("  until   scene Level2 1  ", error).text, "Level2");

    Command drag = Command::Parse("drag 10 20 30.5 40 0.25", error);
    EXPECT_EQ(drag.kind, Command::Kind::Drag);
    EXPECT_EQ(drag.from, engine::Vector2(10, 20));
    EXPECT_EQ(drag.to, engine::Vector2(30.5f, 40));
    EXPECT_FLOAT_EQ(drag.seconds, 0.25f);

    // The commands with a single point, tap, down and move, keep it in `from`, the field that
    // holds the start of a drag.
    EXPECT_EQ(Command::Parse("tap 1 2", error).from, engine::Vector2(1, 2));
    Command down = Command::Parse("down 5 6", error);
    EXPECT_EQ(down.kind, Command::Kind::Down);
    EXPECT_EQ(down.from, engine::Vector2(5, 6));
    Command move = Command::Parse("move 7 8 0.5", error);
    EXPECT_EQ(move.kind, Command::Kind::Move);
    EXPECT_EQ(move.from, engine::Vector2(7, 8));
    EXPECT_FLOAT_EQ(move.seconds, 0.5f);
    EXPECT_FLOAT_EQ(Command::Parse("move 7 8", error).seconds, 0) << "one frame when no time is given";
    EXPECT_EQ(Command::Parse("up", error).kind, Command::Kind::Up);
    EXPECT_EQ(Command::Parse("press LobbyWindow/PlayButton", error).text, "LobbyWindow/PlayButton");
    EXPECT_EQ(Command::Parse("screenshot out.png", error).text, "out.png");
    EXPECT_EQ(Command::Parse("state", error).kind, Command::Kind::State);
    EXPECT_EQ(Command::Parse("quit", error).kind, Command::Kind::Quit);
    EXPECT_EQ(error, "");
}

TEST(DriverCommand, SkipsBlankLinesAndComments) {
    // The error starts out as "stale" to show that Parse clears it. Kind None with an empty error
    // means there is nothing to do; None with a text means the line was refused, so the kind alone
    // does not tell them apart.
    for (const char* line : {"", "   ", "# wait 3", "#"}) {
        std::string error = "stale";
        EXPECT_EQ(Command::Parse(line, error).kind, Command::Kind::None) << line;
        EXPECT_EQ(error, "") << line;
    }
}

TEST(DriverCommand, ExplainsWhatItCannotUnderstand) {
    // The limits differ by command: wait takes 0 and up, until needs more than 0, both to 600
    // seconds, while drag and move stop at 60. 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38, and 1e999 fits neither, hence the different messages. The row with
    // the NUL states its length because a string built from the bare literal would end at "tap 1"
    // and fail for lack of a Y instead.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jump", "unknown command 'jump'"},
        {"WAIT 1", "unknown command 'WAIT'"},
        {"wait", "wait takes SECONDS"},
        {"wait soon", "'soon' is not a number"},
        {"wait -1", "'-1' must be from 0 up to 600 seconds"},
        {"wait 1e999", "is not a number"},
        // Bounded before narrowing: these once answered ok at once, hung, or overflowed a float.
        {"wait 1e30", "'1e30' must be from 0 up to 600 seconds"},
        {"wait 1000000", "must be from 0 up to 600 seconds"},
        {"until duel-over 601", "must be above 0 up to 600 seconds"},
        {"tap 1e39 1e39", "'1e39' must be from 0 up to 16384 pixels"},
        {"tap 5 16385", "'16385' must be from 0 up to 16384 pixels"},
        {"drag 1 2 3 4 10000000", "'10000000' must be from 0 up to 60 seconds"},
        {"drag 1 2 30000 4 1", "'30000' must be from 0 up to 16384 pixels"},
        {std::string("tap 1\0 2", 9), "NUL"},
        {"tap " + std::string(5000, '1'), "longer than 4096 characters"},
        {"until 5", "until takes CONDITION TIMEOUT"},
        {"until sunrise 5", "unknown condition 'sunrise'"},
        {"until window 5", "until window takes NAME TIMEOUT"},
        {"until player-turn 0", "must be above 0"},
        {"until duel-over 5 6", "until duel-over takes TIMEOUT"},
        {"tap 1", "tap takes X Y"},
        {"tap 1 y", "'y' is not a number"},
        {"drag 1 2 3 4", "drag takes X0 Y0 X1 Y1 SECONDS"},
        {"press", "press takes PATH"},
        {"down 1", "down takes X Y"},
        {"move 1", "move takes X Y [SECONDS]"},
        {"move 1 2 3 4", "move takes X Y [SECONDS]"},
        {"move 1 2 -3", "'-3' must be from 0 up to 60 seconds"},
        {"move 1 2 61", "'61' must be from 0 up to 60 seconds"},
        {"down 1e39 5", "'1e39' must be from 0 up to 16384 pixels"},
        {"move -1 5", "'-1' must be from 0 up to 16384 pixels"},
        {"up 1 2", "up takes no arguments"},
        {"state now", "state takes no arguments"},
        {"screenshot", "screenshot takes FILE"},
        {"quit now", "quit takes no arguments"},
    };
    for (const auto& [line, expected] : cases) {
        std::string error;
        EXPECT_EQ(Command::Parse(line, error).kind, Command::Kind::None) << line;
        EXPECT_NE(error.find(expected), std::string::npos) << line << " -> " << error;
    }
}

TEST(Driver, AnswersEveryLineAndGoesOnAfterAnError) {
    testing_support::TestWorld world;
    std::ostringstream out;
    content::Driver driver(world.host, out);
    // Eight lines give six answers: the comment gets none, and the wait after quit is not run. The
    // three failures are the unknown command, the button that is not there and the scene that does
    // not come within 0.1 s.
    std::istringstream script(
        "wait 0.5\n"
        "bogus\n"
        "# a comment\n"
        "press Nowhere/Button\n"
        "until scene Boot 0.1\n"
        "state\n"
        "quit\n"
        "wait 1\n");
    EXPECT_EQ(driver.Run(script), 3);
    std::vector<std::string> lines;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);)
        lines.push_back(line);
    // Asserted rather than expected, because the lines below are read by index.
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_EQ(lines[0], "ok");
    EXPECT_EQ(lines[1], "error: unknown command 'bogus'");
    EXPECT_EQ(lines[2], "error: no shown object at 'Nowhere/Button'");
    EXPECT_EQ(lines[3], "error: timed out after 0.1 s");
    EXPECT_EQ(lines[4].front(), '{');
    EXPECT_NE(lines[4].find("\"turn\":\"none\""), std::string::npos);
    EXPECT_EQ(lines[5], "ok") << "quit answers, and nothing after it runs";
    // The first wait takes 0.5 s and the timeout 0.1 s, about 0.6 s in all. Staying below 0.9
    // shows that the last wait, a full second, did not run.
    EXPECT_GE(world.runtime.clock().realtime, 0.5);
    EXPECT_LT(world.runtime.clock().realtime, 0.9);
}

TEST(Driver, AnEndlessLineEndsTheScriptWithAnErrorInsteadOfFillingMemory) {
    testing_support::TestWorld world;
    std::ostringstream out;
    content::Driver driver(world.host, out);
    // As /dev/zero reads: no line end at all (here a long, finite stand-in).
    std::istringstream script(std::string(1 << 20, '\0') + "\nwait 1\n");
    // The line holds 1048576 NUL characters, yet the answer names its length and not the NUL.
    // Unlike an unknown command, which a script survives, this ends the run, so the wait after it
    // gets no answer.
    EXPECT_EQ(driver.Run(script), 1);
    EXPECT_EQ(out.str(), "error: line 1 is longer than 4096 characters; the script ends there\n");
    EXPECT_EQ(world.runtime.clock().realtime, 0) << "nothing after the long line runs";
}

TEST(Driver, PressesAButtonByItsPathThroughAPointerClick) {
    testing_support::TestWorld world;
    // The in-memory store is opened before the flag is written, and both come before scene 0 is
    // loaded, so the game starts with the flag already in place.
    engine::Preferences::OpenInMemory(world.runtime);
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    world.runtime.SetBuildList(
        content::BuildList(content::GameContent::Load(testing_support::SourceDir() / "assets")));
    world.runtime.LoadSceneNow(0);
    std::ostringstream out;
    content::Driver driver(world.host, out);
    // Press looks only among shown objects, so the script waits for the lobby first. The failed
    // press does not stop it, and "PlayButton" alone shows that a path need not begin with the
    // window.
    std::istringstream script(
        "until window LobbyWindow 5\n"
        "press LobbyWindow/NoSuchButton\n"
        "press PlayButton\n"
        "until scene Level1 5\n"
        "until player-turn 30\n");
    EXPECT_EQ(driver.Run(script), 1) << out.str();
    EXPECT_EQ(out.str(), "ok\nerror: no shown object at 'LobbyWindow/NoSuchButton'\nok\nok\nok\n");
}

// A held pointer: the aim shows in the state mid-drag, a second pointer is refused, and the shot
// leaves on `up`.
TEST(Driver, HoldsThePointerBetweenDownAndUpAndReportsTheAim) {
    testing_support::TestWorld world;
    engine::Preferences::OpenInMemory(world.runtime);
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    world.runtime.SetBuildList(
        content::BuildList(content::GameContent::Load(testing_support::SourceDir() / "assets")));
    world.runtime.LoadSceneNow(0);
    std::ostringstream out;
    content::Driver driver(world.host, out);
    // Without a held pointer, up and move are both refused; these are the two errors expected
    // below. The rest of the script brings the game to the player's turn, where aiming can begin.
    std::istringstream setUp(
        "up\n"
        "move 1 1\n"
        "until window LobbyWindow 5\n"
        "press PlayButton\n"
        "until player-turn 30\n");
    EXPECT_EQ(driver.Run(setUp), 2) << out.str();
    EXPECT_EQ(out.str(),
              "error: up: no pointer is held (down first)\nerror: move: no pointer is held (down first)\n"
              "ok\nok\nok\n");

    // Straight down by the whole radius: the steepest angle at full power.
    float radius = engine::FindObjectOfType<JoyStick>()->_joystickSo->RadiusInsideCircle();
    std::ostringstream aim;
    // The end point lies 1.5 radii below the start: a radius of 100 would take y from 600 to 450.
    // State comes last, while the pointer is still down, so that it reports the aim.
    aim << "down 300 600\nmove 300 " << 600 - radius * 1.5f << " 0.3\ntap 10 10\nstate\n";
    // Earlier answers are emptied out because the driver goes on writing to the same stream, and
    // the lines below are counted from zero.
    out.str("");
    std::istringstream held(aim.str());
    // The script ends without up, so the driver must keep the pointer held between runs. The one
    // error is the refused tap.
    EXPECT_EQ(driver.Run(held), 1);
    std::vector<std::string> lines;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_EQ(lines[2], "error: tap: a pointer is held (up first)");
    EXPECT_NE(lines[3].find("\"angle\":70"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("\"power\":100"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("\"state\":\"Aim\""), std::string::npos) << lines[3];

    out.str("");
    // This up releases the pointer pressed in the previous script; the three seconds let the aim
    // state end before the state is asked for.
    std::istringstream release("up\nwait 3\nstate\n");
    EXPECT_EQ(driver.Run(release), 0);
    EXPECT_EQ(out.str().find("\"state\":\"Aim\""), std::string::npos) << "the shot left: " << out.str();
}

}  // namespace

/*
 * Reads the press commands out of the README and plays each one as a driver script, in a new world
 * with a freshly loaded lobby, so that no example depends on what an earlier one pressed. The
 * README and the assets both come from the source directory, and a failure is traced with the
 * command that caused it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace {

// Every `press ...` the README shows, as written there.
std::vector<std::string> ReadmePresses() {
    std::ifstream file(testing_support::SourceDir() / "README.md");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> presses;
    for (std::size_t at = text.find("`press "); at != std::string::npos; at = text.find("`press ", at + 1)) {
        std::size_t end = text.find('`', at + 1);
        // Takes what stands between the backquotes: with the opening one at 10 and the closing one
        // at 20, nine characters from 11 on.
        std::string command = text.substr(at + 1, end - at - 1);
        if (command != "press PATH") presses.push_back(command);
    }
    return presses;
}

}  // namespace

// A reader copies the README's examples into a script: each must press a shown button of the lobby.
TEST(ReadmeExamples, EveryDocumentedPressFindsItsButtonInTheLobby) {
    std::vector<std::string> presses = ReadmePresses();
    // Without a match the loop below would run no checks and the test would pass.
    ASSERT_FALSE(presses.empty());
    auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    for (const std::string& press : presses) {
        SCOPED_TRACE(press);
        testing_support::TestWorld world;
        engine::Preferences::OpenInMemory(world.runtime);
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        world.runtime.SetBuildList(content::BuildList(content));
        world.runtime.LoadSceneNow(0);
        std::ostringstream out;
        content::Driver driver(world.host, out);
        std::istringstream script("until window LobbyWindow 5\n" + press + "\n");
        EXPECT_EQ(driver.Run(script), 0) << out.str();
        EXPECT_EQ(out.str(), "ok\nok\n");
    }
}

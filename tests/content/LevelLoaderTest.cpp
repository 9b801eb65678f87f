/*
 * Checks how level files are read, from the shipped levels down to single wrong fields. Most tests
 * build JSON text from a small valid level, swap one piece of it and pass it to Parse; the rest
 * load real paths to reach the checks made on the file itself. Valid input is judged by the values
 * read back, including defaults and interpolated ground heights. Bad input must throw a LevelError
 * whose message names the file and the problem, and for a wrong field also the field's path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "content/levels/LevelError.h"
#include "content/levels/LevelLoader.h"
#include "platform/files/AssetFiles.h"
#include "support/TestWorld.h"

namespace {

// A small valid level; each malformed case below replaces one piece of it.
std::string Level(const std::string& enemyAim = R"("angleRange": [0, 10], "angleRangeToHitPlayer": [4, 8],
                                                  "powerRange": [0.5, 0.9])",
                  const std::string& terrain = R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
                                                    "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
                  const std::string& extra = "", const std::string& playerY = "0") {
    // The pieces are pasted in as raw text. The enemy's aim follows a comma, so it needs at least
    // one field and no comma at its end; extra goes just before the last brace, so it has to bring
    // its own leading comma. The default ground is 25 points one apart, from x -12 to 12, all at
    // height 0, which puts both archers, at x -8 and 8, on the terrain and on the ground.
    return R"({"player": {"position": [-8, )" + playerY + R"(, 0], "facing": 90},
               "enemy": {"position": [8, 0, 0], "facing": -90, )" +
           enemyAim + R"(},
               "terrain": )" +
           terrain + R"(,
               "bounds": {"min": [-11, -3], "max": [11, 30]})" +
           extra + "}";
}

// The two fixed names are what the tests look for: the file name in error messages, the level name
// in the result.
content::LevelData Parse(const std::string& text) {
    return content::LevelLoader::Parse(text, "Sample.json", "Sample");
}

TEST(LevelLoader, ReadsEveryAuthoredLevel) {
    auto folder = content::LevelLoader::DefaultFolder(testing_support::SourceDir() / "assets");
    std::vector<std::string> names{"Tutorial"};
    for (int i = 1; i <= 12; ++i)
        names.push_back("Level" + std::to_string(i));
    auto levels = content::LevelLoader::LoadAll(folder, names);
    // The tutorial and the twelve numbered levels.
    ASSERT_EQ(levels.size(), 13u);
    for (const content::LevelData& level : levels) {
        SCOPED_TRACE(level.name);
        EXPECT_GT(level.Distance(), 10);
        EXPECT_LT(level.enemyAim.angleRangeToHitPlayer.x, level.enemyAim.angleRangeToHitPlayer.y)
            << "every shipped level has a measured hit range";
        // Some angles have to lie below the hitting range, so that the enemy can miss.
        EXPECT_LT(level.enemyAim.angleRange.x, level.enemyAim.angleRangeToHitPlayer.x);
        EXPECT_EQ(level.hasAimTutorial, level.name == "Tutorial");
    }
}

// One profile of 25 heights repeated over 5 rows gives 125 samples. The archers stand at x -8 and
// 8, hence the distance of 16.
TEST(LevelLoader, SpreadsAProfileOverEveryRow) {
    content::LevelData level = Parse(Level());
    EXPECT_EQ(level.name, "Sample");
    EXPECT_EQ(level.terrain.columns, 25);
    EXPECT_EQ(level.terrain.rows, 5);
    EXPECT_EQ(level.terrain.heights.size(), 125u);
    EXPECT_FLOAT_EQ(level.Distance(), 16);
    // The sample text sets neither the arrow type nor the success chance, so these two are the
    // loader's defaults.
    EXPECT_EQ(level.enemyAim.arrowType, ArrowType::Base);
    EXPECT_FLOAT_EQ(level.enemyAim.successPercent, 0.4f);
}

TEST(LevelLoader, SamplesTheGroundBetweenGridPoints) {
    // Thirteen columns two apart run from x -12 to 12, and the two rows lie at z -2 and 0. Only
    // the last column is raised, to 2 in the first row and 4 in the second.
    content::LevelData level =
        Parse(Level(R"("angleRange": [0, 10], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])",
                    R"({"origin": [-12, 0, -2], "cellSize": 2, "heights": [[0,0,0,0,0,0,0,0,0,0,0,0,2],
                                                                    [0,0,0,0,0,0,0,0,0,0,0,0,4]]})"));
    // Along the first row, x 11 is halfway between the point at 10, height 0, and the one at 12,
    // height 2.
    EXPECT_FLOAT_EQ(level.terrain.HeightAt(11, -2), 1);
    // On the last column, z -1 is halfway between the rows, so heights 2 and 4 give 3.
    EXPECT_FLOAT_EQ(level.terrain.HeightAt(12, -1), 3);
    EXPECT_FLOAT_EQ(level.terrain.HeightAt(-30, 0), 0) << "outside the grid: the nearest edge";
}

// The label is a borrowed pointer, so whatever text it points to has to outlive the list of cases.
struct Malformed {
    const char* what;
    std::string text;
    std::vector<std::string> fragments;  // each must appear in the error
};

TEST(LevelLoader, RefusesMalformedLevelsNamingFileEntryAndProblem) {
    // The same text as Level's default aim, spelled out because a call that replaces a later piece
    // has to pass the earlier ones too.
    const std::string aim =
        R"("angleRange": [0, 10], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])";
    // Each entry breaks one rule and lists what the message must contain. Some depend on numbers:
    // aiming within 5 to 7 lies wholly inside the hitting range of 4 to 8, so every shot would
    // hit; three points from x -5 end at -3 and leave the player at -8 without ground; a player at
    // height 3 floats over ground at 0; 1e400 is beyond what a double can hold; and a million rows
    // of 25 points make 25 million samples, far above 262144.
    std::vector<Malformed> cases = {
        {"broken JSON", "{\"player\": ", {"Sample.json", "not valid JSON"}},
        {"unknown top-level field",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
               R"(, "wind": 3)"),
         {"wind", "unknown field"}},
        {"missing enemy range",
         Level(R"("angleRange": [0, 10], "powerRange": [0.5, 0.9])"),
         {"enemy.angleRangeToHitPlayer", "missing"}},
        {"range upside down",
         Level(R"("angleRange": [10, 0], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])"),
         {"enemy.angleRange", "must not be above"}},
        {"power above 1",
         Level(R"("angleRange": [0, 10], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 1.5])"),
         {"enemy.powerRange", "within 0 to 1"}},
        {"enemy that can never miss",
         Level(R"("angleRange": [5, 7], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])"),
         {"enemy.angleRange", "could never miss"}},
        {"unknown arrow type", Level(aim + R"(, "arrowType": "Laser")"), {"enemy.arrowType", "Laser"}},
        {"number as text",
         Level(R"("angleRange": ["0", 10], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])"),
         {"enemy.angleRange[0]", "must be a number, not a string"}},
        {"ragged height grid",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "heights": [[0, 0, 0], [0, 0]]})"),
         {"terrain.heights[1]", "has 2 heights"}},
        {"profile and grid",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 2, "profile": [0, 0],
             "heights": [[0, 0], [0, 0]]})"),
         {"terrain", "exactly one of"}},
        {"archer off the terrain",
         Level(aim, R"({"origin": [-5, 0, -2], "cellSize": 1, "rows": 5, "profile": [0, 0, 0]})"),
         {"player.position", "outside the terrain"}},
        {"archer floating",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
               "", "3"),
         {"player.position", "the ground there is at"}},
        {"obstacle without points",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
               R"(, "movingObstacles": [{"start": [0, 4, 0], "points": [], "speed": 2}])"),
         {"movingObstacles[0].points", "non-empty"}},
        {"flat box",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
               R"(, "boxes": [{"center": [0, 1, 0], "size": [1, 0, 1]}])"),
         {"boxes[0].size", "above 0"}},
        {"number past the double range",
         Level(R"("angleRange": [0, 1e400], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])"),
         {"not valid JSON", "1e400"}},
        {"rows that would ask for gigabytes",
         Level(aim, R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 1000000,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})"),
         {"terrain.rows", "more than 262144 height samples"}},
    };
    // The scenery's fields, each wrong in one way.
    const std::string flat = R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})";
    // Each pair is a scenery object and the fragments its error must contain. The terrain ends at
    // x 12, so a prop at 40 or a scatter range reaching 40 falls outside. In the last pair the
    // first scatter's 900 props are within the limit of 1024, and adding 200 makes 1100, so the
    // error has to name the second entry, index 1.
    const std::vector<std::pair<std::string, std::vector<std::string>>> scenery = {
        {R"({"palette": "midnight"})", {"scenery.palette", "\"morning\", \"noon\", \"dusk\" or \"night\""}},
        {R"({"palette": 3})", {"scenery.palette", "must be"}},
        {R"({"seed": -1})", {"scenery.seed", "whole number"}},
        {R"({"weather": "rain"})", {"scenery.weather", "unknown field"}},
        {R"({"props": {"kind": "tree"}})", {"scenery.props", "must be an array"}},
        {R"({"props": [{"kind": "castle", "at": [0, 1]}]})", {"scenery.props[0].kind", "\"tree\""}},
        {R"({"props": [{"kind": "tree"}]})", {"scenery.props[0].at", "missing"}},
        {R"({"props": [{"kind": "tree", "at": [0, 1, 2]}]})", {"scenery.props[0].at", "exactly 2"}},
        {R"({"props": [{"kind": "tree", "at": [40, 0]}]})", {"scenery.props[0].at", "outside the terrain"}},
        {R"({"props": [{"kind": "rock", "at": [0, 1], "scale": 0}]})",
         {"scenery.props[0].scale", "0.1 to 10"}},
        {R"({"props": [{"kind": "rock", "at": [0, 1], "collides": 1}]})",
         {"scenery.props[0].collides", "true or false"}},
        {R"({"scatter": [{"kind": "bush", "x": [0, 4], "z": [0, 1]}]})",
         {"scenery.scatter[0].count", "missing"}},
        {R"({"scatter": [{"kind": "bush", "count": 4, "x": [4, 0], "z": [0, 1]}]})",
         {"scenery.scatter[0].x", "must not be above"}},
        {R"({"scatter": [{"kind": "bush", "count": 4, "x": [0, 40], "z": [0, 1]}]})",
         {"scenery.scatter[0]", "outside the terrain"}},
        {R"({"scatter": [{"kind": "bush", "count": 4, "x": [0, 4], "z": [0, 1], "scale": [0.5, 20]}]})",
         {"scenery.scatter[0].scale[1]", "0.1 to 10"}},
        {R"({"scatter": [{"kind": "bush", "count": 900, "x": [0, 4], "z": [0, 1]},
                         {"kind": "rock", "count": 200, "x": [0, 4], "z": [0, 1]}]})",
         {"scenery.scatter[1].count", "past 1024 props"}},
    };
    // The JSON text doubles as the case's label. Binding by reference matters: the label points
    // into the strings of the scenery list, which live to the end of the test, whereas a copy
    // would be gone after each pass.
    for (const auto& [field, fragments] : scenery)
        cases.push_back({field.c_str(), Level(aim, flat, R"(, "scenery": )" + field), fragments});
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.what);
        // Returning normally is the failure here. It is recorded without leaving the test, so the
        // remaining cases still run. Only LevelError is caught, so an exception of an unrelated
        // type also fails the test.
        try {
            Parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const content::LevelError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("Sample.json"), std::string::npos) << message;
            // Every fragment has to be there: a message that names the field but not what is wrong
            // with it isn't enough.
            for (const std::string& fragment : c.fragments)
                EXPECT_NE(message.find(fragment), std::string::npos) << message;
        }
    }
}

TEST(LevelLoader, ReadsTheSceneryAndGivesLevelsWithoutItANoonSkyAndNoProps) {
    const std::string aim =
        R"("angleRange": [0, 10], "angleRangeToHitPlayer": [4, 8], "powerRange": [0.5, 0.9])";
    const std::string flat = R"({"origin": [-12, 0, -2], "cellSize": 1, "rows": 5,
             "profile": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})";
    // This text has no scenery entry at all, so the palette and the empty lists are defaults.
    content::LevelData plain = Parse(Level());
    EXPECT_EQ(plain.scenery.palette, content::LevelData::Scenery::Palette::Noon);
    EXPECT_TRUE(plain.scenery.props.empty());
    EXPECT_TRUE(plain.scenery.scatter.empty());

    // Uses values that differ from the defaults where the test knows them, such as dusk instead of
    // noon, so a field that is accepted but not stored shows up.
    content::LevelData level = Parse(Level(aim, flat, R"(, "scenery": {"palette": "dusk", "seed": 9,
        "props": [{"kind": "fence", "at": [2, 1.5], "turn": 30, "collides": true}],
        "scatter": [{"kind": "bush", "count": 12, "x": [4, 10], "z": [0, 2], "scale": [0.5, 2]}]})"));
    const auto& scenery = level.scenery;
    EXPECT_EQ(scenery.palette, content::LevelData::Scenery::Palette::Dusk);
    EXPECT_EQ(scenery.seed, 9u);
    ASSERT_EQ(scenery.props.size(), 1u);
    EXPECT_EQ(scenery.props[0].kind, content::LevelData::Scenery::Kind::Fence);
    // The position is a pair of numbers, and the second one, 1.5, is read back as y.
    EXPECT_FLOAT_EQ(scenery.props[0].at.y, 1.5f);
    EXPECT_FLOAT_EQ(scenery.props[0].turn, 30);
    EXPECT_TRUE(scenery.props[0].collides);
    ASSERT_EQ(scenery.scatter.size(), 1u);
    EXPECT_EQ(scenery.scatter[0].count, 12);
    // Ranges are stored as a pair with the lower end in x and the upper in y, so x [4, 10] gives
    // 10 here and scale [0.5, 2] gives 0.5 below.
    EXPECT_FLOAT_EQ(scenery.scatter[0].x.y, 10);
    EXPECT_FLOAT_EQ(scenery.scatter[0].scale.x, 0.5f);
}

TEST(LevelLoader, NamesTheFileThatCannotBeOpened) {
    try {
        content::LevelLoader::Load("/nonexistent/Level99.json");
        ADD_FAILURE() << "accepted";
    } catch (const content::LevelError& e) {
        // The message has to carry the full path, not just the file name.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Level99.json: cannot be opened"),
                  std::string::npos);
    }
}

TEST(LevelLoader, RefusesWhatIsNotAnOrdinaryFileOfReasonableSize) {
    testing_support::TestWorld world;
    // A folder whose name ends like a level file, so the name alone can't give it away.
    std::filesystem::create_directory(world.tempDir() / "Folder.json");
    {
        // The inner block closes the stream, which writes out what is still buffered before the
        // loader looks at the file's size.
        std::ofstream big(world.tempDir() / "Big.json");
        // One byte over the limit, the smallest size that must be refused: 4194305 bytes against
        // the 4194304 in the message.
        big << std::string(engine::AssetFiles::kMaxBytes + 1, ' ');
    }
    // The device /dev/zero never reaches an end, so it has to be refused for its kind; reading
    // until the end would not finish.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {world.tempDir() / "Folder.json", "Folder.json: is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {world.tempDir() / "Big.json", "Big.json: is larger than 4194304 bytes"},
    };
    for (const auto& [file, message] : cases) {
        try {
            content::LevelLoader::Load(file);
            ADD_FAILURE() << file << " accepted";
        } catch (const content::LevelError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace

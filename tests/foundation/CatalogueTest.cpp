/*
 * Pins the catalogue from three sides: the numbers behind its enumerations, the type-to-record
 * lookup of the config classes, and the JSON loader with its error messages. The lookup tests fill
 * _data by hand. The loader tests read the authored assets, either in place or through a temporary
 * copy in which one file is replaced or removed. A refused load must surface as a
 * content::CatalogueError, whose text is searched for a fragment, so the wording around that
 * fragment is free to change.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/catalogue/CatalogueError.h"
#include "content/catalogue/CatalogueLoader.h"
#include "foundation/ArcherState.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

std::filesystem::path AssetsCatalogue() {
    return content::CatalogueLoader::DefaultFolder(testing_support::SourceDir() / "assets");
}

// A copy of the authored catalogue in which one file can be replaced.
std::filesystem::path CatalogueWith(const TestWorld& world, const std::string& file,
                                    const std::string& text) {
    // overwrite_existing in the loop lets the helper run twice in one world: the second call first
    // puts back the authored file that the first call had replaced.
    auto folder = world.tempDir() / "catalogue";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(AssetsCatalogue()))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    // Must follow the copy loop, or the authored file would overwrite the replacement. The stream
    // is a temporary, so the file is flushed and closed at the end of this statement, before a
    // loader opens it.
    std::ofstream(folder / file) << text;
    return folder;
}

}  // namespace

// Stored text holds these numbers, not names: five Stan arrows are saved as "3_5". An enumerator
// inserted in the middle would shift the later ones and change what existing saves mean. The same
// name may have different numbers in two enumerations (PoisonExplosion is 2 and 4), so one must
// not be cast to the other.
TEST(CatalogueEnumerations, KeepTheirStoredNumbers) {
    EXPECT_EQ(static_cast<int>(ArrowType::PoisonExplosion), 2);
    EXPECT_EQ(static_cast<int>(ArrowEffect::PoisonExplosion), 4);
    EXPECT_EQ(static_cast<int>(ArrowType::IceStan), 7);
    EXPECT_EQ(static_cast<int>(ArrowEffect::Fire), 9);
    EXPECT_EQ(static_cast<int>(ArrowSkin::Olive), 9);
    EXPECT_EQ(static_cast<int>(ArcherSkin::Pig), 5);
    EXPECT_EQ(static_cast<int>(BowSkin::s5), 4);
    EXPECT_EQ(static_cast<int>(ArcherState::Died), 4);
    EXPECT_EQ(EnumName(ArrowType::Stan), "Stan");
    EXPECT_EQ(EnumFromName<ArcherSkin>("Dog"), ArcherSkin::Dog);
    // Names match by exact case: the enumerator is s1, so "S1" gives nullopt and no exception.
    EXPECT_EQ(EnumFromName<BowSkin>("S1"), std::nullopt);
}

TEST(KeyedConfig, LaterRecordOfATypeReplacesTheEarlierAndCountsOnce) {
    BowSkinsConfig bows;
    // Three records but two types: the second s1 record replaces the first, so the title is
    // "Again" and the count is 2.
    bows._data = {
        {BowSkin::s1, "a", "First", 1}, {BowSkin::s2, "b", "Second", 2}, {BowSkin::s1, "c", "Again", 3}};
    EXPECT_EQ(bows.GetData(BowSkin::s1).Title(), "Again");
    EXPECT_EQ(bows.SkinsCount(), 2);
}

TEST(KeyedConfig, CountsDistinctTypesAndReturnsTheSameRecordEveryTime) {
    BowSkinsConfig bows;
    bows._data = {{BowSkin::s1, "", "", 0}, {BowSkin::s2, "", "", 0}, {BowSkin::s3, "", "", 0}};
    EXPECT_EQ(bows.SkinsCount(), 0) << "the lookup is built by the first GetData";
    // Keeps a reference into _data. The test later edits a record in place and does not add one,
    // because growing the vector could move the records and leave this reference dangling.
    const BowSkinData& first = bows.GetData(BowSkin::s2);
    EXPECT_EQ(bows.SkinsCount(), 3);
    // Records changed after the first look-up are not looked at again: a rebuilt lookup would now
    // map s2 to the last record and count two types.
    bows._data.back()._type = BowSkin::s2;
    // Addresses are compared, not values, which shows that GetData hands out the stored record
    // itself and no copy.
    EXPECT_EQ(&bows.GetData(BowSkin::s2), &first);
    EXPECT_EQ(&bows.GetData(BowSkin::s3), &bows._data.back());
    EXPECT_EQ(bows.SkinsCount(), 3);
}

TEST(KeyedConfig, MissingValueLogsAndThrows) {
    TestWorld world;
    ArrowsConfig arrows;
    // One default record makes the table non-empty, so the miss comes from the type Stan being
    // absent and not from having no data.
    arrows._data.push_back(ArrowData{});
    EXPECT_THROW(arrows.GetData(ArrowType::Stan), MissingCatalogueRecord);
    EXPECT_TRUE(world.log.Contains("ArrowsConfig has no record for ArrowType 3"));
}

TEST(CatalogueLoader, AuthoredCatalogueIsCompleteAndConsistent) {
    auto catalogue = content::CatalogueLoader::Load(AssetsCatalogue());
    // Casting an index to ArrowType works only while the enumerators run from 0 without gaps.
    for (std::size_t i = 0; i < EnumCount<ArrowType>(); ++i) {
        const ArrowData& arrow = catalogue.arrows->GetData(static_cast<ArrowType>(i));
        EXPECT_EQ(arrow.Type, static_cast<ArrowType>(i));
        // Checks across two files: the effect an arrow names in one must have a record in the
        // other.
        EXPECT_NO_THROW(catalogue.effects->GetData(arrow.Effect));
        EXPECT_FALSE(arrow.Title.empty());
        // Base is the one arrow allowed to cost nothing.
        if (arrow.Type != ArrowType::Base) {
            EXPECT_GT(arrow.Cost(), 0);
        }
    }
    EXPECT_EQ(catalogue.arrows->GetData(ArrowType::PoisonExplosion).Effect, ArrowEffect::PoisonExplosion);
    EXPECT_EQ(catalogue.arrows->SkinsCount(), 8);
    // These two look-ups are made for their side effect: SkinsCount stays 0 until the first
    // GetData builds the lookup. The arrows lookup was already built by the loop above.
    catalogue.archerSkins->GetData(ArcherSkin::Duck);
    catalogue.bowSkins->GetData(BowSkin::s1);
    EXPECT_EQ(catalogue.archerSkins->SkinsCount(), 6);
    EXPECT_EQ(catalogue.bowSkins->SkinsCount(), 5);
    EXPECT_EQ(catalogue.archerSkins->GetData(ArcherSkin::Duck).Cost(), 0);
    EXPECT_EQ(catalogue.bowSkins->GetData(BowSkin::s1).Cost(), 0);
    EXPECT_GT(catalogue.archerSkins->GetData(ArcherSkin::Cat).Cost(), 0);
    EXPECT_GT(catalogue.bowSkins->GetData(BowSkin::s2).Cost(), 0);
    EXPECT_FALSE(catalogue.scenes->Scenes().empty());
    EXPECT_FALSE(catalogue.scenes->TutorialScene().empty());
    EXPECT_GT(catalogue.joystick->RadiusInsideCircle(), catalogue.joystick->MinActiveRadius());
    EXPECT_EQ(catalogue.Configs().size(), 6u);
}

TEST(CatalogueLoader, ResolvesVisualEffectsAndRefusesUnknownOnes) {
    int resolved = 0;
    // The second argument of Load turns a visual effect's name into a prefab; counting its calls
    // shows that None never reaches it and keeps an empty prefab, which tests false below.
    auto catalogue = content::CatalogueLoader::Load(AssetsCatalogue(), [&](const std::string& name) {
        ++resolved;
        return engine::Prefab<>(name, [] { return engine::GameObject::Create("vfx"); });
    });
    EXPECT_EQ(resolved, 9) << "every effect but None names a visual effect";
    EXPECT_EQ(catalogue.effects->GetData(ArrowEffect::BigExplosion).VFX().name(), "vfx/big_explosion");
    EXPECT_FALSE(catalogue.effects->GetData(ArrowEffect::None).VFX());

    try {
        // An empty prefab is the resolver's way of saying that it does not know the name. Entries
        // count from 0, so the message names BigExplosion as entry 1.
        content::CatalogueLoader::Load(AssetsCatalogue(),
                                       [](const std::string&) { return engine::Prefab<>(); });
        FAIL() << "an unknown visual effect must stop the load";
    } catch (const content::CatalogueError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("effects.json: entry 1 (BigExplosion): field \"vfx\": unknown visual "
                            "effect \"vfx/big_explosion\""),
                  std::string::npos)
            << error.what();
    }
}

TEST(CatalogueLoader, RefusesMalformedDataNamingFileEntryAndProblem) {
    // Five valid records, entries 0 to 4, with Pig left out and the array still open. Closing it
    // at once gives the missing-record case; a record appended by a case becomes entry 5.
    const std::string skins =
        R"([{"type": "Duck", "icon": "i", "title": "t", "cost": 0}, {"type": "Cat", "icon": "i", "title": "t", "cost": 1},
            {"type": "Dino", "icon": "i", "title": "t", "cost": 1}, {"type": "Dog", "icon": "i", "title": "t", "cost": 1},
            {"type": "Goose", "icon": "i", "title": "t", "cost": 1})";
    struct Case {
        std::string file, text, message;
    };
    // A bad record is reported with its entry number, name and field, a bad file as a whole with
    // the file alone. 3000000000 parses but exceeds the 32-bit maximum of 2147483647, so it is a
    // range error; 1e400 is too large even for a double, so the file counts as invalid JSON.
    const Case cases[] = {
        {"archer_skins.json", skins + "]", "archer_skins.json: no record for Pig (5)"},
        {"archer_skins.json", skins + R"(, {"type": "Pig", "icon": "i", "title": "t", "cost": "100"}])",
         "archer_skins.json: entry 5 (Pig): field \"cost\": expected an integer, found a string"},
        {"archer_skins.json", skins + R"(, {"type": "Horse", "icon": "i", "title": "t", "cost": 1}])",
         "archer_skins.json: entry 5 (Horse): field \"type\": unknown name \"Horse\""},
        {"archer_skins.json", skins + R"(, {"type": "Duck", "icon": "i", "title": "t", "cost": 1}])",
         "archer_skins.json: entry 5 (Duck): duplicate of entry 0"},
        {"archer_skins.json", skins + R"(, {"type": "Pig", "icon": "i", "title": "t"}])",
         "archer_skins.json: entry 5 (Pig): field \"cost\" is missing"},
        {"archer_skins.json",
         skins + R"(, {"type": "Pig", "icon": "i", "title": "t", "cost": 1, "price": 2}])",
         "archer_skins.json: entry 5 (Pig): unknown field \"price\""},
        {"archer_skins.json", skins + R"(, {"type": "Pig", "icon": "i", "title": "t", "cost": 3000000000}])",
         "archer_skins.json: entry 5 (Pig): field \"cost\": 3000000000 is out of range"},
        {"bow_skins.json", R"({"s1": 0})", "bow_skins.json: expected an array of records, found an object"},
        {"arrows.json", "[{", "arrows.json: not valid JSON"},
        {"scenes.json", R"({"scenes": [], "tutorialScene": "Tutorial"})",
         "scenes.json: field \"scenes\": needs at least one level scene"},
        {"scenes.json", R"({"scenes": ["A", 2], "tutorialScene": "Tutorial"})",
         "scenes.json: scenes entry 1: expected a scene name, found an integer"},
        // Scene names become level file names.
        {"scenes.json", R"({"scenes": ["../../etc/passwd"], "tutorialScene": "Tutorial"})",
         "scenes.json: scenes entry 0: a scene name may hold only letters, digits"},
        {"scenes.json", R"({"scenes": ["Level1"], "tutorialScene": "/dev/zero"})",
         "scenes.json: tutorialScene: a scene name may hold only"},
        {"arrows.json", "[1e400]", "arrows.json: not valid JSON"},
        {"joystick.json", R"({"radiusInsideCircle": -1, "minActiveRadius": 10})",
         "joystick.json: field \"radiusInsideCircle\": -1"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        auto folder = CatalogueWith(world, c.file, c.text);
        try {
            content::CatalogueLoader::Load(folder);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first accepted text.
            ADD_FAILURE() << c.file << " " << c.text << " was accepted";
        } catch (const content::CatalogueError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << "expected: " << c.message << "\n     got: " << error.what();
        }
    }
}

TEST(CatalogueLoader, MissingFileIsNamed) {
    TestWorld world;
    // The expected message names scenes.json although joystick.json is now an empty object, so the
    // test relies on the missing file being reported ahead of any complaint about the joystick.
    auto folder = CatalogueWith(world, "joystick.json", "{}");
    // Removed after the copy, which would otherwise bring the file back.
    std::filesystem::remove(folder / "scenes.json");
    try {
        content::CatalogueLoader::Load(folder);
        FAIL();
    } catch (const content::CatalogueError& error) {
        EXPECT_NE(std::string(error.what()).find("scenes.json: cannot be opened"), std::string::npos)
            << error.what();
    }
}

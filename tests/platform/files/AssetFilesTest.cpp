/*
 * Exercises reading and listing of asset files below a throw-away root, then compares the real
 * index with the source tree's assets folder. The fixture swaps the root that the static
 * AssetFiles functions share, so files written below the temporary folder are found by relative
 * path. Read reports failure through its return value and an error text, while List throws. List
 * works from the index alone, so a listed file need not exist until Read is asked for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/files/AssetFiles.h"
#include "support/TestWorld.h"

using engine::AssetFiles;
namespace fs = std::filesystem;

namespace {

// Points the asset root at a temporary folder for one test and back at the source tree's after it.
class AssetFolder : public ::testing::Test {
protected:
    AssetFolder() { AssetFiles::SetRoot(world.tempDir().string()); }
    ~AssetFolder() override { AssetFiles::SetRoot(before); }

    void Write(const std::string& path, const std::string& bytes) {
        fs::create_directories((world.tempDir() / path).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the test reads them. Binary mode keeps "\r\n" as written.
        std::ofstream(world.tempDir() / path, std::ios::binary) << bytes;
    }

    // Initialised before the constructor body calls SetRoot, so it still holds the earlier root.
    std::string before = AssetFiles::Root();
    testing_support::TestWorld world;
};

TEST_F(AssetFolder, ReadsEveryByteOfAFileLargerThanOneChunk) {
    std::string bytes(100000, '\0');
    // The pattern repeats every 251 bytes (i = 36 gives 252 % 251 = 1), which fits no power-of-two
    // block, so a block read twice or out of order would show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    Write("fonts/big.bin", bytes);
    std::string text, error;
    ASSERT_TRUE(AssetFiles::Read("fonts/big.bin", text, error)) << error;
    EXPECT_EQ(text, bytes);
    // text still holds the 100000 bytes from above, so this also shows that Read replaces the
    // content instead of appending.
    Write("empty.txt", "");
    ASSERT_TRUE(AssetFiles::Read("empty.txt", text, error)) << error;
    EXPECT_EQ(text, "");
}

TEST_F(AssetFolder, RefusesWhatIsMissingNotAFileOrTooLargeNamingIt) {
    // One byte over the limit of 100 that is passed to Read below.
    Write("levels/Big.json", std::string(101, ' '));
    fs::create_directories(world.tempDir() / "levels/Folder.json");
    const std::pair<std::string, std::string> cases[] = {
        {"levels/Nowhere.json", (world.tempDir() / "levels/Nowhere.json").string() + ": cannot be opened"},
        {"levels/Folder.json", "levels/Folder.json: is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {"levels/Big.json", "levels/Big.json: is larger than 100 bytes"},
    };
    for (const auto& [path, message] : cases) {
        // The old content must be gone after a failure, so a caller cannot mistake it for the
        // file's.
        std::string text = "old", error;
        EXPECT_FALSE(AssetFiles::Read(path, text, error, 100)) << path;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(text, "") << path;
    }
}

TEST_F(AssetFolder, ListsOneFolderOfTheIndexBySuffixInNameOrder) {
    // The index mixes both line endings, leaves the last line unterminated, and names a subfolder
    // and a folder that merely starts with "levels". Names sort as text, so Level10 comes before
    // Level2.
    Write("index.txt",
          "levels/Level2.json\nlevels/Level10.json\r\nlevels/README.txt\nlevels/old/Level1.json\n"
          "levelsX/Level3.json\ncatalogue/arrows.json\nlevels/Level1.json");
    EXPECT_EQ(AssetFiles::List("", "levels", ".json"),
              (std::vector<std::string>{"levels/Level1.json", "levels/Level10.json", "levels/Level2.json"}));
    EXPECT_EQ(AssetFiles::List("", "levels/").size(), 4u) << "without a suffix every file of the folder";
    EXPECT_TRUE(AssetFiles::List("", "sounds").empty());
    Write("levels/Level1.json", "{}");
    std::vector<std::string> listed = AssetFiles::List("", "levels", ".json");
    std::string text, error;
    EXPECT_TRUE(AssetFiles::Read(listed.front(), text, error))
        << "what is listed is what Read takes: " << error;
}

TEST_F(AssetFolder, AnotherTreeIsListedFromItsOwnIndexAndReadByAbsolutePath) {
    Write("other/index.txt", "levels/A.json\n");
    Write("other/levels/A.json", "a");
    // This index belongs to the outer root; if List read it instead of the tree's own, B.json
    // would appear.
    Write("index.txt", "levels/B.json\n");
    std::string tree = (world.tempDir() / "other").string();
    std::vector<std::string> listed = AssetFiles::List(tree, "levels");
    ASSERT_EQ(listed, std::vector<std::string>{tree + "/levels/A.json"});
    std::string text, error;
    ASSERT_TRUE(AssetFiles::Read(listed.front(), text, error)) << error;
    EXPECT_EQ(text, "a");
}

TEST_F(AssetFolder, ListingWithoutAnIndexThrowsNamingIt) {
    try {
        AssetFiles::List("", "levels");
        FAIL() << "no index, no list";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("index.txt"), std::string::npos) << e.what();
    }
}

// The game lists nothing at run time, so a file missing from the index is a file it never finds.
TEST(AssetIndex, NamesExactlyTheFilesOfTheAssetsFolder) {
    fs::path root = testing_support::SourceDir() / "assets";
    std::vector<std::string> onDisk;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        std::string path = fs::relative(entry.path(), root).generic_string();
        if (path != AssetFiles::kIndexFile) onDisk.push_back(path);
    }
    // Directory iteration has no fixed order, so only this side is sorted; the index itself must
    // already be in this order to match.
    std::sort(onDisk.begin(), onDisk.end());
    std::vector<std::string> indexed;
    std::string index, error;
    ASSERT_TRUE(AssetFiles::Read(AssetFiles::kIndexFile, index, error)) << error;
    std::size_t start = 0;
    while (start < index.size()) {
        // Without a final newline find gives npos, which min cuts to the size. For "a\nb" the ends
        // are 1 and 3, and start then becomes 4 and ends the loop.
        std::size_t end = std::min(index.find('\n', start), index.size());
        indexed.push_back(index.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(indexed, onDisk) << "scripts/asset-index writes the index anew";
}

}  // namespace

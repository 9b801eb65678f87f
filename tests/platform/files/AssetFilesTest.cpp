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
        std::ofstream(world.tempDir() / path, std::ios::binary) << bytes;
    }

    std::string before = AssetFiles::Root();
    testing_support::TestWorld world;
};

TEST_F(AssetFolder, ReadsEveryByteOfAFileLargerThanOneChunk) {
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    Write("fonts/big.bin", bytes);
    std::optional<std::string> read = AssetFiles::Read("fonts/big.bin");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    Write("empty.txt", "");
    EXPECT_EQ(AssetFiles::Read("empty.txt"), std::string());
}

TEST_F(AssetFolder, AMissingFileIsNamedInTheError) {
    std::string error;
    EXPECT_FALSE(AssetFiles::Read("levels/Nowhere.json", &error));
    EXPECT_NE(error.find((world.tempDir() / "levels/Nowhere.json").string()), std::string::npos) << error;
    EXPECT_FALSE(AssetFiles::Read("levels/Nowhere.json")) << "the reason is optional";
}

TEST_F(AssetFolder, ListsOneFolderOfTheIndexBySuffixInNameOrder) {
    Write("index.txt",
          "levels/Level2.json\nlevels/Level10.json\r\nlevels/README.txt\nlevels/old/Level1.json\n"
          "levelsX/Level3.json\ncatalogue/arrows.json\nlevels/Level1.json");
    EXPECT_EQ(AssetFiles::List("", "levels", ".json"),
              (std::vector<std::string>{"levels/Level1.json", "levels/Level10.json", "levels/Level2.json"}));
    EXPECT_EQ(AssetFiles::List("", "levels/").size(), 4u) << "without a suffix every file of the folder";
    EXPECT_TRUE(AssetFiles::List("", "sounds").empty());
    Write("levels/Level1.json", "{}");
    std::vector<std::string> listed = AssetFiles::List("", "levels", ".json");
    EXPECT_EQ(AssetFiles::Read(listed.front()), "{}") << "what is listed is what Read takes";
}

TEST_F(AssetFolder, AnotherTreeIsListedFromItsOwnIndexAndReadByAbsolutePath) {
    Write("other/index.txt", "levels/A.json\n");
    Write("other/levels/A.json", "a");
    Write("index.txt", "levels/B.json\n");
    std::string tree = (world.tempDir() / "other").string();
    std::vector<std::string> listed = AssetFiles::List(tree, "levels");
    ASSERT_EQ(listed, std::vector<std::string>{tree + "/levels/A.json"});
    EXPECT_EQ(AssetFiles::Read(listed.front()), "a");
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
    std::sort(onDisk.begin(), onDisk.end());
    std::vector<std::string> indexed;
    std::optional<std::string> index = AssetFiles::Read(AssetFiles::kIndexFile);
    ASSERT_TRUE(index);
    std::size_t start = 0;
    while (start < index->size()) {
        std::size_t end = std::min(index->find('\n', start), index->size());
        indexed.push_back(index->substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(indexed, onDisk) << "scripts/asset-index writes the index anew";
}

}  // namespace

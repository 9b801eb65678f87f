#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "content/catalogue/CatalogueLoader.h"
#include "content/icons/IconStudio.h"
#include "content/windows/WindowIcons.h"
#include "platform/ui/PngFile.h"
#include "support/TestWorld.h"

namespace {

struct Difference {
    double meanColour = 0;     // per channel of covered pixels, 0 to 255
    double coverageShare = 0;  // pixels whose coverage differs by more than a quarter
};

// `drawn` rows run from the top, `stored` (a texture) from the bottom.
Difference Compare(const engine::Picture& drawn, const engine::Texture2D& stored) {
    Difference d;
    int covered = 0, differing = 0;
    double colour = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const std::uint8_t* a = &drawn.pixels[static_cast<std::size_t>((y * drawn.width + x) * 4)];
            engine::Color32 b = stored.GetPixel(x, drawn.height - 1 - y);
            if (std::abs(a[3] - b.a) > 64) ++differing;
            if (a[3] > 200 && b.a > 200) {
                colour += std::abs(a[0] - b.r) + std::abs(a[1] - b.g) + std::abs(a[2] - b.b);
                covered += 3;
            }
        }
    d.meanColour = covered ? colour / covered : 255;
    d.coverageShare = static_cast<double>(differing) / (drawn.width * drawn.height);
    return d;
}

}  // namespace

// The pictures under assets/icons are drawn by scripts/icons from the models; a model or catalogue
// change without drawing them again leaves the shop showing what is no longer sold.
TEST(ShopIcons, StoredPicturesMatchTheModelsDrawnNow) {
    testing_support::TestWorld world;
    const auto assets = testing_support::SourceDir() / "assets";
    auto catalogue = content::CatalogueLoader::Load(content::CatalogueLoader::DefaultFolder(assets));
    auto duel = content::DuelAssets::Load(assets);
    std::string error;
    auto icons = content::DrawCatalogueIcons(world.host, catalogue, duel, error);
    ASSERT_FALSE(icons.empty()) << error;

    std::set<std::string> names;
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.icon);
        names.insert(icon.icon);
        EXPECT_EQ(icon.picture.width, content::kIconPixels);
        auto stored = engine::ReadPng(content::IconFile(assets, icon.icon), icon.icon, error);
        ASSERT_TRUE(stored) << error << "; run scripts/icons";
        ASSERT_EQ(stored->width(), icon.picture.width);
        ASSERT_EQ(stored->height(), icon.picture.height);
        Difference d = Compare(icon.picture, *stored);
        EXPECT_LT(d.coverageShare, 0.01) << "the outline differs from the model's; run scripts/icons";
        EXPECT_LT(d.meanColour, 4.0) << "the colours differ from the model's; run scripts/icons";
        if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
            icon.picture.SavePng(std::filesystem::path(keep) /
                                 (icon.icon.substr(icon.icon.rfind('/') + 1) + ".png"));
    }
    // Every item of the shop has its picture, and the game reads them all.
    EXPECT_EQ(names.size(), catalogue.arrows->_data.size() + catalogue.archerSkins->_data.size() +
                                catalogue.bowSkins->_data.size());
    EXPECT_EQ(content::ReadCatalogueIcons(catalogue, assets).size(), names.size());
}

// Each picture shows its own item: no two skins, bows or arrow looks came out alike.
TEST(ShopIcons, EveryItemLooksItsOwn) {
    testing_support::TestWorld world;
    const auto assets = testing_support::SourceDir() / "assets";
    auto catalogue = content::CatalogueLoader::Load(content::CatalogueLoader::DefaultFolder(assets));
    auto icons = content::ReadCatalogueIcons(catalogue, assets);
    for (const auto& [name, sprite] : icons)
        EXPECT_FALSE(sprite->texture()->pixelsMade()) << name << " is kept compressed until it is shown";
    for (auto a = icons.begin(); a != icons.end(); ++a) {
        const auto& ta = *a->second->texture();
        int covered = 0;
        for (const auto& p : ta.pixels())
            covered += p.a > 128;
        EXPECT_GT(covered, ta.width() * ta.height() / 60) << a->first << " shows something";
        for (auto b = std::next(a); b != icons.end(); ++b) {
            const auto& tb = *b->second->texture();
            // Arrows differ only in their fletching: a patch of some hundred pixels.
            int differing = 0;
            for (std::size_t i = 0; i < ta.pixels().size(); ++i) {
                const auto &p = ta.pixels()[i], &q = tb.pixels()[i];
                differing +=
                    std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) >
                    60;
            }
            EXPECT_GT(differing, 150) << a->first << " vs " << b->first;
        }
    }
}

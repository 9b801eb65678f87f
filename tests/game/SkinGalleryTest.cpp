/*
 * Draws archer skins and bows off screen and checks by their outlines that no two share a shape. A
 * Studio renders a view, SilhouetteOf turns the picture into a mask of covered pixels, Coarse
 * lowers its grain, and ShapeDifference gives the share in which two masks disagree. Each test
 * first collects a mask for every enum value and then compares each pair once. When
 * ARCHER_KEEP_PICTURES names a folder, the same poses are also drawn against the renderer's own
 * sky and saved there, one sheet per test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/prefabs/ArcherSkinModel.h"
#include "content/prefabs/BowPrefab.h"
#include "content/prefabs/DuelAssets.h"
#include "duel/BowController.h"
#include "foundation/ArcherSkin.h"
#include "foundation/BowSkin.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A backdrop no skin or bow is painted in, so that a silhouette is whatever is not it.
constexpr Color kBackdrop{1, 0, 1, 1};

using Mask = std::vector<bool>;

// Members are destroyed in reverse order, so the renderer goes first, then the surface, and the
// world last. When no surface can be made the constructor stops early and leaves the renderer
// null, so a test must check `surface` before it draws.
struct Studio {
    testing_support::TestWorld world;
    std::unique_ptr<OffscreenSurface> surface;
    std::unique_ptr<Renderer> renderer;
    int width, height;

    // The renderer's own sky, saved before Shoot overwrites it, so that Portrait can put it back.
    Color skyTop, skyHorizon;

    Studio(int w, int h) : width(w), height(h) {
        surface = OffscreenSurface::Create(width, height);
        if (!surface) return;
        surface->Bind();
        renderer = std::make_unique<Renderer>();
        skyTop = renderer->skyTop;
        skyHorizon = renderer->skyHorizon;
    }

    // Against the backdrop, for silhouettes.
    Picture Shoot(const CameraView& view) {
        renderer->skyTop = renderer->skyHorizon = kBackdrop;
        return Draw(view);
    }

    // Against the game's sky, for people to look at.
    Picture Portrait(const CameraView& view) {
        renderer->skyTop = skyTop;
        renderer->skyHorizon = skyHorizon;
        return Draw(view);
    }

    Picture Draw(const CameraView& view) {
        surface->Bind();
        renderer->DrawScene(view, width, height);
        return renderer->ReadPixels(width, height);
    }

    // Where a world point lands in a picture (rows from the top).
    Vector2 OnPicture(const CameraView& view, Vector3 world) const {
        Vector4 clip =
            Renderer::ViewProjection(view, static_cast<float>(width) / static_cast<float>(height)) *
            Vector4(world, 1);
        // Dividing by w gives coordinates from -1 to 1 with y up, while rows run down, hence the
        // minus for y. In a 200 by 320 picture (0, 0) lands at (100, 160) and (-1, 1) at the top
        // left corner.
        Vector3 ndc = Vector3(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                (0.5f - ndc.y * 0.5f) * static_cast<float>(height)};
    }
};

Mask SilhouetteOf(const Picture& picture) {
    Mask mask(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            Color c = picture.At(x, y);
            float d = std::abs(c.r - kBackdrop.r) + std::abs(c.g - kBackdrop.g) + std::abs(c.b - kBackdrop.b);
            mask[static_cast<std::size_t>(y * picture.width + x)] = d > 0.3f;
        }
    return mask;
}

// The silhouette at a coarser grain: a cell counts when any of its pixels is covered, so that two shapes
// that differ by a line's width or a pixel's shift come out alike.
Mask Coarse(const Mask& mask, int width, int cell) {
    int height = static_cast<int>(mask.size()) / width;
    // Rounded up so that a partial cell at the edge still has a place: 200 pixels in cells of 6
    // make 34 columns, the last only 2 pixels wide.
    int columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    Mask coarse(static_cast<std::size_t>(columns * rows));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[static_cast<std::size_t>(y * width + x)])
                coarse[static_cast<std::size_t>((y / cell) * columns + x / cell)] = true;
    return coarse;
}

int Area(const Mask& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

// Share of the two silhouettes' union covered by only one of them: 0 for the same shape, 1 for
// shapes that do not overlap.
float ShapeDifference(const Mask& a, const Mask& b) {
    // Both masks must have the same size. Two shapes of 100 cells that share 90 have a union of
    // 110 and 20 cells covered by only one, which gives 0.18. Two empty masks give 0 and so count
    // as the same shape.
    int either = 0, one = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        either += a[i] || b[i];
        one += a[i] != b[i];
    }
    return either ? static_cast<float>(one) / static_cast<float>(either) : 0.0f;
}

// Searches a square of 2 * radius + 1 pixels a side around the point, 7 by 7 for a radius of 3,
// skipping what lies outside the picture.
bool CoveredNear(const Mask& mask, int width, Vector2 at, int radius) {
    int height = static_cast<int>(mask.size()) / width;
    for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
        for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height && mask[static_cast<std::size_t>(y * width + x)])
                return true;
    return false;
}

// Pictures of the same height side by side.
Picture SideBySide(const std::vector<Picture>& pictures) {
    Picture sheet;
    if (pictures.empty()) return sheet;
    sheet.height = pictures.front().height;
    for (const Picture& p : pictures)
        sheet.width += p.width;
    sheet.pixels.resize(static_cast<std::size_t>(sheet.width * sheet.height * 4));
    int left = 0;
    // Pixels are stored row by row with 4 bytes each, so a picture is copied one row at a time,
    // `left` pixels into the sheet's row. A picture taller than the first would write past the
    // sheet's end.
    for (const Picture& p : pictures) {
        for (int y = 0; y < p.height; ++y)
            std::copy_n(p.pixels.begin() + y * p.width * 4, p.width * 4,
                        sheet.pixels.begin() + (y * sheet.width + left) * 4);
        left += p.width;
    }
    return sheet;
}

// Rows are stored from the top, so appending the pixels puts `bottom` underneath. The width is
// taken from `top`, so both must be equally wide.
Picture Stacked(const Picture& top, const Picture& bottom) {
    Picture sheet = top;
    sheet.height += bottom.height;
    sheet.pixels.insert(sheet.pixels.end(), bottom.pixels.begin(), bottom.pixels.end());
    return sheet;
}

const char* KeepFolder() {
    return std::getenv("ARCHER_KEEP_PICTURES");
}

void Keep(const Picture& picture, const char* name) {
    if (const char* folder = KeepFolder()) {
        EXPECT_TRUE(picture.SavePng(std::filesystem::path(folder) / name));
    }
}

// A skin seen from the front, turned a little to show its profile, and from the side as the duel
// shows it (the player faces +x).
constexpr float kFrontYaw = 210;
constexpr float kSideYaw = 90;
// The grain silhouettes are compared at, in pixels: a few centimetres of animal or bow.
constexpr int kSkinCell = 4;
constexpr int kBowCell = 6;

CameraView SkinCamera() {
    CameraView view;
    view.position = {0, 1.0f, -4.8f};
    view.fieldOfView = 30;
    return view;
}

}  // namespace

TEST(SkinGallery, EveryAnimalHasItsOwnSilhouette) {
    Studio studio(280, 320);
    ASSERT_NE(studio.surface, nullptr);
    auto assets = content::DuelAssets::Load(testing_support::SourceDir() / "assets");
    ASSERT_TRUE(assets.archerController);

    constexpr int kSkins = static_cast<int>(EnumCount<ArcherSkin>());
    std::vector<GameObject*> stands;
    // All skins are built before any time passes, so one run brings them into the idle pose
    // together; no frame runs while they are photographed.
    for (int i = 0; i < kSkins; ++i) {
        GameObject* stand = GameObject::Create("Stand");
        content::BuildArcherSkinModel(static_cast<ArcherSkin>(i), stand->transform(),
                                      assets.archerController);
        stands.push_back(stand);
    }
    studio.world.RunFor(0.5f);  // into the idle pose

    std::vector<Mask> masks;
    std::vector<Picture> fronts, sides;
    for (int i = 0; i < kSkins; ++i) {
        for (int j = 0; j < kSkins; ++j)
            stands[static_cast<std::size_t>(j)]->SetActive(i == j);
        Transform& stand = stands[static_cast<std::size_t>(i)]->transform();
        stand.SetEulerAngles({0, kFrontYaw, 0});
        Mask mask = SilhouetteOf(studio.Shoot(SkinCamera()));
        if (KeepFolder()) fronts.push_back(studio.Portrait(SkinCamera()));
        stand.SetEulerAngles({0, kSideYaw, 0});
        Mask side = SilhouetteOf(studio.Shoot(SkinCamera()));
        if (KeepFolder()) sides.push_back(studio.Portrait(SkinCamera()));
        // The side view's rows go below the front view's, making one mask 280 wide and 640 high,
        // so a difference in either view counts. As 320 divides by the cell of 4, no cell mixes
        // the two views.
        mask.insert(mask.end(), side.begin(), side.end());
        masks.push_back(Coarse(mask, studio.width, kSkinCell));
    }
    Keep(Stacked(SideBySide(fronts), SideBySide(sides)), "skins.png");

    // The coarse mask has 70 by 160 = 11200 cells, so a skin has to cover more than 700 of them.
    for (int i = 0; i < kSkins; ++i) {
        EXPECT_GT(Area(masks[static_cast<std::size_t>(i)]), static_cast<int>(masks[0].size()) / 16)
            << EnumName(static_cast<ArcherSkin>(i)) << " is drawn";
        for (int j = i + 1; j < kSkins; ++j)
            EXPECT_GT(ShapeDifference(masks[static_cast<std::size_t>(i)], masks[static_cast<std::size_t>(j)]),
                      0.12f)
                << EnumName(static_cast<ArcherSkin>(i)) << " and " << EnumName(static_cast<ArcherSkin>(j))
                << " differ in shape, not only in colour";
    }
}

TEST(BowGallery, EveryBowHasItsOwnSilhouetteAndItsStringEndsAtItsTips) {
    Studio studio(200, 320);
    ASSERT_NE(studio.surface, nullptr);
    BowController* bow = content::BuildBow(nullptr);
    // Seen from the side, as the duel shows it: the bow's forward runs to the right of the picture.
    bow->transform().SetEulerAngles({0, 90, 0});
    CameraView view;
    view.position = {0, 0, -3.4f};
    view.fieldOfView = 30;
    std::vector<GameObject*> strings{&bow->_mainBowstringLR->gameObject(),
                                     &bow->_leftOutlineBowstringLR->gameObject(),
                                     &bow->_rightOutlineBowstringLR->gameObject()};
    const LineRenderer& main = *bow->_mainBowstringLR;
    // Taken after the bow is turned, since the points are converted to world space with its
    // present rotation. They are read once, so every skin has to reach the same two points.
    Vector3 tips[2] = {main.transform().TransformPoint(main.GetPosition(0)),
                       main.transform().TransformPoint(main.GetPosition(main.positionCount() - 1))};

    constexpr int kBows = static_cast<int>(EnumCount<BowSkin>());
    std::vector<Mask> masks;
    std::vector<Picture> pictures;
    for (int i = 0; i < kBows; ++i) {
        bow->ChangeBowSkin(i);
        studio.world.RunFrames(1);
        if (KeepFolder()) pictures.push_back(studio.Portrait(view));
        // The strings are hidden for the silhouette: they end at the tips and would otherwise make
        // the tip check pass without any bow there. They come back afterwards for the next
        // portrait.
        for (GameObject* s : strings)
            s->SetActive(false);
        masks.push_back(SilhouetteOf(studio.Shoot(view)));
        for (GameObject* s : strings)
            s->SetActive(true);
    }
    Keep(SideBySide(pictures), "bows.png");

    for (int i = 0; i < kBows; ++i) {
        const Mask& mask = masks[static_cast<std::size_t>(i)];
        SCOPED_TRACE(EnumName(static_cast<BowSkin>(i)));
        EXPECT_GT(Area(mask), 400);
        for (Vector3 tip : tips)
            EXPECT_TRUE(CoveredNear(mask, studio.width, studio.OnPicture(view, tip), 3))
                << "the string is tied to the bow";
        for (int j = i + 1; j < kBows; ++j)
            EXPECT_GT(ShapeDifference(Coarse(mask, studio.width, kBowCell),
                                      Coarse(masks[static_cast<std::size_t>(j)], studio.width, kBowCell)),
                      0.3f)
                << "differs from " << EnumName(static_cast<BowSkin>(j)) << " in shape";
    }
}

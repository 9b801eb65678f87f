/*
 * Checks that skipping unchanged layout does not change the result. One test applies a table of
 * changes to a settled window, runs the ordinary pass, records where the rectangles are, then runs
 * a full rebuild and expects the same numbers. The other calls LayoutWatch directly and checks
 * when it rebuilds and when it reports nothing to do. Both use one window that mixes nested
 * groups, fitters and rectangles outside of them, and the window has to settle before a change, or
 * leftover movement would be mistaken for its effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Prefab.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

// A column across the top, fitted to its children's heights and giving them its width (a label, a row
// of two buttons, a footer), a folder holding a stretched panel, a badge with a size fitter and a spare
// rectangle, on a canvas scaled from 1080 x 1920.
struct Window {
    Canvas* canvas = MakeCanvas(1080, 1920);
    CanvasScaler* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    RectTransform& column = MakeRect("Column", canvas->gameObject(), {0, 1}, {0, 1}, {40, -40}, {600, 100});
    VerticalLayoutGroup* columnGroup = column.gameObject().AddComponent<VerticalLayoutGroup>();
    ContentSizeFitter* fitter = column.gameObject().AddComponent<ContentSizeFitter>();
    RectTransform& label =
        MakeRect("Label", column.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
    RectTransform& row = MakeRect("Row", column.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 120});
    HorizontalLayoutGroup* rowGroup = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    RectTransform& left = MakeRect("Left", row.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    RectTransform& right =
        MakeRect("Right", row.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 100});
    // Not in All(): a case destroys it.
    RectTransform& first = MakeRect("First", row.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 100});
    RectTransform& footer =
        MakeRect("Footer", column.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
    GameObject* folder = GameObject::Create("Folder", canvas->transform());
    RectTransform& panel = MakeRect("Panel", *folder, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& badge = MakeRect("Badge", canvas->gameObject(), {1, 0}, {1, 0}, {-20, 20}, {200, 200});
    HorizontalLayoutGroup* badgeGroup = badge.gameObject().AddComponent<HorizontalLayoutGroup>();
    ContentSizeFitter* badgeFitter = badge.gameObject().AddComponent<ContentSizeFitter>();
    RectTransform& coin = MakeRect("Coin", badge.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 30});
    RectTransform& spare =
        MakeRect("Spare", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});

    Window() {
        // Anchored to both sides, the column takes its width from the canvas: a size delta of -80
        // means 80 units narrower than its parent.
        column.SetAnchors({0, 1}, {1, 1});
        column.SetSizeDelta({-80, 100});
        columnGroup->spacing = 10;
        columnGroup->childControlWidth = true;
        columnGroup->childForceExpandHeight = false;
        fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        rowGroup->spacing = 5;
        rowGroup->childForceExpandWidth = false;
        rowGroup->childForceExpandHeight = false;
        badgeGroup->padding = {6, 6, 4, 4};
        panel.Stretch({20, 20}, {20, 20});
        // Made after Left and Right but moved in front of them, so that destroying it shifts both.
        first.transform().SetSiblingIndex(0);
    }

    std::vector<RectTransform*> All() {
        return {&canvas->rectTransform(),
                &column,
                &label,
                &row,
                &left,
                &right,
                &footer,
                &panel,
                &badge,
                &coin,
                &spare};
    }
};

// Every rectangle's place on screen and its Transform's world position.
std::vector<float> Places(Window& w) {
    // Holds six floats for a rectangle, 66 for the eleven of All(), in a fixed order, so two
    // snapshots compare element by element. The world position is there to catch a Transform that
    // lags behind its rectangle.
    std::vector<float> out;
    for (RectTransform* r : w.All()) {
        Rect s = r->screenRect();
        Vector3 p = r->transform().position();
        out.insert(out.end(), {s.x, s.y, s.width, s.height, p.x, p.y});
    }
    return out;
}

}  // namespace

// The frame's layout pass skips a canvas where nothing changed; after any change the game meets, it
// must leave the canvas exactly where a full pass puts it.
TEST(LayoutWatch, AfterEachChangeTheCanvasIsWhereAFullPassPutsIt) {
    struct Case {
        const char* name;
        std::function<void(Window&)> change;
        bool moves = true;  // false: the pass puts back what the change moved
    };
    const Case cases[] = {
        {"a group's spacing", [](Window& w) { w.columnGroup->spacing = 30; }},
        {"a group's padding", [](Window& w) { w.rowGroup->padding.left = 25; }},
        {"a group's alignment", [](Window& w) { w.rowGroup->childAlignment = TextAnchor::LowerRight; }},
        {"a group's children fill its height",
         [](Window& w) {
             w.rowGroup->childControlHeight = true;
             w.rowGroup->childForceExpandHeight = true;
         }},
        {"a group's children expand", [](Window& w) { w.rowGroup->childForceExpandWidth = true; }},
        {"a group in reverse", [](Window& w) { w.rowGroup->reverseArrangement = true; }},
        {"a group enabled",
         [](Window& w) {
             // The spacing changes while the group is off and a pass runs over it, so enabling the
             // group is the one change left for the final pass to notice.
             w.rowGroup->SetEnabled(false);
             Canvas::ForceUpdateCanvases();
             w.rowGroup->spacing = 50;
             Canvas::ForceUpdateCanvases();
             w.rowGroup->SetEnabled(true);
         }},
        {"a fitter's mode",
         [](Window& w) { w.badgeFitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize; }},
        {"a fitter enabled",
         [](Window& w) {
             // Switched off before a pass could apply the mode. Enabling it later takes the badge
             // from 200 to 4 + 30 + 4 = 38 high.
             w.badgeFitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
             w.badgeFitter->SetEnabled(false);
             Canvas::ForceUpdateCanvases();
             w.badgeFitter->SetEnabled(true);
         }},
        {"a child's size",
         [](Window& w) {
             w.label.SetSizeDelta({300, 90});
         }},
        {"a child hidden", [](Window& w) { w.label.gameObject().SetActive(false); }},
        {"a child added",
         [](Window& w) {
             MakeRect("New", w.column.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
         }},
        {"a child destroyed", [](Window& w) { DestroyImmediate(&w.first.gameObject()); }},
        {"a child's place among its siblings", [](Window& w) { w.footer.transform().SetSiblingIndex(0); }},
        {"a hidden child shown after it was resized",
         [](Window& w) {
             // The new height arrives while the label is hidden and passes go by; showing it must
             // bring in 90, not the 60 last laid out.
             w.label.gameObject().SetActive(false);
             Canvas::ForceUpdateCanvases();
             w.label.SetSizeDelta({300, 90});
             Canvas::ForceUpdateCanvases();
             w.label.gameObject().SetActive(true);
         }},
        {"a child moved into the row",
         [](Window& w) { w.spare.transform().SetParent(&w.row.transform(), false); }},
        {"a group added",
         [](Window& w) {
             w.folder->transform().SetParent(&w.row.transform(), false);
             // The row now holds two groups. The old one is switched off before a pass runs, so
             // the vertical one alone places the children.
             w.row.gameObject().AddComponent<VerticalLayoutGroup>();
             w.rowGroup->SetEnabled(false);
         }},
        {"a group added and laid out, then its spacing",
         [](Window& w) {
             MakeRect("A", w.footer.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
             MakeRect("B", w.footer.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
             auto* group = w.footer.gameObject().AddComponent<VerticalLayoutGroup>();
             group->childForceExpandHeight = false;
             w.footer.gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
                 ContentSizeFitter::FitMode::PreferredSize;
             // Two passes, since one that moved something is followed by another to confirm the
             // result. Afterwards the spacing is the single difference, in a group that did not
             // exist when the window first settled.
             Canvas::ForceUpdateCanvases();
             Canvas::ForceUpdateCanvases();
             group->spacing = 30;
         }},
        {"the screen's size", [](Window&) { Screen::SetSize(1920, 1080); }},
        {"the canvas scaler",
         [](Window& w) {
             // Alters the scale of the whole canvas without touching a group or a rectangle in it.
             w.scaler->referenceResolution = {720, 1280};
         }},
        {"a laid-out child moved by its Transform",
         [](Window& w) {
             // The row group owns this position, so the pass has to notice the move and undo it;
             // before and after are then equal, hence moves is false.
             w.left.transform().SetLocalPosition(w.left.transform().localPosition() + Vector3(0, -50, 0));
         },
         false},
        {"a child moved into the row before it, the walk's order kept",
         [](Window& w) { w.footer.transform().SetParent(&w.row.transform(), false); }},
    };
    // In the last case the footer goes from just behind the row to the row's last child. A
    // depth-first walk meets the same objects in the same order, so the changed parent has to be
    // noticed by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Window w;
        world.RunFrames(2);
        std::vector<float> before = Places(w);
        c.change(w);
        Canvas::ForceUpdateCanvases();
        std::vector<float> after = Places(w);
        // Guards the case itself: if nothing moved, the comparison with the full rebuild would
        // pass even when the change went unnoticed.
        EXPECT_EQ(after != before, c.moves) << "a change that moves nothing shows no fault";
        LayoutRebuilder::RebuildNow(w.canvas->rectTransform());
        EXPECT_EQ(after, Places(w));
    }
}

TEST(LayoutWatch, AnUnchangedSubtreeIsNotLaidOutAgainUntilSomethingInItChanges) {
    TestWorld world;
    Window w;
    LayoutWatch watch;
    RectTransform& root = w.canvas->rectTransform();
    float scale = w.canvas->scaleFactor();
    // A fresh watch has nothing to compare with, so its first call rebuilds.
    EXPECT_TRUE(watch.RebuildIfChanged(root, scale));
    // A pass that moved something runs once more, to see that the layout has settled.
    auto passesUntilSettled = [&] {
        int passes = 0;
        // The limit of 5 turns a layout that keeps moving into a failed check instead of an
        // endless loop.
        while (watch.RebuildIfChanged(root, scale) && passes < 5)
            ++passes;
        return passes;
    };
    EXPECT_LE(passesUntilSettled(), 2);
    EXPECT_FALSE(watch.RebuildIfChanged(root, scale));
    EXPECT_FALSE(watch.RebuildIfChanged(root, scale));

    // The footer grows from 50 to 70, so the column's fitter must reach 270 in this one call.
    w.footer.SetSizeDelta({200, 70});
    EXPECT_TRUE(watch.RebuildIfChanged(root, scale));
    EXPECT_FLOAT_EQ(w.column.rect().height, 60 + 10 + 120 + 10 + 70);
    EXPECT_LE(passesUntilSettled(), 1);
    EXPECT_FALSE(watch.RebuildIfChanged(root, scale));
}

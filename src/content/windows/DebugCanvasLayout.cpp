/*
 * Builds a developer overlay in code: a toggle button, a hidden panel of numbered button rows, and
 * two result messages. The panel's height is worked out from the row counts before the rows exist,
 * so the counting in RowsFor and the filling in AddNumberRows have to agree. A press in a numbered
 * row calls an operation of the overlay component with that button's number. Outside debug builds
 * nothing is created and the caller gets null.
 */
#include "content/windows/DebugCanvasLayout.h"

#include <algorithm>
#include <functional>
#include <string>

#include "content/windows/WindowWidgets.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArrowType.h"
#include "foundation/BowSkin.h"
#include "foundation/EnumNames.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;

// A full row fits kRowSize: the 120 wide title, eight 64 wide buttons and eight gaps of 6 come to
// 680 of 740.
constexpr int kButtonsPerRow = 8;
constexpr int kMaxSceneRows = 3;
constexpr Vector2 kRowSize{740, 56};

engine::Transform& Row(engine::Transform& panel, const std::string& title) {
    engine::RectTransform& row = Rect(title + "Row", panel, kTopLeft, kTopLeft, {0, 0}, kRowSize);
    auto* layout = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 6;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = TextAnchor::MiddleLeft;
    // The label keeps its 120 width even when the text is empty, so the buttons of untitled rows
    // line up under those of the first.
    Label("Title", row.transform(), kTopLeft, kTopLeft, {0, 0}, {120, 56}, title, 28, TextAnchor::MiddleLeft);
    return row.transform();
}

void AddButton(engine::Transform& row, const std::string& label, float width, DEBUGCANVAS& overlay,
               std::function<void(DEBUGCANVAS&)> call) {
    engine::Button& button = TextButton(label, row, kTopLeft, kTopLeft, {0, 0}, {width, 56}, label, 28);
    // The handler tests this reference at each press, so a press after the overlay is gone does
    // nothing.
    engine::Ref<DEBUGCANVAS> target = &overlay;
    button.onClick.Subscribe(&overlay, [target, call] {
        if (target) call(*target);
    });
}

// Numbers `first` to `first + count - 1`, in rows of eight; rows after the first have no title.
void AddNumberRows(engine::Transform& panel, const std::string& title, int first, int count,
                   DEBUGCANVAS& overlay, void (DEBUGCANVAS::*operation)(std::int32_t)) {
    for (int start = first; start < first + count; start += kButtonsPerRow) {
        engine::Transform& row = Row(panel, start == first ? title : "");
        // Row was given an empty title, so the object is renamed here: with `first` 0, the scene
        // row that starts at 8 becomes SceneRow1.
        if (start != first) row.gameObject().SetName(title + "Row" + std::to_string(start / kButtonsPerRow));
        // The last row stops at the end of the range: 10 numbers from 0 give 0 to 7, then 8 and 9.
        for (int number = start; number < std::min(first + count, start + kButtonsPerRow); ++number)
            AddButton(row, std::to_string(number), 64, overlay,
                      [operation, number](DEBUGCANVAS& o) { (o.*operation)(number); });
    }
}

// Rounds up, so a part-filled row counts as one: 8 gives 1, 9 gives 2 and 0 gives 0.
int RowsFor(int count) {
    return (count + kButtonsPerRow - 1) / kButtonsPerRow;
}

}  // namespace

DEBUGCANVAS* BuildDebugCanvas(engine::Transform& parent) {
    if (!engine::Application::isDebugBuild()) return nullptr;
    engine::RectTransform& root = Stretch("DebugCanvas", parent);
    auto& overlay = *root.gameObject().AddComponent<DEBUGCANVAS>();

    overlay._winMessage = &Label("WinMessage", root.transform(), kCenter, kCenter, {0, -60}, {600, 120},
                                 "WIN", 96, TextAnchor::MiddleCenter, palette::kHighlight)
                               .gameObject();
    overlay._loseMessage = &Label("LoseMessage", root.transform(), kCenter, kCenter, {0, -60}, {600, 120},
                                  "LOSE", 96, TextAnchor::MiddleCenter, {0.9f, 0.4f, 0.35f, 1})
                                .gameObject();
    overlay.HideResultTexts();

    // At least one scene button, and at most 8 * 3 = 24: scenes past index 23 get none.
    int scenes =
        std::clamp(engine::SceneManager::sceneCountInBuildSettings(), 1, kButtonsPerRow * kMaxSceneRows);
    int arrows = static_cast<int>(EnumCount<ArrowType>());
    int skins = static_cast<int>(EnumCount<ArcherSkin>());
    int bows = static_cast<int>(EnumCount<BowSkin>());
    int rowCount = RowsFor(scenes) + RowsFor(arrows) + RowsFor(skins) + RowsFor(bows) + 1;
    constexpr float kSpacing = 6, kPadding = 10;
    // Gaps lie between rows, hence one fewer than the rows: five rows give 5 * 56 + 4 * 6 + 20 =
    // 324.
    float height = rowCount * kRowSize.y + (rowCount - 1) * kSpacing + 2 * kPadding;
    engine::Image& panel = Panel("Panel", root.transform(), kLeft, kLeft, {136, 0},
                                 {kRowSize.x + 2 * kPadding, height}, palette::kShade, true);
    auto* layout = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout->padding = {kPadding, kPadding, kPadding, kPadding};
    layout->spacing = kSpacing;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    engine::Transform& rows = panel.transform();
    AddNumberRows(rows, "Scene", 0, scenes, overlay, &DEBUGCANVAS::LoadScene);
    AddNumberRows(rows, "Arrow", 0, arrows, overlay, &DEBUGCANVAS::ChangeArrowType);
    AddNumberRows(rows, "Skin", 0, skins, overlay, &DEBUGCANVAS::ChangeArcherSkin);
    AddNumberRows(rows, "Bow", 0, bows, overlay, &DEBUGCANVAS::ChangeBowSkin);
    engine::Transform& results = Row(rows, "Result");
    AddButton(results, "Win", 140, overlay, [](DEBUGCANVAS& o) { o.OnWin(); });
    AddButton(results, "Lose", 140, overlay, [](DEBUGCANVAS& o) { o.OnLose(); });
    AddButton(results, "Hide", 140, overlay, [](DEBUGCANVAS& o) { o.HideResultTexts(); });
    panel.gameObject().SetActive(false);

    // A child of the root, not of the panel, so it stays on screen while the panel is closed. It
    // ends at 8 + 120 = 128, which leaves 8 before the panel at 136.
    engine::Button& toggle = TextButton("DebugToggle", root.transform(), kLeft, kLeft, {8, 0}, {120, 60},
                                        "Debug", 30, palette::kTab);
    engine::Ref<engine::GameObject> panelObject = &panel.gameObject();
    toggle.onClick.Subscribe(&overlay, [panelObject] {
        if (panelObject) panelObject->SetActive(!panelObject->activeSelf());
    });
    return &overlay;
}

}  // namespace content

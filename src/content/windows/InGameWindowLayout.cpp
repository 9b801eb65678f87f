/*
 * Builds the duel window's objects in code and hands those the window works with to InGameWindow's
 * fields. One helper makes both health displays, mirrored by the side it is given, and the arrow
 * row is a template whose factory the window receives. The top panels are stacked by fixed
 * offsets, so a change to one height has to be carried to the panels below it. Parts that show up
 * later start transparent, inactive or both.
 */
#include "content/windows/InGameWindowLayout.h"

#include <string>

#include "content/sounds/SoundCues.h"
#include "content/windows/WindowWidgets.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;

constexpr Vector2 kArrowButtonSize{880, 64};
constexpr Color kPlayerBar{0.3f, 0.8f, 0.35f, 1};
constexpr Color kEnemyBar{0.9f, 0.3f, 0.25f, 1};

struct HealthDisplay {
    engine::Scrollbar* bar;
    engine::Text* text;
};

// A named bar in a top corner; `side` is 0 for the left corner, 1 for the right.
HealthDisplay MakeHealthDisplay(const std::string& name, engine::Transform& root, float side,
                                const std::string& title, Color barColor) {
    Vector2 corner{side, 1};
    // Turns x offsets towards the middle of the screen: 24 * inwards is 24 on the left and -24 on
    // the right.
    float inwards = side == 0 ? 1.0f : -1.0f;
    engine::Image& panel = Panel(name, root, corner, corner, {24 * inwards, -24}, {440, 96}, palette::kPanel);
    engine::Transform& box = panel.transform();
    Label("Title", box, {side, 1}, {side, 1}, {12 * inwards, -6}, {200, 38}, title, 30,
          side == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);

    engine::Image& track =
        Panel("Bar", box, {side, 0}, {side, 0}, {12 * inwards, 12}, {296, 34}, palette::kShade);
    engine::RectTransform& handle = Stretch("Handle", track.transform());
    handle.gameObject().AddComponent<engine::Image>()->color = barColor;
    // The handle is decoration: left as a raycast target, it could catch touches meant for the
    // duel below.
    handle.gameObject().GetComponent<engine::Image>()->raycastTarget = false;
    auto* bar = track.gameObject().AddComponent<engine::Scrollbar>();
    bar->handleRect = &handle;
    // On both sides the direction starts at the screen's outer edge, so the two bars mirror each
    // other.
    bar->direction =
        side == 0 ? engine::Scrollbar::Direction::LeftToRight : engine::Scrollbar::Direction::RightToLeft;
    // Value 0 puts the handle at the start and size 1 makes it span the track: a full bar, in line
    // with the 100% text.
    bar->SetValue(0);
    bar->SetSize(1);

    // Sits in the corner opposite the bar. Across the 440 wide panel, margin 12, bar 296, text 112
    // and margin 12 leave a gap of 8.
    engine::Text& text = Label("Percent", box, {1 - side, 0}, {1 - side, 0}, {-12 * inwards, 8}, {112, 42},
                               "100%", 32, side == 0 ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    return {bar, &text};
}

}  // namespace

engine::Prefab<ArrowButton> ArrowButtonTemplate() {
    // The lambda builds a fresh, wired button on each run and captures nothing, so it can run long
    // after this function returns.
    return engine::Prefab<ArrowButton>("ArrowButton", [] {
        auto* root = engine::GameObject::Create("ArrowButton");
        auto& rect = engine::RectTransform::Require(*root);
        rect.Place(kTopLeft, kTopLeft, {0, 0}, kArrowButtonSize);
        auto* background = root->AddComponent<engine::Image>();
        background->color = palette::kTab;
        auto* button = root->AddComponent<engine::Button>();
        AddButtonSound(*root);
        auto* arrowButton = root->AddComponent<ArrowButton>();
        engine::Ref<ArrowButton> target = arrowButton;
        button->onClick.Subscribe(arrowButton, [target] {
            if (target) target->OnPressed();
        });

        engine::Transform& box = root->transform();
        // The four strips share one parent, so the selection frame can be shown or hidden by
        // switching a single object.
        engine::RectTransform& borders = Stretch("SelectedBorders", box);
        constexpr float kEdge = 5;
        Panel("Top", borders.transform(), kTop, kTop, {0, 0}, {kArrowButtonSize.x, kEdge},
              palette::kHighlight);
        Panel("Bottom", borders.transform(), kBottom, kBottom, {0, 0}, {kArrowButtonSize.x, kEdge},
              palette::kHighlight);
        Panel("Left", borders.transform(), kLeft, kLeft, {0, 0}, {kEdge, kArrowButtonSize.y},
              palette::kHighlight);
        Panel("Right", borders.transform(), kRight, kRight, {0, 0}, {kEdge, kArrowButtonSize.y},
              palette::kHighlight);
        arrowButton->_selectedStateBorders = &borders.gameObject();

        // Icon, title and count share the 880 width as 14 to 66, 80 to 640 and 664 to 864, so
        // their boxes don't overlap.
        engine::Image& icon = Panel("Icon", box, kLeft, kLeft, {14, 0}, {52, 52}, {1, 1, 1, 1});
        icon.preserveAspect = true;
        arrowButton->_icon = &icon;
        arrowButton->_title =
            &Label("Title", box, kLeft, kLeft, {80, 0}, {560, 52}, "", 32, TextAnchor::MiddleLeft);
        arrowButton->_countText =
            &Label("Count", box, kRight, kRight, {-16, 0}, {200, 52}, "", 32, TextAnchor::MiddleRight);
        return root;
    });
}

InGameWindow& BuildInGameWindow(engine::Transform& parent) {
    auto& window = WindowRoot<InGameWindow>("InGameWindow", parent, {0, 0, 0, 0});
    engine::Transform& root = window.transform();

    HealthDisplay player = MakeHealthDisplay("PlayerHP", root, 0, "You", kPlayerBar);
    HealthDisplay enemy = MakeHealthDisplay("EnemyHP", root, 1, "Enemy", kEnemyBar);
    window._playerHPBar = player.bar;
    window._playerHPText = player.text;
    window._enemyHPBar = enemy.bar;
    window._enemyHPText = enemy.text;

    // Below the health bars, clear of them on the narrowest screens.
    engine::Image& info = Panel("ArcherInfo", root, kTop, kTop, {0, -150}, {420, 150}, palette::kPanel);
    auto* infoGroup = info.gameObject().AddComponent<engine::CanvasGroup>();
    // Hidden by alpha while the object itself stays active, unlike the hint and the banner.
    infoGroup->SetAlpha(0);
    window._archerInfoPanelCG = infoGroup;
    engine::Transform& infoBox = info.transform();
    Label("AngleLabel", infoBox, kTopLeft, kTopLeft, {20, -12}, {200, 60}, "Angle", 40,
          TextAnchor::MiddleLeft);
    window._archerInfoAngleText = &Label("AngleText", infoBox, kTopRight, kTopRight, {-20, -12}, {170, 60},
                                         "0", 40, TextAnchor::MiddleRight);
    Label("PowerLabel", infoBox, {0, 0}, {0, 0}, {20, 12}, {200, 60}, "Power", 40, TextAnchor::MiddleLeft);
    window._archerInfoPowerText =
        &Label("PowerText", infoBox, {1, 0}, {1, 0}, {-20, 12}, {170, 60}, "0%", 40, TextAnchor::MiddleRight);

    // Below the archer info, clear of it on the lowest screens.
    engine::Image& hint = Panel("TutorialHint", root, kTop, kTop, {0, -330}, {760, 190}, palette::kPanel);
    FillLabel("Text", hint.transform(),
              "Drag to aim.\nMatch the big orange dots,\nlet go when they turn green.", 34, 12);
    auto* hintGroup = hint.gameObject().AddComponent<engine::CanvasGroup>();
    window._tutorialCG = hintGroup;
    hint.gameObject().SetActive(false);

    // Below the middle: over the ground, clear of the stage, the hint and the bars.
    engine::Image& banner =
        Panel("TurnBanner", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -260}, {560, 120}, palette::kPanel);
    window._turnBannerText = &FillLabel("Text", banner.transform(), "Your turn", 56, 10);
    auto* bannerGroup = banner.gameObject().AddComponent<engine::CanvasGroup>();
    // The banner starts both transparent and inactive, so showing it takes two changes: activate
    // the object and raise the alpha.
    bannerGroup->SetAlpha(0);
    window._turnBannerCG = bannerGroup;
    banner.gameObject().SetActive(false);

    // The dock's origin is the bottom edge: the panel rests just above it and hides just below it.
    engine::RectTransform& dock = Rect("ArrowPanelDock", root, kBottom, kBottom, {0, 0}, {0, 0});
    engine::Image& panel = Panel("ArrowPanel", dock.transform(), kBottom, kBottom, {0, 24},
                                 {kArrowButtonSize.x + 20, 84}, palette::kPanel);
    auto* layout = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout->padding = {10, 10, 10, 10};
    layout->spacing = 6;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    auto* fitter = panel.gameObject().AddComponent<engine::ContentSizeFitter>();
    // The height follows the rows: three give 3 * 64 + 2 * 6 + 20 = 224. Horizontal fit is not set
    // here, and the width was given above as 900.
    fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    // This field and the next point at the same object, so moving the panel carries its buttons
    // along.
    window._arrowPanel = &panel.rectTransform();
    window._parentForArrowButtons = &panel.transform();
    window._arrowButtonTemplate = ArrowButtonTemplate();

    window.gameObject().SetActive(false);
    return window;
}

}  // namespace content

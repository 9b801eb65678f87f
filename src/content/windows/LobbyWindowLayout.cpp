#include "content/windows/LobbyWindowLayout.h"

#include <string>
#include <utility>

#include "content/windows/LobbyLessonsLayout.h"
#include "content/windows/WindowWidgets.h"
#include "foundation/EnumNames.h"
#include "ui/SoundButton.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;

// What each arrow type does, one line each.
constexpr std::pair<ArrowType, const char*> kArrowDescriptions[] = {
    {ArrowType::Base, "A plain arrow. You never run out."},
    {ArrowType::BigExplosion, "Explodes on impact, blasting away."},
    {ArrowType::PoisonExplosion, "A poison blast that hurts each turn."},
    {ArrowType::Stan, "Stuns: the target loses a turn."},
    {ArrowType::Blood, "The target bleeds for a few turns."},
    {ArrowType::ElectroExplosion, "A shocking blast that hits hard."},
    {ArrowType::VegetalStan, "Vines hold the target for a turn."},
    {ArrowType::IceStan, "Freezes the target for a turn."},
};

// A purchase button: what it buys on the left, the price on the right.
struct PriceButton {
    engine::Button* button;
    engine::Text* cost;
};

PriceButton MakePriceButton(const std::string& name, engine::Transform& parent, Vector2 position,
                            Vector2 size, const std::string& what, Color color) {
    engine::Button& button = TextButton(name, parent, kCenter, kCenter, position, size, "", 40, color);
    Label("What", button.transform(), kLeft, kLeft, {16, 0}, {size.x * 0.4f - 16, size.y - 16}, what, 40,
          TextAnchor::MiddleLeft);
    engine::Text& cost = Label("Cost", button.transform(), kRight, kRight, {-16, 0},
                               {size.x * 0.6f - 16, size.y - 16}, "0", 44, TextAnchor::MiddleRight);
    return {&button, &cost};
}

engine::Image& ItemPicture(const std::string& name, engine::Transform& parent) {
    engine::Image& picture = Panel(name, parent, kCenter, kCenter, {0, 115}, {280, 280}, {1, 1, 1, 1});
    picture.preserveAspect = true;
    return picture;
}

template <class F>
void Bind(engine::Button& button, LobbyWindow& lobby, F&& call) {
    engine::Ref<LobbyWindow> target = &lobby;
    button.onClick.Subscribe(&lobby, [target, call] {
        if (LobbyWindow* window = target.get()) call(*window);
    });
}

}  // namespace

LobbyWindow& BuildLobbyWindow(engine::Transform& parent, AudioManager* audio) {
    auto& lobby = WindowRoot<LobbyWindow>("LobbyWindow", parent, palette::kShade);
    engine::Transform& root = lobby.transform();

    // Corners: the balance and the sound switch.
    engine::Image& moneyPanel =
        Panel("Money", root, kTopLeft, kTopLeft, {24, -24}, {340, 84}, palette::kPanel);
    Panel("Coin", moneyPanel.transform(), kLeft, kLeft, {12, 0}, {52, 52}, palette::kHighlight);
    lobby._moneyText = &Label("MoneyText", moneyPanel.transform(), kRight, kRight, {-12, 0}, {260, 70}, "0",
                              42, TextAnchor::MiddleLeft);

    engine::Button& soundButton = TextButton("SoundButton", root, kTopRight, kTopRight, {-24, -24}, {240, 84},
                                             "Sound On", 34, palette::kTab);
    auto* sound = soundButton.gameObject().AddComponent<SoundButton>();
    sound->_audioManager = audio;
    sound->_button = &soundButton;
    sound->_label = ButtonLabel(soundButton);

    engine::Transform& content = SafeContent(root).transform();

    // Each tab starts its category at the cheapest arrow, then shows the category.
    LobbyControls controls;
    controls.skinTab =
        &TextButton("SkinTab", content, kTop, kTop, {-305, 0}, {290, 90}, "Skins", 40, palette::kTab);
    controls.bowTab =
        &TextButton("BowTab", content, kTop, kTop, {0, 0}, {290, 90}, "Bows", 40, palette::kTab);
    controls.arrowTab =
        &TextButton("ArrowTab", content, kTop, kTop, {305, 0}, {290, 90}, "Arrows", 40, palette::kTab);
    Bind(*controls.skinTab, lobby, [](LobbyWindow& w) {
        w.ChangeSkinCategoryIndexToZero();
        w.ChangeCategoryToSkin();
    });
    Bind(*controls.bowTab, lobby, [](LobbyWindow& w) {
        w.ChangeBowCategoryIndexToZero();
        w.ChangeCategoryToBow();
    });
    Bind(*controls.arrowTab, lobby, [](LobbyWindow& w) {
        w.ChangeArrowCategoryIndexToZero();
        w.ChangeCategoryToArrow();
    });

    lobby._skinTitle = &Label("Title", content, kTop, kTop, {0, -110}, {640, 70}, "", 48);
    lobby._skinImage = &ItemPicture("SkinImage", content);
    lobby._bowImage = &ItemPicture("BowImage", content);
    lobby._arrowImage = &ItemPicture("ArrowImage", content);

    engine::Button& left =
        TextButton("LeftButton", content, kCenter, kCenter, {-280, 115}, {120, 120}, "<", 64);
    engine::Button& right =
        TextButton("RightButton", content, kCenter, kCenter, {280, 115}, {120, 120}, ">", 64);
    lobby._leftButton = &left;
    lobby._rightButton = &right;
    controls.right = &right;
    Bind(left, lobby, [](LobbyWindow& w) { w.MoveLeft(); });
    Bind(right, lobby, [](LobbyWindow& w) { w.MoveRight(); });

    // One description per arrow type, shown in the arrow category only.
    engine::RectTransform& descriptions =
        Rect("ArrowDescriptions", content, kCenter, kCenter, {0, -75}, {860, 80});
    lobby.arrowPanelsParent = &descriptions.gameObject();
    for (const auto& [type, description] : kArrowDescriptions) {
        engine::Image& panel = Panel(std::string(EnumName(type)), descriptions.transform(), kCenter, kCenter,
                                     {0, 0}, {860, 80}, palette::kPanel);
        FillLabel("Description", panel.transform(), description, 30);
        lobby.arrowPanels.push_back({type, &panel.gameObject()});
    }

    // Skins and bows: buy, too expensive, select, selected, all in one place.
    engine::RectTransform& notArrowPanel =
        Rect("NotArrowPanel", content, kCenter, kCenter, {0, -200}, {860, 100});
    lobby._notArrowPanel = &notArrowPanel.gameObject();
    PriceButton buy = MakePriceButton("CanBuyButton", notArrowPanel.transform(), {0, 0}, {380, 100}, "Buy",
                                      palette::kGoodButton);
    PriceButton cantBuy = MakePriceButton("CantBuyButton", notArrowPanel.transform(), {0, 0}, {380, 100},
                                          "Buy", palette::kDisabledButton);
    lobby._canBuyButton = &buy.button->gameObject();
    lobby._canBuyButtonCostText = buy.cost;
    lobby._cantBuyButton = &cantBuy.button->gameObject();
    lobby._cantBuyButtonCostText = cantBuy.cost;
    Bind(*buy.button, lobby, [](LobbyWindow& w) { w.UnlockSkin(); });
    engine::Button& select = TextButton("SelectSkinButton", notArrowPanel.transform(), kCenter, kCenter,
                                        {0, 0}, {380, 100}, "Select", 44, palette::kButton);
    lobby._selectSkinButton = &select.gameObject();
    Bind(select, lobby, [](LobbyWindow& w) { w.SelectSkin(); });
    lobby._selectedText = &Label("SelectedText", notArrowPanel.transform(), kCenter, kCenter, {0, 0},
                                 {380, 100}, "Selected", 44, TextAnchor::MiddleCenter, palette::kHighlight)
                               .gameObject();
    controls.buy = buy.button;
    controls.cantBuy = cantBuy.button;
    controls.select = &select;

    // Arrows: one or ten at a time, and how many the player has.
    engine::RectTransform& arrowPanel = Rect("ArrowPanel", content, kCenter, kCenter, {0, -205}, {860, 160});
    lobby._arrowPanel = &arrowPanel.gameObject();
    engine::Transform& arrows = arrowPanel.transform();
    PriceButton x1 =
        MakePriceButton("CanBuyArrowButton", arrows, {-220, 30}, {400, 100}, "x1", palette::kGoodButton);
    PriceButton x1Off =
        MakePriceButton("CantBuyArrowButton", arrows, {-220, 30}, {400, 100}, "x1", palette::kDisabledButton);
    PriceButton x10 =
        MakePriceButton("CanBuyArrowX10Button", arrows, {220, 30}, {400, 100}, "x10", palette::kGoodButton);
    PriceButton x10Off = MakePriceButton("CantBuyArrowX10Button", arrows, {220, 30}, {400, 100}, "x10",
                                         palette::kDisabledButton);
    lobby._canBuyArrowButton = &x1.button->gameObject();
    lobby._canBuyArrowButtonCostText = x1.cost;
    lobby._cantBuyArrowButton = &x1Off.button->gameObject();
    lobby._cantBuyArrowButtonCostText = x1Off.cost;
    lobby._canBuyArrowX10Button = &x10.button->gameObject();
    lobby._canBuyArrowX10ButtonCostText = x10.cost;
    lobby._cantBuyArrowX10Button = &x10Off.button->gameObject();
    lobby._cantBuyArrowX10ButtonCostText = x10Off.cost;
    Bind(*x1.button, lobby, [](LobbyWindow& w) { w.BuyArrows(1); });
    Bind(*x10.button, lobby, [](LobbyWindow& w) { w.BuyArrows(10); });
    lobby._arrowCountText =
        &Label("ArrowCountText", arrows, kCenter, kCenter, {0, -55}, {500, 50}, "Count: 0", 36);
    controls.buyArrow = x1.button;
    controls.cantBuyArrow = x1Off.button;

    engine::Button& play =
        TextButton("PlayButton", content, kBottom, kBottom, {0, 0}, {400, 120}, "Play", 56, palette::kButton);
    Bind(play, lobby, [](LobbyWindow& w) { w.StartGame(); });
    lobby._nextLevelText = &Label("NextLevelText", content, kBottom, kBottom, {0, 130}, {700, 56}, "", 36);

    lobby._lobbyTutorialController = &BuildLobbyLessons(root, controls);

    lobby.gameObject().SetActive(false);
    return lobby;
}

}  // namespace content

/*
 * Builds the lobby as a tree of objects in one pass and stores pointers to its parts in the
 * LobbyWindow fields. Presses on the tabs, browse, buy, select and play buttons travel through
 * Bind to a LobbyWindow method, while the greyed price buttons go to NotEnoughMoneyFeedback
 * instead. Buttons that the lessons need are gathered in a LobbyControls on the way down, so the
 * lessons can be built only after the panels. The alternatives for one spot, such as the three
 * pictures or buy and select, are stacked at the same position.
 */
#include "content/windows/LobbyWindowLayout.h"

#include <string>
#include <utility>

#include "content/sounds/SoundCues.h"
#include "content/windows/ItemDescriptions.h"
#include "content/windows/LobbyLessonsLayout.h"
#include "content/windows/WindowIcons.h"
#include "content/windows/WindowWidgets.h"
#include "foundation/EnumNames.h"
#include "ui/CategoryTabsHighlight.h"
#include "ui/NextLevelText.h"
#include "ui/NotEnoughMoneyFeedback.h"
#include "ui/SoundButton.h"

namespace content {
namespace {

using namespace widgets;
using engine::TextAnchor;

// The main square from top to bottom: tabs, title, the item between the browse buttons, its one-line
// description, the purchase panel, the lessons' band (so that a lesson never hides the item, its price
// or the button it points at), the play button.
constexpr float kPictureY = 170;
// Centred at 170, the picture covers y from 50 to 290, which leaves 5 units above the top of the
// description at 45.
constexpr Vector2 kPictureSize{240, 240};
constexpr float kDescriptionY = 15;
constexpr Vector2 kDescriptionSize{860, 60};
// With a height of 100 the purchase row covers y from -130 to -30, clear of the description, whose
// lower edge is at -15.
constexpr float kPurchaseY = -80;

// A purchase button: what it buys on the left, the price on the right.
struct PriceButton {
    // Points into the object tree and owns nothing.
    engine::Button* button;
    engine::Text* cost;
};

// The caption passed to TextButton is empty, so no "Label" child is made and the two texts below
// share the face of the button. The colour is also a switch: passing kDisabledButton changes the
// press sound, and that line relies on TextButton having added the button's sound component
// already.
PriceButton MakePriceButton(const std::string& name, engine::Transform& parent, Vector2 position,
                            Vector2 size, const std::string& what, Color color) {
    engine::Button& button = TextButton(name, parent, kCenter, kCenter, position, size, "", 40, color);
    // The greyed price is the one pressed without the money for it.
    if (color == palette::kDisabledButton) button.GetComponent<ButtonSound>()->sound = GameSound::NoMoney;
    // The two texts split the width 40 to 60 with a 16 margin at each outer edge. On a 380 wide
    // button this one gets 136 and the price 212, and 136 + 212 + 32 = 380, so they meet without
    // overlapping.
    Label("What", button.transform(), kLeft, kLeft, {16, 0}, {size.x * 0.4f - 16, size.y - 16}, what, 40,
          TextAnchor::MiddleLeft);
    engine::Text& cost = Label("Cost", button.transform(), kRight, kRight, {-16, 0},
                               {size.x * 0.6f - 16, size.y - 16}, "0", 44, TextAnchor::MiddleRight);
    return {&button, &cost};
}

// Makes a picture with no sprite yet, at the one place shared by the skin, bow and arrow pictures.
// White leaves the colours of a sprite untinted, and the kept aspect stops an oblong icon from
// being stretched to the square.
engine::Image& ItemPicture(const std::string& name, engine::Transform& parent) {
    engine::Image& picture =
        Panel(name, parent, kCenter, kCenter, {0, kPictureY}, kPictureSize, {1, 1, 1, 1});
    picture.preserveAspect = true;
    return picture;
}

// The handler keeps its own copy of `call`, so a temporary lambda may be passed in. It holds the
// lobby through a Ref and tests it on each press, so a press does nothing once that Ref gives
// null.
template <class F>
void Bind(engine::Button& button, LobbyWindow& lobby, F&& call) {
    engine::Ref<LobbyWindow> target = &lobby;
    button.onClick.Subscribe(&lobby, [target, call] {
        if (LobbyWindow* window = target.get()) call(*window);
    });
}

}  // namespace

// The order matters in places: texts and buttons must exist before their pointers are stored, and
// siblings made later lie over earlier ones, which the refusal message and the lessons depend on.
LobbyWindow& BuildLobbyWindow(engine::Transform& parent, const Catalogue& catalogue, AudioManager* audio) {
    auto& lobby = WindowRoot<LobbyWindow>("LobbyWindow", parent, palette::kCover);
    engine::Transform& root = lobby.transform();

    // Corners: the balance and the sound switch.
    engine::Image& moneyPanel =
        Panel("Money", root, kTopLeft, kTopLeft, {24, -24}, {340, 84}, palette::kPanel);
    Panel("Coin", moneyPanel.transform(), kLeft, kLeft, {12, 0}, {56, 56}, {1, 1, 1, 1}).sprite =
        MakeCoinSprite();
    lobby._moneyText = &Label("MoneyText", moneyPanel.transform(), kRight, kRight, {-12, 0}, {260, 70}, "0",
                              42, TextAnchor::MiddleLeft);

    engine::Button& soundButton = TextButton("SoundButton", root, kTopRight, kTopRight, {-24, -24}, {240, 84},
                                             "Sound On", 34, palette::kTab);
    auto* sound = soundButton.gameObject().AddComponent<SoundButton>();
    sound->_audioManager = audio;
    sound->_button = &soundButton;
    // ButtonLabel finds the text by the child name "Label", which exists here because the caption
    // "Sound On" is not empty.
    sound->_label = ButtonLabel(soundButton);

    engine::Transform& content = SafeContent(root).transform();

    // Each tab starts its category at the cheapest arrow, then shows the category.
    LobbyControls controls;
    // The tabs are 290 wide and 305 apart, so a gap of 15 stays between neighbours.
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
    auto* tabs = lobby.gameObject().AddComponent<CategoryTabsHighlight>();
    tabs->_lobby = &lobby;
    // These are the background images that TextButton put on the tabs' own objects, listed skin,
    // bow, arrow like the tabs from left to right.
    tabs->_tabs = {controls.skinTab->gameObject().GetComponent<engine::Image>(),
                   controls.bowTab->gameObject().GetComponent<engine::Image>(),
                   controls.arrowTab->gameObject().GetComponent<engine::Image>()};
    tabs->_normalColor = palette::kIdleTab;
    tabs->_selectedColor = palette::kSelectedTab;

    lobby._skinTitle = &Label("Title", content, kTop, kTop, {0, -100}, {640, 60}, "", 44);
    lobby._skinImage = &ItemPicture("SkinImage", content);
    // The bow description below is a child of this picture, so deactivating the picture's object
    // hides the text too. Its offset is therefore relative: 15 - 170 = -155 from the picture's
    // centre, which lands at y 15 in the content.
    lobby._bowImage = &ItemPicture("BowImage", content);
    lobby._arrowImage = &ItemPicture("ArrowImage", content);

    // Bows look alike in what they do; the line says so under every bow.
    Label("Description", lobby._bowImage->transform(), kCenter, kCenter, {0, kDescriptionY - kPictureY},
          kDescriptionSize,
          catalogue.bowSkins && !catalogue.bowSkins->_data.empty()
              ? DescribeBow(catalogue.bowSkins->_data.front())
              : "",
          28);

    engine::Button& left =
        TextButton("LeftButton", content, kCenter, kCenter, {-250, kPictureY}, {110, 110}, "<", 64);
    engine::Button& right =
        TextButton("RightButton", content, kCenter, kCenter, {250, kPictureY}, {110, 110}, ">", 64);
    lobby._leftButton = &left;
    lobby._rightButton = &right;
    controls.right = &right;
    Bind(left, lobby, [](LobbyWindow& w) { w.MoveLeft(); });
    Bind(right, lobby, [](LobbyWindow& w) { w.MoveRight(); });

    // One description per arrow type, shown in the arrow category only.
    engine::RectTransform& descriptions =
        Rect("ArrowDescriptions", content, kCenter, kCenter, {0, kDescriptionY}, kDescriptionSize);
    // The parent already sits at kDescriptionY, so the panels inside it use {0, 0}. They all cover
    // the same rectangle.
    lobby.arrowPanelsParent = &descriptions.gameObject();
    // Without an arrow table the loop is skipped and arrowPanels gets no entries, while the parent
    // object still exists.
    if (catalogue.arrows)
        for (const ArrowData& arrow : catalogue.arrows->_data) {
            engine::Image& panel = Panel(std::string(EnumName(arrow.Type)), descriptions.transform(), kCenter,
                                         kCenter, {0, 0}, kDescriptionSize, palette::kPanel);
            FillLabel("Description", panel.transform(), DescribeArrow(arrow), 28);
            // Each panel is stored with its arrow type, so it can be found by type and not by its
            // place in the catalogue.
            lobby.arrowPanels.push_back({arrow.Type, &panel.gameObject()});
        }

    // Skins and bows: buy, too expensive, select, selected, all in one place.
    engine::RectTransform& notArrowPanel =
        Rect("NotArrowPanel", content, kCenter, kCenter, {0, kPurchaseY}, {860, 100});
    lobby._notArrowPanel = &notArrowPanel.gameObject();
    // The four states of this panel share one position and size, so they would cover each other if
    // active together.
    PriceButton buy = MakePriceButton("CanBuyButton", notArrowPanel.transform(), {0, 0}, {380, 100}, "Buy",
                                      palette::kGoodButton);
    PriceButton cantBuy = MakePriceButton("CantBuyButton", notArrowPanel.transform(), {0, 0}, {380, 100},
                                          "Buy", palette::kDisabledButton);
    lobby._canBuyButton = &buy.button->gameObject();
    lobby._canBuyButtonCostText = buy.cost;
    lobby._cantBuyButton = &cantBuy.button->gameObject();
    lobby._cantBuyButtonCostText = cantBuy.cost;
    // Only the affordable button buys. Its greyed twin gets its handler further down, where the
    // refusal is wired.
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
    engine::RectTransform& arrowPanel =
        Rect("ArrowPanel", content, kCenter, kCenter, {0, kPurchaseY - 20}, {860, 140});
    // The panel's centre is at -100 and its buttons sit 20 above that, so they land at -80, the
    // same row as the skin and bow buttons. The 40 units left underneath hold the arrow count.
    lobby._arrowPanel = &arrowPanel.gameObject();
    engine::Transform& arrows = arrowPanel.transform();
    PriceButton x1 =
        MakePriceButton("CanBuyArrowButton", arrows, {-220, 20}, {400, 100}, "x1", palette::kGoodButton);
    PriceButton x1Off =
        MakePriceButton("CantBuyArrowButton", arrows, {-220, 20}, {400, 100}, "x1", palette::kDisabledButton);
    PriceButton x10 =
        MakePriceButton("CanBuyArrowX10Button", arrows, {220, 20}, {400, 100}, "x10", palette::kGoodButton);
    PriceButton x10Off = MakePriceButton("CantBuyArrowX10Button", arrows, {220, 20}, {400, 100}, "x10",
                                         palette::kDisabledButton);
    lobby._canBuyArrowButton = &x1.button->gameObject();
    lobby._canBuyArrowButtonCostText = x1.cost;
    lobby._cantBuyArrowButton = &x1Off.button->gameObject();
    lobby._cantBuyArrowButtonCostText = x1Off.cost;
    lobby._canBuyArrowX10Button = &x10.button->gameObject();
    lobby._canBuyArrowX10ButtonCostText = x10.cost;
    lobby._cantBuyArrowX10Button = &x10Off.button->gameObject();
    lobby._cantBuyArrowX10ButtonCostText = x10Off.cost;
    // The number passed must match the "x1" or "x10" caption given to the button above, as nothing
    // else ties them together.
    Bind(*x1.button, lobby, [](LobbyWindow& w) { w.BuyArrows(1); });
    Bind(*x10.button, lobby, [](LobbyWindow& w) { w.BuyArrows(10); });
    lobby._arrowCountText =
        &Label("ArrowCountText", arrows, kCenter, kCenter, {0, -50}, {500, 40}, "Count: 0", 32);
    // Only the single-arrow pair goes to the lessons; LobbyControls has no field for the x10
    // buttons.
    controls.buyArrow = x1.button;
    controls.cantBuyArrow = x1Off.button;

    // A purchase the player cannot afford is answered, not ignored.
    auto* refusal = lobby.gameObject().AddComponent<NotEnoughMoneyFeedback>();
    // Takes the place of the description line and is opaque. Being created after the descriptions,
    // it covers them while it is shown.
    engine::Image& message = Panel("NotEnoughMoney", content, kCenter, kCenter, {0, kDescriptionY},
                                   kDescriptionSize, {0.55f, 0.12f, 0.1f, 1});
    FillLabel("Text", message.transform(), "Not enough coins! Win a duel to earn more.", 28);
    message.gameObject().SetActive(false);
    refusal->_message = &message.gameObject();
    // Each greyed button gets its own handler, which captures that button's transform so that
    // Refuse is told which one was pressed.
    for (engine::Button* tooExpensive : {cantBuy.button, x1Off.button, x10Off.button}) {
        engine::Ref<NotEnoughMoneyFeedback> target = refusal;
        engine::Ref<engine::Transform> pressed = &tooExpensive->transform();
        // Both Refs are tested, since the feedback and the button are separate objects and either
        // may be gone.
        tooExpensive->onClick.Subscribe(refusal, [target, pressed] {
            if (target && pressed) target->Refuse(*pressed);
        });
    }

    // The caption is empty because the button carries two lines of its own. They fill its height
    // exactly: 8 + 64 + 40 + 8 = 120.
    engine::Button& play =
        TextButton("PlayButton", content, kBottom, kBottom, {0, 0}, {400, 120}, "", 56, palette::kButton);
    Label("Play", play.transform(), kTop, kTop, {0, -8}, {380, 64}, "Play", 56);
    auto* level = play.gameObject().AddComponent<NextLevelText>();
    level->_text = &Label("Level", play.transform(), kBottom, kBottom, {0, 8}, {380, 40}, "Level 1", 30);
    Bind(play, lobby, [](LobbyWindow& w) { w.StartGame(); });
    // Starts 130 above the bottom, 10 above the top edge of the 120 high play button.
    lobby._nextLevelText = &Label("NextLevelText", content, kBottom, kBottom, {0, 130}, {700, 56}, "", 36);

    // Every field of `controls` has been set by now. It is a local, so only the buttons it points
    // at outlive this call, not the struct. Parenting to the root puts the lessons over the
    // content.
    lobby._lobbyTutorialController = &BuildLobbyLessons(root, lobby, controls);

    lobby.gameObject().SetActive(false);
    return lobby;
}

}  // namespace content

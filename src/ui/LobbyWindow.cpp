/*
 * Drives the shop screen from one active category and a separate browse position for skins, bows
 * and arrows. Moving, switching category, buying and selecting change a position or the inventory,
 * then redraw from the current data instead of patching the screen. UpdateData draws the item's
 * icon and title and ends in UpdateStatePanel, which decides the prices and buttons. TryInitialize
 * must have run first, since it sorts the arrow list that the arrow positions index; Start and
 * Show both call it, and the first call does the work.
 */
#include "ui/LobbyWindow.h"

#include <algorithm>

#include "foundation/ArcherSkinsConfig.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/BowSkinsConfig.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EnumNames.h"
#include "foundation/ManagersSystem.h"
#include "foundation/ScenesList.h"
#include "platform/core/NumberText.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/AbandonOnMissingRecord.h"
#include "ui/IconLibrary.h"

using engine::NumberText::FormatInt;

namespace {

// This helper and the two below skip an empty reference, so a layout may leave out a control
// without the callers having to check for it.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetImageVisible(const engine::Ref<engine::Image>& image, bool visible) {
    if (image) image->gameObject().SetActive(visible);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

void LobbyWindow::Awake() {
    // From here on each reported change rewrites the balance text; the first value is written by
    // TryInitialize.
    if (ResourceManager* wallet = ManagersSystem::Get<ResourceManager>())
        wallet->eventOnMoneyChanged.Subscribe(this, &LobbyWindow::OnMoneyChanged);
}

void LobbyWindow::Start() {
    AbandonOnMissingRecord([&] { TryInitialize(); });
}

void LobbyWindow::TryInitialize() {
    if (_isInitialized) return;
    // Has to be set before the ChangeCategory call at the end of this method, because UpdateData
    // draws nothing while the flag is down.
    _isInitialized = true;
    auto* inventory = ManagersSystem::Get<PlayerDataManager>();
    auto* wallet = ManagersSystem::Get<ResourceManager>();
    auto* arrows = ConfigSystem::Get<ArrowsConfig>();
    auto* bows = ConfigSystem::Get<BowSkinsConfig>();
    auto* skins = ConfigSystem::Get<ArcherSkinsConfig>();
    if (!inventory || !wallet || !arrows || !bows || !skins) return;

    // Browsing opens on the equipped skin and bow. Their positions are the enumeration values
    // themselves, unlike the arrow position, which is an index into the sorted list.
    _activeSkinIndex = static_cast<std::int32_t>(inventory->SelectedArcherSkin());
    _activeBowSkinIndex = static_cast<std::int32_t>(inventory->SelectedBowSkin());

    _sortedByCostArrows.clear();
    for (std::size_t type = 0; type < EnumCount<ArrowType>(); ++type)
        _sortedByCostArrows.push_back(static_cast<ArrowType>(type));
    // A stable sort keeps types of equal price in numeric order. Prices 0, 50, 20, 50 for types 0
    // to 3 give the order 0, 2, 1, 3.
    std::stable_sort(_sortedByCostArrows.begin(), _sortedByCostArrows.end(), [&](ArrowType a, ArrowType b) {
        return arrows->GetData(a).Cost() < arrows->GetData(b).Cost();
    });

    // Entry 1 of the sorted list is the second cheapest arrow, so the quoted price follows the
    // config and not a fixed type. The bow and skin prices belong to fixed items.
    if (_lobbyTutorialController)
        _lobbyTutorialController->Initialize(arrows->GetData(_sortedByCostArrows[1]).Cost(),
                                             bows->GetData(BowSkin::s2).Cost(),
                                             skins->GetData(ArcherSkin::Cat).Cost());
    OnMoneyChanged(wallet->Money());
    ChangeCategory(LobbyWindowCategory::Skin);
}

void LobbyWindow::Show(float time) {
    AbandonOnMissingRecord([&] {
        // Comes before TryShow because it hands the tutorial controller its prices; without them
        // the controller would compare the balance with 0.
        TryInitialize();
        if (_lobbyTutorialController) _lobbyTutorialController->TryShow();
        // The first call has already done this inside TryInitialize, but a later Show needs it to
        // leave the category the player was last browsing.
        ChangeCategory(LobbyWindowCategory::Skin);
    });
    BasicWindow::Show(time);
    AbandonOnMissingRecord([&] { UpdateData(); });
    ShowNextLevel();
}

void LobbyWindow::Update() {
    if (!_nextLevelText) return;
    bool lesson = _lobbyTutorialController && _lobbyTutorialController->ShowsLesson();
    engine::GameObject& line = _nextLevelText->gameObject();
    // The line should be active exactly when no lesson is, so equal values mean it is in the wrong
    // state. A visible line (true) with a lesson up (true) gets hidden; once they differ, nothing
    // is set again each frame.
    if (line.activeSelf() == lesson) line.SetActive(!lesson);
}

void LobbyWindow::ShowNextLevel() {
    LevelsManager* levels = ManagersSystem::Get<LevelsManager>();
    auto* scenes = ConfigSystem::Get<ScenesList>();
    if (!levels || !scenes || scenes->Scenes().empty()) return;
    // After the last scene the list starts again with stronger enemies: say so.
    std::int32_t number = std::max(levels->VisualLevelIndex(), 1);
    // Integer division counts the full passes through the list. With 5 scenes, level 5 gives 4 / 5
    // + 1 = 1 and level 6 gives 5 / 5 + 1 = 2.
    auto round = (number - 1) / static_cast<std::int32_t>(scenes->Scenes().size()) + 1;
    SetText(_nextLevelText,
            engine::NumberText::Format("Next: level {0}, round {1}", {FormatInt(number), FormatInt(round)}));
}

void LobbyWindow::ChangeCategoryToSkin() {
    AbandonOnMissingRecord([&] { ChangeCategory(LobbyWindowCategory::Skin); });
}

void LobbyWindow::ChangeCategoryToBow() {
    AbandonOnMissingRecord([&] { ChangeCategory(LobbyWindowCategory::Bow); });
}

void LobbyWindow::ChangeCategoryToArrow() {
    AbandonOnMissingRecord([&] { ChangeCategory(LobbyWindowCategory::Arrow); });
}

void LobbyWindow::ChangeCategory(LobbyWindowCategory category) {
    // Stored before the redraw, since UpdateData and everything it calls choose their data by this
    // field.
    _activeCategory = category;
    SetImageVisible(_skinImage, category == LobbyWindowCategory::Skin);
    SetImageVisible(_bowImage, category == LobbyWindowCategory::Bow);
    SetImageVisible(_arrowImage, category == LobbyWindowCategory::Arrow);
    UpdateData();
}

ArrowType LobbyWindow::ShownArrowType() const {
    // A position outside the list, which includes any position while the list is still empty,
    // shows the base arrow. The sign is tested first because a negative value cast to an unsigned
    // size would turn into a huge one.
    if (_activeArrowIndex < 0 || static_cast<std::size_t>(_activeArrowIndex) >= _sortedByCostArrows.size())
        return ArrowType::Base;
    return _sortedByCostArrows[static_cast<std::size_t>(_activeArrowIndex)];
}

void LobbyWindow::UpdateData() {
    if (!_isInitialized || _sortedByCostArrows.empty()) return;
    switch (_activeCategory) {
        case LobbyWindowCategory::Arrow: {
            auto* arrows = ConfigSystem::Get<ArrowsConfig>();
            if (!arrows) return;
            ArrowType shown = ShownArrowType();
            const ArrowData& data = arrows->GetData(shown);
            IconLibrary::Show(_arrowImage.get(), data.Icon);
            SetText(_skinTitle, data.Title);
            // Only the panels linked to the shown type stay active, so browsing to another arrow
            // also puts away the previous one's panel.
            for (const NeedRefactoringArrowPanelLink& link : arrowPanels)
                SetActive(link.panel, link.arrowType == shown);
            break;
        }
        case LobbyWindowCategory::Bow: {
            auto* bows = ConfigSystem::Get<BowSkinsConfig>();
            if (!bows) return;
            const BowSkinData& data = bows->GetData(static_cast<BowSkin>(_activeBowSkinIndex));
            IconLibrary::Show(_bowImage.get(), data.Icon());
            SetText(_skinTitle, data.Title());
            break;
        }
        case LobbyWindowCategory::Skin: {
            auto* skins = ConfigSystem::Get<ArcherSkinsConfig>();
            if (!skins) return;
            const ArcherSkinConfigData& data = skins->GetData(static_cast<ArcherSkin>(_activeSkinIndex));
            IconLibrary::Show(_skinImage.get(), data.Icon());
            SetText(_skinTitle, data.Title());
            break;
        }
    }
    // Reached only when the category's config was found; a missing one returns earlier and leaves
    // the panels as they were.
    SetActive(arrowPanelsParent, _activeCategory == LobbyWindowCategory::Arrow);
    UpdateStatePanel();
}

LobbyWindow::ShowedSkinState LobbyWindow::GetSkinState() const {
    auto* inventory = ManagersSystem::Get<PlayerDataManager>();
    auto* wallet = ManagersSystem::Get<ResourceManager>();
    if (!inventory || !wallet) return ShowedSkinState::NotEnoughMoney;
    // The order of the tests matters: an equipped item is reported as selected before ownership is
    // looked at, and an owned one never gets as far as its price. A balance equal to the cost is
    // enough, so 100 against a cost of 100 gives CanBuy.
    auto state = [&](bool selected, bool owned, std::int32_t cost) {
        if (selected) return ShowedSkinState::Selected;
        if (owned) return ShowedSkinState::Bought;
        if (wallet->Money() >= cost) return ShowedSkinState::CanBuy;
        return ShowedSkinState::NotEnoughMoney;
    };
    if (_activeCategory == LobbyWindowCategory::Bow) {
        auto* bows = ConfigSystem::Get<BowSkinsConfig>();
        if (!bows) return ShowedSkinState::NotEnoughMoney;
        auto bow = static_cast<BowSkin>(_activeBowSkinIndex);
        const auto& owned = inventory->UnlockedBowSkins();
        return state(inventory->SelectedBowSkin() == bow,
                     std::find(owned.begin(), owned.end(), bow) != owned.end(), bows->GetData(bow).Cost());
    }
    if (_activeCategory == LobbyWindowCategory::Skin) {
        auto* skins = ConfigSystem::Get<ArcherSkinsConfig>();
        if (!skins) return ShowedSkinState::NotEnoughMoney;
        auto skin = static_cast<ArcherSkin>(_activeSkinIndex);
        const auto& owned = inventory->UnlockedArcherSkins();
        return state(inventory->SelectedArcherSkin() == skin,
                     std::find(owned.begin(), owned.end(), skin) != owned.end(), skins->GetData(skin).Cost());
    }
    // Arrows are bought by count and have no owned or selected state; UpdateStatePanel handles
    // them before it would ask for one.
    return ShowedSkinState::NotEnoughMoney;
}

void LobbyWindow::UpdateStatePanel() {
    bool arrowCategory = _activeCategory == LobbyWindowCategory::Arrow;
    SetActive(_notArrowPanel, !arrowCategory);
    // The base arrow gets no purchase panel, although its texts and buttons are still filled in
    // below.
    SetActive(_arrowPanel, arrowCategory && ShownArrowType() != ArrowType::Base);
    auto* wallet = ManagersSystem::Get<ResourceManager>();
    if (!wallet) return;
    std::int32_t money = wallet->Money();

    if (arrowCategory) {
        auto* arrows = ConfigSystem::Get<ArrowsConfig>();
        auto* inventory = ManagersSystem::Get<PlayerDataManager>();
        if (!arrows || !inventory) return;
        ArrowType shown = ShownArrowType();
        _actualCost = arrows->GetData(shown).Cost();
        // Ten arrows are priced in 64 bits: a price past the 32-bit range is simply not affordable.
        std::int64_t tenCost = 10 * static_cast<std::int64_t>(_actualCost);
        SetText(_canBuyArrowButtonCostText, FormatInt(_actualCost));
        SetText(_cantBuyArrowButtonCostText, FormatInt(_actualCost));
        SetText(_canBuyArrowX10ButtonCostText, FormatInt(tenCost));
        SetText(_cantBuyArrowX10ButtonCostText, FormatInt(tenCost));
        SetText(_arrowCountText,
                engine::NumberText::Format("Count: {0}", {FormatInt(inventory->GetArrowsCount(shown))}));
        SetActive(_canBuyArrowButton, money >= _actualCost);
        SetActive(_cantBuyArrowButton, money < _actualCost);
        // The balance is widened to 64 bits for this comparison. At 300,000,000 an arrow, ten cost
        // 3,000,000,000, which no 32-bit balance reaches, so the button for too little money is
        // shown.
        SetActive(_canBuyArrowX10Button, money >= tenCost);
        SetActive(_cantBuyArrowX10Button, money < tenCost);
        return;
    }

    ShowedSkinState state = GetSkinState();
    // A price is needed only while the item is still for sale. For a bought or selected one
    // `_actualCost` and the two price texts keep their last values, and both buttons that carry
    // them are hidden below.
    if (state == ShowedSkinState::NotEnoughMoney || state == ShowedSkinState::CanBuy) {
        if (_activeCategory == LobbyWindowCategory::Bow) {
            if (auto* bows = ConfigSystem::Get<BowSkinsConfig>())
                _actualCost = bows->GetData(static_cast<BowSkin>(_activeBowSkinIndex)).Cost();
        } else if (auto* skins = ConfigSystem::Get<ArcherSkinsConfig>()) {
            _actualCost = skins->GetData(static_cast<ArcherSkin>(_activeSkinIndex)).Cost();
        }
        SetText(_canBuyButtonCostText, FormatInt(_actualCost));
        SetText(_cantBuyButtonCostText, FormatInt(_actualCost));
    }
    // Each of the four states turns on exactly one of these controls and turns the other three
    // off.
    SetActive(_canBuyButton, state == ShowedSkinState::CanBuy);
    SetActive(_cantBuyButton, state == ShowedSkinState::NotEnoughMoney);
    SetActive(_selectedText, state == ShowedSkinState::Selected);
    SetActive(_selectSkinButton, state == ShowedSkinState::Bought);
}

std::int32_t LobbyWindow::CategoryCount() const {
    switch (_activeCategory) {
        case LobbyWindowCategory::Skin:
            if (auto* skins = ConfigSystem::Get<ArcherSkinsConfig>()) return skins->SkinsCount();
            break;
        case LobbyWindowCategory::Bow:
            if (auto* bows = ConfigSystem::Get<BowSkinsConfig>()) return bows->SkinsCount();
            break;
        case LobbyWindowCategory::Arrow:
            if (auto* arrows = ConfigSystem::Get<ArrowsConfig>()) return arrows->SkinsCount();
            break;
    }
    // Zero means that the category's config is missing.
    return 0;
}

// Hands back a reference to the field itself, so MoveLeft and MoveRight change the active
// category's position in place while the other two keep theirs.
std::int32_t& LobbyWindow::CategoryPosition() {
    switch (_activeCategory) {
        case LobbyWindowCategory::Bow:
            return _activeBowSkinIndex;
        case LobbyWindowCategory::Arrow:
            return _activeArrowIndex;
        case LobbyWindowCategory::Skin:
            break;
    }
    return _activeSkinIndex;
}

void LobbyWindow::MoveRight() {
    AbandonOnMissingRecord([&] {
        std::int32_t& position = CategoryPosition();
        // Wraps past the end: with 4 items, positions 0 to 2 go up by one and position 3 returns
        // to 0.
        if (position < CategoryCount() - 1)
            ++position;
        else
            position = 0;
        UpdateData();
    });
}

void LobbyWindow::MoveLeft() {
    AbandonOnMissingRecord([&] {
        std::int32_t& position = CategoryPosition();
        --position;
        // Wraps before the start: with 4 items, stepping left from 0 gives -1, which becomes 3.
        if (position < 0) position = CategoryCount() - 1;
        UpdateData();
    });
}

// The result of the attempt is not read here. The redraw asks the inventory and the wallet again,
// so the panel shows the outcome whether or not the unlock went through. In the arrow category
// nothing is unlocked.
void LobbyWindow::UnlockSkin() {
    AbandonOnMissingRecord([&] {
        auto* inventory = ManagersSystem::Get<PlayerDataManager>();
        if (!inventory) return;
        if (_activeCategory == LobbyWindowCategory::Bow)
            inventory->TryUnlockBowSkin(static_cast<BowSkin>(_activeBowSkinIndex));
        else if (_activeCategory == LobbyWindowCategory::Skin)
            inventory->TryUnlockArcherSkin(static_cast<ArcherSkin>(_activeSkinIndex));
        UpdateData();
    });
}

// Works like UnlockSkin: the attempt is made on the item being browsed, and the redraw reads back
// what is selected now.
void LobbyWindow::SelectSkin() {
    AbandonOnMissingRecord([&] {
        auto* inventory = ManagersSystem::Get<PlayerDataManager>();
        if (!inventory) return;
        if (_activeCategory == LobbyWindowCategory::Bow)
            inventory->TrySelectBowSkin(static_cast<BowSkin>(_activeBowSkinIndex));
        else if (_activeCategory == LobbyWindowCategory::Skin)
            inventory->TrySelectArcherSkin(static_cast<ArcherSkin>(_activeSkinIndex));
        UpdateData();
    });
}

void LobbyWindow::BuyArrows(std::int32_t count) {
    AbandonOnMissingRecord([&] {
        auto* inventory = ManagersSystem::Get<PlayerDataManager>();
        if (!inventory) return;
        inventory->TryBuyArrow(ShownArrowType(), count);
        // A purchase leaves the icon and title alone, so only the count and the affordability of
        // the buttons are worked out again.
        UpdateStatePanel();
    });
}

void LobbyWindow::StartGame() {
    BasicWindow::Hide(0.5f);
    if (LevelsManager* levels = ManagersSystem::Get<LevelsManager>()) levels->LoadActualLevel();
}

void LobbyWindow::ChangeArrowCategoryIndexToZero() {
    _activeArrowIndex = 0;
}

void LobbyWindow::ChangeBowCategoryIndexToZero() {
    _activeArrowIndex = 0;
}

void LobbyWindow::ChangeSkinCategoryIndexToZero() {
    _activeArrowIndex = 0;
}

// Touches the balance text only; which buy buttons are active is decided again at the next
// UpdateStatePanel.
void LobbyWindow::OnMoneyChanged(std::int32_t newMoney) {
    SetText(_moneyText, FormatInt(newMoney));
}

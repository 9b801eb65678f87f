#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ArrowType.h"
#include "foundation/BasicWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/LobbyTutorialController.h"
#include "ui/NeedRefactoringArrowPanelLink.h"

/// The shop between levels: archer skins, bows and arrows, one item at a time, with its price and what
/// the player can do with it; and the play button.
class LobbyWindow : public BasicWindow {
public:
    enum class LobbyWindowCategory { Skin = 0, Bow = 1, Arrow = 2 };
    enum class ShowedSkinState { NotEnoughMoney = 0, CanBuy = 1, Bought = 2, Selected = 3 };

    // Authored.
    engine::Ref<engine::Text> _moneyText;
    /// Which level the play button starts, and in which round of the scene list.
    engine::Ref<engine::Text> _nextLevelText;
    engine::Ref<engine::Text> _skinTitle;
    engine::Ref<engine::Image> _skinImage;
    engine::Ref<engine::Image> _bowImage;
    engine::Ref<engine::Image> _arrowImage;
    engine::Ref<engine::Button> _leftButton;
    engine::Ref<engine::Button> _rightButton;
    engine::Ref<engine::GameObject> _notArrowPanel;
    engine::Ref<engine::GameObject> _canBuyButton;
    engine::Ref<engine::Text> _canBuyButtonCostText;
    engine::Ref<engine::GameObject> _cantBuyButton;
    engine::Ref<engine::Text> _cantBuyButtonCostText;
    engine::Ref<engine::GameObject> _selectSkinButton;
    engine::Ref<engine::GameObject> _selectedText;
    engine::Ref<engine::GameObject> _arrowPanel;
    engine::Ref<engine::GameObject> _canBuyArrowButton;
    engine::Ref<engine::Text> _canBuyArrowButtonCostText;
    engine::Ref<engine::GameObject> _cantBuyArrowButton;
    engine::Ref<engine::Text> _cantBuyArrowButtonCostText;
    engine::Ref<engine::GameObject> _canBuyArrowX10Button;
    engine::Ref<engine::Text> _canBuyArrowX10ButtonCostText;
    engine::Ref<engine::GameObject> _cantBuyArrowX10Button;
    engine::Ref<engine::Text> _cantBuyArrowX10ButtonCostText;
    engine::Ref<engine::Text> _arrowCountText;
    std::vector<NeedRefactoringArrowPanelLink> arrowPanels;
    engine::Ref<engine::GameObject> arrowPanelsParent;
    engine::Ref<LobbyTutorialController> _lobbyTutorialController;

    /// Opens the lobby on the skin category, with the lesson that is due, fading in over `time`.
    void Show(float time) override;
    /// The next-level line sits where a lesson's bubble opens: it steps aside while one is up.
    void Update() override;

    void StartGame();
    void MoveLeft();
    void MoveRight();
    void ChangeCategoryToSkin();
    void ChangeCategoryToBow();
    void ChangeCategoryToArrow();
    void UnlockSkin();
    void SelectSkin();
    void BuyArrows(std::int32_t count);
    /// The three reset the arrow position (to the cheapest arrow) without redrawing.
    void ChangeArrowCategoryIndexToZero();
    void ChangeBowCategoryIndexToZero();
    void ChangeSkinCategoryIndexToZero();

    LobbyWindowCategory ActiveCategory() const { return _activeCategory; }
    /// The browse positions: the shown skin and bow (as enumeration values) and the shown arrow type.
    std::int32_t ActiveSkinIndex() const { return _activeSkinIndex; }
    std::int32_t ActiveBowSkinIndex() const { return _activeBowSkinIndex; }
    ArrowType ShownArrowType() const;
    /// The arrow types, cheapest first (equal prices in numeric order); empty until initialised.
    const std::vector<ArrowType>& SortedByCostArrows() const { return _sortedByCostArrows; }

    void Awake() override;
    void Start() override;

private:
    void TryInitialize();
    void ChangeCategory(LobbyWindowCategory category);
    void UpdateData();
    void ShowNextLevel();
    ShowedSkinState GetSkinState() const;
    void UpdateStatePanel();
    void OnMoneyChanged(std::int32_t newMoney);
    std::int32_t CategoryCount() const;
    std::int32_t& CategoryPosition();

    LobbyWindowCategory _activeCategory = LobbyWindowCategory::Skin;
    std::int32_t _activeSkinIndex = 0;
    std::int32_t _activeBowSkinIndex = 0;
    std::int32_t _activeArrowIndex = 0;
    std::vector<ArrowType> _sortedByCostArrows;
    std::int32_t _actualCost = 0;
    bool _isInitialized = false;
};

#pragma once

#include <cstdint>

class BasicWindow;
class Health;

/// What the turn loop needs of the window over a duel. The duel owns this narrow view and the
/// in-game window (src/ui, a layer above, which reads the archers back) implements it.
class DuelHud {
public:
    virtual void Show(float timeToShow) = 0;
    virtual void ConnectHP(::Health* playerHealth, ::Health* enemyHealth) = 0;
    virtual void ShowArcherInfo() = 0;
    virtual void HideArcherInfo() = 0;
    virtual void TryShowTutorial() = 0;
    virtual void TryHideTutorial() = 0;
    virtual void ShowArrowsPanel(bool setToDefaultType) = 0;
    virtual void HideArrowsPanel(bool instant) = 0;

protected:
    ~DuelHud() = default;
};

/// What the end of a duel needs of the win and lose windows.
class DuelResultWindow {
public:
    virtual void Show(std::int32_t moneyRewardSize) = 0;

protected:
    ~DuelResultWindow() = default;
};

namespace duel_windows {
/// The registry's window of the exact type named `typeName` seen through the duel's view of it; logs
/// the registry's "not created" line when there is none.
DuelHud* Hud(const char* typeName = "InGameWindow");
DuelResultWindow* Result(const char* typeName);
}  // namespace duel_windows

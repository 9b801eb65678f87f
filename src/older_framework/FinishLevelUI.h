#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

namespace Orvane {

/// The win or the lose screen: pays the battle's reward each time it is shown, and leads to the next
/// battle or the lobby (after a win, counting the level first).
class FinishLevelUI : public engine::Behaviour {
public:
    // Authored
    bool _isLoseUI = false;
    engine::Ref<engine::Text> _enemyName;
    engine::Ref<engine::Text> _reward;

    void ClaimRewardNextBattle();
    void ClaimRewardLoadLobby();

    void OnEnable() override;

private:
    void CountWonLevel();
};

}  // namespace Orvane

/*
 * Pays the battle's reward as soon as the screen is enabled, then leaves for the next battle or
 * the lobby through the game loop. Claiming adds no money: the claim methods count the level if it
 * was won and start the scene change.
 */
#include "older_framework/FinishLevelUI.h"

#include <cstdint>

#include "older_framework/GameLoopManager.h"
#include "older_framework/LevelManager.h"
#include "older_framework/ResourceManager.h"
#include "older_framework/RewardManager.h"
#include "older_framework/UIManager.h"
#include "platform/core/NumberText.h"

namespace Orvane {

void FinishLevelUI::ClaimRewardNextBattle() {
    CountWonLevel();
    if (auto* gameLoop = GameLoopManager::Instance()) gameLoop->NextLevel();
}

void FinishLevelUI::ClaimRewardLoadLobby() {
    CountWonLevel();
    if (auto* gameLoop = GameLoopManager::Instance()) gameLoop->LoadLobby();
}

void FinishLevelUI::OnEnable() {
    auto* rewards = RewardManager::Instance();
    auto* resources = ResourceManager::Instance();
    if (!rewards || !resources) return;  // the application is quitting
    std::int32_t reward = 0;
    if (_isLoseUI) {
        // The name label is optional, and without a UI manager it is emptied.
        if (_enemyName) {
            auto* ui = UIManager::Instance();
            _enemyName->text = ui ? ui->LastEnemtName() : std::string();
        }
        reward = rewards->LoseReward();
    } else {
        reward = rewards->BaseReward();
    }
    if (_reward) _reward->text = engine::NumberText::FormatInt(reward);
    resources->AddMoney(reward);
}

void FinishLevelUI::CountWonLevel() {
    // Both claim methods call this on either screen, so the lose screen is filtered out here.
    if (_isLoseUI) return;
    // Not stored here: the level manager stores its numbers when the application pauses or quits.
    if (auto* levels = LevelManager::Instance()) levels->IncreaseLevelByOne();
}

}  // namespace Orvane

/*
 * Picks which of three lobby lessons to open and records the finished ones in the preferences.
 * Initialize has to run before TryShow, because the prices it stores are also the balances at
 * which the bow and skin lessons fall due. StartTutorial then shows one root and its first step.
 */
#include "ui/LobbyTutorialController.h"

#include "foundation/ManagersSystem.h"
#include "platform/core/NumberText.h"
#include "platform/core/Transform.h"
#include "platform/store/Preferences.h"
#include "progression/ResourceManager.h"

namespace {

void SetCostText(engine::Text* text, std::int32_t cost) {
    if (text) text->text = engine::NumberText::FormatInt(cost);
}

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void LobbyTutorialController::Initialize(std::int32_t secondArrowCost, std::int32_t secondBowCost,
                                         std::int32_t secondSkinCost) {
    _secondArrowCost = secondArrowCost;
    _secondBowCost = secondBowCost;
    _secondSkinCost = secondSkinCost;
    SetCostText(_buyArrowButtonCostText.get(), _secondArrowCost);
    SetCostText(_buyBowButtonCostText.get(), _secondBowCost);
    SetCostText(_buySkinButtonCostText.get(), _secondSkinCost);
}

bool LobbyTutorialController::IsCompleted(const std::string& key) const {
    // A key that was never written reads as 0, so its lesson counts as not done.
    return engine::Preferences::GetInt(key, 0) == 1;
}

// The arrow lesson opens whatever the balance is, while the other two wait until the player can
// pay. With the bow lesson undone, a bow price of 500 and a balance of 300, neither later lesson
// opens and the controller hides.
void LobbyTutorialController::TryShow() {
    if (!IsCompleted(_arrowTutorialSavekey)) {
        StartTutorial(_arrowTutorialRoot.get());
        return;
    }
    ResourceManager* wallet = ManagersSystem::Get<ResourceManager>();
    if (!wallet) return;
    std::int32_t money = wallet->Money();
    bool bowCompleted = IsCompleted(_bowTutorialSavekey);
    if (!bowCompleted && money >= _secondBowCost) {
        StartTutorial(_bowTutorialRoot.get());
        return;
    }
    if (bowCompleted && !IsCompleted(_skinTutorialSavekey) && money >= _secondSkinCost) {
        StartTutorial(_skinTutorialRoot.get());
        return;
    }
    gameObject().SetActive(false);
}

void LobbyTutorialController::StartTutorial(engine::GameObject* root) {
    gameObject().SetActive(true);
    for (engine::GameObject* lesson :
         {_arrowTutorialRoot.get(), _bowTutorialRoot.get(), _skinTutorialRoot.get()})
        SetActive(lesson, lesson == root);
    if (!root) return;
    const auto& steps = root->transform().children();
    // Every step goes off before the first goes on, so a reopened lesson starts from its
    // beginning.
    for (engine::Transform* step : steps)
        step->gameObject().SetActive(false);
    if (!steps.empty()) steps.front()->gameObject().SetActive(true);
}

bool LobbyTutorialController::ShowsLesson() const {
    if (!gameObject().activeInHierarchy()) return false;
    for (engine::GameObject* lesson :
         {_arrowTutorialRoot.get(), _bowTutorialRoot.get(), _skinTutorialRoot.get()}) {
        if (!lesson || !lesson->activeInHierarchy()) continue;
        // The last step hides itself but not its root, so an active root alone does not prove that
        // a lesson is showing.
        for (engine::Transform* step : lesson->transform().children())
            if (step->gameObject().activeSelf()) return true;
    }
    return false;
}

void LobbyTutorialController::EndArrowTutorial() {
    engine::Preferences::SetInt(_arrowTutorialSavekey, 1);
}

void LobbyTutorialController::EndBowTutorial() {
    engine::Preferences::SetInt(_bowTutorialSavekey, 1);
}

void LobbyTutorialController::EndSkinTutorial() {
    engine::Preferences::SetInt(_skinTutorialSavekey, 1);
}

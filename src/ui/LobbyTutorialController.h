#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

/// Teaches the three shop categories once each, in the order arrow, bow, skin. Each lesson is a root
/// whose direct children are its steps; the steps move on by themselves and the last one calls the
/// lesson's end operation, which records the lesson as done.
class LobbyTutorialController : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::GameObject> _arrowTutorialRoot;
    engine::Ref<engine::Text> _buyArrowButtonCostText;
    engine::Ref<engine::GameObject> _bowTutorialRoot;
    engine::Ref<engine::Text> _buyBowButtonCostText;
    engine::Ref<engine::GameObject> _skinTutorialRoot;
    engine::Ref<engine::Text> _buySkinButtonCostText;

    /// Keeps the prices the lessons quote and writes them into their texts.
    void Initialize(std::int32_t secondArrowCost, std::int32_t secondBowCost, std::int32_t secondSkinCost);
    /// Opens the first lesson that is due (at most one), or hides the controller.
    void TryShow();
    /// Whether a step of a lesson is on screen now.
    bool ShowsLesson() const;
    void EndArrowTutorial();
    void EndBowTutorial();
    void EndSkinTutorial();

private:
    void StartTutorial(engine::GameObject* root);
    bool IsCompleted(const std::string& key) const;

    std::string _arrowTutorialSavekey = "LobbyTutorial_arrowCompleted";
    std::string _bowTutorialSavekey = "LobbyTutorial_bowCompleted";
    std::string _skinTutorialSavekey = "LobbyTutorial_skinCompleted";
    std::int32_t _secondArrowCost = 0;
    std::int32_t _secondBowCost = 0;
    std::int32_t _secondSkinCost = 0;
};

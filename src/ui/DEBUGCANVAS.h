#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

/// A developer overlay for trying out a level: loads scenes by number, switches the player's arrow
/// type, skin and bow on the spot (not stored), and shows or hides two result messages.
class DEBUGCANVAS : public engine::Behaviour {
public:
    static engine::Ref<DEBUGCANVAS> i;

    // Authored.
    engine::Ref<engine::GameObject> _winMessage;
    engine::Ref<engine::GameObject> _loseMessage;

    void HideResultTexts();
    void OnWin();
    void OnLose();
    /// Loads the scene of build index `sceneNum` in place of the loaded scenes.
    void LoadScene(std::int32_t sceneNum);
    void ChangeArrowType(std::int32_t newType);
    void ChangeArcherSkin(std::int32_t newSkin);
    void ChangeBowSkin(std::int32_t newSkin);

    void Awake() override;
};

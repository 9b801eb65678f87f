#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Orvane {

/// The in-game screen of this framework: health and power bars, the distance to the enemy, and the
/// pointing-finger hints of its tutorial.
class InGameUI : public engine::Behaviour {
public:
    // Authored
    engine::Ref<engine::Image> _playerHealth;
    engine::Ref<engine::Image> _enemyHealth;
    engine::Ref<engine::Image> _power;
    engine::Ref<engine::Text> _playerHealthText;
    engine::Ref<engine::Text> _enemyHealthText;
    engine::Ref<engine::Text> _distance;
    engine::Ref<engine::Transform> _enemy;
    engine::Ref<engine::Transform> _player;
    engine::Ref<engine::GameObject> _shootButton;
    engine::Ref<engine::GameObject> _changePositionButton;
    engine::Ref<engine::GameObject> _changePositionCloseButton;
    engine::Ref<engine::GameObject> _shootFinger;
    engine::Ref<engine::GameObject> _changePositionFinger;
    engine::Ref<engine::GameObject> _closeChangePositionFinger;

    void UpdatePlayerHealth(int curHealth, int startHealth);
    void UpdateEnemyHealth(int curHealth, int startHealth);
    void UpdateChangePosition(float value);
    /// Remembers both and shows the straight-line distance between them.
    void SetupPLayerAndEnemy(engine::Transform& player, engine::Transform& enemy);
    void ActivateMovementFinger(bool value);
    void ActivateShootFinger(bool value);
    void ActivateChangePositionFinger(bool value);
    /// Shows or hides the close-finger hint; shows all three buttons either way.
    void ActivateCloseChangePositionFinger(bool value);

    // Button targets with nothing to do in this framework.
    void ChangePosition() {}
    void ChangePositionClose() {}
    void Shoot() {}
    void UnlockMovement() {}

private:
    static void UpdateHealth(engine::Image* bar, engine::Text* text, int curHealth, int startHealth);
};

}  // namespace Orvane

/*
 * Writes battle values to bars and labels, and switches the tutorial's hints together with the
 * buttons each step leaves visible. The Activate methods touch no other step's finger, so the
 * caller has to turn off the previous hint itself. Unassigned references are skipped throughout.
 */
#include "older_framework/InGameUI.h"

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"

namespace Orvane {
namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void InGameUI::UpdatePlayerHealth(int curHealth, int startHealth) {
    UpdateHealth(_playerHealth.get(), _playerHealthText.get(), curHealth, startHealth);
}

void InGameUI::UpdateEnemyHealth(int curHealth, int startHealth) {
    UpdateHealth(_enemyHealth.get(), _enemyHealthText.get(), curHealth, startHealth);
}

void InGameUI::UpdateChangePosition(float value) {
    if (_power) _power->SetFillAmount(value);
}

void InGameUI::SetupPLayerAndEnemy(engine::Transform& player, engine::Transform& enemy) {
    _player = &player;
    _enemy = &enemy;
    // Measured once per call, so the label does not follow later movement.
    float distance = glm::distance(player.position(), enemy.position());
    if (_distance) _distance->text = "Enemy distance: " + engine::NumberText::FormatFloat(distance) + "m";
}

void InGameUI::ActivateMovementFinger(bool value) {
    // Turning this step off changes nothing; the buttons stay hidden until another step shows
    // them.
    if (!value) return;
    SetActive(_shootButton, false);
    SetActive(_changePositionButton, false);
}

void InGameUI::ActivateShootFinger(bool value) {
    SetActive(_shootFinger, value);
    // Turning the hint off hides the finger alone and leaves the buttons as they are.
    if (!value) return;
    SetActive(_shootButton, true);
    SetActive(_changePositionButton, false);
}

void InGameUI::ActivateChangePositionFinger(bool value) {
    SetActive(_changePositionFinger, value);
    if (!value) return;
    SetActive(_shootButton, false);
    SetActive(_changePositionButton, true);
    // The close button stays hidden until ActivateCloseChangePositionFinger brings it back.
    SetActive(_changePositionCloseButton, false);
}

void InGameUI::ActivateCloseChangePositionFinger(bool value) {
    SetActive(_closeChangePositionFinger, value);
    SetActive(_changePositionCloseButton, true);
    SetActive(_shootButton, true);
    SetActive(_changePositionButton, true);
}

// With 30 of 120 the bar is filled to a quarter and the text reads "30". Both numbers become
// floats first, since integer division would give 0 here.
void InGameUI::UpdateHealth(engine::Image* bar, engine::Text* text, int curHealth, int startHealth) {
    // A start of 0 divides to infinity or NaN; the bar clamps both.
    if (bar) bar->SetFillAmount(static_cast<float>(curHealth) / static_cast<float>(startHealth));
    if (text) text->text = engine::NumberText::FormatInt(curHealth);
}

}  // namespace Orvane

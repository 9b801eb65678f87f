/*
 * Switches screens through Show, which keeps one current menu, and runs the fades beside it as
 * routines that change only a group's alpha. Longer sequences are chained by callbacks: a wait or
 * fade starts the next step when it ends. The level start arrives as an event from the game loop
 * manager, followed from Start until OnDestroy.
 */
#include "older_framework/UIManager.h"

#include <algorithm>
#include <utility>

#include "older_framework/GameLoopManager.h"
#include "older_framework/InGameUI.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace Orvane {
namespace {

// An unset or destroyed reference is skipped silently here, whereas Show logs a missing screen.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha) {
    if (group) group->SetAlpha(alpha);
}

}  // namespace

void UIManager::ShowLoading() {
    SetActive(_loadingDots, true);
    SetAlpha(_loadingScreenGroup, 1);
    Show(_loadingUI.get());
}

void UIManager::ShowLoadingBattle() {
    // An earlier ShowInGameBattle leaves this group at alpha 0, so it must be made opaque again
    // before the screen is shown.
    SetAlpha(_battleLoadingScreenGroup, 1);
    Show(_battleLoading.get());
}

void UIManager::HideLoading() {
    SetActive(_loadingDots, false);
    SetActive(_loadingUI, false);
}

void UIManager::ShowStartUI() {
    SetActive(_loadingDots, false);
    StartRoutine(CanvasAlphaLerp(_loadingScreenGroup, true, 0.5f, nullptr));
    Show(_startUI.get());
    StartRoutine(CanvasAlphaLerp(_startScreenGroup, false, 0.5f, nullptr));
}

void UIManager::ShowInGame() {
    Show(_inGameUI.get());
    StartRoutine(CanvasAlphaLerp(_inGameScreenGroup, false, 0.25f, nullptr));
}

void UIManager::ShowInGameBattle() {
    // With ShowInGame's own 0.25 s fade, the in-game screen is fully visible about 3.25 s after
    // the call.
    StartRoutine(Wait(2.0f, [this] {
        StartRoutine(CanvasAlphaLerp(_battleLoadingScreenGroup, true, 1.0f, [this] { ShowInGame(); }));
    }));
}

void UIManager::HideInGame() {
    StartRoutine(CanvasAlphaLerp(_inGameScreenGroup, true, 0.15f, nullptr));
}

void UIManager::ShowWinUI() {
    PopIn(_winUIAnim.get(), _winUI.get());
}

void UIManager::ShowLoseUI() {
    PopIn(_loseUIAnim.get(), _loseUI.get());
}

void UIManager::Hide() {
    if (engine::GameObject* menu = _currentMenu.get()) menu->SetActive(false);
    _currentMenu = nullptr;
}

// Switches the screens off directly, without Show or Hide, so _currentMenu keeps its value.
void UIManager::ResetOnStart() {
    SetActive(_startUI, false);
    SetActive(_loseUI, false);
    SetActive(_winUI, false);
    SetActive(_inGameUI, false);
}

void UIManager::SetupInGameDistance(engine::Transform& player, engine::Transform& enemy) {
    if (InGameUI* inGame = _inGameUIController.get()) {
        inGame->SetupPLayerAndEnemy(player, enemy);
    } else {
        engine::Log::Error("UIManager: no in-game screen to show the distance on");
    }
}

void UIManager::Start() {
    if (auto* gameLoop = GameLoopManager::Instance()) {
        // Kept so that OnDestroy can unsubscribe without calling Instance(), which could make a
        // new manager during teardown.
        _gameLoop = gameLoop;
        gameLoop->OnStartLevel.Subscribe(this, &UIManager::StartLevel);
    }
}

void UIManager::OnDestroy() {
    if (GameLoopManager* gameLoop = _gameLoop.get())
        gameLoop->OnStartLevel.Unsubscribe(this, &UIManager::StartLevel);
}

void UIManager::Show(engine::GameObject* ui) {
    // The old menu goes off before the new one comes on, so showing the current menu again still
    // ends with it active. A null `ui` hides the old menu and leaves none current.
    if (engine::GameObject* menu = _currentMenu.get()) menu->SetActive(false);
    _currentMenu = ui;
    if (ui) {
        ui->SetActive(true);
    } else {
        engine::Log::Error("UIManager: a screen to show is missing");
    }
}

void UIManager::PopIn(engine::GameObject* part, engine::GameObject* screen) {
    // Shrunk before the screen is activated, so the panel is never seen at full size ahead of its
    // animation.
    if (part) part->transform().SetLocalScale(engine::Vector3(0));
    Show(screen);
    if (!part) {
        engine::Log::Error("UIManager: the result panel to pop in is missing");
        return;
    }
    // Real time: the result must appear while the game is paused by a time scale of 0.
    engine::Tween::LocalScale(part->transform(), engine::Vector3(1), 0.15f)
        .SetEase(engine::Ease::InQuad)
        .SetUpdate(true);
}

void UIManager::StartLevel() {
    // The start screen fades for 0.5 s, the wait lasts 1.5 s and ShowInGame fades in over 0.25 s,
    // about 2.25 s in all. The start screen stays the current menu until ShowInGame replaces it.
    StartRoutine(CanvasAlphaLerp(_startScreenGroup, true, 0.5f, [this] {
        SetAlpha(_inGameScreenGroup, 0);
        StartRoutine(Wait(1.5f, [this] { ShowInGame(); }));
    }));
}

// Fades from 0 to 1, or from 1 to 0 when `inverse`, whatever alpha the group had before. With a
// duration of 0.5 and t at 0.125, c is 0.25 and an inverse fade sets 0.75. The parameters are
// taken by value because the routine outlives the call that starts it. At a time scale of 0 the
// fade stands still.
engine::Routine UIManager::CanvasAlphaLerp(engine::Ref<engine::CanvasGroup> group, bool inverse,
                                           float duration, std::function<void()> callback) {
    float t = 0;
    while (t < duration) {
        // The group can be destroyed between frames, so it is tested after each resume; ending
        // here also drops the callback, and with it the rest of the chain.
        if (!group) {
            engine::Log::Error("UIManager: the canvas group to fade is gone");
            co_return;
        }
        float c = std::clamp(t / duration, 0.0f, 1.0f);
        group->SetAlpha(inverse ? 1 - c : c);
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!group) {
        engine::Log::Error("UIManager: the canvas group to fade is gone");
        co_return;
    }
    // The loop stops without having drawn t = duration, so the exact end value is set here; a
    // duration of 0 comes straight to this line.
    group->SetAlpha(inverse ? 0 : 1);
    if (callback) callback();
}

engine::Routine UIManager::Wait(float duration, std::function<void()> callback) {
    float t = 0;
    while (t < duration) {
        // Counts the current frame's time before the first yield; a duration of 0 runs the
        // callback without waiting a frame.
        t += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (callback) callback();
}

}  // namespace Orvane

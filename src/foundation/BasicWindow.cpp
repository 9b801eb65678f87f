/*
 * Pairs activation of the window's object with an alpha tween on its canvas group; without a
 * group, only the activation happens.
 */
#include "foundation/BasicWindow.h"

#include "platform/core/GameObject.h"

void BasicWindow::Initialize() {
    _cg = GetComponent<engine::CanvasGroup>();
    _initialized = true;
}

void BasicWindow::Show(float timeToShow) {
    if (!_initialized) Initialize();
    if (_cg) _cg->SetAlpha(0);
    gameObject().SetActive(true);
    FadeTo(1, timeToShow);
}

void BasicWindow::Hide(float timeToHide) {
    FadeTo(0, timeToHide);
    gameObject().SetActive(false);
}

void BasicWindow::FadeTo(float alpha, float time) {
    engine::CanvasGroup* group = _cg.get();
    if (!group) return;
    _fade.Kill();
    // Both callbacks hold this Ref and test it on each call, because the group may be destroyed
    // mid-fade.
    engine::Ref<engine::CanvasGroup> target = group;
    _fade = engine::Tween::To(
        *group, [target] { return target ? target->alpha() : 0.0f; },
        [target](float value) {
            if (target) target->SetAlpha(value);
        },
        alpha, time);
}

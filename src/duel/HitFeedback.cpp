/*
 * Reacts to events of the archer and its health: lost points swap the body's materials for a
 * while, and each spawned arrow is watched until it lands. _flashed holds the original materials
 * during a flash, and EndFlash is the one place that puts them back.
 */
#include "duel/HitFeedback.h"

#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/Health.h"
#include "platform/core/GameObject.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"

void HitFeedback::Start() {
    _health = GetComponent<::Health>();
    _archer = GetComponent<::Archer>();
    if (::Health* health = _health.get()) {
        // Starting from the current points keeps the first change from being compared with 0,
        // which would hide a loss.
        _lastHP = health->_currHP;
        health->eventOnHPChanged.Subscribe(this, &HitFeedback::OnHPChanged);
    }
    if (::Archer* archer = _archer.get())
        archer->eventOnSpawnArrow.Subscribe(this, &HitFeedback::OnArrowSpawned);
}

void HitFeedback::OnDestroy() {
    EndFlash();
}

void HitFeedback::OnHPChanged() {
    ::Health* health = _health.get();
    if (!health) return;
    bool lost = health->_currHP < _lastHP;
    // Stored on gains as well: after a rise from 3 to 5, a drop to 4 counts as a loss.
    _lastHP = health->_currHP;
    if (!lost || !_flashMaterial) return;
    _flash_c.Stop();
    // Stopping the routine leaves the flash material on; without this restore, the new flash would
    // record it as the original look.
    EndFlash();
    _flash_c = StartRoutine(Flash_c());
}

engine::Routine HitFeedback::Flash_c() {
    for (auto* renderer : GetComponentsInChildren<engine::MeshRenderer>()) {
        // See-through parts (the shadow at the feet) are not the body.
        if (!renderer->material || renderer->material->transparent) continue;
        _flashed.push_back({renderer, renderer->material});
        renderer->material = _flashMaterial;
    }
    co_await engine::WaitSeconds{_flashTime};
    EndFlash();
}

void HitFeedback::EndFlash() {
    // A renderer given another look meanwhile (a new skin) keeps it.
    for (Flashed& f : _flashed)
        if (engine::MeshRenderer* renderer = f.renderer.get();
            renderer && renderer->material == _flashMaterial)
            renderer->material = f.material;
    _flashed.clear();
}

void HitFeedback::OnArrowSpawned(Arrow* arrow) {
    if (arrow) arrow->eventOnGrounded.Subscribe(this, &HitFeedback::OnArrowGrounded);
}

void HitFeedback::OnArrowGrounded(Arrow* arrow) {
    if (!arrow || !_groundPuff) return;
    engine::Transform* stuckIn = arrow->transform().parent();
    if (!stuckIn || !stuckIn->gameObject().GetComponent<engine::TerrainCollider>()) return;
    engine::GameObject* puff = engine::Instantiate(_groundPuff);
    if (!puff) return;
    puff->transform().SetPosition(arrow->transform().position());
    engine::Destroy(puff, _groundPuffLifetime);
}

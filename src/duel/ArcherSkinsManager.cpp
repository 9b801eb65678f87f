/*
 * Swaps an archer's models and keeps the bow, the arrows and the archer's event bindings in step.
 * ChangeArcherSkin brackets each swap with a before and an after event, on which Archer unhooks
 * from the old model and hooks onto the new one. Bow and arrow skins are stored here and passed to
 * the bow, and each arrow the archer spawns is dressed through OnSpawnArrow.
 */
#include "duel/ArcherSkinsManager.h"

#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/Arrow.h"
#include "duel/BowController.h"
#include "platform/core/Log.h"
#include "platform/ragdoll/RagdollController.h"

void ArcherSkinsManager::Awake() {
    _archer = GetComponent<Archer>();
    if (_archer) _archer->eventOnSpawnArrow.Subscribe(this, &ArcherSkinsManager::OnSpawnArrow);
    ChangeArcherSkin(_archerSkin);
}

void ArcherSkinsManager::Start() {
    SetPhysicsTags();
    ChangeArrowSkin(_arrowSkin);
    ChangeBowSkin(_bowSkin);
    // Wearing the same skin again raises both events once more, so an archer that subscribed after
    // this component's Awake is bound to the model too.
    ChangeArcherSkin(_archerSkin);
}

ArcherSkinLinks* ArcherSkinsManager::ActualSkinLinks() const {
    return _actualArcherSkinData ? _actualArcherSkinData->Links.get() : nullptr;
}

BowController* ArcherSkinsManager::GetBowController() const {
    return _archer ? _archer->BowController() : nullptr;
}

void ArcherSkinsManager::ChangeArcherSkin(ArcherSkin newSkin) {
    // Must come before the record is replaced, because listeners need the old links to
    // unsubscribe. Nothing is raised for the very first skin.
    if (_actualArcherSkinData) eventBeforeArcherSkinChanged.Raise(*_actualArcherSkinData);
    ArcherSkin previous = _archerSkin;
    _archerSkin = newSkin;
    const ArcherSkinData* found = nullptr;
    for (const ArcherSkinData& data : _archerSkinsData) {
        if (data.Type == _archerSkin) {
            found = &data;
            break;
        }
    }
    if (!found) {
        // Nothing can be worn: the old skin stays on, and the archer is bound to it again below.
        engine::Log::Error("ArcherSkinsManager has no skin model for " + std::string(EnumName(newSkin)));
        _archerSkin = previous;
        if (_actualArcherSkinData) eventAfterArcherSkinChanged.Raise(*_actualArcherSkinData);
        return;
    }
    // A copy, so the worn skin's data does not depend on the list staying unchanged.
    _actualArcherSkinData = *found;
    if (BowController* bow = GetBowController(); bow && found->Links && found->Links->BowParent()) {
        // The bow moves to the new hand before the old model is switched off, and its zeroed
        // position and rotation leave the grip to the parent's placement.
        bow->transform().SetParent(found->Links->BowParent(), false);
        bow->transform().SetLocalPosition({0, 0, 0});
        bow->transform().SetLocalRotation(engine::Math::Identity());
    }
    for (const ArcherSkinData& data : _archerSkinsData)
        if (data.Skin) data.Skin->SetActive(data.Type == _archerSkin);
    eventAfterArcherSkinChanged.Raise(*_actualArcherSkinData);
}

void ArcherSkinsManager::ChangeBowSkin(BowSkin newSkin) {
    _bowSkin = newSkin;
    if (BowController* bow = GetBowController()) bow->ChangeBowSkin(static_cast<int>(newSkin));
}

void ArcherSkinsManager::ChangeArrowSkin(ArrowSkin newSkin) {
    _arrowSkin = newSkin;
    if (BowController* bow = GetBowController()) bow->ChangeArrowSkin(static_cast<int>(newSkin));
}

void ArcherSkinsManager::SetPhysicsTags() {
    for (const ArcherSkinData& data : _archerSkinsData) {
        if (!data.Links || !data.Links->Ragdoll()) continue;
        // Tags every skin's parts once, hidden ones included, so a later swap needs no new
        // tagging. Arrow reads these tags to tell which side it hit.
        for (auto& muscle : data.Links->Ragdoll()->muscles)
            if (muscle.joint) muscle.joint->gameObject().SetTag(_physicTag);
    }
}

void ArcherSkinsManager::OnSpawnArrow(Arrow* arrow) {
    if (arrow) arrow->SetSkin(static_cast<int>(_arrowSkin));
}

/*
 * Applies whole-number choices directly to the player's archer and switches the two result
 * messages. The helpers look up the archer and its skins manager afresh on each call and log what
 * is missing, so a switch in a scene without them changes nothing. Message objects that are not
 * assigned are skipped silently.
 */
#include "ui/DEBUGCANVAS.h"

#include "duel/Archer.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/PlayerController.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArrowType.h"
#include "foundation/BowSkin.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

engine::Ref<DEBUGCANVAS> DEBUGCANVAS::i;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

Archer* PlayerArcher() {
    PlayerController* player = PlayerController::i.get();
    Archer* archer = player ? player->Archer() : nullptr;
    if (!archer) engine::Log::Error("DEBUGCANVAS: no player archer in this scene");
    return archer;
}

ArcherSkinsManager* PlayerSkins() {
    Archer* archer = PlayerArcher();
    ArcherSkinsManager* skins = archer ? archer->SkinManager() : nullptr;
    // Logged only when there is an archer, because PlayerArcher has already reported a missing
    // one.
    if (archer && !skins) engine::Log::Error("DEBUGCANVAS: the player archer has no skins manager");
    return skins;
}

}  // namespace

void DEBUGCANVAS::Awake() {
    // With several overlays, the last one to awake is the one `i` refers to.
    i = this;
}

void DEBUGCANVAS::HideResultTexts() {
    SetActive(_winMessage, false);
    SetActive(_loseMessage, false);
}

void DEBUGCANVAS::OnWin() {
    SetActive(_winMessage, true);
    SetActive(_loseMessage, false);
}

void DEBUGCANVAS::OnLose() {
    SetActive(_winMessage, false);
    SetActive(_loseMessage, true);
}

void DEBUGCANVAS::LoadScene(std::int32_t sceneNum) {
    HideResultTexts();
    engine::SceneManager::LoadScene(sceneNum);
}

void DEBUGCANVAS::ChangeArrowType(std::int32_t newType) {
    // The number is cast without a range check, so it must be the value of an enumerator; the skin
    // and bow switches below work alike.
    if (Archer* archer = PlayerArcher()) archer->ChangeArrowType(static_cast<ArrowType>(newType));
}

void DEBUGCANVAS::ChangeArcherSkin(std::int32_t newSkin) {
    if (ArcherSkinsManager* skins = PlayerSkins()) skins->ChangeArcherSkin(static_cast<ArcherSkin>(newSkin));
}

void DEBUGCANVAS::ChangeBowSkin(std::int32_t newSkin) {
    if (ArcherSkinsManager* skins = PlayerSkins()) skins->ChangeBowSkin(static_cast<BowSkin>(newSkin));
}

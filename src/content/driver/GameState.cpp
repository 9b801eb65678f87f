/*
 * Reports the state of the game as one line of JSON. TurnWatch keeps the part that cannot be read
 * at a single moment: an end-of-frame hook notices a new player object and subscribes to both
 * combatants' turn events, whose handlers record the side and the count. DescribeGame reads
 * everything else when called, from the scene, the managers and the combatants. A watch needs a
 * current runtime when it is built, and knows only the turns begun after its hook has seen the
 * player.
 */
#include "content/driver/GameState.h"

#include <nlohmann/json.hpp>

#include "duel/Archer.h"
#include "duel/EffectsHandler.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/LevelController.h"
#include "duel/PlayerController.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArcherState.h"
#include "foundation/ArrowEffect.h"
#include "foundation/ArrowType.h"
#include "foundation/BowSkin.h"
#include "foundation/EnumNames.h"
#include "foundation/ManagersSystem.h"
#include "foundation/SimpleTypeName.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/Preferences.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/BasicWindow.h"

using nlohmann::json;

namespace content {
namespace {

// Looked up without the registries' error lines: the state is asked for at any moment, also in
// scenes that have no such manager.
template <class T>
T* Find() {
    return engine::FindObjectOfType<T>(true);
}

template <class E>
std::string Name(E value) {
    return std::string(EnumName(value));
}

// Shares its name with the class, which is why the parameter type needs the leading `::`. A
// missing health or archer leaves its keys out, but "effects" is present in either case, as an
// empty array when there are none.
json Archer(Health* health, ::Archer* archer, EffectsHandler* effects) {
    json side = json::object();
    if (health) {
        side["health"] = health->_currHP;
        side["maxHealth"] = health->_maxHP;
        side["dead"] = health->IsDead();
    }
    if (archer) side["state"] = Name(archer->State());
    json active = json::array();
    if (effects)
        for (const ActiveEffectData& effect : effects->ActiveEffects())
            active.push_back({{"effect", Name(effect.Type())}, {"turns", effect.TurnsRemaining()}});
    side["effects"] = active;
    return side;
}

}  // namespace

TurnWatch::TurnWatch() {
    // The hook holds this object's address, so the watch cannot be copied and has to remove the
    // hook when it is destroyed.
    hook_ = engine::Runtime::Current().AddHook(engine::FrameStage::EndOfFrame, [this] { Follow(); });
}

TurnWatch::~TurnWatch() {
    // The runtime may be gone before the watch, so its existence is checked before it is asked
    // for.
    if (engine::Runtime::HasCurrent()) engine::Runtime::Current().RemoveHook(hook_);
}

void TurnWatch::Follow() {
    PlayerController* player = PlayerController::i.get();
    std::uint64_t id = player ? player->GetInstanceID() : 0;
    // Runs every frame, but gets past here only when the player's id changes, so one player is not
    // subscribed to twice and its turns are not counted double. No player counts as id 0, so
    // leaving a duel also resets the side and the count.
    if (id == player_) return;
    // A new level: follow its two combatants from their first turn.
    player_ = id;
    side_ = "none";
    turns_ = 0;
    EnemyController* enemy = EnemyController::i.get();
    if (!player || !enemy) return;
    player->eventOnStartTurn.Subscribe(player, [this] {
        side_ = "player";
        ++turns_;
        playerTurnStart_ = engine::Time::timeAsDouble();
    });
    // A forced end counts like a begun turn: player start, enemy start, then a forced end for the
    // player leaves `turns_` at 3 and `side_` at "player".
    player->eventOnForceEndTurn.Subscribe(player, [this] {
        side_ = "player";
        ++turns_;
    });
    enemy->eventOnStartTurn.Subscribe(enemy, [this] {
        side_ = "enemy";
        ++turns_;
    });
    enemy->eventOnForceEndTurn.Subscribe(enemy, [this] {
        side_ = "enemy";
        ++turns_;
    });
}

std::string TurnWatch::Turn() const {
    auto* level = engine::FindObjectOfType<LevelController>();
    // `side_` keeps its last value after a death, so the end of the duel is tested here on each
    // call.
    if (!level || !PlayerController::i || level->PlayerDied() || level->EnemyDied()) return "none";
    return side_;
}

double TurnWatch::PlayerTurnSeconds() const {
    // Going through Turn() makes this 0 once the duel is over: a turn begun at 12.5 and read at 15
    // gives 2.5 until then.
    return Turn() == "player" ? engine::Time::timeAsDouble() - playerTurnStart_ : 0;
}

std::string DescribeGame(const TurnWatch& turns) {
    json state;
    state["scene"] = engine::SceneManager::GetActiveScene().name();
    json windows = json::array();
    for (BasicWindow* window : engine::FindObjectsOfType<BasicWindow>())
        windows.push_back(SimpleTypeName(typeid(*window)));
    state["windows"] = windows;
    ResourceManager* wallet = Find<ResourceManager>();
    state["money"] = wallet ? wallet->Money() : 0;
    LevelsManager* levels = Find<LevelsManager>();
    // The level index has no reader besides the save.
    state["levelIndex"] = engine::Preferences::GetInt("LevelManager_levelIndex", 0);
    state["levelNumber"] = levels ? levels->VisualLevelIndex() : 0;
    state["tutorialFinished"] = levels && levels->TutorialFinished();
    // Without this manager the "inventory" key is absent, unlike the money and level number, which
    // fall back to 0.
    if (PlayerDataManager* inventory = Find<PlayerDataManager>()) {
        json skins = json::array(), bows = json::array(), arrows = json::object();
        for (ArcherSkin skin : inventory->UnlockedArcherSkins())
            skins.push_back(Name(skin));
        for (BowSkin bow : inventory->UnlockedBowSkins())
            bows.push_back(Name(bow));
        // Stocks of the Base type are left out; the others are listed even at a count of 0.
        for (const ArrowStorage& stock : inventory->ArrowsStorage())
            if (stock.type != ArrowType::Base) arrows[Name(stock.type)] = stock.count;
        state["inventory"] = {{"archerSkins", skins},
                              {"bowSkins", bows},
                              {"selectedArcherSkin", Name(inventory->SelectedArcherSkin())},
                              {"selectedBowSkin", Name(inventory->SelectedBowSkin())},
                              {"arrows", arrows}};
    }
    // Outside a duel "player" and "enemy" are missing rather than null, so a reader must treat
    // both as optional.
    if (PlayerController* player = PlayerController::i.get())
        state["player"] = Archer(player->Health(), player->Archer(), player->EffectsHandler());
    if (EnemyController* enemy = EnemyController::i.get())
        state["enemy"] = Archer(enemy->Health(), enemy->Archer(), enemy->EffectsHandler());
    state["turn"] = turns.Turn();
    state["turns"] = turns.turns();
    // Without an indent argument dump() writes no line breaks, and those inside strings are
    // escaped, so the result stays on one line.
    return state.dump();
}

}  // namespace content

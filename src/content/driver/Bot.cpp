#include "content/driver/Bot.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "content/driver/Driver.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/PlayerController.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArcherSkinsConfig.h"
#include "foundation/BowSkin.h"
#include "foundation/BowSkinsConfig.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EnumNames.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/ArrowButton.h"
#include "ui/LoadingWindow.h"
#include "ui/LobbyTutorialStep.h"
#include "ui/LobbyWindow.h"
#include "ui/LoseWindow.h"
#include "ui/TutorialProjection.h"
#include "ui/WinWindow.h"

namespace content {
namespace {

using Condition = DriverCommand::Condition;

// The lob the bot always throws: high enough to clear the rocks, long enough for every stage.
constexpr float kLobAngle = 35;
constexpr float kLowestPower = 0.42f;
// Where the finger goes down: the middle of the screen, clear of the arrows panel at the bottom.
constexpr engine::Vector2 kTouch{540, 1000};
constexpr float kGiveUpSeconds = 300;
// A player turn never needs this long: the shot has long landed, or control has long come back.
constexpr double kStalledSeconds = 60;

// The windows on screen, found in one walk over the scene.
struct Screen {
    bool lobby = false, loading = false, win = false, lose = false;
    Screen() {
        for (BasicWindow* window : engine::FindObjectsOfType<BasicWindow>()) {
            lobby |= dynamic_cast<LobbyWindow*>(window) != nullptr;
            loading |= dynamic_cast<LoadingWindow*>(window) != nullptr;
            win |= dynamic_cast<WinWindow*>(window) != nullptr;
            lose |= dynamic_cast<LoseWindow*>(window) != nullptr;
        }
    }
    bool LobbyReady() const { return lobby && !loading && !win && !lose; }
};

template <class T>
T* Find() {
    return engine::FindObjectOfType<T>(true);
}

}  // namespace

Bot::Bot(engine::HeadlessHost& host, std::ostream& out) : host_(host), out_(out), input_(host) {}

engine::Vector2 Bot::DragFor(float angle, float power, float maxAngle, float radius) {
    // The controller reads angle = -(vertical deflection) x maxAngle and power = deflection length.
    float y = -angle / maxAngle;
    float x = std::sqrt(std::max(0.0f, power * power - y * y));
    return engine::Vector2(x, y) * radius;
}

bool Bot::Press(const std::string& path) {
    std::string error;
    if (input_.Press(path, error)) return true;
    engine::Log::Error("bot: " + error);
    return false;
}

bool Bot::PressShown(engine::GameObject* object) {
    std::string error;
    return object && object->activeInHierarchy() && input_.Press(*object, error);
}

bool Bot::Play(int levels) {
    int played = 0;
    while (played < levels) {
        bool something = host_.RunUntil(
            [&] {
                Screen screen;
                return screen.win || screen.lose || screen.LobbyReady() ||
                       Driver::Holds(Condition::PlayerTurn, "") ||
                       turns_.PlayerTurnSeconds() > kStalledSeconds;
            },
            kGiveUpSeconds);
        if (turns_.PlayerTurnSeconds() > kStalledSeconds) {
            LevelsManager* levels = Find<LevelsManager>();
            out_ << "stalled level " << (levels ? levels->VisualLevelIndex() : 0) << " "
                 << engine::SceneManager::GetActiveScene().name() << " turn " << turns_.turns()
                 << ": a player turn went on for over " << kStalledSeconds << " s: " << DescribeGame(turns_)
                 << "\n";
            return false;
        }
        if (!something) {
            out_ << "bot: the game made no progress for " << kGiveUpSeconds << " s: " << DescribeGame(turns_)
                 << "\n";
            return false;
        }
        Screen screen;
        if (screen.win || screen.lose) {
            bool won = screen.win;
            LevelsManager* levels = Find<LevelsManager>();
            ResourceManager* wallet = Find<ResourceManager>();
            out_ << "level " << (levels ? levels->VisualLevelIndex() : 0) << " "
                 << engine::SceneManager::GetActiveScene().name() << " " << (won ? "won" : "lost")
                 << " money " << (wallet ? wallet->Money() : 0) << " turns " << turns_.turns() << std::endl;
            ++played;
            if (!Press("LobbyButton")) return false;
        } else if (screen.LobbyReady()) {
            Shop();
            if (!Press("PlayButton")) return false;
        } else if (!TakeTurn()) {
            return false;
        }
    }
    return true;
}

void Bot::Aim(float& angle, float& power) const {
    // The tutorial draws the shot to copy.
    for (TutorialProjection* tutorial : engine::FindObjectsOfType<TutorialProjection>())
        if (tutorial->IsConfigurated() && !tutorial->LockActivated()) {
            angle = tutorial->_angle;
            power = tutorial->_power;
            return;
        }
    angle = kLobAngle;
    power = power_;
}

void Bot::Learn() {
    EnemyController* enemy = EnemyController::i.get();
    engine::GameObject* arrow = lastArrow_.get();
    if (!arrow || !enemy) return;
    lastArrow_ = nullptr;
    lastHit_ = enemy->Health()->_currHP < enemyHealthBefore_;
    if (lastHit_) {
        remembered_[engine::SceneManager::GetActiveScene().name()] = power_;
        return;
    }
    engine::Vector3 landed = arrow->transform().position();
    float enemyX = enemy->transform().position().x;
    engine::Transform* holder = arrow->transform().parent();
    if (holder && holder->gameObject().GetComponent<Arrow>() && std::abs(landed.x - enemyX) < 1.2f) {
        // Stuck in one of its own arrows in the enemy: the draw is right, the spot is taken.
        nudge_ = -nudge_;
        power_ = std::clamp(power_ + nudge_, kLowestPower, 1.0f);
        return;
    }
    bool shortOfTarget = landed.x < enemyX - 0.25f;
    if (shortOfTarget)
        low_ = power_;
    else
        high_ = power_;
    power_ = (low_ + high_) / 2;
    // Narrowed down without a hit (something stood in the way): look again over the whole range.
    if (high_ - low_ < 0.004f) {
        low_ = kLowestPower;
        high_ = 1;
    }
}

bool Bot::TakeTurn() {
    PlayerController* player = PlayerController::i.get();
    JoyStick* joystick = engine::FindObjectOfType<JoyStick>();
    if (!player || !joystick) return false;
    if (player->GetInstanceID() != level_) {
        // A new level: a fresh guess, and an eye on where each of its own arrows goes.
        level_ = player->GetInstanceID();
        power_ = 0.7f;
        low_ = kLowestPower;
        high_ = 1;
        auto known = remembered_.find(engine::SceneManager::GetActiveScene().name());
        if (known != remembered_.end()) {
            power_ = known->second;
            low_ = std::max(kLowestPower, power_ - 0.05f);
            high_ = std::min(1.0f, power_ + 0.05f);
        }
        lastArrow_ = nullptr;
        player->eventOnShoot.Subscribe(player, [this](Arrow* arrow) { lastArrow_ = &arrow->gameObject(); });
    }
    Learn();
    // Once its draw has found the enemy, a special arrow is worth it: picked on the arrows panel.
    if (lastHit_) ChooseSpecialArrow();
    float angle = 0, power = 0;
    Aim(angle, power);
    if (EnemyController* enemy = EnemyController::i.get()) enemyHealthBefore_ = enemy->Health()->_currHP;

    engine::Vector2 drag =
        DragFor(angle, power, player->_maxAngle, joystick->_joystickSo->RadiusInsideCircle());
    input_.Hold(kTouch);
    constexpr int kMoveFrames = 12;
    for (int i = 1; i <= kMoveFrames; ++i)
        input_.MoveTo(kTouch + drag * (static_cast<float>(i) / kMoveFrames));
    // Let go once the bow is drawn, as a player would who watches the string.
    engine::Ref<PlayerController> watched = player;
    host_.RunUntil([&] { return !watched || watched->Archer()->State() == ArcherState::Aim; }, 3);
    input_.Release(kTouch + drag);
    if (host_.RunUntil([&] { return !watched || !watched->ControlActivated(); }, 5)) {
        missedTouches_ = 0;
        return true;
    }
    // The touch did not reach the joystick (something covers it, or the draw was too weak).
    if (++missedTouches_ < 5) return true;
    out_ << "bot: five touches in a row did not shoot in " << engine::SceneManager::GetActiveScene().name()
         << "\n";
    return false;
}

void Bot::ChooseSpecialArrow() {
    PlayerDataManager* inventory = Find<PlayerDataManager>();
    if (!inventory) return;
    // The panel slides in at the start of the turn.
    host_.RunFor(0.6f);
    for (ArrowButton* button : engine::FindObjectsOfType<ArrowButton>())
        if (button->Type() != ArrowType::Base && inventory->GetArrowsCount(button->Type()) > 0 &&
            PressShown(&button->gameObject()))
            return;
}

bool Bot::FollowLesson() {
    for (LobbyTutorialStep* step : engine::FindObjectsOfType<LobbyTutorialStep>()) {
        // What the step points at when it is on screen; else its OK button.
        if (step->_pointedButton && PressShown(&step->_pointedButton->gameObject())) return true;
        for (const auto& button : step->_awaitedButtons)
            if (button && PressShown(&button->gameObject())) return true;
    }
    return false;
}

bool Bot::BuyNext(const char* tab, const std::string& title, int cost) {
    LobbyWindow* lobby = Find<LobbyWindow>();
    ResourceManager* wallet = Find<ResourceManager>();
    if (!lobby || !wallet || wallet->Money() < cost || !Press(tab)) return false;
    for (int i = 0; i < 8; ++i) {
        engine::Text* shown = lobby->_skinTitle.get();
        if (shown && shown->text == title) return Press("CanBuyButton") && Press("SelectSkinButton");
        if (!Press("RightButton")) return false;
    }
    return false;
}

void Bot::Shop() {
    for (int i = 0; i < 40 && FollowLesson(); ++i) {
    }
    PlayerDataManager* inventory = Find<PlayerDataManager>();
    ResourceManager* wallet = Find<ResourceManager>();
    if (!inventory || !wallet) return;
    // Then the next bow or archer it can afford, whichever is cheaper.
    std::string tab, title;
    int best = -1;
    if (auto* bows = ConfigSystem::Get<BowSkinsConfig>())
        for (std::size_t b = 0; b < EnumCount<BowSkin>(); ++b) {
            auto bow = static_cast<BowSkin>(b);
            const auto& owned = inventory->UnlockedBowSkins();
            if (std::find(owned.begin(), owned.end(), bow) != owned.end()) continue;
            const BowSkinData& data = bows->GetData(bow);
            if (data.Cost() <= wallet->Money() && (best < 0 || data.Cost() < best)) {
                best = data.Cost();
                tab = "BowTab";
                title = data.Title();
            }
            break;
        }
    if (auto* skins = ConfigSystem::Get<ArcherSkinsConfig>())
        for (std::size_t s = 0; s < EnumCount<ArcherSkin>(); ++s) {
            auto skin = static_cast<ArcherSkin>(s);
            const auto& owned = inventory->UnlockedArcherSkins();
            if (std::find(owned.begin(), owned.end(), skin) != owned.end()) continue;
            const ArcherSkinConfigData& data = skins->GetData(skin);
            if (data.Cost() <= wallet->Money() && (best < 0 || data.Cost() < best)) {
                best = data.Cost();
                tab = "SkinTab";
                title = data.Title();
            }
            break;
        }
    if (best >= 0) BuyNext(tab.c_str(), title, best);
}

}  // namespace content

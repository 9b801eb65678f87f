#include "content/driver/Bot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "content/driver/Driver.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "foundation/ArcherSkin.h"
#include "foundation/BowSkin.h"
#include "foundation/ConfigSystem.h"
#include "foundation/EnumNames.h"
#include "foundation/ScenesList.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/LoadingWindow.h"
#include "ui/LobbyWindow.h"
#include "ui/LoseWindow.h"
#include "ui/TutorialProjection.h"
#include "ui/WinWindow.h"

namespace content {
namespace {

using Condition = DriverCommand::Condition;

constexpr float kLowestPower = 0.42f;
// Where the finger goes down: the middle of the screen, clear of the arrows panel at the bottom.
constexpr engine::Vector2 kTouch{540, 1000};
constexpr float kGiveUpSeconds = 300;
// How far off a finger lets go of the knob, one standard deviation per axis, as a share of the
// joystick's radius: a bigger joystick is steered more finely.
constexpr float kFingerJitter = 0.006f;
// Heights above the feet: where the bow is held, and the middle of the body aimed at.
constexpr float kBowHeight = 1.5f;
constexpr float kBodyHeight = 1.0f;
// The room a player leaves between the arc and the ground or rocks it sees in between.
constexpr float kClearance = 1.2f;
// A player's own liking for a higher or lower arc, drawn per level, and the step up after an arc
// found nothing but the obstacle in the way.
constexpr float kTasteSpread = 15;
// Nobody shoots flat across a stage: the lowest arc a player lifts the bow to.
constexpr float kLowestArc = 25;
constexpr float kRaiseStep = 9;
// The share of the needed change of draw a player makes after seeing where the arrow fell: mostly
// too little.
constexpr float kLeastCorrection = 0.2f;
constexpr float kMostCorrection = 0.8f;
// A player turn never needs this long: the shot has long landed, or control has long come back.
constexpr double kStalledSeconds = 60;

// The finger's draws are written out rather than left to <random>'s distributions, whose algorithms
// belong to each C++ library (libc++, Android's, hands out the two values of a normal pair the other
// way round), so a seed slips the same way everywhere. They give libstdc++'s values.
float Canonical(std::mt19937& finger) {
    float u = static_cast<float>(finger()) / 4294967296.0f;
    return u >= 1 ? std::nextafter(1.0f, 0.0f) : u;
}

float Uniform(std::mt19937& finger, float low, float high) {
    return Canonical(finger) * (high - low) + low;
}

// Two independent slips of deviation `spread` (Marsaglia's polar method).
engine::Vector2 Slip(std::mt19937& finger, float spread) {
    float x = 0, y = 0, r2 = 0;
    do {
        x = static_cast<float>(2.0 * Canonical(finger) - 1.0);
        y = static_cast<float>(2.0 * Canonical(finger) - 1.0);
        r2 = x * x + y * y;
    } while (r2 > 1 || r2 == 0);
    float scale = std::sqrt(-2 * std::log(r2) / r2);
    return {x * scale * spread, y * scale * spread};
}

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

// The top of the ground or rock the eye meets looking down at x: birds, archers and arrows (bodies)
// and the level's trigger borders are looked past.
float SkylineAt(float x, float from) {
    engine::Vector3 origin(x, from, 0);
    for (int i = 0; i < 8; ++i) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(origin, engine::Vector3(0, -1, 0), hit, 200)) return -1e6f;
        engine::Collider* collider = hit.collider.get();
        if (!hit.rigidbody && collider && !collider->isTrigger()) return hit.point.y;
        origin.y = hit.point.y - 0.05f;
    }
    return -1e6f;
}

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

}  // namespace

std::optional<BotShop> BotShopNamed(std::string_view name) {
    if (name == "none") return BotShop::None;
    if (name == "items") return BotShop::Items;
    if (name == "all") return BotShop::All;
    return std::nullopt;
}

Bot::Bot(engine::HeadlessHost& host, std::ostream& out, BotOptions options)
    : host_(host),
      out_(out),
      options_(options),
      input_(host),
      finger_(static_cast<std::uint32_t>(engine::Random::Range(0, 1 << 30))) {}

engine::Vector2 Bot::DragFor(float angle, float power, float maxAngle, float radius) {
    // The controller reads angle = -(vertical deflection) x maxAngle and power = deflection length.
    float y = -angle / maxAngle;
    float x = std::sqrt(std::max(0.0f, power * power - y * y));
    return engine::Vector2(x, y) * radius;
}

float Bot::ArcOver(engine::Vector2 from, engine::Vector2 to, const std::vector<engine::Vector2>& skyline,
                   float clearance, float lowest, float highest) {
    float distance = to.x - from.x;
    if (distance <= 0) return highest;
    constexpr float kStep = 1;
    for (float angle = lowest; angle < highest; angle += kStep) {
        // The parabola that leaves at `angle` and passes through the target.
        float slope = std::tan(angle * engine::Math::kDeg2Rad);
        float bend = (slope * distance - (to.y - from.y)) / (distance * distance);
        if (bend <= 0) continue;
        bool clear = std::all_of(skyline.begin(), skyline.end(), [&](engine::Vector2 p) {
            float dx = p.x - from.x;
            return dx <= 0 || dx >= distance || from.y + slope * dx - bend * dx * dx >= p.y + clearance;
        });
        if (clear) return angle;
    }
    return highest;
}

float Bot::ChooseAngle() const {
    PlayerController* player = PlayerController::i.get();
    EnemyController* enemy = EnemyController::i.get();
    if (!player || !enemy) return 35;
    engine::Vector3 p = player->transform().position();
    engine::Vector3 e = enemy->transform().position();
    engine::Vector2 from(p.x, p.y + kBowHeight), to(e.x, e.y + kBodyHeight);
    std::vector<engine::Vector2> skyline;
    float above = std::max(from.y, to.y) + 30;
    for (float x = from.x + 1; x < to.x - 1; x += 0.5f)
        skyline.emplace_back(x, SkylineAt(x, above));
    float highest = player->_maxAngle - 15;
    float angle = ArcOver(from, to, skyline, kClearance, kLowestArc, highest) + taste_ + kRaiseStep * raised_;
    return std::min(angle, highest);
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

void Bot::ReportDuel(bool won) {
    LevelsManager* levels = Find<LevelsManager>();
    ResourceManager* wallet = Find<ResourceManager>();
    int number = levels ? levels->VisualLevelIndex() : 0;
    int money = wallet ? wallet->Money() : 0;
    const std::string& scene = engine::SceneManager::GetActiveScene().name();
    out_ << "level " << number << " " << scene << " " << (won ? "won" : "lost") << " money " << money
         << " turns " << turns_.turns() << std::endl;
    (won ? won_ : lost_)++;
    duelTurns_.push_back(turns_.turns());
    if (!options_.duels) return;
    nlohmann::json arrows = nlohmann::json::object();
    for (const auto& [type, count] : shot_)
        arrows[std::string(EnumName(type))] = count;
    auto* scenes = ConfigSystem::Get<ScenesList>();
    bool tutorial = levels && !levels->TutorialFinished();
    int round = scenes && !scenes->Scenes().empty() && number > 0
                    ? (number - 1) / static_cast<int>(scenes->Scenes().size()) + 1
                    : 1;
    nlohmann::json line = {{"level", number},
                           {"scene", scene},
                           {"tutorial", tutorial},
                           {"round", round},
                           {"result", won ? "won" : "lost"},
                           {"turns", turns_.turns()},
                           {"arrows", arrows},
                           {"money", money}};
    if (PlayerController* player = PlayerController::i.get())
        if (Health* health = player->Health()) {
            line["playerHealth"] = health->_currHP;
            line["playerMaxHealth"] = health->_maxHP;
        }
    if (EnemyController* enemy = EnemyController::i.get()) {
        line["enemyHealth"] = enemy->Health()->_currHP;
        line["enemyMaxHealth"] = enemy->Health()->_maxHP;
    }
    if (auto* inventory = Find<PlayerDataManager>()) {
        std::size_t items = EnumCount<BowSkin>() + EnumCount<ArcherSkin>();
        std::size_t owned = inventory->UnlockedBowSkins().size() + inventory->UnlockedArcherSkins().size();
        line["itemsOwned"] = owned;
        line["items"] = items;
    }
    *options_.duels << line.dump() << std::endl;
}

bool Bot::Play(int levels) {
    int played = 0;
    bool done = false;
    while (played < levels && !done) {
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
            LevelsManager* progress = Find<LevelsManager>();
            bool tutorial = progress && !progress->TutorialFinished();
            ReportDuel(screen.win);
            done = screen.win && !tutorial && options_.stopAfterWinning > 0 && progress &&
                   progress->VisualLevelIndex() >= options_.stopAfterWinning;
            ++played;
            if (!Press("LobbyButton")) return false;
        } else if (screen.LobbyReady()) {
            Shop();
            if (!Press("PlayButton")) return false;
        } else if (!TakeTurn()) {
            return false;
        }
    }
    ResourceManager* wallet = Find<ResourceManager>();
    out_ << "summary won " << won_ << " lost " << lost_ << " median-turns " << Median(duelTurns_) << " money "
         << (wallet ? wallet->Money() : 0) << std::endl;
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
    angle = angle_;
    power = power_;
}

void Bot::Learn() {
    EnemyController* enemy = EnemyController::i.get();
    engine::GameObject* arrow = lastArrow_.get();
    if (!shotPending_ || !enemy) return;
    shotPending_ = false;
    lastArrow_ = nullptr;
    lastHit_ = enemy->Health()->_currHP < enemyHealthBefore_;
    if (lastHit_) {
        remembered_[engine::SceneManager::GetActiveScene().name()] = {angle_, power_};
        hitPower_ = power_;
        low_ = std::max(kLowestPower, power_ - 0.03f);
        high_ = std::min(1.0f, power_ + 0.03f);
        return;
    }
    if (!arrow) {
        // Gone: it flew off the stage, over the enemy's head.
        high_ = power_;
        power_ = (low_ + high_) / 2;
        return;
    }
    for (engine::Transform* holder = arrow->transform().parent(); holder; holder = holder->parent())
        if (holder->gameObject().GetComponent<MoveableObstacle>()) return;  // a bird took it: no lesson
    engine::Vector3 landed = arrow->transform().position();
    float enemyX = enemy->transform().position().x;
    if (hitPower_ > 0 && std::abs(landed.x - enemyX) < 1.2f) {
        // Close by with a draw that has hit: the finger slipped, or the spot is taken. Try beside it.
        nudge_ = -nudge_;
        power_ = std::clamp(hitPower_ + nudge_, kLowestPower, 1.0f);
        return;
    }
    bool shortOfTarget = landed.x < enemyX - 0.25f;
    if (shortOfTarget)
        low_ = power_;
    else
        high_ = power_;
    if (high_ - low_ >= 0.004f) {
        // The flight grows with the square of the draw; a player corrects by eye, mostly too little.
        float from = PlayerController::i->transform().position().x;
        float flown = landed.x - from, wanted = enemyX - from;
        float guess = (low_ + high_) / 2;
        if (flown > 0.5f) {
            float eye = Uniform(finger_, kLeastCorrection, kMostCorrection);
            guess = power_ + eye * (power_ * std::sqrt(wanted / flown) - power_);
        }
        float margin = (high_ - low_) * 0.1f;
        power_ = guess > low_ + margin && guess < high_ - margin ? guess : (low_ + high_) / 2;
        return;
    }
    if (hitPower_ > 0) {
        // This arc has hit: look again around that draw.
        power_ = hitPower_;
        low_ = std::max(kLowestPower, power_ - 0.05f);
        high_ = std::min(1.0f, power_ + 0.05f);
        return;
    }
    // Narrowed down without a hit (something stood in the way): a higher arc, over the whole range.
    low_ = kLowestPower;
    high_ = 1;
    power_ = 0.7f;
    ++raised_;
    angle_ = ChooseAngle();
}

void Bot::StartLevel() {
    PlayerController* player = PlayerController::i.get();
    // A new level: a fresh look at the stage, and an eye on where each of its own arrows goes.
    level_ = player->GetInstanceID();
    shot_.clear();
    raised_ = 0;
    taste_ = Uniform(finger_, 0, kTasteSpread);
    angle_ = ChooseAngle();
    // A first draw by feel, then the search.
    power_ = Uniform(finger_, 0.45f, 0.95f);
    low_ = kLowestPower;
    high_ = 1;
    lastHit_ = false;
    hitPower_ = 0;
    auto known = remembered_.find(engine::SceneManager::GetActiveScene().name());
    if (known != remembered_.end()) {
        angle_ = known->second.angle;
        power_ = known->second.power;
        low_ = std::max(kLowestPower, power_ - 0.05f);
        high_ = std::min(1.0f, power_ + 0.05f);
    }
    lastArrow_ = nullptr;
    shotPending_ = false;
    player->eventOnShoot.Subscribe(player, [this](Arrow* arrow) {
        lastArrow_ = &arrow->gameObject();
        shotPending_ = true;
        ++shot_[arrow->Data().Type];
    });
}

bool Bot::TakeTurn() {
    PlayerController* player = PlayerController::i.get();
    JoyStick* joystick = engine::FindObjectOfType<JoyStick>();
    if (!player || !joystick) return false;
    if (player->GetInstanceID() != level_) StartLevel();
    Learn();
    // Once its draw has found the enemy, a special arrow is worth it: picked on the arrows panel.
    if (lastHit_ && options_.shop == BotShop::All) ChooseSpecialArrow();
    float angle = 0, power = 0;
    Aim(angle, power);
    if (EnemyController* enemy = EnemyController::i.get()) enemyHealthBefore_ = enemy->Health()->_currHP;

    float radius = joystick->_joystickSo->RadiusInsideCircle();
    engine::Vector2 drag = DragFor(angle, power, player->_maxAngle, radius);
    engine::Vector2 end = kTouch + drag + Slip(finger_, kFingerJitter * radius);
    input_.Hold(kTouch);
    constexpr int kMoveFrames = 12;
    for (int i = 1; i <= kMoveFrames; ++i)
        input_.MoveTo(kTouch + (end - kTouch) * (static_cast<float>(i) / kMoveFrames));
    // Let go once the bow is drawn, as a player would who watches the string.
    engine::Ref<PlayerController> watched = player;
    host_.RunUntil([&] { return !watched || watched->Archer()->State() == ArcherState::Aim; }, 3);
    input_.Release(end);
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

}  // namespace content

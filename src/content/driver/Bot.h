#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "content/driver/GameInput.h"
#include "content/driver/GameState.h"
#include "foundation/ArrowType.h"
#include "platform/core/Math.h"
#include "platform/host/HeadlessHost.h"

namespace content {

/// What the bot buys in the lobby besides what the lessons ask for.
enum class BotShop {
    None,   // nothing; plain arrows only
    Items,  // the next bow or archer it can afford; plain arrows only
    All,    // items, and special arrows, which it then shoots
};
std::optional<BotShop> BotShopNamed(std::string_view name);

struct BotOptions {
    BotShop shop = BotShop::Items;
    /// One JSON line per duel, when set.
    std::ostream* duels = nullptr;
    /// Stop once this level number is won; 0: play the number of duels asked for.
    int stopAfterWinning = 0;
};

/// Plays the game like a patient player, through the same input path as the driver: it drags the
/// joystick to aim, taps the windows' buttons, follows the lobby lessons and shops by its policy.
/// It aims only from what a player sees: the ground and rocks between the archers (for the angle),
/// where its own earlier arrows landed (for the draw), or the aim tutorial's target line. Its finger
/// is not exact: every drag ends a few pixels off, drawn from the game's seed.
class Bot {
public:
    Bot(engine::HeadlessHost& host, std::ostream& out, BotOptions options = {});

    /// Plays `levels` duels from the boot scene on (already loaded), printing one line per duel,
    /// "level <number> <scene> <won|lost> money <balance> turns <turns begun>", and a summary line at
    /// the end, "summary won <n> lost <n> median-turns <n> money <balance>". False, with the reason
    /// printed, when the game stopped making progress; a player turn that lasts over 60 s of game
    /// time is reported as "stalled level <number> <scene> turn <turns begun>: ..." and stops the play.
    bool Play(int levels);

    /// The joystick drag, in screen pixels, that gives `angle` and `power`.
    static engine::Vector2 DragFor(float angle, float power, float maxAngle, float radius);

    /// The lowest angle (degrees) whose arc from `from` through `to` passes `clearance` above every
    /// point of `skyline` (x, height), at least `lowest`; `highest` when none does.
    static float ArcOver(engine::Vector2 from, engine::Vector2 to,
                         const std::vector<engine::Vector2>& skyline, float clearance, float lowest,
                         float highest);

private:
    bool TakeTurn();
    void StartLevel();
    void ReportDuel(bool won);
    float ChooseAngle() const;
    void Aim(float& angle, float& power) const;
    void Learn();
    void ChooseSpecialArrow();
    void Shop();
    void BuyItem();
    void BuyArrows();
    bool FollowLesson();
    bool BuyNext(const char* tab, const std::string& title, int cost);
    bool Press(const std::string& path);
    bool PressShown(engine::GameObject* object);

    engine::HeadlessHost& host_;
    std::ostream& out_;
    BotOptions options_;
    GameInput input_;
    TurnWatch turns_;
    std::mt19937 finger_;

    // The aim search of the current level.
    std::uint64_t level_ = 0;
    float angle_ = 35;
    int raised_ = 0;
    float taste_ = 0;
    float power_ = 0.7f;
    float low_ = 0, high_ = 1;
    bool lastHit_ = false;
    float hitPower_ = 0;  // the draw that hit in this level; 0: none yet
    float nudge_ = 0.008f;
    int missedTouches_ = 0;
    float enemyHealthBefore_ = 0;
    engine::Ref<engine::GameObject> lastArrow_;
    bool shotPending_ = false;  // an arrow left the bow since the last look
    std::map<ArrowType, int> shot_;
    struct Known {
        float angle, power;
    };
    /// The aim that last hit, by scene: a player trying a level again remembers it.
    std::map<std::string, Known> remembered_;

    // The run so far.
    int won_ = 0, lost_ = 0;
    std::vector<int> duelTurns_;
};

}  // namespace content

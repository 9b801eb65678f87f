#pragma once

#include <iosfwd>
#include <map>
#include <string>

#include "content/driver/GameInput.h"
#include "content/driver/GameState.h"
#include "platform/core/Math.h"
#include "platform/host/HeadlessHost.h"

namespace content {

/// Plays the game like a patient player, through the same input path as the driver: it drags the
/// joystick to aim, taps the windows' buttons, follows the lobby lessons and buys what it can afford.
/// It aims only from what a player sees: the enemy's place and where its own earlier arrows landed
/// (a fixed lob whose draw it narrows down shot by shot), or the aim tutorial's target line.
class Bot {
public:
    Bot(engine::HeadlessHost& host, std::ostream& out);

    /// Plays `levels` duels from the boot scene on (already loaded), printing one line per duel:
    /// "level <number> <scene> <won|lost> money <balance> turns <turns begun>". False, with the reason
    /// printed, when the game stopped making progress; a player turn that lasts over 60 s of game
    /// time is reported as "stalled level <number> <scene> turn <turns begun>: ..." and stops the play.
    bool Play(int levels);

    /// The joystick drag, in screen pixels, that gives `angle` and `power`.
    static engine::Vector2 DragFor(float angle, float power, float maxAngle, float radius);

private:
    bool TakeTurn();
    void Aim(float& angle, float& power) const;
    void Learn();
    void ChooseSpecialArrow();
    void Shop();
    bool FollowLesson();
    bool BuyNext(const char* tab, const std::string& title, int cost);
    bool Press(const std::string& path);
    bool PressShown(engine::GameObject* object);

    engine::HeadlessHost& host_;
    std::ostream& out_;
    GameInput input_;
    TurnWatch turns_;

    // The aim search of the current level.
    std::uint64_t level_ = 0;
    float power_ = 0.7f;
    float low_ = 0, high_ = 1;
    bool lastHit_ = false;
    float nudge_ = 0.012f;
    int missedTouches_ = 0;
    float enemyHealthBefore_ = 0;
    engine::Ref<engine::GameObject> lastArrow_;
    /// The draw that last hit, by scene: a player trying a level again remembers it.
    std::map<std::string, float> remembered_;
};

}  // namespace content

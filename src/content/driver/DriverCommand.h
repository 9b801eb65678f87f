#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace content {

/// One line of a driver script, understood. Lines are words separated by spaces; blank lines and
/// lines starting with '#' are no command at all.
///
///   wait SECONDS                       advance the game
///   until CONDITION... TIMEOUT         advance until the condition holds (see Condition)
///   press PATH                         click a user-interface object, named by its object path
///   tap X Y                            pointer down and up at a screen position (pixels, bottom-left)
///   drag X0 Y0 X1 Y1 SECONDS           pointer down, moves over SECONDS, up
///   down X Y                           pointer down, held until `up`
///   move X Y [SECONDS]                 the held pointer moves there (over SECONDS, else in one frame)
///   up                                 the held pointer lets go where it is
///   state                              one JSON line describing the game
///   screenshot FILE                    a PNG of what the screen shows
///   quit                               end the script
///
/// Bounds (a number outside is refused with an error line): SECONDS of `wait` from 0 and TIMEOUT of
/// `until` above 0, both up to kMaxSeconds; SECONDS of `drag` and `move` from 0 up to kMaxDragSeconds;
/// positions from 0 up to kMaxPosition pixels. A line holds at most kMaxLineLength characters.
struct DriverCommand {
    static constexpr double kMaxSeconds = 600;
    static constexpr double kMaxDragSeconds = 60;
    static constexpr double kMaxPosition = 16384;
    static constexpr std::size_t kMaxLineLength = 4096;

    /// The range a number of a command may take.
    struct Bound {
        double lowest;
        double highest;
        bool aboveLowest;  // the lowest value itself is refused
        const char* unit;
    };
    static constexpr Bound kSeconds{0, kMaxSeconds, false, "seconds"};
    static constexpr Bound kTimeout{0, kMaxSeconds, true, "seconds"};
    static constexpr Bound kDragSeconds{0, kMaxDragSeconds, false, "seconds"};
    static constexpr Bound kPosition{0, kMaxPosition, false, "pixels"};

    enum class Kind { None, Wait, Until, Press, Tap, Drag, Down, Move, Up, State, Screenshot, Quit };
    /// Conditions of `until`: `window NAME` (that window is shown), `player-turn` (the player's turn
    /// has begun: the controls are the player's), `duel-over` (an archer has died), `scene NAME` (that
    /// scene is the active one).
    enum class Condition { Window, PlayerTurn, DuelOver, Scene };

    Kind kind = Kind::None;
    Condition condition = Condition::Window;
    float seconds = 0;
    std::string text;         // press: the path; screenshot: the file; until window/scene: the name
    engine::Vector2 from{0};  // tap, drag, down, move: where the pointer is (move: its end)
    engine::Vector2 to{0};

    /// The command of `line`, or `error` set (and kind None) when it cannot be understood.
    static DriverCommand Parse(const std::string& line, std::string& error);
};

}  // namespace content

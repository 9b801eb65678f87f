#pragma once

#include <cstdint>
#include <string>

namespace content {

/// Whose turn it is, as a player sees it: the side whose turn began last, until the duel ends.
class TurnWatch {
public:
    TurnWatch();
    ~TurnWatch();
    TurnWatch(const TurnWatch&) = delete;
    TurnWatch& operator=(const TurnWatch&) = delete;

    /// "player", "enemy" or "none" (no duel, or before the first turn, or over).
    std::string Turn() const;
    /// Turns begun in the current level, both sides.
    int turns() const { return turns_; }
    /// Game seconds since the player's turn began while it is the player's turn; 0 otherwise.
    double PlayerTurnSeconds() const;

private:
    void Follow();

    int hook_ = 0;
    std::uint64_t player_ = 0;
    std::string side_ = "none";
    int turns_ = 0;
    double playerTurnStart_ = 0;
};

/// One line of JSON describing the game now: the active scene, the shown windows, the money, the
/// level index and number, the tutorial flag, the inventory with arrow stocks, both archers (health,
/// state, active effects) and whose turn it is.
std::string DescribeGame(const TurnWatch& turns);

}  // namespace content

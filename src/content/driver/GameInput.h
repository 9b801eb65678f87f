#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/host/HeadlessHost.h"

namespace content {

/// Plays the game through its real input path: pointer events into the event system, delivered in
/// the frames that the host runs. Positions are screen pixels from the bottom-left corner.
class GameInput {
public:
    explicit GameInput(engine::HeadlessHost& host) : host_(host) {}

    /// Pointer down, one frame, pointer up, one frame.
    void Tap(engine::Vector2 position);
    /// Pointer down at `from`, then one move a frame along the straight line for `seconds`, then up at
    /// `to`; a frame after the up.
    void Drag(engine::Vector2 from, engine::Vector2 to, float seconds);
    /// Pointer down and the frames of `seconds`, without letting go (the caller ends with Release).
    void Hold(engine::Vector2 position);
    void MoveTo(engine::Vector2 position);
    /// A held pointer from `from` to `to`: one move a frame along the straight line for `seconds` (at
    /// least one move).
    void MoveAlong(engine::Vector2 from, engine::Vector2 to, float seconds);
    void Release(engine::Vector2 position);

    /// The active object whose path of names from its root ends with `path` ("LobbyWindow/Play"
    /// matches ".../Windows/LobbyWindow/Play"); nullptr with `error` set when none or several do.
    static engine::GameObject* Find(const std::string& path, std::string& error);
    /// The full path of names from the root.
    static std::string PathOf(const engine::GameObject& object);
    /// Taps the centre of a shown user-interface object. False, with `error` set, when the object is
    /// missing, hidden, not on a canvas, or covered there by another object.
    bool Press(const std::string& path, std::string& error);
    /// The same for an object already found.
    bool Press(engine::GameObject& target, std::string& error);

private:
    engine::HeadlessHost& host_;
};

}  // namespace content

/*
 * Turns requests for taps, drags and presses into pointer events queued in the event system,
 * running one host frame after each so it is delivered before the next is queued. Tap and Drag are
 * chains of Hold, moves and Release, while Press finds its object by path, tests what lies at its
 * centre and ends in Tap. Find and Press report failure through `error`, and a press that fails
 * has queued no event and run no frame.
 */
#include "content/driver/GameInput.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Runtime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace content {

void GameInput::Tap(engine::Vector2 position) {
    Hold(position);
    Release(position);
}

void GameInput::Hold(engine::Vector2 position) {
    engine::EventSystem::Get().QueuePointerDown(position);
    host_.RunFrames(1);
}

void GameInput::MoveTo(engine::Vector2 position) {
    engine::EventSystem::Get().QueuePointerMove(position);
    host_.RunFrames(1);
}

void GameInput::Release(engine::Vector2 position) {
    engine::EventSystem::Get().QueuePointerUp(position);
    host_.RunFrames(1);
}

void GameInput::Drag(engine::Vector2 from, engine::Vector2 to, float seconds) {
    Hold(from);
    MoveAlong(from, to, seconds);
    Release(to);
}

void GameInput::MoveAlong(engine::Vector2 from, engine::Vector2 to, float seconds) {
    // Rounded up so a part frame still gets a move: 0.05 seconds at a frame step of 0.02 is 2.5,
    // hence 3 moves, at 1/3, 2/3 and the full way. The minimum of 1 covers zero seconds and keeps
    // the division below valid.
    int steps = std::max(1, static_cast<int>(std::ceil(seconds / host_.frameStep())));
    for (int i = 1; i <= steps; ++i)
        MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
}

std::string GameInput::PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

engine::GameObject* GameInput::Find(const std::string& path, std::string& error) {
    std::vector<engine::GameObject*> found;
    // Only an object whose name ends as the path does can match: the others' paths are not worth making.
    std::string_view last = path;
    if (std::size_t slash = last.rfind('/'); slash != std::string_view::npos) last.remove_prefix(slash + 1);
    engine::Runtime::Current().ForEachObject(false, [&](engine::GameObject& o) {
        if (!std::string_view(o.name()).ends_with(last)) return;
        std::string full = PathOf(o);
        // A partial path must begin at a name boundary: "Play" matches "Lobby/Play" but not
        // "Lobby/AutoPlay". The size test comes first because the index of the slash would wrap
        // below zero for equal lengths.
        if (full == path ||
            (full.size() > path.size() && full.ends_with(path) && full[full.size() - path.size() - 1] == '/'))
            found.push_back(&o);
    });
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        error = "no shown object at '" + path + "'";
    } else {
        error = "'" + path + "' names " + std::to_string(found.size()) + " objects: " + PathOf(*found[0]) +
                ", " + PathOf(*found[1]) + (found.size() > 2 ? ", ..." : "");
    }
    return nullptr;
}

bool GameInput::Press(const std::string& path, std::string& error) {
    engine::GameObject* target = Find(path, error);
    return target && Press(*target, error);
}

bool GameInput::Press(engine::GameObject& object, std::string& error) {
    engine::GameObject* target = &object;
    std::string path = PathOf(object);
    if (!object.activeInHierarchy()) {
        error = "'" + path + "' is not shown";
        return false;
    }
    auto* rect = target->GetComponent<engine::RectTransform>();
    if (!rect || !rect->canvas()) {
        error = "'" + path + "' is not on a canvas";
        return false;
    }
    engine::Vector2 centre = rect->screenRect().center();
    // The click goes where a finger would: it must land on the object, not on something over it.
    engine::GameObject* hit = engine::EventSystem::Get().Raycast(centre);
    bool onTarget = false;
    // Climbs from the object hit towards the root, so a hit on a child of the target, such as a
    // button's label, counts as the target.
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t && !onTarget; t = t->parent())
        onTarget = &t->gameObject() == target;
    if (!onTarget) {
        error = "'" + path + "' is covered at its centre by " +
                (hit ? "'" + PathOf(*hit) + "'" : "nothing that takes the pointer");
        return false;
    }
    Tap(centre);
    return true;
}

}  // namespace content

#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

/// Routes pointer input (the mouse on desktop, each touch on phones) to the components of the user
/// interface. One per runtime (`EventSystem::Get()`); positions are screen pixels from the bottom-left.
///
/// - Down: the topmost raycast target under the pointer is hit (a Graphic with `raycastTarget`, active
///   and enabled, containing the point, under no canvas group that turns raycasts off). Topmost means
///   the highest canvas sorting order, then the latest in draw order. From the hit object upwards, the
///   first object with an enabled pointer-down handler receives the press (when there is none, the
///   first with a click handler becomes the pressed object without a down event).
/// - Move while pressed: every move is a drag, delivered to the first drag handler found upwards from
///   the object hit at the press, wherever the pointer is now.
/// - Up: delivered to the pressed object wherever the pointer is; then, when the nearest click handler
///   upwards from the object under the pointer now is the one found at the press, a click goes to it.
/// Each event goes to every enabled handler of that kind on the receiving object. Objects that were
/// deactivated or destroyed meanwhile receive nothing.
///
/// Hosts queue input (`Queue...`), processed in order in the frame's input stage; tests may also inject
/// events at once. Main thread only.
class EventSystem final : public RuntimeService {
public:
    explicit EventSystem(Runtime& runtime);
    ~EventSystem() override;

    /// The current runtime's event system, made on first use.
    static EventSystem& Get();

    void QueuePointerDown(Vector2 position, int pointerId = 0);
    void QueuePointerMove(Vector2 position, int pointerId = 0);
    void QueuePointerUp(Vector2 position, int pointerId = 0);
    /// Drops queued input and ends every press without delivering anything (focus lost, scene change).
    void CancelAll();

    /// Immediate delivery. A down on a pointer that is already pressed first releases it (no click); a
    /// move or up on a pointer that is not pressed does nothing.
    void PointerDown(Vector2 position, int pointerId = 0);
    void PointerMove(Vector2 position, int pointerId = 0);
    void PointerUp(Vector2 position, int pointerId = 0);
    /// Handles everything queued so far (runs in the input stage).
    void ProcessQueued();

    /// The topmost raycast target's object under `position`, or nullptr.
    GameObject* Raycast(Vector2 position);
    /// Every raycast target's object under `position`, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 position);

    bool IsPointerPressed(int pointerId = 0) const { return presses_.count(pointerId) != 0; }
    /// The object that received the current press of `pointerId`, or nullptr.
    GameObject* pressedObject(int pointerId = 0) const;

private:
    enum class Kind { Down, Move, Up };
    struct Queued {
        Kind kind;
        Vector2 position;
        int pointerId;
    };
    struct Press {
        PointerEventData data;
        Ref<GameObject> downTarget;
        Ref<GameObject> dragTarget;
        Ref<GameObject> clickTarget;
    };

    void Release(Press& press, Vector2 position, bool allowClick);

    Runtime& runtime_;
    int hook_;
    std::deque<Queued> queue_;
    std::map<int, Press> presses_;
};

}  // namespace engine

/*
 * Turns queued or directly injected pointer events into calls on handler components. The
 * input-stage hook drains the queue, refreshing the canvases first; a down then looks upwards from
 * the object it hits for the nearest down, click and drag receivers and stores them as a press
 * under the pointer's id. Moves and ups work from that stored press rather than from what is under
 * the pointer, except that a click needs both to agree. Handlers may change the scene or the
 * stored presses, so what their calls need is copied out before they run.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Failure.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// A component that is not a Behaviour has no enabled flag, so an active object is enough for it.
bool IsLive(const Component& c) {
    if (!c.IsAlive() || !c.gameObject().activeInHierarchy()) return false;
    auto* behaviour = dynamic_cast<const Behaviour*>(&c);
    return !behaviour || behaviour->isActiveAndEnabled();
}

template <class H>
bool HasHandler(const GameObject& object) {
    for (auto& c : object.components())
        if (dynamic_cast<H*>(c.get()) && IsLive(*c)) return true;
    return false;
}

template <class H>
GameObject* FindHandlerUpwards(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Handlers may deactivate or destroy anything, so each one is looked at again just before its call.
template <class H, class F>
void Deliver(const Ref<GameObject>& target, F&& call) {
    GameObject* object = target.get();
    if (!object || !object->activeInHierarchy()) return;
    // Collected first, because a handler may add or remove components, which would disturb a walk
    // over the object's own list.
    std::vector<Ref<Component>> handlers;
    for (auto& c : object->components())
        if (dynamic_cast<H*>(c.get()) && IsLive(*c)) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (c && IsLive(*c)) Guarded(c, "pointer handler", [&] { call(*dynamic_cast<H*>(c)); });
    }
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime.AddHook(FrameStage::Input, [this] { ProcessQueued(); });
}

EventSystem::~EventSystem() {
    runtime_.RemoveHook(hook_);
}

EventSystem& EventSystem::Get() {
    return Runtime::Current().Service<EventSystem>();
}

void EventSystem::QueuePointerDown(Vector2 position, int pointerId) {
    queue_.push_back({Kind::Down, position, pointerId});
}
void EventSystem::QueuePointerMove(Vector2 position, int pointerId) {
    queue_.push_back({Kind::Move, position, pointerId});
}
void EventSystem::QueuePointerUp(Vector2 position, int pointerId) {
    queue_.push_back({Kind::Up, position, pointerId});
}

void EventSystem::CancelAll() {
    queue_.clear();
    presses_.clear();
}

void EventSystem::ProcessQueued() {
    if (queue_.empty()) return;
    // Layouts are settled before the first hit test, whatever the order of this hook and the
    // canvases' own.
    Canvas::ForceUpdateCanvases();
    while (!queue_.empty()) {
        // Removed before dispatch, as handlers may call CancelAll; events they queue are handled
        // in this same loop.
        Queued q = queue_.front();
        queue_.pop_front();
        switch (q.kind) {
            case Kind::Down:
                PointerDown(q.position, q.pointerId);
                break;
            case Kind::Move:
                PointerMove(q.position, q.pointerId);
                break;
            case Kind::Up:
                PointerUp(q.position, q.pointerId);
                break;
        }
    }
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 position) {
    std::vector<GameObject*> hits;
    RectTransform::ReadOnlyPass pass;
    auto canvases = Canvas::AllInDrawOrder();
    // Both walks run backwards, since later in draw order is on top and the first hit must be the
    // topmost.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        auto graphics = (*c)->GraphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic& graphic = **g;
            if (!graphic.raycastTarget || !graphic.HitTest(position)) continue;
            if (!CanvasGroup::AllowsRaycasts(graphic.gameObject())) continue;
            hits.push_back(&graphic.gameObject());
        }
    }
    return hits;
}

GameObject* EventSystem::Raycast(Vector2 position) {
    auto hits = RaycastAll(position);
    return hits.empty() ? nullptr : hits.front();
}

GameObject* EventSystem::pressedObject(int pointerId) const {
    auto it = presses_.find(pointerId);
    return it == presses_.end() ? nullptr : it->second.data.pressedObject.get();
}

void EventSystem::PointerDown(Vector2 position, int pointerId) {
    if (auto it = presses_.find(pointerId); it != presses_.end()) {
        Press old = it->second;
        presses_.erase(it);
        // Released where it was last seen, so the delta is zero and no click follows.
        Release(old, old.data.position, false);
    }
    GameObject* hit = Raycast(position);
    if (!hit) return;
    Press press;
    press.data.pointerId = pointerId;
    press.data.position = position;
    press.data.pressPosition = position;
    press.data.hitObject = hit;
    press.downTarget = FindHandlerUpwards<IPointerDownHandler>(hit);
    press.clickTarget = FindHandlerUpwards<IPointerClickHandler>(hit);
    press.dragTarget = FindHandlerUpwards<IDragHandler>(hit);
    press.data.pressedObject = press.downTarget ? press.downTarget : press.clickTarget;
    // With no receiver at all nothing is stored, so this pointer's moves and up are ignored; a
    // drag target alone is enough to keep the press, with a null pressed object.
    if (!press.data.pressedObject && !press.dragTarget) return;
    // Stored before the down handlers run, so that they see the pointer as pressed and their
    // CancelAll removes it.
    presses_[pointerId] = press;
    PointerEventData data = press.data;
    Deliver<IPointerDownHandler>(press.downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(Vector2 position, int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Press& press = it->second;
    press.data.delta = position - press.data.position;
    press.data.position = position;
    press.data.hitObject = Raycast(position);
    PointerEventData data = press.data;
    Ref<GameObject> target = press.dragTarget;
    // `press` may be gone after the handlers run (they can cancel or press again).
    Deliver<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(Vector2 position, int pointerId) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) return;
    Press press = it->second;
    // Erased first, so the up and click handlers see the pointer as released and may press it
    // anew.
    presses_.erase(it);
    Release(press, position, true);
}

void EventSystem::Release(Press& press, Vector2 position, bool allowClick) {
    // The delta is measured from the last known position: a press at x 10, moved to 30 and
    // released at 35, reports 5, not 25.
    press.data.delta = position - press.data.position;
    press.data.position = position;
    GameObject* hit = Raycast(position);
    press.data.hitObject = hit;
    PointerEventData data = press.data;
    Deliver<IPointerUpHandler>(press.data.pressedObject, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (!allowClick || !press.clickTarget) return;
    // The up handlers may have changed what lies under the pointer.
    GameObject* clickNow = FindHandlerUpwards<IPointerClickHandler>(Raycast(position));
    // Pressing a label and releasing on an icon of the same button still clicks, as both lead up
    // to the same handler object.
    if (clickNow && clickNow == press.clickTarget.get())
        Deliver<IPointerClickHandler>(press.clickTarget,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine

/*
 * Builds small UI trees for tests in one call per element and records the pointer events that
 * reach them. MakeCanvas comes first, since it sets the screen size and gives the parent object
 * for MakeRect and MakeImage; the rectangles can then be nested through their gameObject(). The
 * helpers return what they create for further changes, and the callers do not delete it.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/TestWorld.h"

namespace ui_test {

/// A root canvas of one canvas unit per pixel on a screen of the given size.
inline engine::Canvas* MakeCanvas(int width, int height, int sortingOrder = 0,
                                  const std::string& name = "Canvas") {
    // The size goes to the current runtime's screen, so a test creates its world before calling
    // this. No CanvasScaler is added, which keeps the scale at 1 until a test adds one.
    engine::Screen::SetSize(width, height);
    auto* object = engine::GameObject::Create(name);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

/// A child rectangle anchored at one point of its parent.
inline engine::RectTransform& MakeRect(const std::string& name, engine::GameObject& parent,
                                       engine::Vector2 anchor, engine::Vector2 pivot,
                                       engine::Vector2 position, engine::Vector2 size) {
    auto* object = engine::GameObject::Create(name, parent.transform());
    auto& rect = engine::RectTransform::Require(*object);
    // Both anchors fall on the same point, so size is the element's full size; a test that wants
    // it to stretch calls Stretch or SetAnchors afterwards.
    rect.Place(anchor, pivot, position, size);
    return rect;
}

/// A rectangle with an image that the pointer can hit.
inline engine::Image& MakeImage(const std::string& name, engine::GameObject& parent, engine::Vector2 anchor,
                                engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size) {
    auto& rect = MakeRect(name, parent, anchor, pivot, position, size);
    return *rect.gameObject().AddComponent<engine::Image>();
}

/// Records the pointer events it receives as "<label>.<Event>@x,y" into a shared journal.
class PointerProbe : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
public:
    // The journal is not owned and must outlive the probe. Probes that share one journal leave
    // their events in the order of arrival.
    PointerProbe(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void OnPointerDown(const engine::PointerEventData& e) override { Note("Down", e); }
    void OnDrag(const engine::PointerEventData& e) override { Note("Drag", e); }
    void OnPointerUp(const engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const engine::PointerEventData& e) override { Note("Click", e); }

    engine::PointerEventData last;

private:
    void Note(const char* kind, const engine::PointerEventData& e) {
        last = e;
        // The casts cut the fraction off, so label "A" pressed at (12.9, 7.2) gives "A.Down@12,7".
        journal_->push_back(label_ + "." + kind + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                            std::to_string(static_cast<int>(e.position.y)));
    }
    std::vector<std::string>* journal_;
    std::string label_;
};

}  // namespace ui_test

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"

namespace engine {

class Canvas;

/// The rectangle of a user-interface object, placed inside its parent's rectangle by anchors (fractions
/// of the parent's rectangle), a pivot (fraction of its own), an anchored position (the pivot's offset
/// from the anchors' reference point) and a size delta (its size beyond the anchors' span). Values are
/// in canvas units; screen rectangles are in pixels with the origin at the screen's bottom-left.
///
/// The object's Transform stays the one source of placement the rest of the engine reads: the local
/// position (x, y) is kept equal to the pivot's place in the parent's rectangle (measured from the
/// parent's pivot), so world positions of UI objects are screen pixels. Every setter here writes the
/// Transform at once; when the game moves the Transform itself (a tween, SetLocalPosition,
/// SetPosition), the next read of this rectangle takes the new local position over and recomputes the
/// anchored position from it. Otherwise the anchored position is kept and the local position follows
/// the parent (a resized screen moves elements anchored to its edges). Local scale is honoured;
/// rotation is not (rectangles stay axis-aligned; a renderer may still turn what it draws).
class RectTransform final : public Component {
public:
    /// The object's rectangle, added when it has none.
    static RectTransform& Require(GameObject& object);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition();

    void SetAnchorMin(Vector2 anchor);
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 pivot);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);
    /// Makes the rectangle `size` wide (axis 0) or high (axis 1) whatever its anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Anchors and pivot at one point of the parent, at `anchoredPosition`, of `size`.
    void Place(Vector2 anchor, Vector2 pivot, Vector2 anchoredPosition, Vector2 size);
    /// Anchors at the parent's corners with the given insets (left/bottom, right/top; positive inwards).
    void Stretch(Vector2 insetMin = {0, 0}, Vector2 insetMax = {0, 0});

    /// The rectangle relative to the pivot, in canvas units (x, y is the bottom-left corner).
    Rect rect();
    /// The rectangle on screen, in pixels.
    Rect screenRect();
    /// The pivot on screen, in pixels.
    Vector2 screenPivot();
    /// Pixels per canvas unit along x and y (the canvas's scale times the local scales).
    Vector2 screenScale();

    /// The root canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;
    /// Brings the Transform's local position and the anchored position into step (see above).
    void Sync() { Resolve(); }

    /// Where a transform's rectangle lies: the pivot on screen, pixels per unit and the rectangle
    /// relative to the pivot. An object without a RectTransform covers its parent's rectangle (a root
    /// one is an empty rectangle at its world position).
    struct Frame {
        Vector2 pivotPixel{0};
        Vector2 scale{1};
        Rect rect;
    };
    static Frame FrameOf(Transform& transform);

    ~RectTransform() override;

    /// While one lives, FrameOf remembers each transform's frame: for passes that read rectangles
    /// without moving them (hit tests, the last step of a layout pass). Scopes nest.
    class ReadOnlyPass {
    public:
        ReadOnlyPass();
        ~ReadOnlyPass();
        ReadOnlyPass(const ReadOnlyPass&) = delete;
        ReadOnlyPass& operator=(const ReadOnlyPass&) = delete;

    private:
        bool owner_;
    };

private:
    friend class GameObject;
    friend class Canvas;
    RectTransform() = default;

    // Remembers a component lookup on one object until that object's components change.
    struct LookupKey {
        const GameObject* object = nullptr;
        std::size_t count = 0;
        const Component* last = nullptr;
        bool Matches(const GameObject& o) const;
        void Set(const GameObject& o);
    };

    // The fields a layout pass reads, to mark the layout changed when a write changed them.
    using Fields = std::array<Vector2, 6>;
    Fields fields() const {
        return {anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_, syncedLocal_};
    }
    void NoteChange(const Fields& before);

    // `rect` is the transform's rectangle, null without one.
    static Frame ComputeFrame(Transform& transform, RectTransform* rect);
    Frame Resolve();
    Frame ParentFrame(Transform& parent);
    Canvas* OwnCanvas();
    void WriteLocal(Vector2 local);
    // The frame a live ReadOnlyPass remembers for `t`, whose rectangle is `rect` (null without one).
    static const Frame* Remembered(const Transform& t, const RectTransform* rect);
    static void Remember(const Transform& t, RectTransform* rect, const Frame& frame);

    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 anchoredPosition_{0};
    Vector2 sizeDelta_{100, 100};
    // The local (x, y) this rectangle last wrote: a different value was written by someone else.
    Vector2 syncedLocal_{0};
    Ref<Canvas> ownCanvas_;
    LookupKey ownCanvasKey_;
    Ref<RectTransform> parentRect_;
    LookupKey parentRectKey_;
    Frame passFrame_;
    std::uint64_t passFrameOf_ = 0;
};

}  // namespace engine

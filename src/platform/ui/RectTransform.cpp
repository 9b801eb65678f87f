/*
 * Works out where UI rectangles lie and keeps them in step with their Transforms. Resolve is the
 * centre: it asks for the parent's frame first, which climbs to the root canvas or topmost object,
 * then either adopts a local position written from outside or writes its own. Reads such as rect()
 * go through it too, so they can move the Transform. The setters resolve, change their fields,
 * resolve again and mark the layout if a field ended up different. During a ReadOnlyPass, frames
 * are cached by FrameOf and ParentFrame, so rectangles must not be moved while one lives.
 */
#include "platform/ui/RectTransform.h"

#include <cstring>
#include <unordered_map>

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {
// The frames a read-only pass remembers: a rectangle's own in the rectangle, marked with the pass's
// number (passes are numbered from 1, so a frame of an earlier pass never passes for one of this one);
// those of objects without a rectangle here.
struct FrameCache {
    std::uint64_t pass = 0;
    std::unordered_map<const Transform*, RectTransform::Frame> plain;
};
// Null outside a pass, so Remembered and Remember may be called only after checking it.
FrameCache* frameCache = nullptr;
std::uint64_t passesBegun = 0;
}  // namespace

// Only the outermost scope creates the cache and later deletes it; nested ones share it and leave
// it alone.
RectTransform::ReadOnlyPass::ReadOnlyPass() : owner_(frameCache == nullptr) {
    if (owner_) frameCache = new FrameCache{++passesBegun, {}};
}

RectTransform::ReadOnlyPass::~ReadOnlyPass() {
    if (!owner_) return;
    delete frameCache;
    frameCache = nullptr;
}

const RectTransform::Frame* RectTransform::Remembered(const Transform& t, const RectTransform* rect) {
    if (rect && rect->passFrameOf_ == frameCache->pass) return &rect->passFrame_;
    // Skips hashing the key in the common case where no plain object has been remembered.
    if (frameCache->plain.empty()) return nullptr;
    auto it = frameCache->plain.find(&t);
    return it == frameCache->plain.end() ? nullptr : &it->second;
}

void RectTransform::Remember(const Transform& t, RectTransform* rect, const Frame& frame) {
    if (!rect) {
        frameCache->plain.emplace(&t, frame);
        return;
    }
    rect->passFrame_ = frame;
    rect->passFrameOf_ = frameCache->pass;
}

// Can add a component, so the object's component list may change during the call.
RectTransform& RectTransform::Require(GameObject& object) {
    if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
    return *object.AddComponent<RectTransform>();
}

Vector2 RectTransform::anchoredPosition() {
    Resolve();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    // Captured before the first Resolve, so a position adopted there also counts as a change. That
    // Resolve has to come before the new anchor is stored: an outside move must be turned into an
    // anchored position against the old anchors. The second one then moves the Transform. The
    // other setters follow the same order.
    Fields before = fields();
    Resolve();
    anchorMin_ = anchor;
    Resolve();
    NoteChange(before);
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    Fields before = fields();
    Resolve();
    anchorMax_ = anchor;
    Resolve();
    NoteChange(before);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Fields before = fields();
    Resolve();
    anchorMin_ = min;
    anchorMax_ = max;
    Resolve();
    NoteChange(before);
}

void RectTransform::SetPivot(Vector2 pivot) {
    Fields before = fields();
    Resolve();
    pivot_ = pivot;
    Resolve();
    NoteChange(before);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Fields before = fields();
    Resolve();  // takes over a local position written since, so it cannot override this one later
    anchoredPosition_ = position;
    Resolve();
    NoteChange(before);
}

void RectTransform::SetSizeDelta(Vector2 size) {
    Fields before = fields();
    Resolve();
    sizeDelta_ = size;
    Resolve();
    NoteChange(before);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Fields before = fields();
    Resolve();
    Transform* parent = transform().parent();
    Vector2 parentSize = parent ? FrameOf(*parent).rect.size() : Vector2(0);
    int a = axis == 0 ? 0 : 1;
    // In a parent 400 wide, anchors at 0.25 and 0.75 already span 200, so a width of 300 needs a
    // delta of 100. Without a parent the span is 0 and the delta is the size itself.
    sizeDelta_[a] = size - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
    Resolve();
    NoteChange(before);
}

void RectTransform::Place(Vector2 anchor, Vector2 pivot, Vector2 anchoredPosition, Vector2 size) {
    Fields before = fields();
    Resolve();
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = size;
    Resolve();
    NoteChange(before);
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    Fields before = fields();
    Resolve();
    anchorMin_ = Vector2(0);
    anchorMax_ = Vector2(1);
    // Insets of 10 left and 30 right make the width 40 less than the parent's; with a centred
    // pivot the anchored x below is 10 * 0.5 - 30 * 0.5 = -10.
    sizeDelta_ = -(insetMin + insetMax);
    // The pivot sits where it would with no insets, shifted by the inset it is nearer to.
    anchoredPosition_ = insetMin * (Vector2(1) - pivot_) - insetMax * pivot_;
    Resolve();
    NoteChange(before);
}

RectTransform::~RectTransform() {
    gameObject().NoteLayoutChange();
}

// Compares bytes, not values, so a NaN that stays the same does not mark the layout as changed.
void RectTransform::NoteChange(const Fields& before) {
    Fields after = fields();
    if (std::memcmp(before.data(), after.data(), sizeof(Fields)) != 0) gameObject().NoteLayoutChange();
}

Rect RectTransform::rect() {
    return Resolve().rect;
}

Rect RectTransform::screenRect() {
    Frame f = Resolve();
    // A negative scale swaps the corners, so they are sorted again before the rectangle is built.
    Vector2 a = f.pivotPixel + f.scale * f.rect.min();
    Vector2 b = f.pivotPixel + f.scale * f.rect.max();
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

Vector2 RectTransform::screenPivot() {
    return Resolve().pivotPixel;
}

Vector2 RectTransform::screenScale() {
    return Resolve().scale;
}

Canvas* RectTransform::canvas() const {
    return Canvas::RootCanvasOf(gameObject());
}

RectTransform::Frame RectTransform::FrameOf(Transform& t) {
    auto* rt = t.gameObject().GetComponent<RectTransform>();
    if (!frameCache) return ComputeFrame(t, rt);
    if (const Frame* known = Remembered(t, rt)) return *known;
    Frame frame = ComputeFrame(t, rt);
    // Looked up again without one: a root canvas gets its rectangle while its frame is worked out.
    Remember(t, rt ? rt : t.gameObject().GetComponent<RectTransform>(), frame);
    return frame;
}

// Gives the frame without consulting the cache for this transform. A root canvas lacking a
// rectangle gets one here; other objects without one are treated as plain and gain no component.
RectTransform::Frame RectTransform::ComputeFrame(Transform& t, RectTransform* rt) {
    GameObject& object = t.gameObject();
    if (!rt)
        if (auto* c = object.GetComponent<Canvas>(); c && c->isRootCanvas()) rt = &Require(object);
    if (rt) return rt->Resolve();
    Transform* parent = t.parent();
    if (!parent) {
        Vector3 p = t.position();
        return {Vector2(p), Vector2(t.localScale()), Rect{}};
    }
    // A plain object (a folder of UI elements) covers its parent's rectangle, so that what is stretched
    // inside it stretches over the parent.
    Frame pf = FrameOf(*parent);
    Vector2 local(t.localPosition());
    Vector2 scale(t.localScale());
    Rect rect;
    // Brings the parent's edges into this object's own units. A parent spanning -200 to 200, a
    // local x of 50 and a scale of 2 give -125 to 75. A zero scale cannot be divided by and leaves
    // the rectangle empty.
    if (scale.x != 0 && scale.y != 0) {
        Vector2 a = (pf.rect.min() - local) / scale;
        Vector2 b = (pf.rect.max() - local) / scale;
        rect = Rect::MinMax(glm::min(a, b), glm::max(a, b));
    }
    return {pf.pivotPixel + pf.scale * local, pf.scale * scale, rect};
}

void RectTransform::WriteLocal(Vector2 local) {
    Transform& t = transform();
    Vector3 current = t.localPosition();
    // Leaves z as it was and avoids a Transform write when x and y already match.
    if (current.x != local.x || current.y != local.y) t.SetLocalPosition(Vector3(local, current.z));
    // syncedLocal_ must follow the write, or the next Resolve would take this rectangle's own
    // position for one set from outside.
    if (std::memcmp(&syncedLocal_, &local, sizeof local) != 0) {
        syncedLocal_ = local;
        gameObject().NoteLayoutChange();
    }
}

// Compares the object, the number of components and the last one, which is cheaper than a search
// by type and notices a component being added or removed.
bool RectTransform::LookupKey::Matches(const GameObject& o) const {
    const auto& list = o.components();
    return object == &o && count == list.size() && last == (list.empty() ? nullptr : list.back().get());
}

void RectTransform::LookupKey::Set(const GameObject& o) {
    const auto& list = o.components();
    object = &o;
    count = list.size();
    last = list.empty() ? nullptr : list.back().get();
}

Canvas* RectTransform::OwnCanvas() {
    // A failed search is remembered too: ownCanvas_ stays null under a matching key, so objects
    // without a canvas are not searched on each Resolve.
    if (!ownCanvasKey_.Matches(gameObject())) {
        ownCanvas_ = gameObject().GetComponent<Canvas>();
        ownCanvasKey_.Set(gameObject());
    }
    return ownCanvas_.get();
}

// Does the work of FrameOf for the parent, but with the component lookup kept between calls. A
// parent without a rectangle is passed on to FrameOf, which does its own remembering.
RectTransform::Frame RectTransform::ParentFrame(Transform& parent) {
    GameObject& object = parent.gameObject();
    if (!parentRectKey_.Matches(object)) {
        parentRect_ = object.GetComponent<RectTransform>();
        parentRectKey_.Set(object);
    }
    RectTransform* rect = parentRect_.get();
    if (frameCache)
        if (const Frame* known = Remembered(parent, rect)) return *known;
    if (!rect) return FrameOf(parent);
    Frame frame = rect->Resolve();
    if (frameCache) Remember(parent, rect, frame);
    return frame;
}

RectTransform::Frame RectTransform::Resolve() {
    Transform& t = transform();
    // A root canvas takes its frame from DriveRoot; the anchor arithmetic below does not apply to
    // it.
    if (Canvas* own = OwnCanvas(); own && own->isRootCanvas()) return own->DriveRoot(*this);

    Transform* parent = t.parent();
    Frame pf = parent ? ParentFrame(*parent) : Frame{};
    Vector2 parentSize = pf.rect.size();
    // The reference point lies between the anchors at the pivot's fraction. For a parent spanning
    // -200 to 200 with anchors 0.25 and 0.75, a pivot of 0 gives -100 and a pivot of 0.5 gives 0.
    Vector2 anchorPoint = pf.rect.min() + parentSize * glm::mix(anchorMin_, anchorMax_, pivot_);

    Vector2 local(t.localPosition());
    // The Transform no longer holds what was last written here, so its position wins: a local x of
    // 30 against a reference point of -100 becomes an anchored x of 130. Otherwise the anchored
    // position wins and the Transform follows the parent.
    if (local != syncedLocal_) {
        Fields before = fields();
        anchoredPosition_ = local - anchorPoint;
        syncedLocal_ = local;
        NoteChange(before);
    } else {
        local = anchorPoint + anchoredPosition_;
        WriteLocal(local);
    }

    Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    // Relative to the pivot: a width of 100 with a pivot of 0.5 starts at x = -50.
    Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // The local offset is scaled by the parent's scale alone; this object's own scale affects its
    // rectangle and what lies inside it.
    return {pf.pivotPixel + pf.scale * local, pf.scale * Vector2(t.localScale()), r};
}

}  // namespace engine

/*
 * Keeps the enabled canvases in a per-runtime list, brings their layouts up to date and sizes a
 * root canvas to the screen. OnEnable and OnDisable maintain the list; once it exists, its
 * input-stage hook runs ForceUpdateCanvases, which filters and sorts the list and hands each
 * active root canvas to its layout watch. DriveRoot fits the root rectangle to the screen, using
 * the cached scale from `scaleFactor`.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Screen.h"

namespace engine {
namespace {

struct CanvasList final : RuntimeService {
    explicit CanvasList(Runtime& runtime) : runtime(runtime) {
        hook = runtime.AddHook(FrameStage::Input, [] { Canvas::ForceUpdateCanvases(); });
    }
    ~CanvasList() override { runtime.RemoveHook(hook); }

    Runtime& runtime;
    int hook;
    std::vector<Ref<Canvas>> enabled;  // in the order they were enabled
    std::vector<Canvas*> spare;        // the frame's pass reuses it rather than allocate
};

// Whether a canvas is a root is asked afresh on each call, so the list may hold nested canvases
// too.
void CollectInDrawOrder(const CanvasList& list, std::vector<Canvas*>& out) {
    out.clear();
    for (const auto& ref : list.enabled)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Stable, as equal orders keep their enabling order; a handful of canvases needs no buffer.
    for (std::size_t i = 1; i < out.size(); ++i) {
        // Insertion sort: orders 2, 0, 2 become 0, 2, 2 with the two 2s still in enabling order,
        // because only a strictly greater order is shifted.
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

// An inactive object hides its whole subtree, while a disabled graphic drops only itself and its
// children are still visited.
void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy()) return;
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : object.transform().children())
        CollectGraphics(child->gameObject(), out);
}

}  // namespace

bool Canvas::isRootCanvas() const {
    Transform* parent = transform().parent();
    return !parent || parent->gameObject().GetComponentInParent<Canvas>(true) == nullptr;
}

float Canvas::scaleFactor() const {
    auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    ScaleInputs in{{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                   scaler->referenceResolution,
                   scaler->matchWidthOrHeight,
                   scaler->scaleFactor,
                   static_cast<int>(scaler->uiScaleMode)};
    // Asked for every rectangle resolved; the scale only follows these, and the same bits give the same
    // scale.
    if (!scaleKnown_ || std::memcmp(&in, &scaleInputs_, sizeof in) != 0) {
        scaleInputs_ = in;
        scale_ = scaler->ScaleFor(in.screen);
        scaleKnown_ = true;
    }
    return scale_;
}

RectTransform& Canvas::rectTransform() {
    return RectTransform::Require(gameObject());
}

// On a 1080 by 1920 screen at scale 2 the rectangle is 540 by 960 units, starts at (-270, -480)
// from its centred pivot, and sits at pixel (540, 960).
RectTransform::Frame Canvas::DriveRoot(RectTransform& rect) {
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    float s = scaleFactor();
    Vector2 size = screen / s;
    Transform& t = transform();
    Vector3 centre(screen * 0.5f, 0.0f);
    if (t.position() != centre) t.SetPosition(centre);
    if (t.localScale() != Vector3(s, s, 1)) t.SetLocalScale(Vector3(s, s, 1));
    // The snapshot has to precede the direct field writes, as NoteChange is handed the earlier
    // values.
    RectTransform::Fields before = rect.fields();
    rect.anchorMin_ = rect.anchorMax_ = Vector2(0);
    rect.pivot_ = Vector2(0.5f);
    rect.sizeDelta_ = size;
    rect.anchoredPosition_ = screen * 0.5f;
    rect.syncedLocal_ = Vector2(t.localPosition());
    rect.NoteChange(before);
    return {screen * 0.5f, Vector2(s), Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    CollectGraphics(gameObject(), out);
    return out;
}

void Canvas::ForceUpdateCanvases() {
    auto* list = Runtime::Current().FindService<CanvasList>();
    if (!list) return;
    // Taken out of the service for the loop, so a nested call starts with a vector of its own
    // instead of clearing the one being walked.
    std::vector<Canvas*> canvases = std::move(list->spare);
    CollectInDrawOrder(*list, canvases);
    for (Canvas* canvas : canvases)
        canvas->layout_.RebuildIfChanged(canvas->rectTransform(), canvas->scaleFactor());
    list->spare = std::move(canvases);
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    std::vector<Canvas*> out;
    if (auto* list = Runtime::Current().FindService<CanvasList>()) CollectInDrawOrder(*list, out);
    return out;
}

Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // Each canvas met on the way up replaces the last, so the topmost one wins.
    for (Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

void Canvas::OnEnable() {
    auto& list = Runtime::Current().Service<CanvasList>();
    // Removing this canvas first keeps it listed once and puts a re-enabled one last among equal
    // orders; dead entries go too.
    std::erase_if(list.enabled, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    list.enabled.emplace_back(this);
}

void Canvas::OnDisable() {
    if (auto* list = Runtime::Current().FindService<CanvasList>())
        std::erase_if(list->enabled, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

}  // namespace engine

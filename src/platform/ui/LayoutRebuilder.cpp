#include "platform/ui/LayoutRebuilder.h"

#include <cstring>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace engine {
namespace {

void CollectActive(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        CollectActive(child->gameObject(), out);
}

struct Writer {
    std::vector<std::uint32_t>& words;

    void Put(std::uint32_t w) { words.push_back(w); }
    void Put(float f) {
        std::uint32_t w = 0;
        std::memcpy(&w, &f, sizeof w);
        words.push_back(w);
    }
    void Put(const void* p) {
        auto v = reinterpret_cast<std::uintptr_t>(p);
        words.push_back(static_cast<std::uint32_t>(v));
        words.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    }
    void Put(Vector2 v) {
        Put(v.x);
        Put(v.y);
    }
    void Put(bool b) { words.push_back(b ? 1u : 0u); }
};

}  // namespace

void LayoutRebuilder::RebuildNow(RectTransform& root) {
    std::vector<GameObject*> objects;
    CollectActive(root.gameObject(), objects);
    // A fitter's size comes from its children, which may fit themselves first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        for (ContentSizeFitter* fitter : (*it)->GetComponents<ContentSizeFitter>())
            if (fitter->isActiveAndEnabled()) fitter->Fit();
    // A group sets its children's sizes, which their own groups then fill.
    for (GameObject* object : objects)
        for (LayoutGroup* group : object->GetComponents<LayoutGroup>())
            if (group->isActiveAndEnabled()) group->Arrange();
    RectTransform::ReadOnlyPass pass;  // parents come first, so each one's frame is final when remembered
    for (GameObject* object : objects)
        if (auto* rect = object->GetComponent<RectTransform>()) RectTransform::FrameOf(rect->transform());
}

void LayoutWatch::Take(RectTransform& root, float scaleFactor, const Record& previous, Record& out) {
    out.words.clear();
    out.components.clear();
    out.types.clear();
    out.kinds.clear();
    Writer w{out.words};
    w.Put(static_cast<std::uint32_t>(Screen::width()));
    w.Put(static_cast<std::uint32_t>(Screen::height()));
    w.Put(scaleFactor);
    Vector3 place = root.transform().position();
    w.Put(Vector2(place));
    w.Put(place.z);
    // Depth first without recursion, in child order as the pass walks.
    std::vector<GameObject*> stack{&root.gameObject()};
    while (!stack.empty()) {
        GameObject& object = *stack.back();
        stack.pop_back();
        if (!object.activeInHierarchy()) continue;
        Transform& t = object.transform();
        w.Put(&object);
        w.Put(t.parent());
        w.Put(Vector2(t.localPosition()));
        w.Put(Vector2(t.localScale()));
        w.Put(static_cast<std::uint32_t>(object.components().size()));
        for (const auto& owned : object.components()) {
            const Component* c = owned.get();
            const std::type_info* type = &typeid(*c);
            w.Put(c);
            w.Put(type);
            std::size_t i = out.components.size();
            // A component seen at this place before keeps its kind; only new ones are looked at.
            Kind kind = Kind::Other;
            if (i < previous.components.size() && previous.components[i] == c && previous.types[i] == type) {
                kind = previous.kinds[i];
            } else if (dynamic_cast<const RectTransform*>(c)) {
                kind = Kind::Rect;
            } else if (dynamic_cast<const LayoutGroup*>(c)) {
                kind = Kind::Group;
            } else if (dynamic_cast<const ContentSizeFitter*>(c)) {
                kind = Kind::Fitter;
            }
            out.components.push_back(c);
            out.types.push_back(type);
            out.kinds.push_back(kind);
            switch (kind) {
                case Kind::Other:
                    break;
                case Kind::Rect: {
                    const auto& r = static_cast<const RectTransform&>(*c);
                    w.Put(r.anchorMin_);
                    w.Put(r.anchorMax_);
                    w.Put(r.pivot_);
                    w.Put(r.anchoredPosition_);
                    w.Put(r.sizeDelta_);
                    w.Put(r.syncedLocal_);
                    break;
                }
                case Kind::Group: {
                    const auto& g = static_cast<const LayoutGroup&>(*c);
                    w.Put(g.enabled());
                    w.Put(g.padding.left);
                    w.Put(g.padding.right);
                    w.Put(g.padding.top);
                    w.Put(g.padding.bottom);
                    w.Put(g.spacing);
                    w.Put(static_cast<std::uint32_t>(g.childAlignment));
                    w.Put(g.childControlWidth);
                    w.Put(g.childControlHeight);
                    w.Put(g.childForceExpandWidth);
                    w.Put(g.childForceExpandHeight);
                    w.Put(g.reverseArrangement);
                    break;
                }
                case Kind::Fitter: {
                    const auto& f = static_cast<const ContentSizeFitter&>(*c);
                    w.Put(f.enabled());
                    w.Put(static_cast<std::uint32_t>(f.horizontalFit));
                    w.Put(static_cast<std::uint32_t>(f.verticalFit));
                    break;
                }
            }
        }
        const auto& children = t.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

bool LayoutWatch::RebuildIfChanged(RectTransform& root, float scaleFactor) {
    Take(root, scaleFactor, last_, now_);
    if (settled_ && now_.words == last_.words) return false;
    LayoutRebuilder::RebuildNow(root);
    Take(root, scaleFactor, now_, last_);
    settled_ = last_.words == now_.words;
    return true;
}

}  // namespace engine

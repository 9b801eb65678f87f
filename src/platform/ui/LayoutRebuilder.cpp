/*
 * Runs a layout pass over a subtree and decides when one is needed. Rebuild first collects the
 * objects, fitters and groups into a Walk, then works from those lists: fitters backwards, groups
 * forwards, frames last. LayoutWatch::RebuildIfChanged compares the Transform's change marks and a
 * polled list of words with those kept from the last pass, and skips Rebuild when both match and
 * that pass moved nothing. The polled words are comparable only while they describe the same
 * groups and fitters, so both lists are refreshed together.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace engine {
namespace {

// Appends parents before their children, the order the rest of the pass relies on. An inactive
// object ends the descent, so nothing below it is collected.
void CollectActive(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        CollectActive(child->gameObject(), out);
}

struct Writer {
    std::vector<std::uint32_t>& words;

    void Put(std::uint32_t w) { words.push_back(w); }
    // Stores the float's bits, so an unchanged NaN compares equal to itself, while 0 and -0 count
    // as different.
    void Put(float f) {
        std::uint32_t w = 0;
        std::memcpy(&w, &f, sizeof w);
        words.push_back(w);
    }
    // Takes two words whatever the pointer size. The value is widened to 64 bits first because
    // shifting a 32-bit value by 32 is undefined.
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
    Walk walk;
    Rebuild(root, walk);
}

void LayoutRebuilder::Rebuild(RectTransform& root, Walk& walk) {
    // The caller's Walk is reused between passes, so it is emptied here and the vectors keep their
    // storage.
    walk.objects.clear();
    walk.fitters.clear();
    walk.groups.clear();
    CollectActive(root.gameObject(), walk.objects);
    for (std::size_t i = 0; i < walk.objects.size(); ++i)
        for (const auto& owned : walk.objects[i]->components()) {
            // Disabled fitters and groups are collected as well and skipped only when run;
            // LayoutWatch keeps them and so sees them being enabled.
            if (!owned->IsAlive()) continue;
            if (auto* fitter = owned->As<ContentSizeFitter>()) walk.fitters.emplace_back(i, fitter);
            if (auto* group = owned->As<LayoutGroup>()) walk.groups.push_back(group);
        }
    // A fitter's size comes from its children, which may fit themselves first; one object's fitters go
    // in their own order.
    for (std::size_t end = walk.fitters.size(); end > 0;) {
        // Finds the run of fitters that share one object's index. With indices 0, 3, 3, 5 the
        // order is 5, then both 3s first to last, then 0.
        std::size_t begin = end - 1;
        while (begin > 0 && walk.fitters[begin - 1].first == walk.fitters[end - 1].first)
            --begin;
        for (std::size_t k = begin; k < end; ++k)
            if (ContentSizeFitter* fitter = walk.fitters[k].second; fitter->isActiveAndEnabled())
                fitter->Fit();
        end = begin;
    }
    // A group sets its children's sizes, which their own groups then fill.
    for (LayoutGroup* group : walk.groups)
        if (group->isActiveAndEnabled()) group->Arrange();
    // Asking for a frame resolves the rectangle, which writes its local position if its parent's
    // frame has changed. The cache lets children reuse the parent's frame instead of resolving the
    // ancestors again.
    RectTransform::ReadOnlyPass pass;  // parents come first, so each one's frame is final when remembered
    for (GameObject* object : walk.objects)
        if (auto* rect = object->GetComponent<RectTransform>()) RectTransform::FrameOf(rect->transform());
}

void LayoutWatch::Poll(RectTransform& root, float scaleFactor, std::vector<std::uint32_t>& out) const {
    out.clear();
    Writer w{out};
    w.Put(static_cast<std::uint32_t>(Screen::width()));
    w.Put(static_cast<std::uint32_t>(Screen::height()));
    w.Put(scaleFactor);
    Vector3 place = root.transform().position();
    w.Put(Vector2(place));
    w.Put(place.z);
    w.Put(root.gameObject().activeInHierarchy());
    for (const auto& ref : groups_) {
        const LayoutGroup* g = ref.get();
        w.Put(g);
        // A null reference adds just its pointer words, so a group that has gone makes the list
        // differ from the last one.
        if (!g) continue;
        w.Put(g->enabled());
        w.Put(g->padding.left);
        w.Put(g->padding.right);
        w.Put(g->padding.top);
        w.Put(g->padding.bottom);
        w.Put(g->spacing);
        w.Put(static_cast<std::uint32_t>(g->childAlignment));
        w.Put(g->childControlWidth);
        w.Put(g->childControlHeight);
        w.Put(g->childForceExpandWidth);
        w.Put(g->childForceExpandHeight);
        w.Put(g->reverseArrangement);
    }
    for (const auto& ref : fitters_) {
        const ContentSizeFitter* f = ref.get();
        w.Put(f);
        if (!f) continue;
        w.Put(f->enabled());
        w.Put(static_cast<std::uint32_t>(f->horizontalFit));
        w.Put(static_cast<std::uint32_t>(f->verticalFit));
    }
}

bool LayoutWatch::RebuildIfChanged(RectTransform& root, float scaleFactor) {
    Poll(root, scaleFactor, now_);
    // now_ was polled over the groups and fitters of the last pass, as last_ was, so the two line
    // up word for word.
    bool changed = root.transform().LayoutChangedSince(since_) || now_ != last_;
    if (settled_ && !changed) return false;
    // Taken before the pass, so that the marks made by the pass itself can be told from earlier
    // ones.
    std::uint64_t start = Transform::LayoutCheckpoint();
    LayoutRebuilder::Rebuild(root, walk_);
    Poll(root, scaleFactor, last_);
    // last_ now holds the state after the pass and now_ the state before it, both over the old
    // groups and fitters, so a difference means the pass changed something polled.
    bool moved = root.transform().LayoutChangedSince(start) || last_ != now_;
    // The next pass is told apart from this one by its groups and fitters: where they are the same,
    // so is what was just read of them.
    bool same = groups_.size() == walk_.groups.size() && fitters_.size() == walk_.fitters.size();
    for (std::size_t i = 0; same && i < groups_.size(); ++i)
        same = groups_[i].get() == walk_.groups[i];
    for (std::size_t i = 0; same && i < fitters_.size(); ++i)
        same = fitters_[i].get() == walk_.fitters[i].second;
    // New groups or fitters change which words are polled, so last_ must be written again over the
    // new lists; otherwise the next call would compare unlike lists.
    if (!same) {
        groups_.assign(walk_.groups.begin(), walk_.groups.end());
        fitters_.clear();
        for (const auto& [object, fitter] : walk_.fitters)
            fitters_.emplace_back(fitter);
        Poll(root, scaleFactor, last_);
    }
    // Taken after the pass, so its own marks do not count as a change on the next call. A pass
    // that moved something is repeated through settled_ instead.
    since_ = Transform::LayoutCheckpoint();
    settled_ = !moved;
    return true;
}

}  // namespace engine

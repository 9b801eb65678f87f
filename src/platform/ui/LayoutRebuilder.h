#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class ContentSizeFitter;
class GameObject;
class LayoutGroup;
class RectTransform;

/// Immediate layout of one user-interface subtree.
class LayoutRebuilder {
public:
    /// Under `root` (included), active objects only: size fitters from the innermost out, then layout
    /// groups from the outermost in, then every rectangle's Transform brought into step.
    static void RebuildNow(RectTransform& root);

private:
    friend class LayoutWatch;
    // What a pass goes through, found before it starts (a pass adds rectangles at most, never groups,
    // fitters or objects): the active objects in walk order, their live fitters, each with its object's
    // place in the walk, and their live groups.
    struct Walk {
        std::vector<GameObject*> objects;
        std::vector<std::pair<std::size_t, ContentSizeFitter*>> fitters;
        std::vector<LayoutGroup*> groups;
    };
    static void Rebuild(RectTransform& root, Walk& walk);
};

/// Runs LayoutRebuilder::RebuildNow on one subtree only when something it reads changed since the last
/// pass: the active objects in order with their parents and components, every transform's local
/// position and scale, every rectangle's anchors, pivot, position and size (all seen through the
/// Transform's layout marks), the fields of the layout groups and size fitters and whether they are
/// enabled, the screen's size and the canvas's scale and place (looked at on each call). A pass that
/// still moved something is run again the next time, so a layout that settles over several passes gets
/// them all, as it would if every pass ran.
class LayoutWatch {
public:
    /// Whether a pass ran.
    bool RebuildIfChanged(RectTransform& root, float scaleFactor);

private:
    // Writes what the marks do not see into `out`, the groups and fitters being those of the last pass.
    void Poll(RectTransform& root, float scaleFactor, std::vector<std::uint32_t>& out) const;

    std::vector<Ref<LayoutGroup>> groups_;
    std::vector<Ref<ContentSizeFitter>> fitters_;
    std::vector<std::uint32_t> last_, now_;
    LayoutRebuilder::Walk walk_;
    std::uint64_t since_ = 0;
    bool settled_ = false;
};

}  // namespace engine

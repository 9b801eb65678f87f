#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class RectTransform;

/// Immediate layout of one user-interface subtree.
class LayoutRebuilder {
public:
    /// Under `root` (included), active objects only: size fitters from the innermost out, then layout
    /// groups from the outermost in, then every rectangle's Transform brought into step.
    static void RebuildNow(RectTransform& root);
};

/// Runs LayoutRebuilder::RebuildNow on one subtree only when something it reads changed since the last
/// pass: the active objects in order with their parents and components, every transform's local
/// position and scale, every rectangle's anchors, pivot, position and size, the fields of the layout
/// groups and size fitters and whether they are enabled, the screen's size and the canvas's scale and
/// place. A pass that still moved something is run again the next time, so a layout that settles over
/// several passes gets them all, as it would if every pass ran.
class LayoutWatch {
public:
    /// Whether a pass ran.
    bool RebuildIfChanged(RectTransform& root, float scaleFactor);

private:
    enum class Kind : std::uint8_t { Other, Rect, Group, Fitter };
    struct Record {
        std::vector<std::uint32_t> words;
        std::vector<const Component*> components;
        std::vector<const std::type_info*> types;
        std::vector<Kind> kinds;
    };
    // Writes what the pass reads into `out`, reusing `previous` to tell the components' kinds apart.
    static void Take(RectTransform& root, float scaleFactor, const Record& previous, Record& out);

    Record last_, now_;
    bool settled_ = false;
};

}  // namespace engine

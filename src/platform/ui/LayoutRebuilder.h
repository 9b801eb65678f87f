#pragma once

namespace engine {

class RectTransform;

/// Immediate layout of one user-interface subtree.
class LayoutRebuilder {
public:
    /// Under `root` (included), active objects only: size fitters from the innermost out, then layout
    /// groups from the outermost in, then every rectangle's Transform brought into step.
    static void RebuildNow(RectTransform& root);
};

}  // namespace engine

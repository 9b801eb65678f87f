/*
 * Puts a centred label inside the root's safe content box, over an opaque background, and returns
 * the window without switching it off.
 */
#include "content/windows/LoadingWindowLayout.h"

#include "content/windows/WindowWidgets.h"

namespace content {

LoadingWindow& BuildLoadingWindow(engine::Transform& parent) {
    using namespace widgets;
    auto& window = WindowRoot<LoadingWindow>("LoadingWindow", parent, {0.08f, 0.1f, 0.16f, 1});
    Label("LoadingText", SafeContent(window.transform()).transform(), kCenter, kCenter, {0, 0}, {600, 100},
          "Loading...", 64);
    return window;
}

}  // namespace content

#pragma once

namespace engine {

/// The size of the screen (or window) the canvases fit, in pixels, for the current runtime. Hosts set
/// it when the window opens or turns; tests set it directly. 1080 x 1920 until set.
namespace Screen {

int width();
int height();
/// Sizes below 1 pixel are raised to 1.
void SetSize(int widthPixels, int heightPixels);

}  // namespace Screen
}  // namespace engine

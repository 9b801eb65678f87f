#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"

namespace engine {

/// One pointer event in window pixels with the origin at the bottom-left. Mouse button 1 and every
/// touch finger map to the same events (`pointerId` 0 for the mouse, 1 + finger index for touches).
struct PointerInput {
    enum class Kind { Down, Move, Up } kind;
    Vector2 position;
    int pointerId = 0;
};

/// Runs a runtime in a resizable SDL2 window with an OpenGL ES 3.0 context. Each frame: window events
/// (pointer input goes to `onPointer`, which feeds the UI), one runtime frame of the measured real
/// time, `onRender` with the drawable size, buffer swap, `onFrameDrawn`, then a wait to honour the
/// target frame rate.
/// Escape or closing the window quits cleanly (the runtime's quit hooks run); minimising the window or
/// losing focus runs the pause hooks, and coming back runs them with `false`.
class WindowHost {
public:
    /// The window asked for; one larger than the display's usable area is shrunk to fit it, keeping its
    /// shape. Phones give the whole screen whatever is asked.
    struct Settings {
        std::string title = "Archer Duel";
        int width = 1280;
        int height = 720;
    };

    /// Returns nullptr, with the reason logged, when no window or GL ES 3 context can be had (for
    /// example on a machine without a display).
    static std::unique_ptr<WindowHost> Create(Runtime& runtime, const Settings& settings);
    /// A message box that the player must close; false when none can be shown (no display).
    static bool ShowError(const std::string& title, const std::string& message);
    ~WindowHost();

    std::function<void(const PointerInput&)> onPointer;
    std::function<void(int width, int height)> onRender;
    std::function<void(int width, int height)> onResize;
    /// After each buffer swap: how long `onRender` and the swap took, in milliseconds (`onRender` alone
    /// where the swap waits for the screen's refresh), and when that was (seconds of real time, rising).
    std::function<void(double milliseconds, double now)> onFrameDrawn;

    /// Runs frames until the runtime has quit.
    void Run();
    /// One frame; false once the runtime has quit.
    bool RunFrame();
    int drawableWidth() const;
    int drawableHeight() const;

private:
    explicit WindowHost(Runtime& runtime);
    struct State;
    Runtime& runtime_;
    std::unique_ptr<State> state_;
};

}  // namespace engine

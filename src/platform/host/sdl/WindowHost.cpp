/*
 * Opens an SDL window with an OpenGL ES 3.0 context and drives the runtime from it, one frame per
 * RunFrame call. Create builds SDL, window and context in that order, and the destructor releases
 * them in reverse. In a frame, the event queue is drained first, becoming pointer callbacks, pause
 * changes and quit requests; then the runtime advances by the measured time, the picture is drawn
 * and swapped, and any time left under the target rate is slept away. The state that outlives a
 * frame is kept in State.
 */
#include "platform/host/WindowHost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Log.h"

namespace engine {

// The SDL handles live here rather than in the header, so code that includes WindowHost.h needs no
// SDL types.
struct WindowHost::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Counter reading from which the next frame's duration is measured.
    Uint64 lastCounter = 0;
    bool vsync = false;  // the swap waits for the screen
    // The last value given to the pause hooks, kept so that a repeat can be dropped.
    bool paused = false;
    // True from a left press until its release; mouse moves and releases are sent on only while it
    // is set.
    bool mouseDown = false;
};

// Leaves state_ empty; Create fills it before handing the host out.
WindowHost::WindowHost(Runtime& runtime) : runtime_(runtime) {}

std::unique_ptr<WindowHost> WindowHost::Create(Runtime& runtime, const Settings& settings) {
    // The game reads no text from the keyboard, so X's input method needs no compose table: parsing the
    // locale's (thousands of lines) was a tenth of the start. A player's own choice stays.
#ifdef __linux__
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL chooses the window's pixel format and the context version from these attributes, so they
    // must be set before the window is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Touch and mouse are told apart below; no synthetic mouse events from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // At least 1, since both are divisors in the fit below.
    int width = std::max(settings.width, 1), height = std::max(settings.height, 1);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The title bar and borders take some of the usable area too.
        double fit = std::min({1.0, 0.92 * usable.w / width, 0.92 * usable.h / height});
        // One factor for both sides keeps the shape: 1280x720 in a usable 1024x768 gives min(1,
        // 0.736, 0.981) = 0.736, so 942x529.
        width = static_cast<int>(width * fit);
        height = static_cast<int>(height * fit);
    }
    SDL_Window* window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // No host exists yet to clean up, so each failure from here on undoes by hand what was already
    // made. The error is logged first, before the clean-up calls can replace SDL's message.
    if (!window) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    // The interval is read back as well as set, so vsync is true only when the driver both
    // accepted the request and reports a nonzero interval.
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    // The constructor is private, which std::make_unique cannot reach.
    auto host = std::unique_ptr<WindowHost>(new WindowHost(runtime));
    host->state_ = std::make_unique<State>();
    host->state_->vsync = vsync;
    host->state_->window = window;
    host->state_->context = context;
    // Starting the clock here makes the first frame's duration run from the end of Create instead
    // of from the counter's zero.
    host->state_->lastCounter = SDL_GetPerformanceCounter();
    return host;
}

// The context goes before the window it was made for, and SDL_Quit comes last because it shuts
// down the video system both depend on.
WindowHost::~WindowHost() {
    if (!state_) return;
    SDL_GL_DeleteContext(state_->context);
    SDL_DestroyWindow(state_->window);
    SDL_Quit();
}

int WindowHost::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return w;
}

int WindowHost::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return h;
}

void WindowHost::Run() {
    while (RunFrame()) {
    }
}

bool WindowHost::RunFrame() {
    State& s = *state_;
    const int width = drawableWidth(), height = drawableHeight();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(s.window, &windowW, &windowH);
    // Window coordinates are top-left and may differ from drawable pixels on high-density screens.
    auto toPixels = [&](float x, float y) {
        // With a 1280x720 window and a 2560x1440 drawable both scales are 2, so the point (100,
        // 50) becomes (200, 1440 - 100) = (200, 1340).
        float sx = windowW > 0 ? static_cast<float>(width) / static_cast<float>(windowW) : 1.0f;
        float sy = windowH > 0 ? static_cast<float>(height) / static_cast<float>(windowH) : 1.0f;
        return Vector2(x * sx, static_cast<float>(height) - y * sy);
    };
    auto send = [&](PointerInput::Kind kind, Vector2 p, int id) {
        if (onPointer) onPointer(PointerInput{kind, p, id});
    };
    auto setPaused = [&](bool paused) {
        // Minimising can bring both a minimised and a focus-lost event; only the first reaches the
        // hooks.
        if (paused == s.paused) return;
        s.paused = paused;
        runtime_.NotifyApplicationPause(paused);
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                runtime_.RequestQuit();
                break;
            case SDL_KEYDOWN:
                // SDLK_AC_BACK is the Back button on Android.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    runtime_.RequestQuit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    s.mouseDown = true;
                    send(PointerInput::Kind::Down,
                         toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
                }
                break;
            case SDL_MOUSEMOTION:
                // Without a held button a move is mere hovering and is not sent.
                if (s.mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    send(PointerInput::Kind::Move,
                         toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown &&
                    e.button.which != SDL_TOUCH_MOUSEID) {
                    s.mouseDown = false;
                    send(PointerInput::Kind::Up,
                         toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch coordinates are normalised to the window, top-left origin.
                Vector2 p(e.tfinger.x * static_cast<float>(width),
                          (1.0f - e.tfinger.y) * static_cast<float>(height));
                auto kind = e.type == SDL_FINGERDOWN ? PointerInput::Kind::Down
                            : e.type == SDL_FINGERUP ? PointerInput::Kind::Up
                                                     : PointerInput::Kind::Move;
                // The 1 leaves id 0 to the mouse: finger 0 becomes 1, finger 5 becomes 6.
                send(kind, p, 1 + static_cast<int>(e.tfinger.fingerId % 64));
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        setPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        setPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Asked for afresh, because width and height were read before the event
                        // that changed them.
                        if (onResize) onResize(drawableWidth(), drawableHeight());
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                setPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setPaused(false);
                break;
            default:
                break;
        }
    }
    // Events only request a quit; it is carried out here, once the queue is empty and before
    // another frame would run.
    if (runtime_.quitRequested() && !runtime_.hasQuit()) runtime_.Quit();
    if (runtime_.hasQuit()) return false;

    Uint64 now = SDL_GetPerformanceCounter();
    // The ticks are subtracted as integers and only then converted, since a large counter value
    // held in a float would lose the small difference.
    float dt = static_cast<float>(now - s.lastCounter) / static_cast<float>(SDL_GetPerformanceFrequency());
    s.lastCounter = now;
    runtime_.Frame(dt);
    // The frame itself may have quit the runtime, in which case nothing more is drawn.
    if (runtime_.hasQuit()) return false;
    const Uint64 drawFrom = SDL_GetPerformanceCounter();
    if (onRender) onRender(width, height);
    const Uint64 rendered = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(s.window);
    if (onFrameDrawn) {
        // Waiting for the screen's refresh is no cost of the frame: on a display that paces the swap,
        // counting it would read every frame as a full refresh period and always step detail down.
        const Uint64 drawn = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        onFrameDrawn(static_cast<double>((s.vsync ? rendered : drawn) - drawFrom) * 1000.0 / frequency,
                     static_cast<double>(drawn) / frequency);
    }

    // A rate of 0 or less means no limit. At 60 the budget is 16.67 ms, so a frame that spent 10
    // ms sleeps 6, the fraction being cut off. The sleep is part of the next frame's dt, as
    // lastCounter was taken before it.
    int fps = runtime_.clock().targetFrameRate;
    if (fps > 0) {
        float budget = 1.0f / static_cast<float>(fps);
        float spent = static_cast<float>(SDL_GetPerformanceCounter() - now) /
                      static_cast<float>(SDL_GetPerformanceFrequency());
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0f));
    }
    return true;
}

// Needs no host, having no parent window, so it can also report that Create failed.
bool WindowHost::ShowError(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace engine

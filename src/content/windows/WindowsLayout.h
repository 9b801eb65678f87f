#pragma once

#include <string>

#include "content/catalogue/Catalogue.h"
#include "foundation/AudioManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "ui/DEBUGCANVAS.h"
#include "ui/InGameWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/LobbyWindow.h"
#include "ui/LoseWindow.h"
#include "ui/WinWindow.h"

namespace content {

/// A root canvas for the windows, over everything else (sorting order 100). Layouts are authored in
/// units of a 1080 x 1920 screen, scaled by width and height equally, so every screen shape shows
/// at least a 966-unit square (phones from 9:20 to 20:9); each window keeps its main content in a
/// 920-unit square in the middle and its corner pieces in the corners.
engine::Canvas& BuildWindowsCanvas(const std::string& name = "WindowsCanvas");

struct Windows {
    InGameWindow* inGame = nullptr;
    LobbyWindow* lobby = nullptr;
    WinWindow* win = nullptr;
    LoseWindow* lose = nullptr;
    LoadingWindow* loading = nullptr;
    /// Only in debug builds (Application::isDebugBuild()).
    DEBUGCANVAS* debugCanvas = nullptr;
};

/// Every window of the live game as a direct child of `parentForWindows` (the window registry's
/// `_parentForWindows`, a full-screen rectangle of a root canvas), in draw order: in-game, lobby, win,
/// lose, loading, then the debug overlay. Only the loading window is shown. Call inside the scene
/// builder, after the registries: the lobby subscribes to the wallet when it wakes. `catalogue` gives
/// the items' descriptions; its icons are registered before (RegisterIcons). `audio` is the sound
/// setting the lobby's switch turns (found at first use when null).
Windows BuildAllWindows(engine::Transform& parentForWindows, const Catalogue& catalogue,
                        AudioManager* audio = nullptr);

}  // namespace content

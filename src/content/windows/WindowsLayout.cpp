/*
 * Builds the root canvas of the windows and then fills a parent with the window objects.
 * BuildWindowsCanvas also puts the SoundBoard on the canvas object, and BuildAllWindows collects
 * the built windows as plain pointers in a Windows record.
 */
#include "content/windows/WindowsLayout.h"

#include "content/sounds/SoundCues.h"
#include "content/windows/DebugCanvasLayout.h"
#include "content/windows/InGameWindowLayout.h"
#include "content/windows/LoadingWindowLayout.h"
#include "content/windows/LobbyWindowLayout.h"
#include "content/windows/ResultWindowsLayout.h"
#include "platform/ui/CanvasScaler.h"

namespace content {

engine::Canvas& BuildWindowsCanvas(const std::string& name) {
    auto* object = engine::GameObject::Create(name);
    auto* canvas = object->AddComponent<engine::Canvas>();
    object->AddComponent<SoundBoard>();
    canvas->sortingOrder = 100;
    auto* scaler = object->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Half way between matching width and matching height. On a 1080 x 2400 screen the factors 1
    // and 1.25 blend to about 1.118, so the canvas is about 966 x 2147 units.
    scaler->matchWidthOrHeight = 0.5f;
    return *canvas;
}

Windows BuildAllWindows(engine::Transform& parentForWindows, const Catalogue& catalogue,
                        AudioManager* audio) {
    Windows windows;
    windows.inGame = &BuildInGameWindow(parentForWindows);
    windows.lobby = &BuildLobbyWindow(parentForWindows, catalogue, audio);
    windows.win = &BuildWinWindow(parentForWindows);
    windows.lose = &BuildLoseWindow(parentForWindows);
    windows.loading = &BuildLoadingWindow(parentForWindows);
    windows.debugCanvas = BuildDebugCanvas(parentForWindows);
    return windows;
}

}  // namespace content

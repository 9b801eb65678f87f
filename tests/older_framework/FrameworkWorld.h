#pragma once

#include <stdexcept>
#include <string>

#include "OlderWorld.h"
#include "content/older_framework/OlderFrameworkScenes.h"
#include "older_framework/GameLoopManager.h"
#include "older_framework/LevelManager.h"
#include "older_framework/UIManager.h"
#include "platform/ui/Button.h"

namespace older_test {

/// The framework's own scenes, booted from the build list as the game does it.
class FrameworkWorld : public OlderWorld {
public:
    void Boot() {
        runtime.SetBuildList(content::older_framework::BuildList());
        runtime.LoadSceneNow(0);
        Orvane::GameLoopManager::Instance()->OnStartPLayerLevel.Subscribe([this] { ++started; });
    }

    /// Runs until `count` scenes have finished loading in all.
    bool RunUntilStarted(int count, float timeoutSeconds = 3) {
        return RunUntil([&] { return started >= count; }, timeoutSeconds);
    }

    /// The first object of that name in the loaded scenes, active or not.
    engine::GameObject* Object(const std::string& name) {
        engine::GameObject* found = nullptr;
        runtime.ForEachObject(true, [&](engine::GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }
    /// The active button of that name (the two result screens have buttons of the same names).
    engine::Button& ButtonNamed(const std::string& name) {
        engine::Button* found = nullptr;
        runtime.ForEachObject(false, [&](engine::GameObject& o) {
            if (!found && o.name() == name) found = o.GetComponent<engine::Button>();
        });
        if (!found) throw std::runtime_error("no active button " + name);
        return *found;
    }

    Orvane::UIManager& ui() { return *Orvane::UIManager::Instance(); }
    Orvane::GameLoopManager& loop() { return *Orvane::GameLoopManager::Instance(); }
    Orvane::LevelManager& levels() { return *Orvane::LevelManager::Instance(); }
    std::string menu() {
        engine::GameObject* current = ui().CurrentMenu();
        return current ? current->name() : "(none)";
    }

    int started = 0;
};

}  // namespace older_test

#pragma once

#include <memory>

#include "content/boot/GameContent.h"

namespace content {

/// The boot scene (build index 0): the persistent root that survives every scene load, carrying the
/// global manager and configuration registries, the window registry, the managers (level
/// progression, wallet, inventory, string conversion, sound setting), the configuration assets and
/// every window. Registries are created before anything that looks things up when it wakes.
class BootScene {
public:
    static constexpr const char* kName = "Boot";
    /// Builds the root inside a scene builder. `insideLevel`: the root comes with a level scene that
    /// was started on its own, which plays at once; the loading window is not shown then.
    static void Build(const std::shared_ptr<const GameContent>& content, bool insideLevel = false);
};

}  // namespace content

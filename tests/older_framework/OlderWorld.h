#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/store/PreferenceStore.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace older_test {

/// A test world whose preference store is a file of its own.
class OlderWorld : public testing_support::TestWorld {
public:
    explicit OlderWorld(std::uint32_t seed = 1234, float frameStep = 1.0f / 60.0f)
        : TestWorld(seed, frameStep) {
        engine::Preferences::Open(runtime, storePath());
    }

    std::filesystem::path storePath() const { return tempDir() / "prefs.sqlite"; }
    /// Writes not yet committed to the file.
    std::size_t unsaved() { return runtime.Service<engine::PreferenceStore>().unsavedCount(); }
};

}  // namespace older_test

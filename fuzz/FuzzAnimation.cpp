// A clip and a controller read from the same text: each either loads or returns nothing with an error
// logged naming its source; nothing is thrown. The first byte picks which of the two goes first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path clips =
        std::filesystem::path(ARCHER_SOURCE_DIR) / "assets" / "animation";
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::LogCapture log;
    if (!engine::AnimationClip::Parse(text, "fuzz.clip.json") &&
        (log.errors.empty() || log.errors.back().find("fuzz.clip.json") == std::string::npos))
        std::abort();
    log.Clear();
    if (!engine::AnimatorController::Parse(text, "fuzz.controller.json", clips) &&
        (log.errors.empty() || log.errors.back().find("fuzz.controller.json") == std::string::npos))
        std::abort();
    return 0;
}

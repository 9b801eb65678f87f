// A level file: LevelError naming the file, or a level whose terrain holds what it says and whose
// scenery stays within its cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/levels/LevelError.h"
#include "content/levels/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        content::LevelData level = content::LevelLoader::Parse(text, "Fuzz.json", "Fuzz");
        const auto& t = level.terrain;
        if (t.heights.size() != static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.columns) ||
            t.heights.size() > content::LevelLoader::kMaxTerrainSamples)
            std::abort();
        std::size_t props = level.scenery.props.size();
        for (const auto& scatter : level.scenery.scatter)
            props += static_cast<std::size_t>(scatter.count);
        if (props > content::LevelLoader::kMaxProps) std::abort();
    } catch (const content::LevelError& e) {
        if (std::string(e.what()).find("Fuzz.json") == std::string::npos) std::abort();
    }
    return 0;
}

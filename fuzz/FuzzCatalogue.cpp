// One catalogue file replaced by the input (its first byte picks which) beside the authored others:
// CatalogueError naming the file, or a catalogue that loads.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/catalogue/CatalogueError.h"
#include "content/catalogue/CatalogueLoader.h"

namespace {

namespace fs = std::filesystem;

// The first input byte modulo 6 indexes this list, so byte 8 picks bow_skins.json. Reordering or
// extending it changes which file a saved input replaces.
const char* const kFiles[] = {"archer_skins.json", "arrows.json",   "bow_skins.json",
                              "effects.json",      "joystick.json", "scenes.json"};

// The authored catalogue is copied once per process, on the first call. The process id in the name
// keeps parallel fuzzing processes out of each other's files.
fs::path Folder() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("archer-fuzz-catalogue-" + std::to_string(getpid()));
        fs::remove_all(made);
        fs::copy(fs::path(ARCHER_SOURCE_DIR) / "assets" / "catalogue", made, fs::copy_options::recursive);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string file = kFiles[data[0] % std::size(kFiles)];
    fs::path path = Folder() / file;
    std::string original;
    {
        std::ifstream in(fs::path(ARCHER_SOURCE_DIR) / "assets" / "catalogue" / file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader reads it. A one-byte input leaves the file empty.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    try {
        content::CatalogueLoader::Load(Folder());
    } catch (const content::CatalogueError& e) {
        if (std::string(e.what()).find(file) == std::string::npos) std::abort();
    }
    // Putting the authored text back means the next input again meets only one replaced file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
    return 0;
}

/*
 * Judges a path by its text alone, without touching the disk, and writes `error` only when it
 * returns false.
 */
#include "platform/core/DataFile.h"

#include <system_error>

namespace engine::DataFile {

namespace fs = std::filesystem;

bool StaysInside(const std::string& relative, std::string& error) {
    fs::path path(relative);
    if (relative.empty()) {
        error = "is empty";
    } else if (path.is_absolute() || path.has_root_path()) {
        error = "'" + relative + "' is an absolute path; it must be relative to its folder";
    } else {
        // Parts are compared whole, so "a..b/c" passes, while "a/../b" is refused although it
        // would end up inside.
        for (const fs::path& part : path)
            if (part == "..") {
                error = "'" + relative + "' climbs out of its folder with '..'";
                return false;
            }
        return true;
    }
    return false;
}

}  // namespace engine::DataFile

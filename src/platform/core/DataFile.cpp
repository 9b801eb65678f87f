#include "platform/core/DataFile.h"

#include <fstream>
#include <system_error>

namespace engine::DataFile {

namespace fs = std::filesystem;

bool Read(const fs::path& file, std::string& text, std::string& error, std::uintmax_t maxBytes) {
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        error = file.string() + ": cannot be opened (" + (ec ? ec.message() : "it does not exist") + ")";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = file.string() + ": is not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    // Read at most one byte past the cap: the size may change between the look and the read.
    text.assign(static_cast<std::size_t>(std::min<std::uintmax_t>(fs::file_size(file, ec), maxBytes + 1)),
                '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes || (in && in.peek() != std::char_traits<char>::eof())) {
        error = file.string() + ": is larger than " + std::to_string(maxBytes) +
                " bytes, the most a data file may be";
        return false;
    }
    if (in.bad()) {
        error = file.string() + ": cannot be read";
        return false;
    }
    return true;
}

bool StaysInside(const std::string& relative, std::string& error) {
    fs::path path(relative);
    if (relative.empty()) {
        error = "is empty";
    } else if (path.is_absolute() || path.has_root_path()) {
        error = "'" + relative + "' is an absolute path; it must be relative to its folder";
    } else {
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

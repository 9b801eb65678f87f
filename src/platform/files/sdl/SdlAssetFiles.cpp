#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/files/AssetFiles.h"

namespace engine {
namespace {

std::string& RootStorage() {
    static std::string root;
    return root;
}

std::string Join(std::string_view root, std::string_view path) {
    if (root.empty() || path.starts_with('/')) return std::string(path);
    std::string joined(root);
    if (joined.back() != '/') joined.push_back('/');
    joined.append(path);
    return joined;
}

bool Readable(const std::string& file) {
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (!stream) return false;
    SDL_RWclose(stream);
    return true;
}

}  // namespace

void AssetFiles::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

const std::string& AssetFiles::Root() {
    return RootStorage();
}

std::optional<std::string> AssetFiles::FindBesideExecutable() {
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
    if (!base) return std::nullopt;
    std::string folder = base.get();
    for (const char* candidate : {"assets", "../share/archer-duel/assets"}) {
        // Normal form keeps "bin/.." out of every message that names an asset.
        std::string root = std::filesystem::path(Join(folder, candidate)).lexically_normal().string();
        if (Readable(Join(root, kIndexFile))) return root;
    }
    return std::nullopt;
}

bool AssetFiles::Read(std::string_view path, std::string& text, std::string& error, std::uintmax_t maxBytes) {
    std::string file = Join(Root(), path);
    text.clear();
    // What is on disk is looked at first: a pipe or a device would block or never end. Inside an
    // Android package nothing is on disk, and SDL reads the package.
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = file + ": is not a regular file";
        return false;
    }
    std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> stream(SDL_RWFromFile(file.c_str(), "rb"),
                                                              SDL_RWclose);
    if (!stream) {
        error = file + ": cannot be opened (" + SDL_GetError() + ")";
        return false;
    }
    // Read to the end rather than trusting the size, at most one byte past the cap: the file may change
    // between the look and the read, and some streams cannot tell their size.
    char chunk[16384];
    for (;;) {
        std::size_t got = SDL_RWread(stream.get(), chunk, 1, sizeof chunk);
        if (got == 0) break;
        text.append(chunk, got);
        if (text.size() > maxBytes) {
            error =
                file + ": is larger than " + std::to_string(maxBytes) + " bytes, the most a data file may be";
            text.clear();
            return false;
        }
    }
    return true;
}

std::vector<std::string> AssetFiles::List(std::string_view tree, std::string_view folder,
                                          std::string_view suffix) {
    std::string index, error;
    if (!Read(Join(tree, kIndexFile), index, error)) throw std::runtime_error(error);
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    std::vector<std::string> files;
    std::size_t start = 0;
    while (start < index.size()) {
        std::size_t end = index.find('\n', start);
        if (end == std::string::npos) end = index.size();
        std::string_view line(index.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() <= prefix.size() || line.substr(0, prefix.size()) != prefix) continue;
        std::string_view name = line.substr(prefix.size());
        if (name.find('/') != std::string_view::npos) continue;
        if (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix) continue;
        files.push_back(Join(tree, line));
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string AssetFiles::Describe(std::string_view path) {
    return Join(Root(), path);
}

}  // namespace engine

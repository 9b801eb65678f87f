#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's data files (catalogue, levels, animation, fonts), read through SDL's streams: a folder on
/// the desktop, the package's assets on Android. A relative path ('/'-separated) is read under the root;
/// an absolute one as it stands (tests, tools). Nothing lists folders at run time: the index file at the
/// top of an asset tree names every asset in it.
class AssetFiles {
public:
    /// The file at the root that lists every asset, one path a line.
    static constexpr std::string_view kIndexFile = "index.txt";

    /// Where paths are read from. "" reads them as given, which on Android is inside the package.
    static void SetRoot(std::string root);
    static const std::string& Root();

    /// The assets of a built or installed game: assets/ beside the executable, or
    /// ../share/archer-duel/assets from it (an install prefix). nullopt when neither has an index.
    static std::optional<std::string> FindBesideExecutable();

    /// The largest asset read: 4 MiB, far above any we author.
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;

    /// Reads the whole file into `text`. Refuses, with `error` naming the file and the problem, what is
    /// missing, is on disk but not a regular file (a folder, a device, a pipe) or is larger than
    /// `maxBytes`.
    static bool Read(std::string_view path, std::string& text, std::string& error,
                     std::uintmax_t maxBytes = kMaxBytes);

    /// The files of the asset tree `tree` ("" is the root) that its index names directly inside `folder`
    /// with names ending in `suffix`, in name order, as paths Read takes. Throws std::runtime_error
    /// naming the index when it cannot be read.
    static std::vector<std::string> List(std::string_view tree, std::string_view folder,
                                         std::string_view suffix = {});

    /// `path` as the root sees it, for messages.
    static std::string Describe(std::string_view path);
};

}  // namespace engine

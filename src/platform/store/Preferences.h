#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;
class PreferenceStore;

/// The player's persistent key-value store: 32-bit ints, 32-bit floats and strings under
/// case-sensitive keys. Writes are visible to reads at once; `Save` makes them durable. Writes not yet
/// saved are saved when the application pauses or quits and when the runtime ends. Acts on the store opened
/// for the current runtime; with none opened, on a memory-only store (and logs an error once).
namespace Preferences {

/// Opens (or creates) the store file at `path` for `runtime`. A file that cannot be read as a store is
/// moved aside (never deleted), an error is logged and the store starts empty. Replaces what the store
/// held; its unsaved writes go to its previous file first.
void Open(Runtime& runtime, const std::filesystem::path& path);
/// Makes `runtime`'s store an empty memory-only one on purpose (tests, tools): nothing is saved and no
/// error is logged.
void OpenInMemory(Runtime& runtime);
/// The default file: preferences.sqlite in the folder SDL_GetPrefPath gives the game (made if missing):
/// on Linux $XDG_DATA_HOME/archer-duel (~/.local/share/... without it), on Android the app's internal
/// storage. Where that differs from OlderDefaultPath() and only the older file exists, the older one.
std::filesystem::path DefaultPath();
/// preferences.sqlite in `folder`, unless only `olderFile` exists: then that, so no progress is lost.
std::filesystem::path SaveIn(const std::filesystem::path& folder, const std::filesystem::path& olderFile);
/// Where the save was before its folder came from SDL: $XDG_DATA_HOME/archer-duel/preferences.sqlite
/// (~/.local/share/... without it or with a relative one).
std::filesystem::path OlderDefaultPath();

std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
float GetFloat(const std::string& key, float defaultValue = 0.0f);
std::string GetString(const std::string& key, const std::string& defaultValue = "");
bool HasKey(const std::string& key);
void SetInt(const std::string& key, std::int32_t value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
void DeleteAll();
/// Commits every write so far in one transaction that survives a crash or power loss.
void Save();

enum class ValueType { Int, Float, String };
struct Entry {
    std::string key;
    ValueType type;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};
/// Every key with its type and value, sorted by key.
std::vector<Entry> AllEntries();

/// `text` on one printable line: backslash, control characters and DEL written as \\, \n, \t, \r
/// and \xHH; other bytes as they are.
std::string Escaped(const std::string& text);

}  // namespace Preferences
}  // namespace engine

#include "platform/store/Preferences.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Runtime.h"
#include "platform/store/PreferenceStore.h"

namespace engine::Preferences {
namespace {

PreferenceStore& Store() {
    if (Runtime::HasCurrent()) return Runtime::Current().Service<PreferenceStore>();
    static PreferenceStore detached;
    return detached;
}

}  // namespace

void Open(Runtime& runtime, const std::filesystem::path& path) {
    runtime.Service<PreferenceStore>().Open(path);
}

void OpenInMemory(Runtime& runtime) {
    runtime.Service<PreferenceStore>().OpenInMemory();
}

std::filesystem::path DefaultPath() {
    std::filesystem::path older = OlderDefaultPath();
    // SDL takes XDG_DATA_HOME as it stands, even empty or relative, and makes the folder there; the XDG
    // rules ignore such a value, and so does the older path.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && !std::filesystem::path(data).is_absolute())
        return older;
    std::error_code ec;
    bool existed = std::filesystem::exists(older.parent_path(), ec);
    std::unique_ptr<char, decltype(&SDL_free)> made(SDL_GetPrefPath("", "archer-duel"), SDL_free);
    if (!made) return older;
    std::filesystem::path folder = std::filesystem::path(made.get()).parent_path();  // without its last '/'
    // SDL makes the folder, but asking where the save is must leave nothing behind (--print-save only
    // looks); whoever opens the save makes it.
    if (!existed && folder == older.parent_path()) std::filesystem::remove(folder, ec);
    return SaveIn(folder, older);
}

std::filesystem::path SaveIn(const std::filesystem::path& folder, const std::filesystem::path& olderFile) {
    std::filesystem::path file = folder / "preferences.sqlite";
    std::error_code ec;
    // A save from before the folder came from SDL stays in use where it is.
    if (file != olderFile && !std::filesystem::exists(file, ec) && std::filesystem::exists(olderFile, ec))
        return olderFile;
    return file;
}

std::filesystem::path OlderDefaultPath() {
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && std::filesystem::path(data).is_absolute()) {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : ".";
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "archer-duel" / "preferences.sqlite";
}

std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void SetInt(const std::string& key, std::int32_t value) {
    Store().SetInt(key, value);
}
void SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}
void SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
void DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void DeleteAll() {
    Store().DeleteAll();
}
void Save() {
    Store().Save();
}
std::vector<Entry> AllEntries() {
    return Store().AllEntries();
}

std::string Escaped(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine::Preferences

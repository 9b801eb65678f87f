#include "platform/store/Preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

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

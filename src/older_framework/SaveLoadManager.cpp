/*
 * Checks for the key before each read of the preference store, and keeps setting a value apart
 * from committing it. The Write functions only set; Save in the header picks one by type and then
 * calls Flush, which commits.
 */
#include "older_framework/SaveLoadManager.h"

#include "platform/store/Preferences.h"

namespace Orvane {

std::optional<std::string> SaveLoadManager::LoadString(const std::string& id) {
    if (!engine::Preferences::HasKey(id)) return std::nullopt;
    return engine::Preferences::GetString(id);
}

std::int32_t SaveLoadManager::LoadInt(const std::string& id) {
    // Unlike LoadString's nullopt, -1 cannot be told from a stored -1, so callers must treat both
    // alike.
    return engine::Preferences::HasKey(id) ? engine::Preferences::GetInt(id) : -1;
}

float SaveLoadManager::LoadFloat(const std::string& id) {
    return engine::Preferences::HasKey(id) ? engine::Preferences::GetFloat(id) : -1.0f;
}

void SaveLoadManager::OnApplicationPause(bool) {
    Flush();
}

void SaveLoadManager::OnSingletonApplicationQuit() {
    Flush();
}

void SaveLoadManager::WriteString(const std::string& id, const std::string& value) {
    engine::Preferences::SetString(id, value);
}

void SaveLoadManager::WriteInt(const std::string& id, std::int32_t value) {
    engine::Preferences::SetInt(id, value);
}

void SaveLoadManager::WriteFloat(const std::string& id, float value) {
    engine::Preferences::SetFloat(id, value);
}

void SaveLoadManager::Flush() {
    engine::Preferences::Save();
}

}  // namespace Orvane

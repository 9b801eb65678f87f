#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "older_framework/SingletonBehaviour.h"

namespace Orvane {

/// Typed reads of the preference store with a "missing" marker, and writes that are made durable at
/// once. The reads and writes are class-wide, so managers can still save while the application quits;
/// the component itself commits the store when the application pauses, resumes or quits.
class SaveLoadManager : public SingletonBehaviour<SaveLoadManager> {
public:
    /// The stored string, or nullopt when the key is absent.
    static std::optional<std::string> LoadString(const std::string& id);
    /// The stored integer, or -1 when the key is absent.
    static std::int32_t LoadInt(const std::string& id);
    /// The stored float, or -1 when the key is absent.
    static float LoadFloat(const std::string& id);

    /// Stores a string, a 32-bit integer or a 32-bit float under `id` by the value's type (any other
    /// type stores nothing), then commits the store in every case.
    template <class V>
    static void Save(const std::string& id, const V& value) {
        using D = std::decay_t<V>;
        if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                      std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            WriteString(id, std::string(value));
        } else if constexpr (std::is_same_v<D, std::int32_t>) {
            WriteInt(id, value);
        } else if constexpr (std::is_same_v<D, float>) {
            WriteFloat(id, value);
        }
        Flush();
    }

    void OnApplicationPause(bool paused) override;

protected:
    void OnSingletonApplicationQuit() override;

private:
    static void WriteString(const std::string& id, const std::string& value);
    static void WriteInt(const std::string& id, std::int32_t value);
    static void WriteFloat(const std::string& id, float value);
    static void Flush();
};

}  // namespace Orvane

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/store/PreferenceStore.h"
#include "platform/store/Preferences.h"

namespace progression_testing {

using StoredValue = std::variant<std::int32_t, float, std::string>;
using StoredEntries = std::map<std::string, StoredValue>;

inline StoredEntries ToMap(const std::vector<engine::Preferences::Entry>& entries) {
    StoredEntries out;
    for (const auto& e : entries) {
        switch (e.type) {
            case engine::Preferences::ValueType::Int:
                out[e.key] = e.intValue;
                break;
            case engine::Preferences::ValueType::Float:
                out[e.key] = e.floatValue;
                break;
            case engine::Preferences::ValueType::String:
                out[e.key] = e.stringValue;
                break;
        }
    }
    return out;
}

/// What the running game's store holds, written or not.
inline StoredEntries Written() {
    return ToMap(engine::Preferences::AllEntries());
}

/// What would survive the process being killed now: the file as another reader sees it.
inline StoredEntries Durable(const std::filesystem::path& file) {
    engine::PreferenceStore reader;
    reader.Open(file);
    return ToMap(reader.AllEntries());
}

}  // namespace progression_testing

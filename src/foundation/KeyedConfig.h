#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/BaseConfig.h"
#include "foundation/EnumNames.h"
#include "foundation/MissingCatalogueRecord.h"
#include "foundation/SimpleTypeName.h"
#include "platform/core/Log.h"

/// A configuration asset holding an authored list of records and, once first asked, a lookup from
/// each record's type to the record. A later record of the same type replaces an earlier one.
template <class Key, class Record>
class KeyedConfig : public BaseConfig {
public:
    // Authored.
    std::vector<Record> _data;

    /// The record of `key`; builds the lookup on first use. Logs an error and throws
    /// MissingCatalogueRecord for a value without a record.
    const Record& GetData(Key key) {
        if (!IsInitialized()) Initialize();
        auto it = _dataDictionary->find(key);
        if (it == _dataDictionary->end()) {
            std::string line = SimpleTypeName(typeid(*this)) + " has no record for " +
                               SimpleTypeName(typeid(Key)) + " " +
                               std::to_string(static_cast<std::int32_t>(key));
            engine::Log::Error(line);
            throw MissingCatalogueRecord(line);
        }
        return *it->second;
    }

    /// Distinct values with a record, read from the lookup; 0 before the first GetData.
    std::int32_t SkinsCount() const {
        return _dataDictionary ? static_cast<std::int32_t>(_dataDictionary->size()) : 0;
    }

protected:
    KeyedConfig() = default;

private:
    bool IsInitialized() const { return _dataDictionary.has_value(); }

    void Initialize() {
        _dataDictionary.emplace();
        for (const Record& record : _data)
            (*_dataDictionary)[KeyOf(record)] = &record;
    }

    static Key KeyOf(const Record& record) {
        if constexpr (requires { record.Type(); }) {
            return record.Type();
        } else {
            return record.Type;
        }
    }

    std::optional<std::unordered_map<Key, const Record*>> _dataDictionary;
};

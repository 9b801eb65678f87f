#pragma once

#include <cstdint>
#include <string>

#include "foundation/ArrowType.h"
#include "foundation/IStringable.h"

/// One entry of the player's arrow stock. Text: "<type number>_<count>", e.g. "3_5".
class ArrowStorage : public IStringable {
public:
    ArrowStorage() { SeparatorForArrays = u'*'; }
    ArrowStorage(ArrowType type, std::int32_t count) : ArrowStorage() {
        this->type = type;
        this->count = count;
    }

    ArrowType type = ArrowType::Base;
    std::int32_t count = 0;

    std::string ConvertToString() const override;
    /// Reads the type and the count from the first two underscore-separated pieces (further pieces
    /// are ignored). Throws StringParseError when either is not a decimal 32-bit integer.
    void FillFromString(const std::string& text) override;

    friend bool operator==(const ArrowStorage& a, const ArrowStorage& b) {
        return a.type == b.type && a.count == b.count;
    }
};

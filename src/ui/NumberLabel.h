#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ui/Text.h"

/// Writes a number into a Text through `format`, formatting again only when the number (bit for bit)
/// or the Text's string changed since the last time: labels refreshed every frame mostly show the
/// same number.
class NumberLabel {
public:
    void Show(engine::Text& text, float value, std::string (*format)(float)) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (made_ && bits == bits_ && text.text == shown_) return;
        shown_ = format(value);
        bits_ = bits;
        made_ = true;
        text.text = shown_;
    }

private:
    std::string shown_;
    std::uint32_t bits_ = 0;
    bool made_ = false;
};

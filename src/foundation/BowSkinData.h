#pragma once

#include <cstdint>
#include <string>

#include "foundation/BowSkin.h"

/// Shop data of one bow skin.
class BowSkinData {
public:
    // Authored.
    BowSkin _type = BowSkin::s1;
    std::string _icon;
    std::string _title;
    std::int32_t _cost = 0;

    BowSkin Type() const { return _type; }
    /// Name of the sprite asset shown in the shop.
    const std::string& Icon() const { return _icon; }
    const std::string& Title() const { return _title; }
    std::int32_t Cost() const { return _cost; }
};

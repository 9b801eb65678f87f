#pragma once

#include <cstdint>
#include <string>

#include "foundation/ArcherSkin.h"

/// Shop data of one archer skin.
class ArcherSkinConfigData {
public:
    // Authored.
    ArcherSkin _type = ArcherSkin::Duck;
    std::string _icon;
    std::string _title;
    std::int32_t _cost = 0;

    ArcherSkin Type() const { return _type; }
    /// Name of the sprite asset shown in the shop.
    const std::string& Icon() const { return _icon; }
    const std::string& Title() const { return _title; }
    std::int32_t Cost() const { return _cost; }
};

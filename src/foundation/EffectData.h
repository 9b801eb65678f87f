#pragma once

#include <string>

#include "foundation/ArrowEffect.h"
#include "platform/core/Prefab.h"

/// The visual effect of one arrow effect.
class EffectData {
public:
    // Authored.
    ArrowEffect _type = ArrowEffect::None;
    /// Name of the visual-effect template; empty for an effect that shows nothing.
    std::string _vfxName;
    /// The template itself, resolved from `_vfxName` by the content that builds the templates.
    engine::Prefab<> _vfx;

    ArrowEffect Type() const { return _type; }
    const engine::Prefab<>& VFX() const { return _vfx; }
};

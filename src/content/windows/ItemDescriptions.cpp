/*
 * Turns catalogue records into short English sentences. DescribeArrow formats damage, radius and
 * turns up front, then the effect picks the sentence and which of those numbers it quotes. The bow
 * text is the same for every bow, so that record isn't read.
 */
#include "content/windows/ItemDescriptions.h"

#include <cmath>

#include "platform/core/NumberText.h"

namespace content {
namespace {

// An explosion's hit on top of the arrow's own damage.
constexpr int kBlastDamage = 2;

std::string Number(float value) {
    // Values within 0.001 of a whole number print without a decimal: 3.0004 gives 3.
    if (std::abs(value - std::round(value)) < 1e-3f)
        return engine::NumberText::FormatInt(static_cast<int>(std::round(value)));
    // Rounding before the cast keeps 22.9999 from falling to 22. For 2.5, tenths is 25, and the
    // two parts print as 2 and 5.
    int tenths = static_cast<int>(std::round(value * 10));
    return engine::NumberText::FormatInt(tenths / 10) + "." + engine::NumberText::FormatInt(tenths % 10);
}

std::string Turns(int turns) {
    return engine::NumberText::FormatInt(turns) + (turns == 1 ? " turn" : " turns");
}

}  // namespace

std::string DescribeArrow(const ArrowData& arrow) {
    // The cast drops the fraction, so a damage of 4.9 reads as 4.
    const int damage = static_cast<int>(arrow.DefaultDamage);
    const std::string hit = engine::NumberText::FormatInt(damage);
    const std::string radius = Number(arrow.EffectRadius) + " m";
    const int turns = arrow.EffectDuration;
    switch (arrow.Effect) {
        case ArrowEffect::None:
            return "Hits for " + hit + (arrow.Type == ArrowType::Base ? ". You never run out." : ".");
        case ArrowEffect::BigExplosion:
            // With a damage of 3 the text says 5.
            return "Explodes: " + engine::NumberText::FormatInt(damage + kBlastDamage) +
                   " damage, throws all within " + radius + ".";
        case ArrowEffect::ElectroExplosion:
            return "Shock blast: " + engine::NumberText::FormatInt(damage + kBlastDamage) +
                   " damage within " + radius + ".";
        case ArrowEffect::PoisonExplosion:
            return "Poison blast (" + radius + "): hurts for " + Turns(turns) + ".";
        case ArrowEffect::Poison:
            return "Poisons: hurts for " + Turns(turns) + ".";
        case ArrowEffect::Blood:
            return "Hits for " + hit + ", then bleeds for " + Turns(turns) + ".";
        case ArrowEffect::Stan:
            return "Stuns: the target loses " + Turns(turns) + ".";
        case ArrowEffect::VegetalStan:
            return "Vines hold the target for " + Turns(turns) + ".";
        case ArrowEffect::IceStan:
            return "Freezes the target for " + Turns(turns) + ".";
        case ArrowEffect::Fire:
            return "Sets the target on fire for " + Turns(turns) + ".";
    }
    // Reached for an effect value with no case above; leaving out a default label lets compilers
    // warn when a new effect lacks one.
    return "Hits for " + hit + ".";
}

std::string DescribeBow(const BowSkinData&) {
    // Bows differ in looks only: say so, so nobody pays for a stronger shot.
    return "A new look: every bow shoots the same.";
}

}  // namespace content

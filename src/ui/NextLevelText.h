#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

/// Shows the number of the level the play button starts ("Level 7").
class NextLevelText : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::Text> _text;

    void OnEnable() override;
    void Update() override;

private:
    void Refresh();

    std::int32_t _shown = -1;
};

#pragma once

#include "foundation/ArcherSkin.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class ArcherSkinLinks;

/// One skin model under an archer, as authored in the archer's skin list.
struct ArcherSkinData {
    ArcherSkin Type = ArcherSkin::Duck;
    engine::Ref<engine::GameObject> Skin;
    engine::Ref<ArcherSkinLinks> Links;
};

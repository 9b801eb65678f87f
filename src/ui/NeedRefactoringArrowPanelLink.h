#pragma once

#include "foundation/ArrowType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

/// The lobby's description panel of one arrow type.
struct NeedRefactoringArrowPanelLink {
    ArrowType arrowType = ArrowType::Base;
    engine::Ref<engine::GameObject> panel;
};

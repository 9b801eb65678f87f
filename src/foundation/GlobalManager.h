#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// The persistent root: its scene object, and everything under it, survives scene loads. A second
/// root (the boot scene loaded again) takes itself and everything under it out before any of it wakes.
class GlobalManager : public engine::Behaviour {
public:
    void Awake() override;

private:
    static engine::Ref<GlobalManager> instance;
};

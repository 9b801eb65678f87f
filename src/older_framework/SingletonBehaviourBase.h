#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Orvane {

/// The common base of every self-finding manager of this framework.
class SingletonBehaviourBase : public engine::Behaviour {
protected:
    void OnApplicationQuit() override {}

    /// An id of the current runtime, different for every runtime the process makes. Class-wide
    /// singleton state belongs to one runtime and starts afresh in the next one.
    static std::uint64_t CurrentSession();
    /// Whether the current runtime has quit: no singleton may be found or made from then on.
    static bool HasQuit();
    /// "Orvane::LevelManager" for Orvane::LevelManager.
    static std::string FullTypeName(const std::type_info& type);
    /// "LevelManager" for Orvane::LevelManager.
    static std::string ShortTypeName(const std::type_info& type);
    /// Makes the root object `object` a root of the active scene, so that it goes with that scene.
    static void MoveToActiveScene(engine::GameObject& object);
};

}  // namespace Orvane

#pragma once

#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// The level layer of the manager registry: comes with a level scene and goes with it. The newest one
/// takes over. Its lookup never logs; `ManagersSystem::Get` falls back to the global layer.
class LevelManagersSystem : public engine::Behaviour {
public:
    // Authored.
    std::vector<engine::Ref<engine::Component>> _managers;

    static engine::Ref<LevelManagersSystem> instance;

    /// The registered component of exactly type T, or nullptr (no level registry, or no such entry).
    template <class T>
    static T* Get() {
        return static_cast<T*>(Find(typeid(T)));
    }

    void Awake() override;

private:
    static engine::Component* Find(const std::type_info& type);
    void FillDictionaryDataFromList();

    std::unordered_map<std::type_index, engine::Ref<engine::Component>> _managersDictionary;
};

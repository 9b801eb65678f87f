#pragma once

#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/LevelManagersSystem.h"
#include "foundation/SimpleTypeName.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// The global manager registry on the persistent root. Only the first one present takes charge; a
/// later one stays inert. Lookups ask the level layer first.
class ManagersSystem : public engine::Behaviour {
public:
    // Authored.
    std::vector<engine::Ref<engine::Component>> _managers;

    static engine::Ref<ManagersSystem> instance;

    /// The manager of exactly type T from the level layer, else from the global layer. Logs
    /// "Try get <T> manager. This manager not created" and returns nullptr when neither has one.
    template <class T>
    static T* Get() {
        if (T* level = LevelManagersSystem::Get<T>()) return level;
        return static_cast<T*>(FindOrLog(typeid(T)));
    }

    void Awake() override;

private:
    static engine::Component* FindOrLog(const std::type_info& type);
    void FillDictionaryDataFromList();

    std::unordered_map<std::type_index, engine::Ref<engine::Component>> _managersDictionary;
};

#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/BaseConfig.h"
#include "foundation/LevelConfigSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// The global configuration registry on the persistent root. Only the first one present takes
/// charge; a later one stays inert. Lookups ask the level layer first.
class ConfigSystem : public engine::Behaviour {
public:
    // Authored. The assets live as long as any holder; the registry only looks them up.
    std::vector<std::shared_ptr<BaseConfig>> _configs;

    static engine::Ref<ConfigSystem> instance;

    /// The asset of exactly type T from the level layer, else from the global layer. Logs
    /// "Try get <T> config. This config not created" and returns nullptr when neither has one.
    template <class T>
    static T* Get() {
        if (T* level = LevelConfigSystem::Get<T>()) return level;
        return static_cast<T*>(FindOrLog(typeid(T)));
    }

    void Awake() override;

private:
    static BaseConfig* FindOrLog(const std::type_info& type);
    void FillDictionaryDataFromList();

    std::unordered_map<std::type_index, BaseConfig*> _configsDictionary;
};

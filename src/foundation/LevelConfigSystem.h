#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/BaseConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// The level layer of the configuration registry: comes with a level scene and goes with it. The
/// newest one takes over. Its lookup never logs; `ConfigSystem::Get` falls back to the global layer.
class LevelConfigSystem : public engine::Behaviour {
public:
    // Authored. The assets live as long as any holder; the registry only looks them up.
    std::vector<std::shared_ptr<BaseConfig>> _configs;

    static engine::Ref<LevelConfigSystem> instance;

    /// The asset of exactly type T, or nullptr (no level registry, or no such entry).
    template <class T>
    static T* Get() {
        return static_cast<T*>(Find(typeid(T)));
    }

    void Awake() override;

private:
    static BaseConfig* Find(const std::type_info& type);
    void FillDictionaryDataFromList();

    std::unordered_map<std::type_index, BaseConfig*> _configsDictionary;
};

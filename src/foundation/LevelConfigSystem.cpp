#include "foundation/LevelConfigSystem.h"

engine::Ref<LevelConfigSystem> LevelConfigSystem::instance;

void LevelConfigSystem::Awake() {
    instance = this;
    FillDictionaryDataFromList();
}

BaseConfig* LevelConfigSystem::Find(const std::type_info& type) {
    LevelConfigSystem* registry = instance.get();
    if (!registry) return nullptr;
    auto it = registry->_configsDictionary.find(type);
    return it == registry->_configsDictionary.end() ? nullptr : it->second;
}

void LevelConfigSystem::FillDictionaryDataFromList() {
    for (const auto& config : _configs) {
        if (!config) continue;
        const BaseConfig& entry = *config;  // a call inside typeid() is a warning on Clang
        _configsDictionary.try_emplace(typeid(entry), config.get());
    }
}

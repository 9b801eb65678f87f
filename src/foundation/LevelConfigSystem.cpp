/*
 * Indexes the level's assets by run-time type on wake and returns nullptr quietly for a miss.
 */
#include "foundation/LevelConfigSystem.h"

engine::Ref<LevelConfigSystem> LevelConfigSystem::instance;

void LevelConfigSystem::Awake() {
    // Replaces any earlier registry without a check, so lookups switch to this level's dictionary
    // at once.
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
        auto* target = config.get();
        if (!target) continue;
        _configsDictionary.try_emplace(typeid(*target), target);
    }
}

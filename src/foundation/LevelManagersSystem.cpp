/*
 * Indexes the level's manager components by run-time type on wake and looks them up without
 * logging.
 */
#include "foundation/LevelManagersSystem.h"

engine::Ref<LevelManagersSystem> LevelManagersSystem::instance;

void LevelManagersSystem::Awake() {
    instance = this;
    FillDictionaryDataFromList();
}

engine::Component* LevelManagersSystem::Find(const std::type_info& type) {
    LevelManagersSystem* registry = instance.get();
    if (!registry) return nullptr;
    auto it = registry->_managersDictionary.find(type);
    // A destroyed component leaves its entry behind, but its Ref yields nullptr, so the caller
    // falls back to the global layer.
    return it == registry->_managersDictionary.end() ? nullptr : it->second.get();
}

void LevelManagersSystem::FillDictionaryDataFromList() {
    for (const auto& entry : _managers) {
        engine::Component* manager = entry.get();
        if (!manager) continue;
        _managersDictionary.try_emplace(typeid(*manager), manager);
    }
}

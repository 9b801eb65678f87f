/*
 * Indexes the persistent managers by run-time type on wake and serves as the last, logging step of
 * a lookup.
 */
#include "foundation/ManagersSystem.h"

#include "platform/core/Log.h"

engine::Ref<ManagersSystem> ManagersSystem::instance;

void ManagersSystem::Awake() {
    if (instance && instance.get() != this) return;
    instance = this;
    FillDictionaryDataFromList();
}

engine::Component* ManagersSystem::FindOrLog(const std::type_info& type) {
    if (ManagersSystem* registry = instance.get()) {
        auto it = registry->_managersDictionary.find(type);
        // The second test treats an entry whose component has since been destroyed as a miss, so
        // it is logged too.
        if (it != registry->_managersDictionary.end() && it->second) return it->second.get();
    }
    engine::Log::Error("Try get " + SimpleTypeName(type) + " manager. This manager not created");
    return nullptr;
}

void ManagersSystem::FillDictionaryDataFromList() {
    for (const auto& entry : _managers) {
        engine::Component* manager = entry.get();
        if (!manager) continue;
        // If two listed components share a type, the first keeps the slot.
        _managersDictionary.try_emplace(typeid(*manager), manager);
    }
}

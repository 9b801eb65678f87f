/*
 * Indexes the authored assets by run-time type on wake and answers lookups from that index,
 * logging each miss.
 */
#include "foundation/ConfigSystem.h"

#include "foundation/SimpleTypeName.h"
#include "platform/core/Log.h"

engine::Ref<ConfigSystem> ConfigSystem::instance;

void ConfigSystem::Awake() {
    // Returning before the fill leaves a later registry's dictionary empty.
    if (instance && instance.get() != this) return;
    instance = this;
    FillDictionaryDataFromList();
}

BaseConfig* ConfigSystem::FindOrLog(const std::type_info& type) {
    if (ConfigSystem* registry = instance.get()) {
        auto it = registry->_configsDictionary.find(type);
        if (it != registry->_configsDictionary.end()) return it->second;
    }
    engine::Log::Error("Try get " + SimpleTypeName(type) + " config. This config not created");
    return nullptr;
}

void ConfigSystem::FillDictionaryDataFromList() {
    for (const auto& config : _configs) {
        auto* target = config.get();
        if (!target) continue;
        // Dereferencing gives typeid the dynamic type, not BaseConfig; of two assets sharing a
        // type, the first listed stays.
        _configsDictionary.try_emplace(typeid(*target), target);
    }
}

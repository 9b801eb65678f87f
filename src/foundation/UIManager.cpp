/*
 * Finds windows by their exact runtime type in a dictionary that Awake fills from the children of
 * one transform. Both lookups go through the static instance, so they find nothing before Awake
 * has run; a miss is logged and answered with null.
 */
#include "foundation/UIManager.h"

#include <string>

#include "foundation/SimpleTypeName.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

engine::Ref<UIManager> UIManager::instance;

namespace {
void LogMissingWindow(std::string_view name) {
    engine::Log::Error("Try get " + std::string(name) + " window. This window not created");
}
}  // namespace

void UIManager::Awake() {
    instance = this;
    FillDataAboutWindows();
}

BasicWindow* UIManager::FindOrLog(const std::type_info& type) {
    if (UIManager* registry = instance.get()) {
        auto it = registry->_windowsDictionary.find(type);
        if (it != registry->_windowsDictionary.end() && it->second) return it->second.get();
    }
    LogMissingWindow(SimpleTypeName(type));
    return nullptr;
}

BasicWindow* UIManager::GetByTypeName(std::string_view simpleTypeName) {
    if (UIManager* registry = instance.get()) {
        // The dictionary is keyed by type, not by name, so this walks the entries and compares
        // names.
        for (const auto& [type, entry] : registry->_windowsDictionary) {
            BasicWindow* window = entry.get();
            if (window && SimpleTypeName(typeid(*window)) == simpleTypeName) return window;
        }
    }
    LogMissingWindow(simpleTypeName);
    return nullptr;
}

void UIManager::FillDataAboutWindows() {
    engine::Transform* parent = _parentForWindows.get();
    if (!parent) return;
    for (engine::Transform* child : parent->children()) {
        auto* window = child->gameObject().GetComponent<BasicWindow>();
        if (!window) continue;
        // The dereferenced pointer yields the derived type, the key that Get<T> asks with. When
        // two children share a type, the first one stays.
        _windowsDictionary.try_emplace(typeid(*window), window);
    }
}

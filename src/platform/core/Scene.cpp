/*
 * Answers questions about a scene by looking its handle up in the current runtime on each call, so
 * a copied Scene holds no state that can go stale.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

namespace engine {

// Stays true after an unload, because the record is kept; isLoaded tells the two apart.
bool Scene::IsValid() const {
    return handle_ != 0 && Runtime::Current().FindScene(handle_) != nullptr;
}

bool Scene::isLoaded() const {
    auto* record = handle_ ? Runtime::Current().FindScene(handle_) : nullptr;
    return record && record->loaded;
}

std::string Scene::name() const {
    auto* record = handle_ ? Runtime::Current().FindScene(handle_) : nullptr;
    return record ? record->name : std::string();
}

int Scene::buildIndex() const {
    auto* record = handle_ ? Runtime::Current().FindScene(handle_) : nullptr;
    return record ? record->buildIndex : -1;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    if (!isLoaded()) return roots;
    for (auto& o : Runtime::Current().objects_)
        if (o && o->IsAlive() && !o->transform().parent() && o->sceneHandle_ == handle_)
            roots.push_back(o.get());
    return roots;
}

}  // namespace engine

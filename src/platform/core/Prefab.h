#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace engine {

/// A template object: a builder that creates one object hierarchy with its authored values. Cloning
/// runs the builder, places the root, then runs the clone's Awake and OnEnable inside the clone call.
/// `T` is the component on the root that `Instantiate` hands back (GameObject for the root itself).
template <class T = GameObject>
class Prefab {
public:
    using Builder = std::function<GameObject*()>;

    Prefab() = default;
    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
    template <class U>
    Prefab(const Prefab<U>& other) : name_(other.name()), build_(other.builder()) {}

    explicit operator bool() const { return static_cast<bool>(build_); }
    const std::string& name() const { return name_; }
    const Builder& builder() const { return build_; }

private:
    std::string name_;
    Builder build_;
};

namespace detail {
GameObject* InstantiateRoot(const std::string& name, const std::function<GameObject*()>& build,
                            Transform* parent, bool placeInWorld, Vector3 position, Quaternion rotation);
template <class T>
T* RootAs(GameObject* root) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return root;
    } else {
        return root ? root->GetComponent<T>() : nullptr;
    }
}
}  // namespace detail

/// A clone under `parent` (or a root of the active scene) keeping the template's local placement.
template <class T>
T* Instantiate(const Prefab<T>& prefab, Transform* parent = nullptr) {
    return detail::RootAs<T>(detail::InstantiateRoot(prefab.name(), prefab.builder(), parent, false,
                                                     Vector3(0), Math::Identity()));
}

/// A clone at a world position and rotation, under `parent` if given.
template <class T>
T* Instantiate(const Prefab<T>& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    return detail::RootAs<T>(
        detail::InstantiateRoot(prefab.name(), prefab.builder(), parent, true, position, rotation));
}

/// Destroys at the end of this frame, or after `delaySeconds` of scaled time.
void Destroy(Object* object, float delaySeconds = 0);
/// Destroys now. Avoid while the caller's own objects may be in the destroyed subtree.
void DestroyImmediate(Object* object);
/// Keeps a root object (and its subtree) through single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

/// Every live component of type T on objects of the loaded scenes, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "platform/core/Runtime.h"

namespace engine {

/// The test of being a T that type lookups ask, one for the process.
template <class T>
const TypeTest& TypeTestFor() {
    static const TypeTest test{[](Component& c) { return c.As<T>() != nullptr; }, TypeTest::Next()};
    return test;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    // Kept between calls, so that a lookup allocates only its answer (main thread only).
    static std::vector<Component*> found;
    found.clear();
    Runtime::Current().FindComponents(TypeTestFor<T>(), includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found)
        out.push_back(c->As<T>());
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    Component* c = Runtime::Current().FindFirstComponent(TypeTestFor<T>(), includeInactive);
    return c ? c->As<T>() : nullptr;
}

}  // namespace engine

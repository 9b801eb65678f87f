#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace engine {

/// An object of a loaded scene: a name, a tag, an active flag, a transform and components.
/// Owned by the runtime (its scene, its parent); refer to it through Ref<GameObject>.
class GameObject final : public Object {
public:
    /// A new empty object, a root of the scene being built (inside a scene or template builder) or of
    /// the active scene.
    static GameObject* Create(std::string name = "GameObject");
    /// A new object as the last child of `parent` (keeping local values at their defaults).
    static GameObject* Create(std::string name, Transform& parent);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() const { return *transform_; }
    Scene scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs OnEnable/OnDisable on the components below whose state changes; deactivation
    /// stops their routines.
    void SetActive(bool active);

    /// Adds a component built with `args`. Outside a builder its Awake and OnEnable run at once when
    /// the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto owned = std::unique_ptr<T>(new T(std::forward<A>(args)...));
        T* raw = owned.get();
        Attach(std::move(owned), FrameHooksOf<T>());
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    /// This object, then its descendants depth first; inactive objects only with `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object, then its ancestors; inactive objects only with `includeInactive`.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            const GameObject& o = t->gameObject();
            if (!includeInactive && !o.activeInHierarchy()) continue;
            if (T* found = o.GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// For a layout component leaving or changing: marks this object's layout changed (see
    /// Transform::MarkLayoutChanged) when it is active and not being freed.
    void NoteLayoutChange();
    /// True from the moment Destroy was requested.
    bool destroyRequested() const { return destroyRequested_; }
    /// True while the runtime takes it apart (its OnDisable and OnDestroy hooks are running).
    bool destroying() const { return destroying_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component, unsigned frameHooks);
    // Which per-frame hooks T (or a class between it and Behaviour) overrides: the others are never
    // called.
    template <class T>
    static constexpr unsigned FrameHooksOf() {
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            using Hook = void (Behaviour::*)();
            return (std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0u : Behaviour::kFixedUpdate) |
                   (std::is_same_v<decltype(&T::Update), Hook> ? 0u : Behaviour::kUpdate) |
                   (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0u : Behaviour::kLateUpdate);
        } else {
            return 0;
        }
    }
    // Visits this object and its descendants, depth first, while `visit` returns true.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_->children())
            if (!child->gameObject().Walk(includeInactive, visit)) return false;
        return true;
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroying_ = false;
    bool freeing_ = false;
    int sceneHandle_ = 0;
    std::size_t listIndex_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine

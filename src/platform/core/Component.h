#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct Collision;
class Component;
class Behaviour;

namespace detail {
/// The process-wide number of a dynamic type of component, from 0 up.
int ComponentTypeNumber(const std::type_info& type);
/// For each numbered type of component, whether it is a T: 1 or 0, -1 when not asked yet.
template <class T>
inline std::vector<signed char> isA;
/// `c` as a Behaviour, or null, without asking the type system.
Behaviour* AsBehaviour(Component* c);
}  // namespace detail

/// Something attached to a scene object. Owned by its object; everyone else holds a Ref.
class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// This component as a T (a class it derives from or an interface it implements), or null. The
    /// type system is asked once per type of component and T.
    template <class T>
    T* As() {
        if (typeNumber_ < 0) return dynamic_cast<T*>(this);
        auto& known = detail::isA<T>;
        auto number = static_cast<std::size_t>(typeNumber_);
        if (number >= known.size()) known.resize(number + 1, -1);
        if (known[number] < 0) known[number] = dynamic_cast<T*>(this) != nullptr;
        if (!known[number]) return nullptr;
        if constexpr (requires(Component * c) { static_cast<T*>(c); })
            return static_cast<T*>(this);
        else
            return dynamic_cast<T*>(this);
    }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Runtime;
    friend Behaviour* detail::AsBehaviour(Component* c);
    GameObject* gameObject_ = nullptr;
    int typeNumber_ = -1;       // its dynamic type's, once its object holds it
    bool isBehaviour_ = false;  // set as it registers, so that the runtime needs no dynamic cast
    static constexpr std::size_t kNotListed = ~std::size_t(0);
    std::size_t typeSlot_ = kNotListed;  // in the runtime's list of live components of its type
};

/// A component with an enabled flag, the lifecycle hooks and frame routines.
///
/// Hooks: `Awake` once, when its object is first active (after the whole scene or clone is built);
/// `OnEnable`/`OnDisable` whenever it becomes enabled and active in the hierarchy, or stops being so;
/// `Start` once before its first `FixedUpdate` or `Update`; `OnDestroy` when destroyed, if it woke.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return activeEnabled_; }

    /// Starts `routine` on this component and runs it at once to its first wait. The routine stops
    /// when this component is destroyed or its object deactivated. Starting on an inactive object
    /// logs an error and runs nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Behaviour() = default;

private:
    friend class Runtime;
    friend class GameObject;
    enum FrameHook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    static constexpr int kFrameHooks = 3;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeEnabled_ = false;
    bool pendingBuild_ = false;
    bool destroying_ = false;
    std::size_t listIndex_ = 0;
    std::size_t hookIndex_[kFrameHooks] = {};
    unsigned frameHooks_ = 0;
    std::vector<std::weak_ptr<RoutineState>> routines_;
};

inline Behaviour* detail::AsBehaviour(Component* c) {
    return c && c->isBehaviour_ ? static_cast<Behaviour*>(c) : nullptr;
}

}  // namespace engine

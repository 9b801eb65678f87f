#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
/// A Ref to a destroyed object (or an empty one, `everSet` false) was dereferenced: logs the type and
/// the call site, then stops debug and sanitizer builds at once (release builds go on to the null
/// dereference).
[[gnu::noinline]] void DeadRef(const std::type_info& type, bool everSet);
/// Whether DeadRef stops the program in this build.
bool DeadRefStops();
}  // namespace detail

class Object;

/// Shared between an object and every weak reference to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
    const Object* object = nullptr;  // the object it belongs to; read only while `alive`
};

/// Base of scene objects and components: an identity, a name and a lifetime that weak references see.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    /// False once destroyed; a destroyed object is "absent" for everyone who still refers to it.
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

protected:
    /// Called by the runtime when the object is destroyed for good; memory may go right after.
    void MarkDestroyed() { life_->alive = false; }

private:
    friend class Runtime;
    std::uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

/// A weak reference to an Object (or to a component interface implemented by one). Reads as null
/// once the target is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(U* target) {
        Reset(target);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    /// The target, or nullptr once it has been destroyed.
    T* get() const { return life_ && life_->alive ? target_ : nullptr; }
    // Inlined always, so that DeadRef's return address is the dereference's call site.
    [[gnu::always_inline]] T* operator->() const {
        T* target = get();
        if (!target) [[unlikely]]
            detail::DeadRef(typeid(T), life_ != nullptr);
        return target;
    }
    [[gnu::always_inline]] T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    // A template, so that a plain pointer of any convertible type matches exactly: against the built-in
    // pointer comparison through `operator T*` a `const T*` parameter would be ambiguous.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, const T*>>>
    bool operator==(U* other) const {
        return get() == other;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    void Reset(U* target) {
        if (!target) return;
        target_ = target;
        if constexpr (std::is_base_of_v<Object, U>) {
            life_ = static_cast<const Object*>(target)->life();
        } else {
            const auto* object = dynamic_cast<const Object*>(target);
            if (object) life_ = object->life();
        }
    }

    T* target_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine

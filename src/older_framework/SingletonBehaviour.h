#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "older_framework/SingletonBehaviourBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/core/Object.h"
#include "platform/core/Prefab.h"

namespace Orvane {

/// A manager that finds itself: `Instance()` is the one T of the loaded scenes, found on first use or
/// made on a new scene object when there is none. T derives from SingletonBehaviour<T>. The class-wide
/// state (one set per T) belongs to the current runtime. The find-or-create step runs under one
/// re-entrant lock per T, so two concurrent first uses make one singleton and T's own Awake may ask for
/// it; the objects it finds and makes are still the main thread's.
template <class T>
class SingletonBehaviour : public SingletonBehaviourBase {
public:
    /// The singleton, found or made on first use; a destroyed one is found or made anew on the next
    /// call. Nothing (nullptr) once the application quits.
    static T* Instance() {
        ClassState& s = State();
        // Tested under the lock every time: a test of `_instance` before locking would read it unguarded.
        std::lock_guard guard(s.instanceLock);
        Refresh(s);
        if (!s.IsAccessible || HasQuit()) return nullptr;
        if (!s._instance) s._instance = GetInstanceFromScene();
        return s._instance.get();
    }

    /// "SingletonBehaviour<T's name>".
    static std::string ClassName() {
        return engine::NumberText::Format("{0}<{1}>", {"SingletonBehaviour", ShortTypeName(typeid(T))});
    }

protected:
    static bool IsAccessible() {
        ClassState& s = State();
        std::lock_guard guard(s.instanceLock);
        Refresh(s);
        return s.IsAccessible;
    }
    static void SetIsAccessible(bool accessible) {
        ClassState& s = State();
        std::lock_guard guard(s.instanceLock);
        Refresh(s);
        s.IsAccessible = accessible;
    }

    static bool IsPersistent() {
        ClassState& s = State();
        std::lock_guard guard(s.instanceLock);
        Refresh(s);
        return s._persistent;
    }
    /// True keeps the singleton's object through scene loads (it must be a root object); false moves it
    /// into the active scene, so that it goes with that scene. Does nothing without a singleton.
    static void SetIsPersistent(bool persistent) {
        ClassState& s = State();
        std::lock_guard guard(s.instanceLock);
        Refresh(s);
        T* instance = s._instance.get();
        if (!instance || persistent == s._persistent) return;
        engine::GameObject& object = instance->gameObject();
        if (persistent) {
            engine::DontDestroyOnLoad(&object);
            // A child object cannot outlive its scene on its own (the call above says so in the log).
            s._persistent = object.transform().parent() == nullptr;
        } else {
            MoveToActiveScene(object);
            s._persistent = false;
        }
    }

    virtual void OnSingletonApplicationQuit() {}

    void OnApplicationQuit() final {
        SetIsAccessible(false);
        OnSingletonApplicationQuit();
    }

private:
    struct ClassState {
        std::recursive_mutex instanceLock;
        engine::Ref<T> _instance;
        bool _persistent = false;
        bool IsAccessible = true;
        std::uint64_t session = 0;
    };

    static ClassState& State() {
        static ClassState state;
        return state;
    }

    // Caller holds the lock. A new runtime starts with fresh class-wide state, as a new process would.
    static void Refresh(ClassState& s) {
        std::uint64_t session = CurrentSession();
        if (s.session == session) return;
        s.session = session;
        s._instance = nullptr;
        s._persistent = false;
        s.IsAccessible = true;
    }

    // Caller holds the lock. Re-entrant: T's Awake may already ask for Instance(); it then finds the
    // component being added here.
    static T* GetInstanceFromScene() {
        std::vector<T*> found = engine::FindObjectsOfType<T>();
        if (!found.empty()) {
            for (std::size_t i = 1; i < found.size(); ++i)
                engine::Destroy(found[i]);
            return found.front();
        }
        auto* object = engine::GameObject::Create(
            engine::NumberText::Format("({0}){1}", {"SingletonBehaviour", FullTypeName(typeid(T))}));
        return object->AddComponent<T>();
    }
};

}  // namespace Orvane

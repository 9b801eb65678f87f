#include "older_framework/SingletonBehaviourBase.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"

namespace Orvane {
namespace {

std::atomic<std::uint64_t> lastSession{0};

// Lives as long as its runtime, so a new runtime is told apart from an old one at the same address.
class SingletonSession final : public engine::RuntimeService {
public:
    explicit SingletonSession(engine::Runtime&) : id(++lastSession) {}
    const std::uint64_t id;
};

// The runtime's service list is not made for threads; every singleton class shares this guard.
std::mutex sessionLock;

}  // namespace

std::uint64_t SingletonBehaviourBase::CurrentSession() {
    std::lock_guard guard(sessionLock);
    return engine::Runtime::Current().Service<SingletonSession>().id;
}

bool SingletonBehaviourBase::HasQuit() {
    return engine::Runtime::Current().hasQuit();
}

std::string SingletonBehaviourBase::FullTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SingletonBehaviourBase::ShortTypeName(const std::type_info& type) {
    std::string full = FullTypeName(type);
    std::size_t end = full.find('<');
    std::size_t scope = full.rfind("::", end == std::string::npos ? std::string::npos : end);
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

void SingletonBehaviourBase::MoveToActiveScene(engine::GameObject& object) {
    // A root takes the scene of the parent it leaves; a new root outside a scene build joins the
    // active scene.
    engine::GameObject* anchor = engine::GameObject::Create("SceneAnchor");
    object.transform().SetParent(&anchor->transform(), true);
    object.transform().SetParent(nullptr, true);
    engine::DestroyImmediate(anchor);
}

}  // namespace Orvane

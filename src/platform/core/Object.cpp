/*
 * Gives each object a numeric id and a shared life token, and reports dereferences that find no
 * live target. The destructor clears the token's flag; a Ref holds its own share of the token, so
 * it can check the flag after the object's memory is gone. On a failed check DeadRef logs the type
 * and call site, then aborts or returns depending on the build.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ARCHER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ARCHER_SANITIZED 1
#endif
#ifdef ARCHER_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace engine {
namespace {
// A plain counter starting at 1, so objects must not be constructed on two threads at once.
std::uint64_t nextInstanceId = 1;

std::string Demangled(const char* name) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence the std::free deleter; a name it cannot decode
    // is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

// Names the code at a return address: function and line under the sanitizers, else the nearest symbol
// and the module offset (for addr2line).
std::string CallSite(const void* returnAddress) {
    // A return address is the instruction after the call, which may already belong to the next
    // line or function; one byte back lies inside the call.
    auto pc = reinterpret_cast<std::uintptr_t>(returnAddress) - 1;
#ifdef ARCHER_SANITIZED
    char buffer[512] = {};
    __sanitizer_symbolize_pc(reinterpret_cast<void*>(pc), "%F %L", buffer, sizeof buffer);
    if (buffer[0]) return buffer;
#endif
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(pc), &info)) return "an unknown address";
    char offset[64];
    std::snprintf(offset, sizeof offset, "+0x%zx",
                  static_cast<std::size_t>(pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
    std::string site = info.dli_sname ? Demangled(info.dli_sname) : std::string("?");
    return site + " (" + (info.dli_fname ? info.dli_fname : "?") + offset + ")";
}
}  // namespace

Object::Object() : id_(nextInstanceId++), life_(std::make_shared<LifeToken>()) {
    life_->object = this;
}

Object::~Object() {
    life_->alive = false;
}

bool detail::DeadRefStops() {
#if defined(ARCHER_SANITIZED) || !defined(NDEBUG)
    return true;
#else
    return false;
#endif
}

void detail::DeadRef(const std::type_info& type, bool everSet) {
    // The return address is taken here because level 0 inside CallSite would point back into
    // DeadRef.
    std::string line = "Ref<" + Demangled(type.name()) + ">" +
                       (everSet ? " used after its object was destroyed, in " : " used while empty, in ") +
                       CallSite(__builtin_return_address(0));
    Log::Error(line);
    if (DeadRefStops()) {
        // Sinks may be captures: the reason must reach the terminal before the stop.
        std::fprintf(stderr, "%s\n", line.c_str());
        std::abort();
    }
}

}  // namespace engine

#include "foundation/SimpleTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments may hold "::" of their own; only the scope before the name itself is cut.
    std::size_t end = full.find('<');
    std::size_t scope = full.rfind("::", end == std::string::npos ? std::string::npos : end);
    return scope == std::string::npos ? full : full.substr(scope + 2);
}

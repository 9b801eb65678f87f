#pragma once

#include <string>
#include <typeinfo>

/// The name of a type without its namespaces or enclosing classes ("LobbyWindow", never
/// "ui::LobbyWindow"): the name registry error lines print.
std::string SimpleTypeName(const std::type_info& type);

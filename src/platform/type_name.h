#pragma once
// Readable names of C++ types, for log lines and tools.

#include <string>
#include <typeinfo>

namespace cd {

/// The type's name as written in source ("double", "cd::MenuManager").
std::string typeName(const std::type_info& type);

}  // namespace cd

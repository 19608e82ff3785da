/*
 * Turns ABI type names into readable ones and cuts the enclosing scopes off them, each function
 * building on the one before it.
 */
#include "base/Demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace base {

std::string demangle(const char* mangledName) {
  if (mangledName == nullptr) return {};
  int status = 0;
  // The ABI allocates the result with malloc, so free must release it.
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangledName);
}

std::string typeName(const std::type_info& type) { return demangle(type.name()); }

std::string className(const std::type_info& type) {
  const std::string name = typeName(type);
  // The last "::" outside template arguments, parameter lists and "(anonymous namespace)".
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(' || c == '[') {
      ++depth;
    } else if (c == '>' || c == ')' || c == ']') {
      --depth;
    } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      // In "app::Box<app::Item>" only the first "::" is at depth 0, so start becomes 5 and
      // "Box<app::Item>" remains.
      start = i + 2;
      ++i;
    }
  }
  return name.substr(start);
}

}  // namespace base

#pragma once
// Readable names of C++ types, as the compiler's ABI spells them: for console lines, page reports
// and keys that name a screen by its class.

#include <string>
#include <typeinfo>

namespace base {

// The full name of a mangled type name ("app::Box<int>"); the text itself when it is not one.
std::string demangle(const char* mangledName);
// The full name of the type.
std::string typeName(const std::type_info& type);
// The type's own name without the namespaces and classes around it ("Box<int>" for
// app::Box<int>, "Screen" for a class in an unnamed namespace).
std::string className(const std::type_info& type);

}  // namespace base

#pragma once
// Names the calling thread for the system's tools (ps, top, perf): the kernel keeps 15 bytes of a
// name, so a longer one is cut there, at the start of a character rather than inside one.

#include <string>

namespace base {

void nameThisThread(const std::string& name);
// The calling thread's name as the system keeps it.
std::string thisThreadName();

}  // namespace base

#pragma once
// How many connections one stand-in server may hold open: the process's descriptors are shared
// by the chat server, the application server, cloud storage and the store, so each server takes
// at most a quarter of what the process may open (and never more than 1024).

#include <cstddef>

namespace serving {

class DescriptorShare {
 public:
  static constexpr size_t kMostConnections = 1024;
  static constexpr size_t kFewestConnections = 8;

  // Read from the process's descriptor limit at the time of the call.
  static size_t connectionCap();
};

}  // namespace serving

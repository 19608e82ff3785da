/*
 * Turns the process's soft descriptor limit into a connection cap: a limit of 256 gives 64, one of
 * 20 gives 8.
 */
#include "serving/DescriptorShare.h"

#include <sys/resource.h>

#include <algorithm>

namespace serving {

size_t DescriptorShare::connectionCap() {
  rlimit descriptors{};
  if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY)
    return kMostConnections;
  return std::clamp<size_t>(descriptors.rlim_cur / 4, kFewestConnections, kMostConnections);
}

}  // namespace serving

#include "desktop/ProcessAge.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace desktop {

namespace {

// The process's start in seconds after the system's boot: field 22 of /proc/self/stat, in clock
// ticks. The fields are counted after the command's name, which may hold spaces and brackets.
double startAfterBoot() {
  std::ifstream file("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  // After the name: the state is field 3, so the start time is the 20th field from here.
  for (int index = 3; index <= 22; ++index) {
    if (!(fields >> field)) return -1;
  }
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (ticksPerSecond <= 0) return -1;
  try {
    return static_cast<double>(std::stoull(field)) / static_cast<double>(ticksPerSecond);
  } catch (...) {
    return -1;
  }
}

}  // namespace

double secondsSinceProcessStart() {
  const double start = startAfterBoot();
  timespec sinceBoot{};
  if (start < 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) return -1;
  return static_cast<double>(sinceBoot.tv_sec) + static_cast<double>(sinceBoot.tv_nsec) / 1e9 - start;
}

double processorSecondsUsed() {
  timespec used{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return -1;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

}  // namespace desktop

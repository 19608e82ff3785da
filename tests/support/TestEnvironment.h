#pragma once
// Shared set-up of the test programs.

#include <filesystem>

namespace base {
class VirtualClock;
}

namespace test {

// 2026-06-15 10:00:00 in Shanghai (02:00:00 UTC), a Monday.
inline constexpr double kDefaultStartTime = 1781488800.0;

// A moment of a day counted from the start day (Monday 2026-06-15) in Shanghai, which has no
// daylight saving time: dayOffset days after it, at hour:minute:second.
inline double shanghaiTime(int dayOffset, int hour, int minute, int second = 0) {
  return kDefaultStartTime - 10 * 3600.0 + dayOffset * 86400.0 + hour * 3600.0 + minute * 60.0 +
         second;
}

// Makes a fresh folder under the system's temporary folder and points ZORVI_HOME at it.
std::filesystem::path createTemporaryHome();
std::filesystem::path temporaryHome();
void removeTemporaryHome();

// The process's virtual clock (installed by the test entry point).
base::VirtualClock& clock();

}  // namespace test

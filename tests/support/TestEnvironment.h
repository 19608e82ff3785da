#pragma once
// Shared set-up of the test programs.

#include <filesystem>

namespace base {
class VirtualClock;
}

namespace test {

// 2026-06-15 10:00:00 in Shanghai (02:00:00 UTC), a Monday.
inline constexpr double kDefaultStartTime = 1781488800.0;

// Makes a fresh folder under the system's temporary folder and points ZORVI_HOME at it.
std::filesystem::path createTemporaryHome();
std::filesystem::path temporaryHome();
void removeTemporaryHome();

// The process's virtual clock (installed by the test entry point).
base::VirtualClock& clock();

}  // namespace test

/*
 * Keeps the path of the test program's temporary home in one global, which is set on creation and
 * cleared on removal, and gives access to the virtual clock.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "base/Clock.h"

namespace test {

namespace {
std::filesystem::path gHome;
}

std::filesystem::path createTemporaryHome() {
  // mkdtemp writes the folder's real name over the X's, so it needs a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvi-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) std::abort();
  gHome = made;
  setenv("ZORVI_HOME", made, 1);
  return gHome;
}

std::filesystem::path temporaryHome() { return gHome; }

void removeTemporaryHome() {
  if (gHome.empty()) return;
  // ZORVI_KEEP_TEST_HOME keeps the folder (to look at what a test wrote, such as snapshots).
  if (const char* keep = std::getenv("ZORVI_KEEP_TEST_HOME"); keep != nullptr && *keep != '\0') {
    gHome.clear();
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(gHome, ignored);
  gHome.clear();
}

// The cast is unchecked: a VirtualClock must already be the current clock.
base::VirtualClock& clock() { return static_cast<base::VirtualClock&>(base::Clock::current()); }

}  // namespace test

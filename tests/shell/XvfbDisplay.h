#pragma once
// One virtual X display per test process, started on first use and stopped at exit. Tests that
// open windows skip (with the reason) where none can be made.

#include <string>

namespace test {

class XvfbDisplay {
 public:
  // Starts Xvfb once (when DISPLAY is unset or ZORVI_TEST_XVFB=1) and points DISPLAY at it.
  // Answers whether a display is usable; `why` says why not.
  static bool ensure(std::string* why = nullptr);
};

}  // namespace test

#pragma once
// Programming errors (base::log::programmingError) in the test programs: every one fails the
// running test, unless a test expects it.

#include <mutex>
#include <string>
#include <vector>

#include "base/Log.h"

namespace test {

// Makes every programming error a failure of the running test (TestMain sets it up).
void failOnProgrammingErrors();

// While one lives, programming errors are gathered here instead of failing the test.
class ExpectProgrammingErrors {
 public:
  ExpectProgrammingErrors();
  ~ExpectProgrammingErrors();
  ExpectProgrammingErrors(const ExpectProgrammingErrors&) = delete;
  ExpectProgrammingErrors& operator=(const ExpectProgrammingErrors&) = delete;

  // The errors reported so far, in order; taking them clears the list.
  std::vector<std::string> take();

 private:
  std::mutex mutex_;
  std::vector<std::string> errors_;
  base::log::ProgrammingErrorHandler previous_;
};

}  // namespace test

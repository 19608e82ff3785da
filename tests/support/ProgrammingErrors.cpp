/*
 * Swaps the process's handler for programming errors: one handler fails the running test, the
 * other gathers the texts under a lock. Each ExpectProgrammingErrors puts back the handler it
 * replaced, so nested ones must end in reverse order.
 */
#include "support/ProgrammingErrors.h"

#include <utility>

#include <gtest/gtest.h>

namespace test {

void failOnProgrammingErrors() {
  base::log::setProgrammingErrorHandler(
      [](std::string_view text) { ADD_FAILURE() << "programming error: " << text; });
}

ExpectProgrammingErrors::ExpectProgrammingErrors() {
  previous_ = base::log::setProgrammingErrorHandler([this](std::string_view text) {
    std::lock_guard lock(mutex_);
    errors_.emplace_back(text);
  });
}

ExpectProgrammingErrors::~ExpectProgrammingErrors() {
  base::log::setProgrammingErrorHandler(std::move(previous_));
}

std::vector<std::string> ExpectProgrammingErrors::take() {
  std::lock_guard lock(mutex_);
  return std::exchange(errors_, {});
}

}  // namespace test

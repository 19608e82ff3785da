#pragma once
// Collects table changes that follow each other closely: the first change after a quiet
// half-second is shown at once, the changes of a burst together 0.5 s after the last of them.

#include <functional>
#include <memory>

namespace base {
class Timer;
}

class BatchDetailManager : public std::enable_shared_from_this<BatchDetailManager> {
 public:
  static constexpr double kQuiet = 0.5;

  // (manager, fromTimer): false shows this one change now; true: the collected changes are due.
  using Block = std::function<void(BatchDetailManager& manager, bool fromTimer)>;

  BatchDetailManager() = default;
  ~BatchDetailManager();

  void displayMsgsForDefaultView();
  // The batch timer's action.
  void stopATime();

  double markTime = 0;  // seconds since 1970 of the previous call
  std::shared_ptr<base::Timer> cellTimer;
  Block batchDetailBlock;
};

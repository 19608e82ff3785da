/*
 * Spaces out calls by means of markTime, which each call renews, and at most one pending
 * cellTimer.
 */
#include "chat/screen/BatchDetailManager.h"

#include "base/Clock.h"
#include "base/Timer.h"

BatchDetailManager::~BatchDetailManager() {
  if (cellTimer) cellTimer->invalidate();
}

void BatchDetailManager::displayMsgsForDefaultView() {
  const double now = base::now();
  // Calls at 0, 0.3 and 0.6 s: the first runs the block with false, the second sets the timer for
  // 0.8, the third replaces it with one for 1.1, which runs the block with true.
  if (now - markTime < kQuiet) {
    if (cellTimer) {
      if (cellTimer->isValid()) cellTimer->invalidate();
      cellTimer.reset();
    }
    markTime = now;
    std::weak_ptr<BatchDetailManager> weak = weak_from_this();
    cellTimer = base::Timer::scheduled(kQuiet, false, [weak](base::Timer&) {
      if (auto self = weak.lock()) self->stopATime();
    });
    return;
  }
  markTime = now;
  if (batchDetailBlock) {
    Block block = batchDetailBlock;
    block(*this, false);
  }
}

void BatchDetailManager::stopATime() {
  if (batchDetailBlock) {
    Block block = batchDetailBlock;
    block(*this, true);
  }
  if (cellTimer) {
    if (cellTimer->isValid()) cellTimer->invalidate();
    cellTimer.reset();
  }
}

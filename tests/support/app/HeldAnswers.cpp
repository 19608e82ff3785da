/*
 * Wraps the handler of one request code so that its requests block on a condition variable until
 * release() clears the held flag. The handler and the test share a State under one mutex, and the
 * wrapper co-owns it, so it stays valid after the HeldAnswers object is gone. The wrapper stays in
 * the table; once released, it passes requests straight on.
 */
#include "support/app/HeldAnswers.h"

#include <thread>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/View.h"

namespace test {

namespace {

// However long a test forgets to let go, a held request answers after this.
constexpr std::chrono::seconds kLongestHold{30};

}  // namespace

HeldAnswers::HeldAnswers(serving::StandInServers& servers, const std::string& code) {
  auto& table = servers.app().table();
  auto answer = table.handler(code);
  table.add(code, serving::RequestTable::Access::Session,
            [state = state_, answer](const serving::AppRequest& request, const std::string& userId) {
              {
                std::unique_lock lock(state->mutex);
                ++state->arrived;
                // The wait gives up the mutex, so arrived() and release() can take it meanwhile.
                // The count goes up before it, so a held request already counts as arrived.
                state->released.wait_for(lock, kLongestHold, [&] { return !state->held; });
              }
              return answer(request, userId);
            });
}

HeldAnswers::~HeldAnswers() { release(); }

bool HeldAnswers::awaitArrival(int count, std::chrono::milliseconds guard) {
  const auto deadline = std::chrono::steady_clock::now() + guard;
  for (;;) {
    // Drained before each check, since the program may still have to send the request from its
    // loops.
    base::drainAllLoops();
    if (arrived() >= count) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int HeldAnswers::arrived() const {
  std::lock_guard lock(state_->mutex);
  return state_->arrived;
}

void HeldAnswers::release() {
  {
    std::lock_guard lock(state_->mutex);
    state_->held = false;
  }
  state_->released.notify_all();
}

bool tapTextWhileHeld(LaunchedApp& app, const char* text) {
  ui::View* view = LaunchedApp::visibleViewWithText(text);
  if (view == nullptr) return false;
  // The view's bounds in window coordinates, where the touches are given.
  const ui::Rect frame = view->convertRectToView(view->bounds(), nullptr);
  app.touchDown({frame.midX(), frame.midY()});
  app.touchUp({frame.midX(), frame.midY()});
  return true;
}

void passWhileHeld(double seconds) {
  if (seconds > 0) clock().advance(seconds);
  base::drainAllLoops();
}

}  // namespace test

#include "desktop/GtkRunLoopDriver.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include <glib.h>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace desktop {

// Shared with the GLib sources and the wake-up handler, which may outlive the driver.
struct GtkRunLoopDriver::State : std::enable_shared_from_this<State> {
  base::RunLoop* loop = nullptr;
  std::function<void()> afterTurn;
  std::atomic<bool> alive{true};
  std::atomic<bool> turnPending{false};
  guint timeout = 0;  // main thread only
  unsigned long long turns = 0;
  GMainContext* context = nullptr;

  // Any thread: one turn, however many wake-ups come before it.
  void requestTurn() {
    if (!alive.load() || turnPending.exchange(true)) return;
    auto* hold = new std::shared_ptr<State>(shared_from_this());
    GSource* source = g_idle_source_new();
    // Below input and drawing, so that a busy loop never starves the window.
    g_source_set_priority(source, G_PRIORITY_DEFAULT_IDLE);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          auto& self = *static_cast<std::shared_ptr<State>*>(data);
          self->turnPending.store(false);
          if (self->alive.load()) self->runTurn();
          return G_SOURCE_REMOVE;
        },
        hold, [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
    g_source_attach(source, context);
    g_source_unref(source);
  }

  // Main thread.
  void runTurn() {
    ++turns;
    loop->runOnce();
    if (!loop->isIdle()) requestTurn();
    scheduleTimer();
    if (afterTurn) afterTurn();
  }

  void scheduleTimer() {
    if (timeout != 0) {
      g_source_remove(timeout);
      timeout = 0;
    }
    const auto next = loop->nextFireDate();
    // The virtual clock moves only when a test moves it; its wake-up brings the turn then.
    if (!next || base::Clock::current().isVirtual()) return;
    const double wait = std::max(0.0, *next - base::now());
    if (wait > 24 * 3600.0) return;  // parked timers
    const auto ms = static_cast<guint>(std::ceil(wait * 1000));
    timeout = g_timeout_add_full(
        G_PRIORITY_DEFAULT, ms,
        [](gpointer data) -> gboolean {
          auto& self = *static_cast<std::shared_ptr<State>*>(data);
          self->timeout = 0;
          if (self->alive.load()) self->runTurn();
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<State>(shared_from_this()),
        [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
  }
};

GtkRunLoopDriver::GtkRunLoopDriver(base::RunLoop& loop, std::function<void()> afterTurn)
    : state_(std::make_shared<State>()) {
  state_->loop = &loop;
  state_->afterTurn = std::move(afterTurn);
  state_->context = g_main_context_default();
  std::weak_ptr<State> weak = state_;
  loop.setWakeupHandler([weak] {
    if (auto state = weak.lock()) state->requestTurn();
  });
  state_->requestTurn();
}

GtkRunLoopDriver::~GtkRunLoopDriver() {
  state_->alive.store(false);
  state_->loop->setWakeupHandler({});
  if (state_->timeout != 0) g_source_remove(state_->timeout);
  state_->timeout = 0;
}

void GtkRunLoopDriver::turn() { state_->runTurn(); }

unsigned long long GtkRunLoopDriver::turns() const { return state_->turns; }

}  // namespace desktop

#pragma once
// Groups layer changes: while a transaction is open its parameters shape the implicit
// animations that property changes make, and its completion runs once every animation added
// inside it has ended. Transactions nest; an inner one inherits what it does not set. Setting
// a parameter outside begin()/commit() opens an implicit transaction that ends on the next run
// loop turn. Per thread (layers live on the main thread).
//
// How a property change animates: Layer's setters call Layer::willChangeValue, which (unless
// actions are disabled, or the layer's delegate answers no in allowsImplicitAnimation, or the
// layer does not animate the key implicitly) adds makeImplicitAnimation(key, shown value)
// under the key's name: from the value shown now to the new model value. A view animation
// block therefore needs no animations of its own:
//
//   Transaction::begin();
//   Transaction::setAnimationDuration(duration);
//   Transaction::setAnimationDelay(delay);
//   Transaction::setAnimationTimingFunction(TimingFunction::easeInEaseOut());
//   Transaction::setCompletionHandler([completion](bool finished) { completion(finished); });
//   ...the view answers true in allowsImplicitAnimation while its block runs...
//   animations();
//   Transaction::commit();
//
// A view that builds its animations itself can call makeImplicitAnimation and
// Layer::addAnimation; an animation added while the transaction is open counts for its
// completion either way.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Layer.h"
#include "ui/TimingFunction.h"

namespace ui {

class BasicAnimation;

// What a transaction's completion waits for: every animation added inside holds one reference;
// when the last goes (the transaction committed and its animations ended), the completion is
// posted to the main run loop.
class TransactionCompletionGroup {
 public:
  ~TransactionCompletionGroup();
  void setCompletion(std::function<void(bool finished)> completion) {
    completion_ = std::move(completion);
  }
  // An animation of the group was removed or replaced before its end.
  void markUnfinished() { finished_ = false; }

 private:
  std::function<void(bool finished)> completion_;
  bool finished_ = true;
};

class Transaction {
 public:
  static void begin();
  static void commit();
  // Explicit transactions open on this thread.
  static int nestingLevel();

  // ---- Parameters of the implicit animations ----
  // Seconds; default Animation::kDefaultDuration (0.25).
  static double animationDuration();
  static void setAnimationDuration(double seconds);
  // Default TimingFunction::defaultCurve().
  static TimingFunction animationTimingFunction();
  static void setAnimationTimingFunction(TimingFunction function);
  // No implicit animations at all while set.
  static bool disableActions();
  static void setDisableActions(bool disable);
  // Seconds from now until implicit animations begin; they show their start value meanwhile.
  static double animationDelay();
  static void setAnimationDelay(double seconds);
  static double animationRepeatCount();
  static void setAnimationRepeatCount(double count);
  static bool animationAutoreverses();
  static void setAnimationAutoreverses(bool autoreverses);

  // ---- Completion ----
  // Runs on the main run loop after every animation added in this transaction ended; on the
  // next turn after commit when there were none. Replaces an earlier block or handler.
  static void setCompletionBlock(std::function<void()> block);
  // The same, told whether all of them finished (false when one was removed or replaced).
  static void setCompletionHandler(std::function<void(bool finished)> handler);

  // ---- For layers and views ----
  // The animation a change of `keyPath` gets now: from `fromValue` to the model value, with
  // the duration, pacing, delay (begin time now + delay, filling backwards), repeats and
  // reversing above. Null when the duration is 0 (nothing animates).
  static std::shared_ptr<BasicAnimation> makeImplicitAnimation(std::string keyPath,
                                                               LayerValue fromValue);
  // The completion groups of the open transactions (Layer::addAnimation holds them).
  static std::vector<std::shared_ptr<TransactionCompletionGroup>> openCompletionGroups();
};

}  // namespace ui

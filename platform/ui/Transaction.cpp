/*
 * Keeps a stack of open transactions for each thread and builds implicit animations from the
 * settings in force. Setters write to the innermost frame, while getters search from the innermost
 * outwards and then fall back to a default. Each frame also holds a completion group, whose
 * handler is posted once the last reference to the group is gone. Committing drops the frame's own
 * reference, and others who took the group from openCompletionGroups can keep it waiting.
 */
#include "ui/Transaction.h"

#include <optional>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/BasicAnimation.h"

namespace ui {

namespace {

// An empty optional means the transaction doesn't set that value, so an enclosing one decides.
struct TransactionFrame {
  bool implicit = false;
  std::optional<double> duration;
  std::optional<TimingFunction> timingFunction;
  std::optional<bool> disableActions;
  std::optional<double> delay;
  std::optional<double> repeatCount;
  std::optional<bool> autoreverses;
  std::shared_ptr<TransactionCompletionGroup> completion =
      std::make_shared<TransactionCompletionGroup>();
};

thread_local std::vector<TransactionFrame> tFrames;

// The innermost value of a parameter among the open transactions.
template <typename T>
std::optional<T> lookUp(std::optional<T> TransactionFrame::*member) {
  for (auto it = tFrames.rbegin(); it != tFrames.rend(); ++it) {
    // This tests whether a value is present, not what it is. An inner disableActions of false
    // therefore overrides an outer true, and an inner frame that sets only a delay still gets the
    // outer duration.
    if ((*it).*member) return (*it).*member;
  }
  return std::nullopt;
}

// The frame a setter writes to: the innermost one, or a new implicit one that ends on the next
// turn of the run loop.
TransactionFrame& writableFrame() {
  // An implicit frame is made only on an empty stack, so it is always the bottom one and explicit
  // transactions opened later lie above it.
  if (tFrames.empty()) {
    tFrames.emplace_back();
    tFrames.back().implicit = true;
    base::RunLoop::main().post([] {
      // Erases from the front, because a transaction begun in the meantime may still be open on
      // top and must survive.
      if (!tFrames.empty() && tFrames.front().implicit) tFrames.erase(tFrames.begin());
    });
  }
  return tFrames.back();
}

}  // namespace

TransactionCompletionGroup::~TransactionCompletionGroup() {
  if (!completion_) return;
  // The handler is moved out because it has to outlive this object. Posting it means it never runs
  // inside the destructor, where the caller may be in the middle of changing its own state.
  base::RunLoop::main().post([completion = std::move(completion_), finished = finished_] {
    completion(finished);
  });
}

void Transaction::begin() { tFrames.emplace_back(); }

void Transaction::commit() {
  // An unbalanced commit leaves the implicit transaction alone.
  if (tFrames.empty() || tFrames.back().implicit) return;
  // Popping discards the frame's settings and its hold on the completion group. If nothing else
  // holds the group, its handler is posted right here.
  tFrames.pop_back();
}

int Transaction::nestingLevel() {
  int level = 0;
  for (const auto& frame : tFrames) level += frame.implicit ? 0 : 1;
  return level;
}

double Transaction::animationDuration() {
  return lookUp(&TransactionFrame::duration).value_or(Animation::kDefaultDuration);
}

void Transaction::setAnimationDuration(double seconds) { writableFrame().duration = seconds; }

TimingFunction Transaction::animationTimingFunction() {
  return lookUp(&TransactionFrame::timingFunction).value_or(TimingFunction::defaultCurve());
}

void Transaction::setAnimationTimingFunction(TimingFunction function) {
  writableFrame().timingFunction = function;
}

bool Transaction::disableActions() {
  return lookUp(&TransactionFrame::disableActions).value_or(false);
}

void Transaction::setDisableActions(bool disable) { writableFrame().disableActions = disable; }

double Transaction::animationDelay() { return lookUp(&TransactionFrame::delay).value_or(0); }

void Transaction::setAnimationDelay(double seconds) { writableFrame().delay = seconds; }

double Transaction::animationRepeatCount() {
  return lookUp(&TransactionFrame::repeatCount).value_or(0);
}

void Transaction::setAnimationRepeatCount(double count) { writableFrame().repeatCount = count; }

bool Transaction::animationAutoreverses() {
  return lookUp(&TransactionFrame::autoreverses).value_or(false);
}

void Transaction::setAnimationAutoreverses(bool autoreverses) {
  writableFrame().autoreverses = autoreverses;
}

void Transaction::setCompletionBlock(std::function<void()> block) {
  // An empty block has to clear the handler. Wrapped in the lambda below it would look like a
  // valid one and throw when called.
  if (!block) {
    writableFrame().completion->setCompletion(nullptr);
    return;
  }
  writableFrame().completion->setCompletion([block = std::move(block)](bool) { block(); });
}

void Transaction::setCompletionHandler(std::function<void(bool finished)> handler) {
  writableFrame().completion->setCompletion(std::move(handler));
}

std::shared_ptr<BasicAnimation> Transaction::makeImplicitAnimation(std::string keyPath,
                                                                   LayerValue fromValue) {
  const double duration = animationDuration();
  // A duration of zero or less means no animation, so callers must be ready for nullptr.
  if (duration <= 0) return nullptr;
  auto animation = BasicAnimation::create(std::move(keyPath));
  animation->setFromValue(std::move(fromValue));
  animation->setDuration(duration);
  animation->setTimingFunction(animationTimingFunction());
  animation->setRepeatCount(animationRepeatCount());
  animation->setAutoreverses(animationAutoreverses());
  const double delay = animationDelay();
  // With a delay of 0.5 s the animation begins half a second from now. The backwards fill shows
  // the from value during that wait, so the new value doesn't appear early.
  if (delay > 0) {
    animation->setBeginTime(base::now() + delay);
    animation->setFillMode(FillMode::Backwards);
  }
  return animation;
}

// Groups come outermost first, including that of an implicit frame. A caller that keeps them holds
// back the completion of each of those transactions, even after its commit.
std::vector<std::shared_ptr<TransactionCompletionGroup>> Transaction::openCompletionGroups() {
  std::vector<std::shared_ptr<TransactionCompletionGroup>> groups;
  groups.reserve(tFrames.size());
  for (const auto& frame : tFrames) groups.push_back(frame.completion);
  return groups;
}

}  // namespace ui

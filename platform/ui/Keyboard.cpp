/*
 * Moves the keyboard's frame as text inputs gain and lose the focus, and reports each move through
 * notifications. A change of responder or input view swaps the view first, then show() or hide()
 * stores the new frame, and announce() posts the "will" notifications at once and leaves the "did"
 * ones to a timer. Typing calls go to the first responder and have no effect without one. Inputs
 * are held as plain pointers that are not owned, so responderDestroyed() has to be called before a
 * focused input is gone.
 */
#include "ui/Keyboard.h"

#include <utility>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "ui/Screen.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

base::Json rectJson(const Rect& rect) {
  return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

void post(const char* name, const base::Json& info) {
  base::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

}  // namespace

Keyboard& Keyboard::shared() {
  static Keyboard keyboard;
  return keyboard;
}

base::Json Keyboard::userInfo(const Rect& begin, const Rect& end) {
  return {{"frameBegin", rectJson(begin)},
          {"frameEnd", rectJson(end)},
          {"duration", kAnimationDuration},
          {"curve", kAnimationCurve}};
}

// Keeps the current frame's height, so sliding out moves the keyboard without resizing it: on a
// screen 568 points high, a 216-point keyboard goes from y 352 to y 568.
Rect Keyboard::hiddenFrame() const {
  Size screen = Screen::main().size();
  return Rect::make(0, screen.height, screen.width, frame_.height());
}

Rect Keyboard::shownFrame(const View* inputView) const {
  // Later lines win: an input view's height replaces the 0 of a hardware keyboard, which replaces
  // the height of the keys. A 180-point input view on a 568-point screen therefore starts at y
  // 388, with or without hardware keys.
  double height = chineseInput_ ? kChineseHeight : kDefaultHeight;
  if (hardwareKeyboard_) height = 0;
  if (inputView) height = inputView->frame().height();
  Size screen = Screen::main().size();
  return Rect::make(0, screen.height - height, screen.width, height);
}

std::string Keyboard::primaryLanguage() const {
  if (!primaryLanguage_.empty()) return primaryLanguage_;
  return chineseInput_ ? "zh-Hans" : "en-US";
}

void Keyboard::setUsesChineseInput(bool chinese) {
  if (chineseInput_ == chinese) return;
  chineseInput_ = chinese;
  // An input view's height does not depend on the language, so nothing moves while one is up. For
  // the keys, switching to Chinese on a 568-point screen moves the top from 352 to 316.
  if (firstResponder_ && !currentInputView_) show(frame_, shownFrame(nullptr));
}

View* Keyboard::inputViewHost() const {
  if (hostView_) return hostView_;
  if (!firstResponder_) return nullptr;
  return dynamic_cast<Window*>(firstResponder_->inputOwnerView().rootView());
}

void Keyboard::responderChanged(TextInput* previous, TextInput* next) {
  if (previous) {
    auto* window = dynamic_cast<Window*>(previous->inputOwnerView().rootView());
    // The window's record is cleared only while it still names this input's view, so a responder
    // recorded there since is left alone.
    if (window && window->firstResponder() == &previous->inputOwnerView()) window->setFirstResponder(nullptr);
  }
  // Must be set before show() or hide(): announce() reads it to choose between the show and hide
  // notifications, and inputViewHost() finds the window through it.
  firstResponder_ = next;
  if (next) {
    if (auto* window = dynamic_cast<Window*>(next->inputOwnerView().rootView())) {
      window->setFirstResponder(&next->inputOwnerView());
    }
  }
  if (!next) {
    hide();
    return;
  }
  // Between two inputs the keyboard is already up and moves from where it is; only a first focus
  // slides in from below the screen.
  Rect begin = previous ? frame_ : hiddenFrame();
  placeInputView(next->inputView());
  show(begin, shownFrame(currentInputView_.get()));
}

void Keyboard::responderDestroyed() {
  // Makes no call on the input, unlike responderChanged(), which asks the previous one for its
  // owner view.
  firstResponder_ = nullptr;
  hide();
}

void Keyboard::reloadInputViews(TextInput& input) {
  if (&input != firstResponder_) return;
  if (input.inputView() == currentInputView_) return;
  Rect begin = frame_;
  placeInputView(input.inputView());
  show(begin, shownFrame(currentInputView_.get()));
}

void Keyboard::placeInputView(std::shared_ptr<View> view) {
  if (currentInputView_ == view) return;
  if (currentInputView_ && currentInputView_->superview()) currentInputView_->removeFromSuperview();
  currentInputView_ = std::move(view);
}

void Keyboard::show(const Rect& begin, const Rect& end) {
  frame_ = end;
  if (currentInputView_) {
    // The view gets its frame even when no host is found; it is then just not added anywhere.
    currentInputView_->setFrame(end);
    View* host = inputViewHost();
    if (host && currentInputView_->superview() != host) host->addSubview(currentInputView_);
  }
  announce(begin);
}

void Keyboard::hide() {
  // Taken before the frame is overwritten, because observers need the place the slide starts from.
  Rect begin = frame_;
  placeInputView(nullptr);
  frame_ = hiddenFrame();
  announce(begin);
}

void Keyboard::announce(Rect begin) {
  // A nested call only leaves a mark. Its caller has already stored the new frame and responder,
  // which the running loop picks up in its next round.
  if (announcing_) {
    reannounce_ = true;
    return;
  }
  announcing_ = true;
  // Observers that keep handing the keyboard back and forth are cut off after a few rounds.
  constexpr int kMostRounds = 8;
  for (int round = 0;; ++round) {
    reannounce_ = false;
    const Rect end = frame_;
    // Read before posting, since an observer may change the responder. If one resigns it during a
    // show, the show notification is skipped and the next round runs from the shown frame to the
    // hidden one.
    const bool shown = firstResponder_ != nullptr;
    base::Json info = userInfo(begin, end);
    post(kWillChangeFrameNotification, info);
    if (!reannounce_) post(shown ? kWillShowNotification : kWillHideNotification, info);
    if (!reannounce_) {
      finishAfterAnimation(shown ? kDidShowNotification : kDidHideNotification, std::move(info));
      break;
    }
    if (round + 1 == kMostRounds) {
      base::log::warn("ui: the first responder kept changing while the keyboard moved");
      // Uses the present responder and frame, not this round's copies, so that the "did"
      // notifications describe where the keyboard ended up.
      finishAfterAnimation(firstResponder_ ? kDidShowNotification : kDidHideNotification,
                           userInfo(begin, frame_));
      break;
    }
    begin = end;
  }
  announcing_ = false;
}

void Keyboard::finishAfterAnimation(std::string notification, base::Json info) {
  // A newer movement replaces the one still sliding: only its "did" notifications follow.
  if (didTimer_) didTimer_->invalidate();
  didTimer_ = base::Timer::scheduled(kAnimationDuration, false,
                                     [notification = std::move(notification), info = std::move(info)](base::Timer&) {
                                       post(kDidChangeFrameNotification, info);
                                       post(notification.c_str(), info);
                                     });
}

bool Keyboard::endEditing(View& view, bool force) {
  // Done before the early returns, because the waiting input may be inside the view while the
  // first responder is elsewhere or missing.
  if (waiting_ && waiting_->inputOwnerView().isDescendantOfView(&view)) waiting_ = nullptr;
  if (!firstResponder_) return true;
  if (!firstResponder_->inputOwnerView().isDescendantOfView(&view)) return true;
  return firstResponder_->resignFirstResponder(force);
}

void Keyboard::dropInputsInside(View& view) {
  if (waiting_ && waiting_->inputOwnerView().isDescendantOfView(&view)) waiting_ = nullptr;
  if (!firstResponder_ || !firstResponder_->inputOwnerView().isDescendantOfView(&view)) return;
  responderChanged(firstResponder_, nullptr);
}

void Keyboard::focusInputWaitingIn(View& view) {
  if (!waiting_ || !waiting_->inputOwnerView().isDescendantOfView(&view)) return;
  // Cleared before the input takes the focus, so each wish is tried once.
  TextInput* input = std::exchange(waiting_, nullptr);
  if (input->inputOwnerView().window() != nullptr) input->becomeFirstResponder();
}

bool Keyboard::insertText(const std::string& text) {
  return firstResponder_ && firstResponder_->insertText(text);
}

bool Keyboard::deleteBackward() { return firstResponder_ && firstResponder_->deleteBackward(); }

bool Keyboard::setMarkedText(const std::string& text, TextRange selectedRange) {
  return firstResponder_ && firstResponder_->setMarkedText(text, selectedRange);
}

void Keyboard::unmarkText() {
  if (firstResponder_) firstResponder_->unmarkText();
}

void Keyboard::pressReturn() {
  if (firstResponder_) firstResponder_->insertReturn();
}

}  // namespace ui

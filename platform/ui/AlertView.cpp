/*
 * Shows modal alerts one at a time, each in a window of its own at alert level. show() appends to
 * a shared queue, and the alert at its front is laid out by build() and put on screen by
 * present(). A tap or the back key goes through buttonTapped() to dismissWithClickedButtonIndex(),
 * then finishDismissal() tears the window down and presents the next in line. visible_ and
 * dismissing_ guard these steps, so a repeated tap or a dismissal from inside a delegate call does
 * not run them twice.
 */
#include "ui/AlertView.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kPadding = 16;

// Alerts waiting to be shown; the first one is on screen. Main thread only.
std::vector<std::shared_ptr<AlertView>>& alertQueue() {
  // Allocated once and not deleted. The queue's shared pointers keep a waiting or visible alert
  // alive even when its creator has let go of it.
  static auto* queue = new std::vector<std::shared_ptr<AlertView>>;
  return *queue;
}

bool isLiveVisibleWindow(Window* window) {
  // The pointer may outlive its window, so it is looked up among the existing windows first and
  // isHidden() is called only after a match.
  auto all = Window::windows();
  return window != nullptr && std::find(all.begin(), all.end(), window) != all.end() &&
         !window->isHidden();
}

}  // namespace

AlertView::AlertView(std::string title, std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : View(Rect::make(0, 0, kWidth, 100)),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)) {
  // The cancel title must go in first to get index 0. With a cancel title and two others the
  // indices are 0, 1 and 2; without one the others start at 0 and cancelButtonIndex_ stays -1.
  if (cancelButtonTitle.has_value()) {
    cancelButtonIndex_ = 0;
    buttonTitles_.push_back(std::move(*cancelButtonTitle));
  }
  for (auto& other : otherButtonTitles) buttonTitles_.push_back(std::move(other));
  setBackgroundColor(Color::rgb(0.97, 0.97, 0.97));
  layer()->setCornerRadius(7);
  setClipsToBounds(true);
}

AlertView::~AlertView() = default;

void AlertView::setTitle(std::string title) {
  title_ = std::move(title);
  if (visible_) build();
}

void AlertView::setMessage(std::string message) {
  message_ = std::move(message);
  if (visible_) build();
}

int64_t AlertView::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  if (visible_) build();
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int64_t index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<size_t>(index)];
}

int64_t AlertView::firstOtherButtonIndex() const {
  for (int64_t i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelButtonIndex_) return i;
  }
  return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  // Changing the style discards the earlier fields together with anything typed in them. The order
  // of the makeField calls below fixes the indices textFieldAtIndex() answers to.
  textFields_.clear();
  auto makeField = [this](bool secure) {
    auto field = std::make_shared<TextField>(Rect::make(0, 0, kWidth - 2 * kPadding, kTextFieldHeight));
    field->setSecureTextEntry(secure);
    field->setBackgroundColor(Color::rgb(1, 1, 1));
    // A framed box: its text and its placeholder begin inside the frame, off its left edge.
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    textFields_.push_back(field);
  };
  switch (style) {
    case AlertViewStyle::Default:
      break;
    case AlertViewStyle::SecureTextInput:
      makeField(true);
      break;
    case AlertViewStyle::PlainTextInput:
      makeField(false);
      break;
    case AlertViewStyle::LoginAndPasswordInput:
      makeField(false);
      makeField(true);
      break;
  }
  if (visible_) build();
}

TextField* AlertView::textFieldAtIndex(int64_t index) const {
  if (index < 0 || index >= static_cast<int64_t>(textFields_.size())) return nullptr;
  return textFields_[static_cast<size_t>(index)].get();
}

// ---- Showing ----

AlertView* AlertView::visibleAlert() {
  auto& queue = alertQueue();
  // The front alert can be queued yet not visible: while didDismissWithButtonIndex runs, the next
  // one has not been presented.
  if (queue.empty() || !queue.front()->visible_) return nullptr;
  return queue.front().get();
}

bool AlertView::dismissForBackKey() {
  if (!visible_) return false;
  if (cancelButtonIndex_ >= 0) buttonTapped(cancelButtonIndex_);
  return true;
}

void AlertView::show() {
  auto& queue = alertQueue();
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  if (std::find(queue.begin(), queue.end(), self) != queue.end()) return;
  queue.push_back(self);
  // A queue of one means nobody is ahead. Otherwise finishDismissal() of the alert in front leads
  // to this one.
  if (queue.size() == 1) present();
}

void AlertView::present() {
  dismissing_ = false;
  // Read before makeKeyAndVisible() below makes the alert's own window key; finishDismissal()
  // hands the key status back to this one.
  previousKeyWindow_ = Window::keyWindow();
  window_ = std::make_shared<Window>();
  window_->setWindowLevel(kWindowLevelAlert);
  window_->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
  window_->addSubview(shared_from_this());
  setAlpha(1);
  // Needs window_ to be set already, since the layout is centred in its bounds.
  build();
  visible_ = true;
  window_->makeKeyAndVisible();
  // An alert that asks for text comes up with its first field taking the typing.
  if (!textFields_.empty()) textFields_.front()->becomeFirstResponder();
}

void AlertView::build() {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  const double inner = kWidth - 2 * kPadding;
  // y is the running top edge of the next element and ends as the panel's height. A title 20 high,
  // a message 16 high and two buttons give 20 + 24 + 20 + 12 + 44 = 120.
  double y = kPadding + 4;
  auto addLabel = [&](const std::string& text, Font font) {
    if (text.empty()) return;
    auto label = std::make_shared<Label>(Rect::make(kPadding, y, inner, 20));
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setText(text);
    const Size fitted = label->sizeThatFits({inner, 10000});
    label->setFrame(Rect::make(kPadding, y, inner, fitted.height));
    addSubview(label);
    y += fitted.height + 4;
  };
  addLabel(title_, Font::boldSystemFont(17));
  addLabel(message_, Font::systemFont(13));
  // The last label left a gap of 4, so this brings the space below the text to kPadding.
  y += kPadding - 4;
  for (const auto& field : textFields_) {
    field->setFrame(Rect::make(kPadding, y, inner, kTextFieldHeight));
    addSubview(field);
    y += kTextFieldHeight + 4;
  }
  // Two buttons share a row; otherwise each has its own. Hairlines part the buttons from the
  // text and from each other; titles show in the tint colour, the cancel one bold.
  const bool row = numberOfButtons() == 2;
  const Color hairline = Color::white(0.8);
  auto addHairline = [&](const Rect& frame) {
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(hairline);
    addSubview(line);
  };
  for (int64_t i = 0; i < numberOfButtons(); ++i) {
    Rect frame = row ? Rect::make(static_cast<double>(i) * kWidth / 2, y, kWidth / 2, kButtonHeight)
                     : Rect::make(0, y, kWidth, kButtonHeight);
    auto button = std::make_shared<Button>(ButtonType::System, frame);
    button->setTitle(buttonTitles_[static_cast<size_t>(i)], ControlState::Normal);
    button->titleLabel()->setFont(i == cancelButtonIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->setTag(i);
    // Captures a plain this because the alert holds the button as a subview; a shared pointer here
    // would make the two own each other.
    button->addTarget([this, i](Control&) { buttonTapped(i); }, ControlEvents::TouchUpInside);
    addSubview(button);
    // In a row the top hairline spans both buttons, so it is drawn once, with the first; the
    // second adds the vertical divider at x = 135.
    if (!row || i == 0) addHairline(Rect::make(0, y, kWidth, 0.5));
    if (row && i == 1) addHairline(Rect::make(kWidth / 2, y, 0.5, kButtonHeight));
    if (!row) y += kButtonHeight;
  }
  // Buttons in a row share one y, so the height is added once, after the loop.
  if (row) y += kButtonHeight;
  const Rect screen = window_ != nullptr ? window_->bounds() : Rect::make(0, 0, 320, 568);
  // Centres the finished panel: 120 high on a 320 by 568 screen, its origin is (25, 224).
  setFrame(Rect::make((screen.size.width - kWidth) / 2, (screen.size.height - y) / 2, kWidth, y));
}

void AlertView::buttonTapped(int64_t index) {
  if (!visible_ || dismissing_) return;
  // The delegate may dismiss the alert without animation during the click, which drops the queue's
  // reference; this one lasts until the method returns. The dismissal below then does nothing, so
  // the index the delegate passed stands.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->clickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated) {
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  auto& queue = alertQueue();
  if (!visible_) {
    // Not up yet: it just leaves the queue.
    std::erase(queue, self);
    return;
  }
  if (dismissing_) return;
  // Set before the delegate is told, so that a dismissal requested from willDismissWithButtonIndex
  // returns early.
  dismissing_ = true;
  if (auto delegate = delegate_.lock()) delegate->willDismissWithButtonIndex(*this, buttonIndex);
  if (animated) {
    // The window fades, dimmed background included. The completion holds self, keeping the alert
    // alive until finishDismissal() has run.
    auto window = window_;
    View::animate(kFadeDuration, [&] { window->setAlpha(0); },
                  [self, buttonIndex](bool) { self->finishDismissal(buttonIndex); });
  } else {
    finishDismissal(buttonIndex);
  }
}

void AlertView::finishDismissal(int64_t buttonIndex) {
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  visible_ = false;
  dismissing_ = false;
  if (window_ != nullptr) {
    window_->resignVisible();
    removeFromSuperview();
    window_.reset();
  }
  if (isLiveVisibleWindow(previousKeyWindow_)) previousKeyWindow_->makeKeyWindow();
  previousKeyWindow_ = nullptr;
  auto& queue = alertQueue();
  // The alert leaves the queue before the delegate hears of it, so the delegate can show it again
  // or show another. If that leaves a new alert alone in the queue, show() presents it at once,
  // and the visible_ check below keeps it from being presented twice.
  std::erase(queue, self);
  if (auto delegate = delegate_.lock()) delegate->didDismissWithButtonIndex(*this, buttonIndex);
  if (!queue.empty() && !queue.front()->visible_) queue.front()->present();
}

}  // namespace ui

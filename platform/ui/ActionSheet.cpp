/*
 * Shows a list of buttons in an alert-level window and reports the choice to a weakly held
 * delegate. showInView() creates the window, adds a backdrop and the sheet, and slides the sheet
 * up. A tap runs buttonTapped(), dismissWithClickedButtonIndex() and finishDismissal(), so the
 * delegate hears clicked, will dismiss and did dismiss in that order. visible_ and dismissing_
 * keep a dismissal from starting twice. While shown, sheet, window and backdrop own one another
 * until finishDismissal() breaks the ring.
 */
#include "ui/ActionSheet.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Main thread only.
ActionSheet*& shownSheet() {
  static ActionSheet* sheet = nullptr;
  return sheet;
}

// The dimmed backdrop: a tap on it cancels the sheet.
class SheetBackdrop : public View {
 public:
  SheetBackdrop(const Rect& frame, std::function<void()> tapped)
      : View(frame), tapped_(std::move(tapped)) {}
  void touchesEnded(const TouchSet&, const Event&) override {
    if (tapped_) tapped_();
  }
  void touchesBegan(const TouchSet&, const Event&) override {}

 private:
  std::function<void()> tapped_;
};

}  // namespace

// Indexes follow the order of insertion: a destructive title, two others and a cancel title get 0,
// 1, 2 and 3. An absent title leaves its index at -1, while an empty string still makes a button.
ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : View(Rect::make(0, 0, 320, kButtonHeight)),
      title_(std::move(title)),
      delegate_(std::move(delegate)) {
  if (destructiveButtonTitle.has_value()) {
    destructiveButtonIndex_ = 0;
    buttonTitles_.push_back(std::move(*destructiveButtonTitle));
  }
  for (auto& other : otherButtonTitles) buttonTitles_.push_back(std::move(other));
  if (cancelButtonTitle.has_value()) {
    cancelButtonIndex_ = numberOfButtons();
    buttonTitles_.push_back(std::move(*cancelButtonTitle));
  }
  setBackgroundColor(Color::rgb(0.94, 0.94, 0.94));
}

ActionSheet::~ActionSheet() {
  // shownSheet() holds a plain pointer, so a sheet must not leave its address there when it is
  // destroyed.
  if (shownSheet() == this) shownSheet() = nullptr;
}

int64_t ActionSheet::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int64_t index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<size_t>(index)];
}

int64_t ActionSheet::firstOtherButtonIndex() const {
  for (int64_t i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
  }
  return -1;
}

ActionSheet* ActionSheet::visibleActionSheet() { return shownSheet(); }

bool ActionSheet::dismissForBackKey() {
  if (!visible_) return false;
  // Without a cancel button the sheet stays up, yet the answer is still true.
  if (cancelButtonIndex_ >= 0) buttonTapped(cancelButtonIndex_);
  return true;
}

void ActionSheet::showInView(View* view) {
  if (visible_) return;
  Window* over = view != nullptr ? view->window() : nullptr;
  const Rect screen = over != nullptr ? over->bounds() : Window().bounds();
  previousKeyWindow_ = Window::keyWindow();
  window_ = std::make_shared<Window>(screen);
  window_->setWindowLevel(kWindowLevelAlert);
  window_->setBackgroundColor(Color::rgb(0, 0, 0, 0));
  auto self = shared_from_this();
  // The backdrop goes in first and so lies beneath the sheet. Its handler holds the sheet
  // strongly, which keeps a shown sheet alive even when the caller drops it.
  window_->addSubview(std::make_shared<SheetBackdrop>(window_->bounds(), [self, this] {
    if (cancelButtonIndex_ >= 0) buttonTapped(cancelButtonIndex_);
  }));
  window_->addSubview(self);
  build();
  visible_ = true;
  dismissing_ = false;
  shownSheet() = this;
  window_->makeKeyAndVisible();
  const Rect shown = frame();
  // build() left the sheet at its final place; it is moved just below the screen so that the
  // animation can bring it back up.
  setFrame(Rect::make(0, screen.size.height, shown.size.width, shown.size.height));
  View::animate(kSlideDuration, 0, ViewAnimationOptions::AllowUserInteraction, [&] {
    setFrame(shown);
    window_->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
  });
}

// Starts from an empty sheet, so a second showing leaves no old buttons. window_ must exist, as
// the layout is measured from its bounds.
void ActionSheet::build() {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  const Rect screen = window_->bounds();
  const double width = screen.size.width;
  const bool dark = style_ != ActionSheetStyle::Default;
  // The dark looks differ only in whether what lies behind shows through.
  const double see = style_ == ActionSheetStyle::BlackOpaque ? 1 : 0.8;
  setBackgroundColor(dark ? Color::rgb(0, 0, 0, see) : Color::rgb(0.94, 0.94, 0.94));
  double y = 0;
  if (!title_.empty()) {
    auto label = std::make_shared<Label>(Rect::make(16, 0, width - 32, kTitleHeight));
    label->setFont(Font::systemFont(13));
    label->setTextColor(dark ? Color::rgb(1, 1, 1, 0.8) : Color::white(0.56));
    label->setTextAlignment(TextAlignment::Center);
    label->setText(title_);
    addSubview(label);
    y += kTitleHeight;
  }
  for (int64_t i = 0; i < numberOfButtons(); ++i) {
    // The cancel button stands apart, below the others.
    if (i == cancelButtonIndex_) y += 6;
    // Titles in the tint colour (white on the dark style), the destructive one red, the cancel
    // one bold; a pressed button dims its title.
    auto button = std::make_shared<Button>(ButtonType::System, Rect::make(0, y, width, kButtonHeight));
    button->setTitle(buttonTitles_[static_cast<size_t>(i)], ControlState::Normal);
    button->titleLabel()->setFont(i == cancelButtonIndex_ ? Font::boldSystemFont(18) : Font::systemFont(18));
    if (dark) button->setTintColor(Color::rgb(1, 1, 1));
    // Set after the dark style's white, so a destructive button is red there too.
    if (i == destructiveButtonIndex_) button->setTintColor(Color::rgb(1, 0.23, 0.19));
    button->setBackgroundColor(dark ? Color::rgb(0.16, 0.16, 0.16, style_ == ActionSheetStyle::BlackOpaque ? 1 : 0.85)
                                    : Color::rgb(1, 1, 1));
    button->setTag(i);
    button->addTarget([this, i](Control&) { buttonTapped(i); }, ControlEvents::TouchUpInside);
    addSubview(button);
    y += kButtonHeight + 0.5;
  }
  // y is now the full height: a title and three buttons, one of them cancel, give 44 + 3 * 44.5 +
  // 6 = 183.5, so on a screen 480 high the sheet starts at 296.5.
  setFrame(Rect::make(0, screen.size.height - y, width, y));
}

void ActionSheet::buttonTapped(int64_t index) {
  if (!visible_ || dismissing_) return;
  auto keep = shared_from_this();
  // The delegate may start the dismissal itself from here; the flags then make the call below
  // return at once.
  if (auto delegate = delegate_.lock()) delegate->clickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int64_t buttonIndex, bool animated) {
  if (!visible_ || dismissing_) return;
  // Set before the delegate is told, so a dismissal it asks for in turn is ignored.
  dismissing_ = true;
  auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->willDismissWithButtonIndex(*this, buttonIndex);
  if (animated) {
    const Rect shown = frame();
    const double bottom = window_->bounds().size.height;
    auto window = window_;
    View::animate(kSlideDuration, [&] {
      setFrame(Rect::make(0, bottom, shown.size.width, shown.size.height));
      window->setBackgroundColor(Color::rgb(0, 0, 0, 0));
    }, [self, buttonIndex](bool) { self->finishDismissal(buttonIndex); });
  } else {
    finishDismissal(buttonIndex);
  }
}

void ActionSheet::finishDismissal(int64_t buttonIndex) {
  // Emptying the window drops the references that kept the sheet alive; this one carries it to the
  // end of the method.
  auto self = shared_from_this();
  visible_ = false;
  dismissing_ = false;
  if (shownSheet() == this) shownSheet() = nullptr;
  if (window_ != nullptr) {
    window_->resignVisible();
    // The backdrop holds the sheet; let both go.
    while (!window_->subviews().empty()) window_->subviews().back()->removeFromSuperview();
    window_.reset();
  }
  // previousKeyWindow_ is a plain pointer and its window may be gone by now, so it is looked up
  // among the listed windows before it is dereferenced.
  auto all = Window::windows();
  if (previousKeyWindow_ != nullptr &&
      std::find(all.begin(), all.end(), previousKeyWindow_) != all.end() &&
      !previousKeyWindow_->isHidden()) {
    previousKeyWindow_->makeKeyWindow();
  }
  previousKeyWindow_ = nullptr;
  // Told last, with the flags and the window already reset, so the delegate can show this sheet
  // again from here.
  if (auto delegate = delegate_.lock()) delegate->didDismissWithButtonIndex(*this, buttonIndex);
}

}  // namespace ui

/*
 * Joins a tinted background, a text field and a cancel button in one view, and turns what happens
 * in them into calls on the bar's delegate. Questions and editing events from the field travel
 * through a small adapter, while text changes and cancel taps arrive through control targets. The
 * constructor builds and wires the parts, then places them. From then on showsCancelButton_ and
 * the bar's bounds decide the layout.
 */
#include "ui/SearchBar.h"

#include "ui/Button.h"
#include "ui/TextField.h"

namespace ui {

namespace {
constexpr double kMargin = 8;
constexpr double kFieldHeight = 28;
}  // namespace

// Hands the field's questions on to the bar's delegate.
struct SearchBar::FieldDelegate : TextFieldDelegate {
  explicit FieldDelegate(SearchBar& bar) : bar(bar) {}
  bool textFieldShouldBeginEditing(TextField&) override {
    // With no delegate the answer is yes, so a bar on its own can still be edited. The other
    // questions below fall back the same way.
    return !bar.delegate_ || bar.delegate_->searchBarShouldBeginEditing(bar);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (bar.delegate_) bar.delegate_->searchBarTextDidBeginEditing(bar);
  }
  bool textFieldShouldEndEditing(TextField&) override {
    return !bar.delegate_ || bar.delegate_->searchBarShouldEndEditing(bar);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (bar.delegate_) bar.delegate_->searchBarTextDidEndEditing(bar);
  }
  bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override {
    return !bar.delegate_ || bar.delegate_->shouldChangeTextInRange(bar, range, replacement);
  }
  bool textFieldShouldReturn(TextField&) override {
    if (bar.delegate_) bar.delegate_->searchButtonClicked(bar);
    return true;
  }
  // A plain reference is enough because the bar owns this adapter through fieldDelegate_.
  SearchBar& bar;
};

SearchBar::SearchBar() : SearchBar(Rect::make(0, 0, 320, kDefaultHeight)) {}

SearchBar::SearchBar(const Rect& frame)
    : View(frame),
      backgroundView_(std::make_shared<View>(bounds())),
      field_(std::make_shared<TextField>()),
      cancelButton_(std::make_shared<Button>(ButtonType::System)),
      fieldDelegate_(std::make_unique<FieldDelegate>(*this)) {
  setBackgroundColor(Color::clear());
  backgroundView_->setBackgroundColor(barTintColor_);
  backgroundView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  // The background spans the whole bar, so it is kept out of touch handling.
  backgroundView_->setUserInteractionEnabled(false);
  addSubview(backgroundView_);
  field_->setBorderStyle(TextBorderStyle::RoundedRect);
  field_->setFont(Font::systemFont(14));
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field_->setDelegate(fieldDelegate_.get());
  field_->addTarget(this, "textDidChange", [this](Control&) {
    if (delegate_) delegate_->textDidChange(*this, field_->text());
  }, ControlEvents::EditingChanged);
  addSubview(field_);
  cancelButton_->setTitle("取消", ControlState::Normal);
  cancelButton_->setHidden(true);
  cancelButton_->addTarget(this, "cancel", [this](Control&) {
    if (delegate_) delegate_->cancelButtonClicked(*this);
  }, ControlEvents::TouchUpInside);
  addSubview(cancelButton_);
  // Laid out at once so that the field can be touched before the first layout pass.
  layoutSubviews();
}

// The field is shared through searchField() and may outlive the bar, whereas the adapter dies with
// it. Unhooking it here keeps the field from calling a destroyed delegate.
SearchBar::~SearchBar() { field_->setDelegate(nullptr); }

const std::string& SearchBar::text() const { return field_->text(); }
void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }
const std::string& SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
  // The flag alone moves nothing: layoutSubviews reads it to hide or place the button and to size
  // the field. Forcing the pass here makes the new frames current on return.
  showsCancelButton_ = shows;
  setNeedsLayout();
  layoutIfNeeded();
}

void SearchBar::setBarTintColor(Color color) {
  barTintColor_ = color;
  backgroundView_->setBackgroundColor(color);
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isFirstResponder() const { return field_->isFirstResponder(); }

// The height offered is ignored. A width of zero or less becomes 320, so {0, 100} gives {320, 44}.
Size SearchBar::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : 320, kDefaultHeight}; }

// `right` is where the field must end. In a 320 by 44 bar without the button it is 312, so the
// field gets x 8, y 8 and width 304. With the button, which takes x 260 to 320, the field ends at
// 260 and is 252 wide. A bar too narrow for both gives the field width 0, not a negative one.
void SearchBar::layoutSubviews() {
  Rect box = bounds();
  double right = box.width() - kMargin;
  cancelButton_->setHidden(!showsCancelButton_);
  if (showsCancelButton_) {
    cancelButton_->setFrame(Rect::make(box.width() - kCancelButtonWidth, 0, kCancelButtonWidth, box.height()));
    right = box.width() - kCancelButtonWidth;
  }
  field_->setFrame(Rect::make(kMargin, (box.height() - kFieldHeight) / 2, std::max(0.0, right - kMargin), kFieldHeight));
}

}  // namespace ui

/*
 * Sets up the nickname row from the values given beforehand, checks what is typed into it and
 * hands the result back. Title, placeholder, default text and the row's limit are read once, in
 * viewDidLoad(), so they must be set before the view loads. The limit for emoji, the key and the
 * listener are read again when they are used.
 */
#include "channels/EditChannelOtherController.h"

#include "app/GameCommon.h"
#include "base/Text.h"
#include "channels/MyTextFiled.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

EditChannelOtherController::~EditChannelOtherController() {
  // The row is null if the view never loaded. Otherwise it and its field hold plain pointers to
  // this screen, which must not outlast it.
  if (nickNameView_) {
    nickNameView_->setDelegate(nullptr);
    nickNameView_->textFiled()->setDelegate(nullptr);
  }
}

void EditChannelOtherController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<EditChannelOtherController> weak =
      std::static_pointer_cast<EditChannelOtherController>(shared_from_this());
  // The view keeps the recognizer and the screen keeps the view, so a strong capture would keep
  // the screen alive for good.
  auto tapper = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) ui::Keyboard::shared().endEditing(*page->view(), true);
  });
  // Taps still reach the button and the field while they also close the keyboard.
  tapper->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tapper);
  setTopViewWithTitle(titleString_, true);
  doneButton_ = rightButton(nullptr, nullptr, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->rightButtonAction();
  });
  doneButton_->setTitle("完成", ui::ControlState::Normal);
  doneButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  view()->addSubview(doneButton_);

  nickNameView_ = std::make_shared<ChannelMakeNickName>(ui::Rect::make(0, startX - 20, ui::Screen::main().bounds().width(), 90));
  nickNameView_->titleLable()->setText("");
  nickNameView_->setDelegate(this);
  nickNameView_->textFiled()->setPlaceholder(placeholder_);
  nickNameView_->textFiled()->setText(defaultText_);
  nickNameView_->textFiled()->setDelegate(this);
  nickNameView_->setMaxTextCount(maxText_);
  // Comes after the text and the limit are set, so that the refresh works with both.
  nickNameView_->refreshZiLabelText();
  view()->addSubview(nickNameView_);
  // The row begins under the top bar; the bar's buttons stay in front of it to their lower edge.
  view()->bringSubviewToFront(topImageView.get());
  view()->bringSubviewToFront(doneButton_.get());
}

bool EditChannelOtherController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                               const std::string& replacement) {
  if (&textField != nickNameView_->textFiled().get()) return true;
  const size_t n = base::utf16Length(textField.text()) + base::utf16Length(replacement);
  // Input counts as emoji by its content or by the active keyboard. With a limit of 10 and 9 units
  // typed, an emoji of 2 units makes 11 and is refused; other text passes here whatever its
  // length.
  const bool emoji =
      GameCommon::stringContainsEmoji(replacement) || ui::Keyboard::shared().primaryLanguage() == "emoji";
  return !(emoji && n > static_cast<size_t>(std::max<int64_t>(0, maxText_)));
}

void EditChannelOtherController::keyboardResignFirstResponder(ChannelMakeNickName&) {
  ui::Keyboard::shared().endEditing(*view(), true);
}

void EditChannelOtherController::rightButtonAction() {
  std::string value = nickNameView_->textFiled()->text();
  // Takes out spaces inside the text too: "a b c" becomes "abc". A text of spaces alone ends up
  // empty, and the placeholder is used as it stands.
  std::erase(value, ' ');
  if (GameCommon::isEmtity(value)) value = nickNameView_->textFiled()->placeholder();
  if (delegate_) delegate_->comeBackChannelOtherWithController(*this, value, keyType_);
  // Popping comes last, because the listener is given this controller and popping may release it.
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

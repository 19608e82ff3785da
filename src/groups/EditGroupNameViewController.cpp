/*
 * Shows one text field with a live counter and hands the entered name to a delegate. Each change
 * of the field runs refreshZiLabelText, which informs but does not block typing; okButtonClick
 * enforces the limit, then calls the delegate and pops the page. Going back with a changed name
 * asks first, and the answer arrives in clickedButtonAtIndex. placeHold_ holds the name at the
 * start and must be set before the view loads.
 */
#include "groups/EditGroupNameViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "app/MImageCache.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"

void EditGroupNameViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("修改群名称", true);
  const double width = ui::Screen::main().bounds().width();
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // The callbacks share this helper, which turns the weak pointer back into the page or gives null
  // once the page is gone. Holding the page strongly would form a ring: page, control, callback,
  // page.
  const auto self = [weak] {
    return std::static_pointer_cast<EditGroupNameViewController>(weak.lock());
  };

  textField_ = std::make_shared<ui::TextField>(ui::Rect::make(10, startX + 10, width - 20, 90));
  textField_->setBackgroundColor(ui::Color::whiteColor());
  textField_->layer()->setCornerRadius(5);
  textField_->setFont(ui::Font::systemFont(15));
  textField_->setText(placeHold_);
  // The name stands clear of the box's rounded left edge.
  textField_->setLeftView(std::make_shared<ui::View>(ui::Rect::make(0, 0, kTextInset, 90)));
  textField_->setLeftViewMode(ui::TextFieldViewMode::Always);
  textField_->addTarget(
      [self](ui::Control&) {
        if (auto page = self()) page->refreshZiLabelText();
      },
      ui::ControlEvents::EditingChanged);
  view()->addSubview(textField_);

  ziLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, startX + 105, width - 20, 20));
  ziLabel_->setTextAlignment(ui::TextAlignment::Right);
  ziLabel_->setFont(ui::Font::systemFont(12));
  ziLabel_->setTextColor(ui::Color::gray());
  ziLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(ziLabel_);

  okButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, startX + 135, width - 20, 40));
  okButton_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("blue_button_normal"),
                                ui::ControlState::Normal);
  okButton_->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("blue_button_click"),
                                ui::ControlState::Highlighted);
  okButton_->setTitle("完 成", ui::ControlState::Normal);
  okButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  okButton_->addTarget(
      [self](ui::Control& sender) {
        if (auto page = self()) page->okButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(okButton_);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    auto page = self();
    if (page && page->textField_->isFirstResponder()) page->textField_->resignFirstResponder();
  });
  // The tap puts the keyboard away without swallowing the touch, so a press on the button still
  // gets through.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);

  // Sets the counter for the name already in the field, as no editing event has been sent yet.
  refreshZiLabelText();
  textField_->becomeFirstResponder();
}

// Counts down to the limit and then up past it: with a limit of 10, a length of 4 shows "还可以输入6字"
// and a length of 12 shows "已超过2字" in red. Exactly 10 still counts as fitting and shows 0 left.
void EditGroupNameViewController::refreshZiLabelText() {
  const int64_t length = GameCommon::shareGameCommon().unicodeLengthOfString(textField_->text());
  const int64_t remaining = kMaxLength - length;
  if (remaining >= 0) {
    ziLabel_->setText(fmt::format("还可以输入{}字", remaining));
    ziLabel_->setTextColor(ui::Color::gray());
  } else {
    ziLabel_->setText(fmt::format("已超过{}字", length - kMaxLength));
    ziLabel_->setTextColor(ui::Color::rgb255(255, 0, 0));
  }
}

// Refuses a blank name and one over the limit, and stays on the page in both cases. The limit
// applies to the untrimmed text, so spaces at the ends use up length.
void EditGroupNameViewController::okButtonClick(ui::Control*) {
  if (textField_->isFirstResponder()) textField_->resignFirstResponder();
  const std::string name = textField_->text();
  if (base::trimWhitespace(name).empty()) {
    showAlertViewWithTitle("提示", "请输入有效的文字！", "确定");
    return;
  }
  if (GameCommon::shareGameCommon().unicodeLengthOfString(name) > kMaxLength) {
    showAlertViewWithTitle("提示", "输入字数超过上限，请修改！", "确定");
    return;
  }
  // The delegate hears of the name before the page is popped; if it no longer exists, the page
  // still closes.
  if (auto listener = delegate_.lock()) listener->comeBackGroupNameWithController(name);
  leave();
}

// Leaves at once when the field is blank or its trimmed text equals the name at the start, so
// added outer spaces don't count as a change. The null check covers a call before the view has
// loaded.
void EditGroupNameViewController::backButtonClick(ui::Control*) {
  const std::string trimmed = base::trimWhitespace(textField_ ? textField_->text() : "");
  if (trimmed.empty() || trimmed == placeHold_) {
    leave();
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      "警告", "您这样返回是没有保存的喔！",
      std::static_pointer_cast<EditGroupNameViewController>(shared_from_this()), "确定",
      std::vector<std::string>{"取消"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

// Alerts with another tag belong to the base class. For the leave alert "确定" sits in the cancel
// position, so the cancel index is the one that closes the page.
void EditGroupNameViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == alert.cancelButtonIndex()) leave();
}

// Does nothing when the page is not inside a navigation controller.
void EditGroupNameViewController::leave() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

/*
 * Builds a form with one field, checks the entry on the button press and sends it to the server.
 * Control runs from okButtonClick, which stops at the first failed check, to getInfoWithNet, whose
 * reply handlers finish the job. Those handlers hold the screen weakly and carry copies of
 * everything else, so the stored nickname and the delegate are served even when the screen has
 * gone. The setters for the group, the former name and the delegate must be called before their
 * values are used.
 */
#include "groups/ChangeMyNickNameAtGroupController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "groups/GroupMemberInfoManager.h"
#include "app/MImageCache.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"

void ChangeMyNickNameAtGroupController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("修改群昵称", true);
  const double width = ui::Screen::main().bounds().width();
  // The button and the gesture belong to this screen's views, so a strong pointer in their
  // handlers would form a cycle and keep the screen alive. When the lock fails, the cast passes
  // the null on and the handlers do nothing.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto self = [weak] {
    return std::static_pointer_cast<ChangeMyNickNameAtGroupController>(weak.lock());
  };

  auto former = std::make_shared<ui::Label>(ui::Rect::make(10, startX + 10, width - 20, 20));
  // placeHold_ is read once here, so setting it after the view has loaded does not change the
  // label.
  former->setText("原名：" + placeHold_);
  former->setFont(ui::Font::systemFont(12));
  former->setTextColor(ui::Color::black());
  former->setBackgroundColor(ui::Color::clear());
  view()->addSubview(former);

  auto field = std::make_shared<ui::ImageView>(ui::Rect::make(10, startX + 40, width - 20, 40));
  field->setImage(MImageCache::sharedImageCache().imageFromKey("text_bg"));
  // The text field is a child of this image view, so touches reach it only while the image view
  // accepts them.
  field->setUserInteractionEnabled(true);
  view()->addSubview(field);
  textField_ = std::make_shared<ui::TextField>(ui::Rect::make(10, 0, width - 40, 40));
  textField_->setPlaceholder("群昵称");
  textField_->setFont(ui::Font::boldSystemFont(15));
  textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  textField_->setReturnKeyType(ui::ReturnKeyType::Done);
  field->addSubview(textField_);

  okButton_ = std::make_shared<ui::Button>(ui::Rect::make(10, startX + 100, width - 20, 40));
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

  // A touch outside the field closes the keyboard.
  auto tap = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    auto page = self();
    if (page && page->textField_->isFirstResponder()) page->textField_->resignFirstResponder();
  });
  // The gesture covers the whole view, the button included. Without this, recognising a tap could
  // cancel the touch before the button receives it.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
}

void ChangeMyNickNameAtGroupController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  if (textField_) textField_->becomeFirstResponder();
}

void ChangeMyNickNameAtGroupController::okButtonClick(ui::Control*) {
  if (textField_->isFirstResponder()) textField_->resignFirstResponder();
  const std::string nickName = textField_->text();
  if (GameCommon::isEmtity(nickName)) {
    showAlertViewWithTitle("提示", "请输入群昵称", "取消");
    return;
  }
  // The limit applies to the weighted length: ten Chinese characters weigh 10 and pass, as do
  // twenty Latin letters, while eleven Chinese characters are refused.
  if (GameCommon::shareGameCommon().unicodeLengthOfString(nickName) > kMaxLength) {
    showAlertViewWithTitle("提示", "昵称最长10个汉字", "确定");
    return;
  }
  getInfoWithNet(nickName);
}

void ChangeMyNickNameAtGroupController::getInfoWithNet(const std::string& nickName) {
  // The ids are fixed at sending time, so the reply updates the record the request was about, even
  // if the screen's group or the signed-in user has changed meanwhile.
  const std::string groupId = groupId_;
  const std::string userId = GameCommon::myUserId();
  std::weak_ptr<ChangeMyNickNameAtGroupController> weak =
      std::static_pointer_cast<ChangeMyNickNameAtGroupController>(shared_from_this());
  // Copied out of the screen so that the success handler can still reach the listener once the
  // screen is destroyed. It is weak, so the listener is not kept alive either.
  const auto delegate = delegate_;
  // Sent without an owning screen: leaving the screen does not cancel it.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}, {"nickName", nickName}, {"memberUserId", userId}},
      RequestCode::kGroupInfo714,
      [weak, delegate, groupId, userId, nickName](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (page) page->showMessageWindowWithContent("修改成功", 0);
        // Runs whether or not the screen survives: the server has taken the nickname, and the
        // local record has to follow it.
        GroupMemberInfoManager::singleton().updataUserGroupNickName(groupId, userId, nickName);
        // Only the screen itself leaves: once it was left, whatever shows now stays.
        if (page) {
          auto* navigation = page->navigationController();
          // Pops only when this screen is on top. If another screen has been pushed over it,
          // popping would remove that one instead.
          if (navigation && !navigation->viewControllers().empty() &&
              navigation->viewControllers().back() == page)
            navigation->popViewController(true);
        }
        if (auto listener = delegate.lock()) listener->changeNickName(nickName);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        // A failure stores nothing and tells the delegate nothing; the screen stays open with the
        // text, so the user can try again.
        if (auto page = weak.lock()) page->showErrorMsg(error);
      });
}

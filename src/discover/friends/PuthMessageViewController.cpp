/*
 * Shows one contact with an invite button and sends the invitation through the device's message
 * composer. A tap goes from puthMessage through the template invite, which turns the screen into a
 * weak delegate, to inviteWith, which opens the composer. The result comes back to
 * messageComposeDidFinish, which drops the composer and shows the toast. The contact has to be set
 * before the view loads, since the labels read it once there.
 */
#include "discover/friends/PuthMessageViewController.h"

#include "app/GameCommon.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

std::string PuthMessageViewController::invitationBody() {
  return std::string(kInvitationText) + kDownloadAddress;
}

// The part of invite that does not depend on the screen's type. The caller's holder keeps the
// composer alive after this returns, and it is left untouched when the device cannot send text.
void PuthMessageViewController::inviteWith(std::weak_ptr<device::MessageComposerDelegate> delegate,
                                           const base::Json& contact, std::shared_ptr<device::MessageComposer>& holder) {
  if (!device::MessageComposer::canSendText()) {
    // The empty delegate means that nobody is told when the alert closes.
    auto alert = std::make_shared<ui::AlertView>("提示", kNoTextMessages, std::weak_ptr<ui::AlertViewDelegate>(), "知道啦");
    alert->show();
    return;
  }
  holder = std::make_shared<device::MessageComposer>();
  holder->setDelegate(std::move(delegate));
  holder->setRecipients({GameCommon::fieldText(contact, "mobileid")});
  holder->setBody(invitationBody());
  // A composer that could not be presented is dropped at once, so that the holder does not keep
  // one that never showed.
  if (!holder->present()) holder.reset();
}

void PuthMessageViewController::showComposeResult(BaseViewController& screen, device::MessageComposeResult result) {
  if (result == device::MessageComposeResult::Sent) screen.showMessageWindowWithContent("发送成功", 0);
  if (result == device::MessageComposeResult::Failed) screen.showMessageWindowWithContent("发送失败", 0);
}

void PuthMessageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const double width = ui::Screen::main().size().width;
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(30, 77.5, 40, 45));
  icon->setImage(ui::Image::named("addressBookIcon"));
  view()->addSubview(icon);
  auto name = std::make_shared<ui::Label>(ui::Rect::make(80, 80, 200, 20));
  name->setText(GameCommon::fieldText(addressDic_, "name"));
  name->setTextColor(ui::Color::black());
  name->setBackgroundColor(ui::Color::clear());
  view()->addSubview(name);
  auto number = std::make_shared<ui::Label>(ui::Rect::make(80, 100, 200, 20));
  number->setText("手机号:" + GameCommon::fieldText(addressDic_, "mobileid"));
  number->setTextColor(ui::Color::gray());
  number->setFont(ui::Font::systemFont(14));
  number->setBackgroundColor(ui::Color::clear());
  view()->addSubview(number);
  auto note = std::make_shared<ui::Label>(ui::Rect::make(0, 150, width, 20));
  note->setText(GameCommon::fieldText(addressDic_, "name") + "还未开通Zorvi");
  note->setTextAlignment(ui::TextAlignment::Center);
  note->setBackgroundColor(ui::Color::clear());
  view()->addSubview(note);
  sendButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(10, 200, width - 20, 40));
  sendButton_->setTitle("发送邀请", ui::ControlState::Normal);
  sendButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  sendButton_->setBackgroundImage(ui::Image::named("blue_button_normal"), ui::ControlState::Normal);
  sendButton_->setBackgroundImage(ui::Image::named("blue_button_click"), ui::ControlState::Highlighted);
  sendButton_->addTarget([this](ui::Control&) { puthMessage(); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(sendButton_);
}

// Passes composer_ itself as the holder, so the screen owns the composer until the result arrives.
void PuthMessageViewController::puthMessage() { invite(*this, addressDic_, composer_); }

void PuthMessageViewController::messageComposeDidFinish(device::MessageComposer&, device::MessageComposeResult result) {
  // This may release the last reference to the composer, so the parameter is left unnamed and must
  // not be used after this line.
  composer_.reset();
  showComposeResult(*this, result);
}

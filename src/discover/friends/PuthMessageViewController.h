#pragma once
// A contact of the address book who does not use the system yet, with the button "发送邀请"
// that invites him by text message. The invitation itself (also used by the contacts finder's
// rows) is `invite`: the fixed text with the download address, to the contact's one number.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "device/MessageComposer.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class PuthMessageViewController : public BaseViewController, public device::MessageComposerDelegate {
 public:
  static constexpr const char* kTitle = "通讯录好友";
  static constexpr const char* kInvitationText = "游戏里找不到我的时候, 来Zorvi找我. 下载地址:";
  static constexpr const char* kDownloadAddress = "https://www.zorvi.cn/download";
  static constexpr const char* kNoTextMessages = "您的设备不支持短信功能";

  const base::Json& addressDic() const { return addressDic_; }
  void setAddressDic(base::Json entry) { addressDic_ = std::move(entry); }

  void viewDidLoad() override;
  void puthMessage();
  void messageComposeDidFinish(device::MessageComposer& composer, device::MessageComposeResult result) override;

  // The invitation body: the fixed text followed by the download address.
  static std::string invitationBody();
  // Opens the composer for the contact's number with `screen` as its delegate, or alerts that
  // the device sends no text messages; the composer is kept in `holder` while it shows.
  template <class Screen>
  static void invite(Screen& screen, const base::Json& contact, std::shared_ptr<device::MessageComposer>& holder);
  // The toast of a finished composer: "发送成功", "发送失败", none for a cancelled one.
  static void showComposeResult(BaseViewController& screen, device::MessageComposeResult result);

  const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<device::MessageComposer>& composer() const { return composer_; }

 private:
  static void inviteWith(std::weak_ptr<device::MessageComposerDelegate> delegate, const base::Json& contact,
                         std::shared_ptr<device::MessageComposer>& holder);

  base::Json addressDic_ = base::Json::object();
  std::shared_ptr<ui::Button> sendButton_;
  std::shared_ptr<device::MessageComposer> composer_;
};

template <class Screen>
void PuthMessageViewController::invite(Screen& screen, const base::Json& contact,
                                       std::shared_ptr<device::MessageComposer>& holder) {
  std::weak_ptr<device::MessageComposerDelegate> delegate =
      std::dynamic_pointer_cast<device::MessageComposerDelegate>(screen.shared_from_this());
  inviteWith(std::move(delegate), contact, holder);
}

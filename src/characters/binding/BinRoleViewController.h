#pragma once
// A character from a list of players (a ranking, a search by game, a group's members) and what
// can be done about who holds it: invite a friend to bind it when nobody holds it ("1"), or
// certify it as one's own and tell a friend that someone else holds it (any other type), by
// QQ, WeChat or text message, with a link to the character's page on the application server.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "device/MessageComposer.h"
#include "ui/ActionSheet.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class View;
}  // namespace ui

class BinRoleViewController : public BaseViewController,
                              public ui::ActionSheetDelegate,
                              public device::MessageComposerDelegate {
 public:
  static constexpr const char* kInviteTitle = "邀请绑定";
  static constexpr const char* kReportTitle = "举报该角色";
  static constexpr const char* kSharePath = "/share/role.html?";
  static constexpr const char* kBoundText = " 已被他人绑定. 您的好友邀请您进入ZorviAPP认领该角色. ZorviAPP ";
  static constexpr const char* kUnboundText = " 在Zorvi中尚未被绑定. 您的好友邀请您进入ZorviAPP认领该角色. ZorviAPP ";

  ~BinRoleViewController() override;

  // ---- What the opener sets ----
  base::Json dataDic = base::Json::object();
  // "1": an invitation; anything else: a report.
  std::string type;
  std::string gameId;

  // The description of the shared messages.
  std::string messageText;

  void viewDidLoad() override;
  void setInfo(const base::Json& info);

  void binBtnClick();
  void notificationClick();
  // The link to the character's page, each value escaped once.
  static std::string getBinUrl(const std::string& characterId, const std::string& gameId);
  // The picture at the address through the image downloader; nullptr when it cannot be had.
  void getImageFromURL(const std::string& url, std::function<void(const std::shared_ptr<ui::Image>&)> done);
  // The text message of a notice: "你的角色 ", the name, the middle text and the link.
  std::string smsBody() const;
  void sendSMS(const std::string& body);

  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  using BaseViewController::clickedButtonAtIndex;
  void messageComposeDidFinish(device::MessageComposer& composer, device::MessageComposeResult result) override;

  std::shared_ptr<ui::View> cardView;
  std::shared_ptr<ui::ImageView> NumImageView;
  std::shared_ptr<ui::Label> NumLable;
  std::shared_ptr<ui::ImageView> titleImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::ImageView> roleImageView;
  std::shared_ptr<ui::ImageView> sexImageView;
  std::shared_ptr<ui::Label> serverLabel;
  std::shared_ptr<ui::Label> ValueLabel;
  std::shared_ptr<ui::Label> certifyLabel;
  std::shared_ptr<ui::Button> binBtn;
  std::shared_ptr<ui::View> noticeStrip;
  std::shared_ptr<ui::Label> noticeLabel;
  std::shared_ptr<ui::Button> notificationBtn;
  // The composer showing, until it finishes.
  std::shared_ptr<device::MessageComposer> composer;

 private:
  std::weak_ptr<BinRoleViewController> weakRole();
  void buildViews();

  std::string characterName() const;
};

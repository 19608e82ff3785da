/*
 * Puts one character on a card and offers the steps open to the user, in one of two layouts picked
 * by type. The opener sets type, gameId and dataDic first; viewDidLoad then builds the views once
 * and has setInfo fill them. The certifying button leads on to an AuthViewController with a
 * prepared query string. The notify button opens an action sheet, whose answer comes back in
 * clickedButtonAtIndex and goes out by QQ, WeChat or text message. The three channels share the
 * link from getBinUrl, while messageText goes with the first two.
 */
#include "characters/binding/BinRoleViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "characters/binding/AuthViewController.h"
#include "media/MImageDownloader.h"
#include "media/UIImageViewNetImage.h"
#include "net/AppServer.h"
#include "net/ImageService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "web/ShareToOther.h"

namespace {

constexpr const char* kBinRoleFont = "汉仪菱心体简";

ui::Color binRoleBlue() { return ui::Color::rgb255(92, 129, 192); }

// Gives both buttons of the screen the same look; the caller still has to add the target and place
// the button in the view.
std::shared_ptr<ui::Button> binRoleButton(const ui::Rect& frame, const std::string& title) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setBackgroundImage(ui::Image::named("blue_button_normal"), ui::ControlState::Normal);
  button->setBackgroundImage(ui::Image::named("blue_button_click"), ui::ControlState::Highlighted);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFont(14));
  return button;
}

}  // namespace

BinRoleViewController::~BinRoleViewController() = default;

// Needs a shared_ptr that already owns the screen, so it cannot be used from a constructor. The
// cast is needed because shared_from_this hands back a base type.
std::weak_ptr<BinRoleViewController> BinRoleViewController::weakRole() {
  return std::static_pointer_cast<BinRoleViewController>(shared_from_this());
}

void BinRoleViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(type == "1" ? kInviteTitle : kReportTitle, true);
  // The views must exist before setInfo runs, since it writes to them without checking for null.
  buildViews();
  setInfo(dataDic);
}

void BinRoleViewController::buildViews() {
  const double w = ui::Screen::main().size().width;
  // startX serves as a vertical offset here: the card and the blocks below it are placed at t plus
  // a fixed distance.
  const double t = startX;
  cardView = std::make_shared<ui::View>(ui::Rect::make(5, t + 5, w - 10, 60));
  // The card's picture fills the card.
  auto background = std::make_shared<ui::ImageView>(cardView->bounds());
  background->setImage(ui::Image::named("me_normal"));
  cardView->addSubview(background);
  view()->addSubview(cardView);

  // The medal picture and the rank number take the same place on the card; setInfo shows one and
  // hides the other.
  NumImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 18, 25, 25));
  NumImageView->setBackgroundColor(ui::Color::clear());
  cardView->addSubview(NumImageView);
  NumLable = std::make_shared<ui::Label>(ui::Rect::make(10, 18, 25, 25));
  NumLable->setTextColor(ui::Color::gray());
  NumLable->setTextAlignment(ui::TextAlignment::Center);
  NumLable->setFont(ui::Font::named(kBinRoleFont, 20));
  NumLable->setHidden(true);
  cardView->addSubview(NumLable);
  titleImageView = std::make_shared<ui::ImageView>(ui::Rect::make(40, 10, 40, 40));
  titleImageView->layer()->setMasksToBounds(true);
  titleImageView->layer()->setCornerRadius(5);
  titleImageView->layer()->setBorderWidth(0.1);
  titleImageView->layer()->setBorderColor(ui::Color::black());
  cardView->addSubview(titleImageView);
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(90, 8, 100, 20));
  titleLabel->setFont(ui::Font::boldSystemFont(14));
  titleLabel->setBackgroundColor(ui::Color::clear());
  cardView->addSubview(titleLabel);
  // The frame is provisional: setInfo moves this icon to just behind the name once the width of
  // the name is known.
  roleImageView = std::make_shared<ui::ImageView>(ui::Rect::make(195, 9, 15, 15));
  roleImageView->layer()->setMasksToBounds(true);
  roleImageView->layer()->setBorderWidth(0.1);
  roleImageView->layer()->setBorderColor(ui::Color::black());
  cardView->addSubview(roleImageView);
  sexImageView = std::make_shared<ui::ImageView>(ui::Rect::make(90, 36, 13, 13));
  sexImageView->setImage(ui::Image::named("icon_12"));
  cardView->addSubview(sexImageView);
  serverLabel = std::make_shared<ui::Label>(ui::Rect::make(108, 32, 150, 20));
  serverLabel->setFont(ui::Font::boldSystemFont(14));
  serverLabel->setTextColor(ui::Color::gray());
  serverLabel->setBackgroundColor(ui::Color::clear());
  cardView->addSubview(serverLabel);
  ValueLabel = std::make_shared<ui::Label>(ui::Rect::make(230, 15, 80, 30));
  ValueLabel->setTextColor(ui::Color::gray());
  ValueLabel->setTextAlignment(ui::TextAlignment::Center);
  ValueLabel->setFont(ui::Font::named(kBinRoleFont, 20));
  ValueLabel->setBackgroundColor(ui::Color::clear());
  cardView->addSubview(ValueLabel);

  const bool invitation = type == "1";
  certifyLabel = std::make_shared<ui::Label>(ui::Rect::make(10, t + 75, w - 20, 30));
  certifyLabel->setFont(ui::Font::boldSystemFont(12));
  certifyLabel->setTextColor(binRoleBlue());
  certifyLabel->setNumberOfLines(2);
  certifyLabel->setText("如果该角色为您所有，您可以立即通过认证将该角色找回到您的名下");
  // As high as its two lines take in this font, so that neither is cut; the button below stays.
  const double certifyHeight = std::max(30.0, certifyLabel->sizeThatFits({w - 20, 0}).height);
  // The height stays between 30 and 45: a measured 38 is kept, while 60 becomes 45. The upper
  // limit comes from the button, as 75 + 45 is 120, exactly where it begins.
  certifyLabel->setFrame(ui::Rect::make(10, t + 75, w - 20, std::min(certifyHeight, 45.0)));
  // In an invitation the text and the button are built but hidden, so both members are non-null in
  // either layout.
  certifyLabel->setHidden(invitation);
  view()->addSubview(certifyLabel);

  // The button belongs to the screen and keeps its callback, so a strong pointer in there would
  // form a cycle and the screen would never be released.
  auto weak = weakRole();
  binBtn = binRoleButton(ui::Rect::make(10, t + 120, w - 20, 35), "举报并认证");
  binBtn->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->binBtnClick();
  }, ui::ControlEvents::TouchUpInside);
  binBtn->setHidden(invitation);
  view()->addSubview(binBtn);

  // The certifying button ends at t + 155, so a report has the strip at t + 170. An invitation
  // hides that button and moves the strip up to t + 85, below the card, which ends at t + 65.
  noticeStrip = std::make_shared<ui::View>(ui::Rect::make(0, t + (invitation ? 85 : 170), w, 23));
  noticeStrip->setBackgroundColor(ui::Color::rgb255(102, 102, 102));
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(10, 4, 15, 15));
  icon->setImage(ui::Image::named("new_msg_tixing.png"));
  noticeStrip->addSubview(icon);
  auto stripText = std::make_shared<ui::Label>(ui::Rect::make(28, 1.5, 200, 20));
  stripText->setText("通知朋友绑定角色");
  stripText->setFont(ui::Font::boldSystemFont(12));
  stripText->setTextColor(ui::Color::whiteColor());
  stripText->setBackgroundColor(ui::Color::clear());
  noticeStrip->addSubview(stripText);
  view()->addSubview(noticeStrip);

  noticeLabel = std::make_shared<ui::Label>(ui::Rect::make(10, t + (invitation ? 125 : 210), w - 20, 60));
  noticeLabel->setFont(ui::Font::boldSystemFont(12));
  noticeLabel->setTextColor(binRoleBlue());
  noticeLabel->setNumberOfLines(4);
  noticeLabel->setText(invitation ? "如果该角色为您朋友所有，您可以立即通知他来绑定角色，这样可以方便您们在好友排行榜上比较战绩，也可以防止他人冒领角色"
                                  : "如果此角色被非本人绑定了，您可以在这里举报他！我们建议您通知您的朋友来认领此角色，因为未被绑定的角色很容易被他人冒充绑定");
  view()->addSubview(noticeLabel);

  // The button follows the 60 high notice text: that ends at t + 185 in an invitation and at t +
  // 270 in a report, which leaves gaps of 15 and 10.
  notificationBtn = binRoleButton(invitation ? ui::Rect::make(10, t + 200, w - 20, 30) : ui::Rect::make(10, t + 280, w - 20, 35),
                                  invitation ? "通知好友绑定角色" : "举报并通知好友");
  notificationBtn->addTarget([weak](ui::Control&) {
    if (auto self = weak.lock()) self->notificationClick();
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(notificationBtn);
  // Set while the views are built, so a text the opener put into messageText before loading is
  // replaced.
  messageText = invitation ? "邀请您在Zorvi绑定该角色" : "该角色在Zorvi已被人绑定";
}

void BinRoleViewController::setInfo(const base::Json& info) {
  int64_t place = 0;
  try {
    // stoll throws on an empty text, on one without leading digits and on overflow; each of these
    // counts as rank 0.
    place = std::stoll(GameCommon::fieldText(info, "rank"));
  } catch (...) {
    place = 0;
  }
  // Ranks above 3 show as a number and ranks 1 to 3 as a medal. With 0 or less the number is
  // hidden and the picture is null, so the place stays blank.
  if (place > 3) {
    NumImageView->setHidden(true);
    NumLable->setHidden(false);
  } else {
    NumImageView->setHidden(false);
    NumLable->setHidden(true);
    static const char* const kMedals[] = {"01_17", "02_17", "03_17"};
    // Rank 2 takes kMedals[1], "02_17". The test for at least 1 guards the lower end of the array,
    // the branch above the upper end.
    NumImageView->setImage(place >= 1 ? ui::Image::named(kMedals[place - 1]) : nullptr);
  }
  const ImageUrl avatar = ImageService::getImageStr(base::Json(GameCommon::fieldText(info, "img")), 100);
  if (avatar && !avatar->empty()) {
    UIImageViewNetImage::setImageWithURL(*titleImageView, avatar, nullptr);
  } else {
    titleImageView->setImage(ui::Image::named("people_man.png"));
  }
  const std::string clazz = GameCommon::fieldText(info, "characterImg");
  if (GameCommon::isEmtity(clazz)) {
    roleImageView->setImage(ui::Image::named("clazz_0.png"));
  } else {
    UIImageViewNetImage::setImageWithURL(*roleImageView, ImageService::getImageUrl4(base::Json(clazz)), nullptr);
  }
  NumLable->setText(GameCommon::fieldText(info, "rank"));
  titleLabel->setText(GameCommon::fieldText(info, "charactername"));
  // The nickname of the holder decides whether the character counts as bound on the card; the
  // gender is looked at only when there is one.
  const std::string nickname = GameCommon::fieldText(info, "nickname");
  if (GameCommon::isEmtity(nickname)) {
    serverLabel->setText("未绑定");
    sexImageView->setImage(ui::Image::named("icon_12"));
  } else {
    serverLabel->setText(nickname);
    sexImageView->setImage(ui::Image::named(GameCommon::fieldText(info, "gender") == "1" ? "icon_09" : "icon_07"));
  }
  ValueLabel->setText(GameCommon::fieldText(info, "value"));

  const double w1 = ui::TextLayout::measure(NumLable->text(), ui::Font::boldSystemFont(20), {100, 20}).width;
  NumLable->setFrame(ui::Rect::make(10, 18, w1, 25));
  const ui::Rect avatarFrame = titleImageView->frame();
  titleImageView->setFrame(ui::Rect::make(avatarFrame.x() + 5, avatarFrame.y(), avatarFrame.width(), avatarFrame.height()));
  // The name is measured so that the class icon can follow it: a width of 60 makes the label end
  // at 150 and puts the icon at 155, after a gap of 5.
  const double w2 = ui::TextLayout::measure(titleLabel->text(), ui::Font::boldSystemFont(14), {100, 20}).width;
  titleLabel->setFrame(ui::Rect::make(90, 7, w2, 20));
  roleImageView->setFrame(ui::Rect::make(90 + w2 + 5, 10, 15, 15));
}

// Reads dataDic, as the other actions do, and not the info last given to setInfo. Card and
// messages agree as long as setInfo is given dataDic, as in viewDidLoad.
std::string BinRoleViewController::characterName() const { return GameCommon::fieldText(dataDic, "charactername"); }

void BinRoleViewController::binBtnClick() {
  const std::string realm = GameCommon::fieldText(dataDic, "realm");
  const std::string name = characterName();
  const std::string characterId = GameCommon::fieldText(dataDic, "characterid");
  auto page = std::make_shared<AuthViewController>();
  page->gameId = gameId;
  page->isComeFromFirstOpen = false;
  // Each value escaped once, so that a name holding "&" or "=" stays one field.
  auto value = [](const std::string& text) { return GameCommon::encodeToPercentEscapeString(text); };
  // For the game that maps to "4" the character id is also sent as the name: id 77 gives
  // "characterid=77&charactername=77", whatever name the card shows.
  const bool dota = GameCommon::getNewStringWithId(gameId) == "4";
  page->paramsString = "gameid=" + value(gameId) + "&characterid=" + value(characterId) +
                       "&charactername=" + value(dota ? characterId : name) + "&realm=" + value(realm);
  if (auto* stack = navigationController()) stack->pushViewController(page, true);
}

void BinRoleViewController::notificationClick() {
  // The order of the three titles is fixed by clickedButtonAtIndex, which tells the channels apart
  // by index: 0 is QQ, 1 WeChat and 2 the text message.
  auto sheet = std::make_shared<ui::ActionSheet>("通知方式", weakRole(), "取消", std::nullopt,
                                                 std::vector<std::string>{"通过QQ通知", "通过微信通知", "通过短信通知"});
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  sheet->showInView(view().get());
}

// kSharePath brings its own leading slash and the "?", so the first field follows directly: id 77
// in game 5 ends in "/share/role.html?characterid=77&gameid=5".
std::string BinRoleViewController::getBinUrl(const std::string& characterId, const std::string& gameId) {
  return AppServer::address() + kSharePath + "characterid=" + GameCommon::encodeToPercentEscapeString(characterId) +
         "&gameid=" + GameCommon::encodeToPercentEscapeString(gameId);
}

void BinRoleViewController::getImageFromURL(const std::string& url,
                                            std::function<void(const std::shared_ptr<ui::Image>&)> done) {
  // The callback holds only done and not the screen, so a running download does not keep the
  // screen alive. An empty done is accepted and the picture is dropped.
  MImageDownloader::sharedDownloader().loadImage(url, [done = std::move(done)](const std::shared_ptr<ui::Image>& image) {
    if (done) done(image);
  });
}

std::string BinRoleViewController::smsBody() const {
  // The middle texts begin and end with a space, which keeps the name before them and the link
  // after them apart from the words.
  return "你的角色 " + characterName() + (type == "2" ? kBoundText : kUnboundText) +
         getBinUrl(GameCommon::fieldText(dataDic, "characterid"), gameId);
}

void BinRoleViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  // The cancel button and indexes outside 0 to 2 end here, so the last branch below can only mean
  // the text message.
  if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0 || buttonIndex > 2) return;
  const std::string pictureUrl = ImageService::getImgUrl(base::Json(GameCommon::fieldText(dataDic, "characterImg")));
  const std::string name = characterName();
  const std::string link = getBinUrl(GameCommon::fieldText(dataDic, "characterid"), gameId);
  if (buttonIndex == 0) {
    // QQ is given the address of the picture, whereas WeChat below needs the loaded picture and
    // therefore a download first.
    ShareToOther::singleton().onTShareImage(pictureUrl, name, messageText, link);
  } else if (buttonIndex == 1) {
    // Copied, like the name and the link, so that the callback needs nothing from the screen,
    // which may be closed before the picture arrives.
    const std::string description = messageText;
    // The share waits for the picture (or its failure); the screen stays usable meanwhile.
    getImageFromURL(pictureUrl, [name, description, link](const std::shared_ptr<ui::Image>& picture) {
      ShareToOther::singleton().sendAppExtendContent_friend(picture, name, description, link);
    });
  } else {
    sendSMS(smsBody());
  }
}

void BinRoleViewController::sendSMS(const std::string& body) {
  // Asked before a composer is created; the alert has no delegate because its only button needs no
  // answer.
  if (!device::MessageComposer::canSendText()) {
    auto alert = std::make_shared<ui::AlertView>("提示", "您的设备不支持短信功能", std::weak_ptr<ui::AlertViewDelegate>(), "知道啦");
    alert->show();
    return;
  }
  composer = std::make_shared<device::MessageComposer>();
  composer->setBody(body);
  // No recipient is filled in, so the choice is left to the user.
  composer->setRecipients({});
  composer->setDelegate(std::static_pointer_cast<BinRoleViewController>(shared_from_this()));
  composer->present();
}

void BinRoleViewController::messageComposeDidFinish(device::MessageComposer&, device::MessageComposeResult result) {
  // Drops the screen's hold on the composer, so the reference passed in must not be used after
  // this. Results other than sent and failed end without a message.
  composer.reset();
  if (result == device::MessageComposeResult::Sent) {
    showMessageWindowWithContent("发送成功", 0);
  } else if (result == device::MessageComposeResult::Failed) {
    showMessageWindowWithContent("发送失败", 0);
  }
}

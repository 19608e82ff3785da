/*
 * Composes a picture with a watermark once, when the view loads, and reads that one composed
 * picture for the album save and every share route. A tap in the share menu arrives at
 * clickShareBtn, which hands the picture to an app's sharer, opens a post composer or starts an
 * upload. Two routes share the upload: the friend route first picks a user, the QQ link route does
 * not, and isShareType_ tells uploadSucceeded which of them to continue. The opener must set the
 * picture, its height and the names before the view loads.
 */
#include "characters/records/ZVScreenshotViewController.h"

#include <filesystem>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PercentEscape.h"
#include "base/Queue.h"
#include "characters/SharedPictureComposer.h"
#include "device/ImagePicker.h"
#include "media/HandleImage.h"
#include "net/ImageService.h"
#include "net/UpLoadFileService.h"
#include "sdk/Analytics.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "web/ShareDynamicMsgService.h"
#include "widgets/ShareMenuController.h"
#include "web/ShareToOther.h"

// shared_from_this needs a shared_ptr that already owns the screen, so this can't be called from a
// constructor. The callbacks below take the weak pointer, because a strong one held by the
// screen's own buttons would be a cycle.
std::weak_ptr<ZVScreenshotViewController> ZVScreenshotViewController::weakScreen() {
  return std::static_pointer_cast<ZVScreenshotViewController>(shared_from_this());
}

// Draws the record stretched to num points high, but puts the watermark at the picture's own
// height, so the two meet without gap or overlap only when num equals that height. With num 600
// the canvas is 671.5 high and the watermark fills 600 to 671. Without a picture the canvas takes
// the screen's width and the watermark starts at num.
std::shared_ptr<ui::Image> ZVScreenshotViewController::addImageview(const std::shared_ptr<ui::Image>& image,
                                                                    const std::shared_ptr<ui::Image>& toImage) const {
  const double width = image ? image->size().width : ui::Screen::main().size().width;
  const double height = static_cast<double>(num) + kWatermarkHeight;
  // Only a screen scale of exactly 2 gives a double-density picture; any other value, 3 included,
  // draws at 1.
  const double scale = ui::Screen::main().scale() == 2 ? 2 : 1;
  // The lower bound of 1 keeps the canvas from having a zero or negative side when the picture has
  // no width or num is below zero.
  auto context = ui::GraphicsContext::makeImageContext({std::max(1.0, width), std::max(1.0, height)}, scale);
  if (image) context->drawImage(*image, ui::Rect::make(0, 0, width, static_cast<double>(num)));
  if (toImage) {
    const double screenWidth = ui::Screen::main().size().width;
    // The left edge is centred by the screen's width, not the picture's, less 5 points: on a
    // 320-point screen (320 - 128) / 2 - 5 = 91.
    const double top = image ? image->size().height : static_cast<double>(num);
    context->drawImage(*toImage, ui::Rect::make((screenWidth - 128) / 2 - 5, top, 128, 71));
  }
  return context->makeImage();
}

void ZVScreenshotViewController::viewDidLoad() {
  BaseRssChannelViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  msgStr_ = "角色";
  shareUserDic_ = base::Json::object();
  const ui::Size screen = ui::Screen::main().size();
  const auto weak = weakScreen();

  // Must come before the image view is filled below, and reads imageL and num as they are now;
  // changing them later does not recompose the picture.
  composed_ = addImageview(imageL, ui::Image::named("watermarkImage"));
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height - startX - 25));
  // The content is 19.5 points higher than the picture (91 against 71.5). The scroll view runs 25
  // points under the bottom bar, and this extra lets the picture's end scroll up from beneath most
  // of it.
  scrollView_->setContentSize({screen.width, static_cast<double>(num) + 91});
  bigView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, screen.width, static_cast<double>(num) + kWatermarkHeight));
  bigView_->setImage(composed_);
  scrollView_->addSubview(bigView_);
  view()->addSubview(scrollView_);

  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, screen.height - 50, screen.width, 50));
  bar->setBackgroundColor(ui::Color::whiteColor());
  saveButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make((screen.width - 150) / 2 + 10, 0, 150, 50));
  saveButton_->setTitle(std::string("保存到手机"), ui::ControlState::Normal);
  saveButton_->setTitleColor(ui::Color::rgb255(78, 78, 78), ui::ControlState::Normal);
  saveButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->onclick(dynamic_cast<ui::Button*>(&sender));
      },
      ui::ControlEvents::TouchUpInside);
  bar->addSubview(saveButton_);
  SaveimageView_ = std::make_shared<ui::ImageView>(ui::Rect::make((screen.width - 150) / 2 + 10, 14, 20, 20));
  SaveimageView_->setImage(ui::Image::named("save"));
  bar->addSubview(SaveimageView_);
  view()->addSubview(bar);

  shareButton_ = rightButton(ui::Image::named("shareButton"), nullptr, [weak](ui::Control& sender) {
    if (auto self = weak.lock()) self->shareBtnClick(&sender);
  });
  view()->addSubview(shareButton_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("加载中...");
  view()->addSubview(hud);
}

// Selecting and disabling the button at once limits the save to one per screen, since nothing here
// enables it again.
void ZVScreenshotViewController::onclick(ui::Button* sender) {
  if (!sender) return;
  sdk::Analytics::shared().event("newSaveRecord");
  const double width = ui::Screen::main().size().width;
  sender->setSelected(true);
  if (SaveimageView_) SaveimageView_->setHidden(true);
  sender->setFrame(ui::Rect::make((width - 150) / 2, 14, 150, 20));
  sender->setTitle(std::string("已保存到手机"), ui::ControlState::Selected);
  sender->setUserInteractionEnabled(false);
  // The album takes a file: the composed picture goes there through the temporary folder.
  if (!composed_) return;
  // A fresh uuid as the name keeps one save from overwriting a file that another is still handing
  // to the album.
  const std::filesystem::path file = base::Folders::temporary() / (GameCommon::shareGameCommon().uuid() + ".png");
  if (!base::writeFileAtomically(file, composed_->pngData())) return;
  // The file is removed in the completion, whatever its result, because the album works from the
  // path until then. The error_code overload keeps a failed removal from throwing inside the
  // callback.
  device::ImagePicker::saveImageToPhotosAlbum(file, [file](bool) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  });
}

void ZVScreenshotViewController::shareBtnClick(ui::Control*) {
  sdk::Analytics::shared().event("newShareRecord");
  showShareAlertView(createDefaultMenu());
}

// The items stand in the order of the case numbers in clickShareBtn, so the two must change
// together. An app that is not installed gets the "B" picture, "0" and half opacity: without
// WeChat, item 2 uses "1501share2B". The last item is fixed as unusable and has no case of its
// own.
base::Json ZVScreenshotViewController::createDefaultMenu() const {
  const bool weChat = sdk::WeChat::shared().isInstalled();
  const bool qq = sdk::QQ::shared().isInstalled();
  const bool weibo = sdk::Weibo::shared().isInstalled();
  auto item = [](int index, const char* name, bool usable) {
    const std::string image = "1501share" + std::to_string(index) + (usable ? "" : "B");
    return ShareMenuController::createDefaultMenuDict(image, name, usable ? "1" : "0",
                                                      ui::Color::rgb255(153, 153, 153, usable ? 1 : 0.5));
  };
  return base::Json::array({item(0, "Zorvi好友", true), item(1, "Zorvi朋友圈", true), item(2, "微信好友", weChat),
                            item(3, "微信朋友圈", weChat), item(4, "QQ好友", qq), item(5, "QQ说说", qq),
                            item(6, "新浪微博", weibo), item(7, "复制链接", false)});
}

void ZVScreenshotViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  auto& sharer = ShareToOther::singleton();
  switch (shareType) {
    case 0:
      isShareType_ = false;
      shareToZorviFriend();
      break;
    case 1: {
      const auto weak = weakScreen();
      // The composer opens a second later, and the weak pointer turns this into nothing if the
      // screen has gone by then.
      base::Queue::main().after(1.0, [weak] {
        if (auto self = weak.lock()) self->pushSendNews();
      });
      break;
    }
    case 2:
    case 3:
      // The scene is set on the shared sharer before sending: 0 for a WeChat friend, 1 for the
      // friend circle.
      sharer.changeScene(shareType == 2 ? 0 : 1);
      sharer.sendImageContentWithImage(composed_);
      break;
    case 4: {
      const std::string data = composed_ ? composed_->jpegData(0.7) : std::string();
      sharer.onSHareTOQQWithOneImageNeedData(data, data, "分享", "图片分享", false);
      break;
    }
    case 5:
      // Set before the upload starts, because uploadSucceeded reads it to choose the QQ link over
      // the chat panel. The friend route sets it back to false.
      isShareType_ = true;
      uploadPicture(writeImageToFile(composed_, "image"));
      break;
    case 6:
      sharer.shareTosina(composed_);
      break;
    default:
      break;
  }
}

// Only opens the picker; the route goes on in didSelectUser, which uploads the picture for the
// chosen user.
void ZVScreenshotViewController::shareToZorviFriend() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

// The name, the encoded data and the folder are all checked before writing, so a failure there
// leaves an earlier file of the same name as it was.
std::string ZVScreenshotViewController::writeImageToFile(const std::shared_ptr<ui::Image>& picture,
                                                         const std::string& imageName) {
  // Names come from this screen only; still, a name never leaves the folder.
  const std::filesystem::path folder = base::Folders::documents() / "tempImage";
  const auto path = base::safeJoin(folder, imageName);
  const std::string data = HandleImage::handleImage(picture);
  if (!path || data.empty() || !base::Folders::ensure(folder)) return {};
  if (!base::writeFileAtomically(*path, data)) return {};
  return path->string();
}

// The file must exist under this name before the composer is made with the same name; if the write
// fails, nothing is pushed.
void ZVScreenshotViewController::pushSendNews() {
  const std::string name = GameCommon::shareGameCommon().uuid() + ".jpg";
  if (writeImageToFile(composed_, name).empty()) return;
  auto composer = SharedPictureComposer::make(composed_, name);
  if (auto* navigation = navigationController(); navigation && composer)
    navigation->pushViewController(composer, false);
}

void ZVScreenshotViewController::uploadPicture(const std::string& path) {
  if (hud) {
    hud->setLabelText("正在上传图片...");
    hud->show(true);
  }
  // An aliasing pointer: it points at the delegate part but shares ownership of the whole screen,
  // so whoever holds it keeps the screen alive to receive the result.
  std::shared_ptr<CloudUploadDelegate> self(shared_from_this(), static_cast<CloudUploadDelegate*>(this));
  auto uploader = std::make_shared<UpLoadFileService>();
  uploader->simpleUpload(path, self);
}

// Keeps the user for the panel and the message that follow the upload. The progress text goes up
// before the picture is encoded, as the argument of uploadPicture is evaluated before its body
// runs.
void ZVScreenshotViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  shareUserDic_ = userInfo;
  if (hud) {
    hud->setLabelText("正在上传图片...");
    hud->show(true);
  }
  uploadPicture(writeImageToFile(composed_, GameCommon::shareGameCommon().uuid() + ".jpg"));
}

// The "key" of the answer becomes imgName_, from which the QQ link is built and which the chat
// message later sends.
void ZVScreenshotViewController::uploadSucceeded(const std::string&, const base::Json& ret) {
  if (hud) hud->hide(true);
  imgName_ = GameCommon::fieldText(ret, "key");
  if (isShareType_) {
    const std::string title = "分享了" + realmName + "-" + characterName + "的图片链接";
    ShareToOther::singleton().onShareToQQ(title, "", ImageService::getImgUrl(base::Json(imgName_)),
                                          composed_ ? composed_->jpegData(1.0) : std::string(), true);
  } else {
    setShareView();
  }
}

void ZVScreenshotViewController::uploadFailed(const std::string&, const base::Json&) {
  if (hud) hud->hide(true);
  showAlertViewWithTitle("提示", "分享失败，请检查网络", "确定");
}

// Runs after a friend upload, when both the chosen user and imgName_ are set. The alias is
// preferred to the nickname, and a text that can't be percent-decoded is shown undecoded.
void ZVScreenshotViewController::setShareView() {
  shareView_ = std::make_shared<ShareDynamicView>(view()->frame());
  shareView_->setShareDelegate(this);
  const std::string text = "分享" + realmName + "-" + characterName + "的" + msgStr_ + "详情截图";
  const std::string alias = GameCommon::fieldText(shareUserDic_, "alias");
  const std::string name = GameCommon::isEmtity(alias) ? GameCommon::fieldText(shareUserDic_, "nickname") : alias;
  shareView_->setTextToView(base::percentUnescape(text).value_or(text), std::nullopt, name, imgName_);
  view()->addSubview(shareView_);
}

void ZVScreenshotViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

// The message carries the uploaded picture's name, not its bytes, so it depends on a finished
// upload. Either answer may come after the screen has gone, hence the weak pointer.
void ZVScreenshotViewController::sendDynamicToFriend() {
  const auto weak = weakScreen();
  ShareDynamicMsgService::singleton().sendNormalChatImageMsg(
      imgName_, GameCommon::fieldText(shareUserDic_, "userid"),
      [weak] {
        if (auto self = weak.lock()) self->showMessageWithContent("发送成功");
      },
      [weak](const std::string&) {
        if (auto self = weak.lock()) self->showMessageWithContent("发送失败");
      });
}

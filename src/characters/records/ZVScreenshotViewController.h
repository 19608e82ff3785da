#pragma once
// The record screenshot screen: a character's battle-record picture with the program's watermark
// under it, saved once to the photo album or shared to a friend in the app (as a chat picture),
// the friend circle (a new post), WeChat, QQ, the Qzone (as a link to the uploaded picture) and
// Weibo.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "net/CloudUploadDelegate.h"
#include "accounts/base/BaseRssChannelViewController.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

namespace ui {
class Button;
class Image;
class ImageView;
class ScrollView;
}  // namespace ui

class ZVScreenshotViewController : public BaseRssChannelViewController, public CloudUploadDelegate {
 public:
  static constexpr const char* kTitle = "保存战绩";
  static constexpr double kWatermarkHeight = 71.5;

  ZVScreenshotViewController() = default;

  void viewDidLoad() override;

  // The height of the record picture in points.
  int64_t num = 0;
  std::shared_ptr<ui::Image> imageL;
  std::string characterName;
  std::string characterId;
  std::string realmName;
  std::string gameId;

  // The record picture with the watermark "watermarkImage" under it: num + 71.5 points high.
  std::shared_ptr<ui::Image> addImageview(const std::shared_ptr<ui::Image>& image,
                                          const std::shared_ptr<ui::Image>& toImage) const;
  void onclick(ui::Button* sender);
  void shareBtnClick(ui::Control* sender);
  base::Json createDefaultMenu() const;
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override;
  void shareToZorviFriend() override;
  void pushSendNews();
  // Upload-ready JPEG in "tempImage" of the documents folder; the path, or "" when not written.
  std::string writeImageToFile(const std::shared_ptr<ui::Image>& picture, const std::string& imageName);
  void uploadPicture(const std::string& path);
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;
  void setShareView() override;
  void shareToFriend(ShareDynamicView& panel) override;
  void sendDynamicToFriend() override;

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::ImageView>& bigView() const { return bigView_; }
  const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<ui::ImageView>& saveImageView() const { return SaveimageView_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }
  // The composed picture.
  const std::shared_ptr<ui::Image>& composedImage() const { return composed_; }
  const std::string& imgName() const { return imgName_; }
  bool isShareType() const { return isShareType_; }
  const base::Json& shareUserDic() const { return shareUserDic_; }

 private:
  std::weak_ptr<ZVScreenshotViewController> weakScreen();

  std::string msgStr_ = "角色";
  base::Json shareUserDic_ = base::Json::object();
  std::string imgName_;
  bool isShareType_ = false;
  std::shared_ptr<ui::Image> composed_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> bigView_;
  std::shared_ptr<ui::ImageView> SaveimageView_;
  std::shared_ptr<ui::Button> saveButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ShareDynamicView> shareView_;
};

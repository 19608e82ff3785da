#pragma once
// The sharer to the outside services (WeChat, QQ, Weibo): it hands web pages, news items and
// pictures to the service's client; the service's answer reaches the application delegate through
// the program's return address. QQ's refusals are told to the user here.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
}

class ShareToOther {
 public:
  // The QQ client's results that are told to the user (0 is success).
  static constexpr int kQQSendFailed = -1;
  static constexpr int kQQNotInstalled = 1;
  static constexpr int kQQApiNotSupported = 2;
  static constexpr int kQQMessageTypeInvalid = 3;
  static constexpr int kQQMessageContentNull = 4;
  static constexpr int kQQMessageContentInvalid = 5;
  static constexpr int kQQAppNotRegistered = 6;
  static constexpr int kQzoneNoPlainText = 10000;
  static constexpr int kQzoneNoBareImage = 10001;

  using ImageReady = std::function<void(const std::shared_ptr<ui::Image>& image)>;

  static ShareToOther& singleton();

  ShareToOther(const ShareToOther&) = delete;
  ShareToOther& operator=(const ShareToOther&) = delete;

  // ---- WeChat ----
  // The WeChat target of the next WeChat shares: 0 a chat with a friend, 1 the moments. It keeps
  // its value until changed.
  void changeScene(int scene) { scene_ = scene; }
  int scene() const { return scene_; }
  // A web page (its address) with the picture as thumbnail.
  void sendAppExtendContent_friend(const std::shared_ptr<ui::Image>& image, const std::string& title,
                                   const std::string& description, const std::string& url);
  // The same with the picture of the first of the keys ("icon" when they give no address).
  void sendAppExtendContent_friendWithImageId(const std::string& imageIds, const std::string& title,
                                              const std::string& description, const std::string& url);
  // The picture alone (JPEG 0.7).
  void sendImageContentWithImage(const std::shared_ptr<ui::Image>& image);

  // ---- QQ ----
  // A link as a news item to a QQ friend, or to the Qzone when isZone is set; the preview picture
  // as data (the program's "icon" when there is none).
  void onShareToQQ(const std::string& title, const std::string& description, const std::string& url,
                   const std::string& previewImageData, bool isZone);
  // The same with the preview picture's address (none: the "icon" picture as data).
  void onShareToQQPreviewImageURL(const std::string& title, const std::string& description, const std::string& url,
                                  const std::string& previewImageURL, bool isZone);
  // A link as a news item to a QQ friend, with a preview picture address.
  void onTShareImage(const std::string& imageUrl, const std::string& title, const std::string& description,
                     const std::string& url);
  // A picture with its preview, to a QQ friend or the Qzone.
  void onSHareTOQQWithOneImageNeedData(const std::string& data, const std::string& previewImageData,
                                       const std::string& title, const std::string& descrition, bool isZone);
  // Tells the user what a QQ result means: an alert for the known failures, nothing otherwise.
  void handleSendResult(int result);

  // ---- Weibo ----
  // The picture alone (PNG).
  void shareTosina(const std::shared_ptr<ui::Image>& image);
  // The title immediately followed by the address as text, the picture (at most 200 points wide,
  // JPEG 0.7) when given; the description is not sent.
  void shareTosinassWithImage(const std::shared_ptr<ui::Image>& image, const std::string& title,
                              const std::string& description, const std::string& url);
  // The same with the picture of the first of the keys.
  void shareTosinassWithImageId(const std::string& imageIds, const std::string& title,
                                const std::string& description, const std::string& url);

  // ---- Pictures ----
  // The picture of the first key: the "icon" picture when the keys give no address; none when the
  // download fails. Delivered on the main queue (at once for "icon" and cached pictures).
  void getShareImageToSima(const std::string& imageIds, ImageReady ready);
  // JPEG data (quality 0.8) of one of the program's pictures, in practice "icon".
  static std::string getNSDataFromURL(const std::string& imageName);

 private:
  ShareToOther() = default;
  // The common WeChat send: "提示" / "您还没有安装微信" when WeChat is missing.
  void shareToWX(bool webPage, const std::string& urlOrData, const std::shared_ptr<ui::Image>& image,
                 const std::string& title, const std::string& description);
  // A WeChat or Weibo request its client did not take: told as a failed share.
  static void notSent();

  int scene_ = 0;
};

/*
 * Packs titles, texts, addresses and pictures into the message types of three client SDKs and
 * deals with requests the client refuses. WeChat shares all go through shareToWX, which reads the
 * stored scene. QQ answers become integer codes that handleSendResult turns into alerts, while
 * refused WeChat and Weibo messages go to the application delegate through notSent. The variants
 * that take image keys fetch the picture with getShareImageToSima and send from its callback, so
 * the send can happen after the call has returned.
 */
#include "web/ShareToOther.h"

#include "app/AppDelegate.h"
#include "base/Json.h"
#include "base/PercentEscape.h"
#include "media/HandleImage.h"
#include "media/MImageDownloader.h"
#include "net/ImageService.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/AlertView.h"
#include "ui/Image.h"

namespace {

// Picture data travels in std::string as raw bytes; copying the whole range keeps embedded zero
// bytes, where a C-string copy would stop.
std::vector<unsigned char> shareToOtherBytes(const std::string& data) {
  return std::vector<unsigned char>(data.begin(), data.end());
}

void shareToOtherAlert(const std::string& title, const std::string& message, const std::string& button) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>{}, button);
  alert->show();
}

// Results not listed in the switch fall through to the general failure code. Sent becomes 0, for
// which handleSendResult shows nothing.
int shareToOtherQQCode(sdk::QQ::SendResult result) {
  switch (result) {
    case sdk::QQ::SendResult::Sent:
      return 0;
    case sdk::QQ::SendResult::NotInstalled:
      return ShareToOther::kQQNotInstalled;
    case sdk::QQ::SendResult::NotRegistered:
      return ShareToOther::kQQAppNotRegistered;
    case sdk::QQ::SendResult::MessageIncomplete:
      return ShareToOther::kQQMessageContentNull;
    case sdk::QQ::SendResult::QzoneNoBareImage:
      return ShareToOther::kQzoneNoBareImage;
  }
  return ShareToOther::kQQSendFailed;
}

}  // namespace

// The instance is created once, on first use, and is never deleted, so the callbacks that capture
// this stay valid however late a picture arrives.
ShareToOther& ShareToOther::singleton() {
  static ShareToOther* instance = new ShareToOther();
  return *instance;
}

// ---- WeChat ----

void ShareToOther::sendAppExtendContent_friend(const std::shared_ptr<ui::Image>& image, const std::string& title,
                                               const std::string& description, const std::string& url) {
  shareToWX(true, url, image, title, description);
}

void ShareToOther::sendAppExtendContent_friendWithImageId(const std::string& imageIds, const std::string& title,
                                                          const std::string& description, const std::string& url) {
  // The strings are captured by value because the caller's references may be gone by the time the
  // picture arrives. The scene is not captured: shareToWX reads the value current at that moment.
  getShareImageToSima(imageIds, [this, title, description, url](const std::shared_ptr<ui::Image>& image) {
    sendAppExtendContent_friend(image, title, description, url);
  });
}

void ShareToOther::sendImageContentWithImage(const std::shared_ptr<ui::Image>& image) {
  // A missing picture yields empty data instead of a null dereference. The picture is also passed
  // on itself, since the thumbnail is made from it.
  shareToWX(false, image ? image->jpegData(0.7) : std::string(), image, "", "");
}

// urlOrData is the page address when webPage is true and the encoded picture bytes otherwise; the
// flag selects both the message kind and the field that is filled.
void ShareToOther::shareToWX(bool webPage, const std::string& urlOrData, const std::shared_ptr<ui::Image>& image,
                             const std::string& title, const std::string& description) {
  // Returning here keeps a missing client to this one alert, without a second failure report from
  // notSent().
  if (!sdk::WeChat::shared().isInstalled()) {
    shareToOtherAlert("提示", "您还没有安装微信", "确定");
    return;
  }
  sdk::WeChat::Message message;
  // Only 1 selects the timeline; every other scene value goes to a chat.
  message.scene = scene_ == 1 ? sdk::WeChat::Scene::Timeline : sdk::WeChat::Scene::Session;
  message.kind = webPage ? sdk::WeChat::MessageKind::WebPage : sdk::WeChat::MessageKind::Image;
  message.title = title;
  message.description = description;
  if (webPage) {
    message.url = urlOrData;
  } else {
    message.data = shareToOtherBytes(urlOrData);
  }
  // When no thumbnail can be made, the message still goes out with thumbData left empty.
  if (auto thumb = HandleImage::handleImage(image, 0.3)) message.thumbData = shareToOtherBytes(thumb->jpegData(0.7));
  if (!sdk::WeChat::shared().sendMessage(message)) notSent();
}

// ---- QQ ----

void ShareToOther::onShareToQQ(const std::string& title, const std::string& description, const std::string& url,
                               const std::string& previewImageData, bool isZone) {
  sdk::QQ::News news;
  news.title = title;
  news.description = description;
  news.url = base::percentEscapeAddress(url);
  // If the icon cannot be loaded either, the preview data stays empty and the news item is sent
  // all the same.
  news.previewImageData = shareToOtherBytes(previewImageData.empty() ? getNSDataFromURL("icon") : previewImageData);
  news.toZone = isZone;
  handleSendResult(shareToOtherQQCode(sdk::QQ::shared().sendNews(news)));
}

void ShareToOther::onShareToQQPreviewImageURL(const std::string& title, const std::string& description,
                                              const std::string& url, const std::string& previewImageURL,
                                              bool isZone) {
  // News items carry the preview either as bytes or as an address. The fallback icon is available
  // only as bytes, so an empty address is rerouted to the variant that takes data.
  if (previewImageURL.empty()) {
    onShareToQQ(title, description, url, getNSDataFromURL("icon"), isZone);
    return;
  }
  sdk::QQ::News news;
  news.title = title;
  news.description = description;
  news.url = base::percentEscapeAddress(url);
  news.previewImageUrl = previewImageURL;
  news.toZone = isZone;
  handleSendResult(shareToOtherQQCode(sdk::QQ::shared().sendNews(news)));
}

void ShareToOther::onTShareImage(const std::string& imageUrl, const std::string& title, const std::string& description,
                                 const std::string& url) {
  onShareToQQPreviewImageURL(title, description, url, imageUrl, false);
}

void ShareToOther::onSHareTOQQWithOneImageNeedData(const std::string& data, const std::string& previewImageData,
                                                   const std::string& title, const std::string& descrition,
                                                   bool isZone) {
  sdk::QQ::Image picture;
  picture.data = shareToOtherBytes(data);
  picture.previewImageData = shareToOtherBytes(previewImageData);
  picture.title = title;
  picture.description = descrition;
  picture.toZone = isZone;
  handleSendResult(shareToOtherQQCode(sdk::QQ::shared().sendImage(picture)));
}

// Success and unknown codes reach the default case and stay silent. For example, a missing client
// arrives as NotInstalled, is mapped to 1 and shows the alert that QQ is not installed.
void ShareToOther::handleSendResult(int result) {
  switch (result) {
    case kQQSendFailed:
      shareToOtherAlert("提示", "发送失败", "取消");
      break;
    case kQQNotInstalled:
      shareToOtherAlert("提示", "你尚未安装QQ", "取消");
      break;
    case kQQApiNotSupported:
      shareToOtherAlert("提示", "API接口不支持", "取消");
      break;
    case kQQMessageTypeInvalid:
    case kQQMessageContentNull:
    case kQQMessageContentInvalid:
      shareToOtherAlert("提示", "发送参数错误", "取消");
      break;
    case kQQAppNotRegistered:
      shareToOtherAlert("提示", "App未注册", "取消");
      break;
    case kQzoneNoPlainText:
      shareToOtherAlert("提示", "空间分享不支持纯文本分享，请使用图文分享", "取消");
      break;
    case kQzoneNoBareImage:
      shareToOtherAlert("Error", "空间分享不支持纯图片分享，请使用图文分享", "知道了");
      break;
    default:
      break;
  }
}

// ---- Weibo ----

void ShareToOther::shareTosina(const std::shared_ptr<ui::Image>& image) {
  sdk::Weibo::Message message;
  // Without a picture the message is still sent, with its image data empty.
  if (image) message.imageData = shareToOtherBytes(image->pngData());
  if (!sdk::Weibo::shared().sendMessage(message)) notSent();
}

void ShareToOther::shareTosinassWithImage(const std::shared_ptr<ui::Image>& image, const std::string& title,
                                          const std::string&, const std::string& url) {
  sdk::Weibo::Message message;
  // The picture may be null, for instance after a failed download in shareTosinassWithImageId, and
  // scaling may also give nothing; either way the text is sent alone.
  if (image) {
    if (auto small = HandleImage::compressImage(image, 200, 200)) message.imageData = shareToOtherBytes(small->jpegData(0.7));
  }
  message.text = title + url;
  if (!sdk::Weibo::shared().sendMessage(message)) notSent();
}

void ShareToOther::shareTosinassWithImageId(const std::string& imageIds, const std::string& title,
                                            const std::string& description, const std::string& url) {
  getShareImageToSima(imageIds, [this, title, description, url](const std::shared_ptr<ui::Image>& image) {
    shareTosinassWithImage(image, title, description, url);
  });
}

// ---- A share the client did not take ----

void ShareToOther::notSent() {
  // No reply will come back through the delegate: the failure is told here.
  if (AppDelegate* delegate = AppDelegate::shared()) delegate->shareNotSent();
}

// ---- Pictures ----

void ShareToOther::getShareImageToSima(const std::string& imageIds, ImageReady ready) {
  // value_or folds "no address" into the empty string, so both cases take the icon branch below.
  const std::string address = ImageService::getImageString(base::Json(imageIds)).value_or("");
  if (address.empty()) {
    if (ready) ready(ui::Image::named("icon"));
    return;
  }
  // The callback is copied into the lambda because the parameter is gone once this function
  // returns. It is tested before use, as calling an empty std::function throws.
  MImageDownloader::sharedDownloader().loadImage(address, [ready](const std::shared_ptr<ui::Image>& image) {
    if (ready) ready(image);
  });
}

// Despite the name nothing is fetched from the network: the named picture is loaded and encoded
// again as JPEG. An unknown name gives an empty string.
std::string ShareToOther::getNSDataFromURL(const std::string& imageName) {
  auto picture = ui::Image::named(imageName);
  return picture ? picture->jpegData(0.8) : std::string();
}

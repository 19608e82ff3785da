#include "web/ShareToOther.h"

#include <algorithm>

#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/AlertView.h"
#include "ui/Image.h"

namespace {

std::vector<unsigned char> shareToOtherBytes(const std::string& data) {
  return std::vector<unsigned char>(data.begin(), data.end());
}

// The thumbnail WeChat shows: at most 100 points on the longer side.
std::string shareToOtherThumb(const std::shared_ptr<ui::Image>& image) {
  if (!image) return {};
  const ui::Size size = image->size();
  const double longer = std::max(size.width, size.height);
  if (longer <= 0) return {};
  const double factor = std::min(1.0, 100 / longer);
  auto thumb = image->scaledToSize({size.width * factor, size.height * factor});
  return thumb ? thumb->jpegData(0.5) : std::string();
}

}  // namespace

ShareToOther& ShareToOther::singleton() {
  static ShareToOther* instance = new ShareToOther();
  return *instance;
}

void ShareToOther::onShareToQQ(const std::string& title, const std::string& description,
                               const std::string& url, const std::string& previewImageData, bool isZone) {
  sdk::QQ::News news;
  news.title = title;
  news.description = description;
  news.url = url;
  news.previewImageData = shareToOtherBytes(previewImageData);
  news.toZone = isZone;
  sdk::QQ::shared().sendNews(news);
}

void ShareToOther::onTShareImage(const std::string& imageUrl, const std::string& title,
                                 const std::string& description, const std::string& url) {
  sdk::QQ::News news;
  news.title = title;
  news.description = description;
  news.url = url;
  news.previewImageUrl = imageUrl;
  sdk::QQ::shared().sendNews(news);
}

void ShareToOther::shareTosinassWithImage(const std::shared_ptr<ui::Image>& image, const std::string& title,
                                          const std::string& description, const std::string& url) {
  sdk::Weibo::Message message;
  message.text = title;
  message.title = title;
  message.description = description;
  message.url = url;
  if (image) message.imageData = shareToOtherBytes(image->pngData());
  sdk::Weibo::shared().sendMessage(message);
}

void ShareToOther::shareTosina(const std::shared_ptr<ui::Image>& image) {
  sdk::Weibo::Message message;
  if (image) message.imageData = shareToOtherBytes(image->pngData());
  sdk::Weibo::shared().sendMessage(message);
}

void ShareToOther::sendAppExtendContent_friend(const std::shared_ptr<ui::Image>& image,
                                               const std::string& title, const std::string& description,
                                               const std::string& url) {
  if (!sdk::WeChat::shared().isInstalled()) {
    alertNoWeChat();
    return;
  }
  sdk::WeChat::Message message;
  message.scene = scene_ == 1 ? sdk::WeChat::Scene::Timeline : sdk::WeChat::Scene::Session;
  message.kind = sdk::WeChat::MessageKind::WebPage;
  message.title = title;
  message.description = description;
  message.url = url;
  message.thumbData = shareToOtherBytes(shareToOtherThumb(image));
  sdk::WeChat::shared().sendMessage(message);
}

void ShareToOther::sendImageContentWithImage(const std::shared_ptr<ui::Image>& image) {
  if (!sdk::WeChat::shared().isInstalled()) {
    alertNoWeChat();
    return;
  }
  sdk::WeChat::Message message;
  message.scene = scene_ == 1 ? sdk::WeChat::Scene::Timeline : sdk::WeChat::Scene::Session;
  message.kind = sdk::WeChat::MessageKind::Image;
  if (image) {
    message.data = shareToOtherBytes(image->jpegData(0.7));
    const ui::Size size = image->size();
    auto thumb = image->scaledToSize({size.width * 0.3, size.height * 0.3});
    if (thumb) message.thumbData = shareToOtherBytes(thumb->jpegData(0.7));
  }
  sdk::WeChat::shared().sendMessage(message);
}

void ShareToOther::alertNoWeChat() {
  auto alert = std::make_shared<ui::AlertView>("提示", "您还没有安装微信",
                                               std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
  alert->show();
}

#pragma once
// The sharer to the outside services (WeChat, QQ, Weibo): it hands news items, pictures and web
// pages to the service's client; the service's answer reaches the application delegate through
// the return address.

#include <memory>
#include <string>

namespace ui {
class Image;
}

class ShareToOther {
 public:
  static ShareToOther& singleton();

  ShareToOther(const ShareToOther&) = delete;
  ShareToOther& operator=(const ShareToOther&) = delete;

  // A link as a news item to a QQ friend, or to the Qzone when isZone is set.
  void onShareToQQ(const std::string& title, const std::string& description, const std::string& url,
                   const std::string& previewImageData, bool isZone);
  // A link as a news item to a QQ friend, with a preview picture address.
  void onTShareImage(const std::string& imageUrl, const std::string& title,
                     const std::string& description, const std::string& url);
  // The picture with a title, description and link to Weibo.
  void shareTosinassWithImage(const std::shared_ptr<ui::Image>& image, const std::string& title,
                              const std::string& description, const std::string& url);
  // The picture alone to Weibo.
  void shareTosina(const std::shared_ptr<ui::Image>& image);
  // The WeChat target of the next WeChat share: 0 a chat with a friend, 1 the moments.
  void changeScene(int scene) { scene_ = scene; }
  int scene() const { return scene_; }
  // A link as a web page to WeChat, the picture scaled down as its thumbnail.
  void sendAppExtendContent_friend(const std::shared_ptr<ui::Image>& image, const std::string& title,
                                   const std::string& description, const std::string& url);
  // The picture alone to WeChat.
  void sendImageContentWithImage(const std::shared_ptr<ui::Image>& image);

 private:
  ShareToOther() = default;
  // "提示" / "您还没有安装微信" when WeChat is missing.
  void alertNoWeChat();

  int scene_ = 0;
};

#pragma once
// The base of feed screens (the friend circle, the topic page): the shared feed work of
// BaseDynamicCommon on a full screen, which opens pictures and user pages itself. While the
// screen shows, the keyboard's moves reach the comment bar of the screen's feed; leaving the
// screen closes the bar (its text kept as a draft) and the keyboard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/NotificationCenter.h"
#include "feed/base/BaseDynamicCommon.h"

class FeedInteractions;

namespace ui {
class ImageView;
}

class BaseDynamicController : public BaseViewController, public BaseDynamicCommon {
 public:
  BaseDynamicController();
  ~BaseDynamicController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Opens the picture browser on the post's pictures at the index (from the tapped picture when
  // one is given).
  void lookBigImage(const std::string& pictures, int64_t index);
  void lookBigImage(const std::string& pictures, int64_t index,
                    const std::shared_ptr<ui::ImageView>& imageV);
  // Pushes the page of the user of the dictionary (shown at once from it); not a dictionary:
  // nothing.
  void toUserInfoPage(const base::Json& user);
  // Pushes the page of the user id; an empty id: nothing.
  void toUserInfoPageByUserId(const std::string& userId);

 protected:
  // The feed whose comment bar follows the keyboard; none by default.
  virtual FeedInteractions* keyboardFeed() { return nullptr; }

  std::string feedRequestOwner() const override { return className(); }
  std::weak_ptr<void> feedLife() override { return shared_from_this(); }
  void showFeedOverlay() override;
  void hideFeedOverlay() override;
  void showFeedError(const base::Json& failure) override { showErrorMsg(failure); }
  void showFeedNotice(const std::string& text, int64_t imageType) override {
    showMessageWindowWithContent(text, imageType);
  }
  void detectFeedNetwork() override { DetectNetwork(); }

 private:
  void stopFollowingKeyboard();

  std::vector<base::NotificationCenter::Token> keyboardTokens_;
};

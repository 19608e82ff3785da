#pragma once
// The base of feed views that a screen hosts (the judgement feed, the gag wall): the shared feed
// work of BaseDynamicCommon on a view, which hands the screens it opens to its delegate.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "feed/base/BaseDynamicCommon.h"

namespace ui {
class ViewController;
}

class BaseDynamicView;

// The hosting screen of a feed view.
class View4Delegate {
 public:
  virtual ~View4Delegate() = default;
  // Shows the screen: presented modally (present) or pushed. Optional: answersIntent() says
  // whether the host takes it.
  virtual void intentToNextPage(BaseDynamicView& view, std::shared_ptr<ui::ViewController> controller,
                                bool present) {}
  virtual bool answersIntentToNextPage() const { return false; }
};

class BaseDynamicView : public BaseView, public BaseDynamicCommon {
 public:
  explicit BaseDynamicView(const ui::Rect& frame);

  // Not held: the hosting screen outlives the view.
  View4Delegate* delegate() const { return delegate_; }
  void setDelegate(View4Delegate* delegate) { delegate_ = delegate; }

  // Opens the picture browser on the post's pictures at the index.
  void lookBigImage(const std::string& pictures, int64_t index);
  // Hands the page of the dictionary's user to the host; not a dictionary, or no "userid":
  // nothing.
  void toUserInfoPage(const base::Json& user);
  void toUserInfoPageByUserId(const std::string& userId);
  // Asks the host to push (or present) the screen; without a host that takes it, nothing.
  void setIntent(std::shared_ptr<ui::ViewController> controller);
  void setIntent(std::shared_ptr<ui::ViewController> controller, bool present);

  std::string className() const;

 protected:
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
  View4Delegate* delegate_ = nullptr;
};

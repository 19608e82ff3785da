#pragma once
// Title cards in landscape, one page per title, opened at the title shown first. The share button
// sends a picture of the card to the user's own feed (through the post composer) or to the
// outside sharing services; a post published from here is answered with "发表成功".

#include <cstdint>
#include <memory>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/ScrollView.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Image;
class ImageView;
class PageControl;
}  // namespace ui

class TitleObjDetailViewController : public BaseViewController,
                                     public ui::ScrollViewDelegate,
                                     public ui::ActionSheetDelegate {
 public:
  static constexpr double kComposerDelay = 1.0;
  static constexpr double kWarnDuration = 2.0;

  ~TitleObjDetailViewController() override;

  void setTitleObjArray(base::Json array) { titleObjArray = std::move(array); }
  void setShowIndex(int64_t index) { showIndex = index; }
  void setIsFriendTitle(bool friendTitle) { isFriendTitle = friendTitle; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void setTopView();
  void setUpView();

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void backButtonClick(ui::Button& sender);
  void shareButtonClick(ui::Button& sender);
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  void pushSendNews();
  void showWarnView();
  void hideView();

  base::Json titleObjArray = base::Json::array();
  int64_t showIndex = 0;
  bool isFriendTitle = false;
  std::shared_ptr<ui::ScrollView> upScroll;
  std::shared_ptr<ui::PageControl> pageControl;
  std::shared_ptr<ui::Button> m_backButton;
  std::shared_ptr<ui::Button> m_shareButton;
  std::shared_ptr<ui::View> bgView;
  std::shared_ptr<ui::View> m_warnView;
  bool isShowSend = false;

 private:
  std::weak_ptr<TitleObjDetailViewController> weakSelf();
  // A picture of the whole turned screen, H × W.
  std::shared_ptr<ui::Image> screenPicture();
  void placePageControl();

  std::shared_ptr<base::Timer> composerTimer_;
  std::shared_ptr<base::Timer> warnTimer_;
  base::NotificationCenter::Token publishedToken_ = 0;
};

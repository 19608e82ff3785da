#pragma once
// The base of the screens that show several pages side by side under a title strip: the tab
// screens and a few list screens. It keeps the screen's current game character, colours the
// strip and the pager in that game's theme colour and switches characters from the strip.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "app/screen/BaseTopTitleView.h"
#include "app/screen/BaseViewController.h"
#include "widgets/XLScrollViewer.h"

namespace base {
struct Notification;
}

class BaseScrollerController : public BaseViewController,
                               public BaseTopTitleViewDelegate,
                               public XLScrollViewerDelegate {
 public:
  // The pager's animation code: buttons move, buttons scale and the slider moves.
  static constexpr int64_t kPagerAnimation = 111;
  static constexpr double kHeadHeight = 31;
  static constexpr double kButtonFont = 14;
  static constexpr double kSliderHeight = 2;
  static constexpr double kButtonToSlider = 31;
  // Room left for the tab bar under the pager.
  static constexpr double kTabBarHeight = 50;
  // The title that lets the strip's title take taps.
  static constexpr const char* kBackToTopTitle = "回到顶部";
  static constexpr const char* kColourNotification = "MuploadTopColor";
  // Posted when a user's record (with the signed-in user's characters) has been stored.
  static constexpr const char* kUserInfoNotification = "userInfoUpdatedSuccess";

  BaseScrollerController();
  ~BaseScrollerController() override;

  // ---- Building ----
  // With swiping between pages allowed.
  void initMainView(const std::string& title, std::vector<std::shared_ptr<ui::View>> views,
                    std::vector<std::string> names);
  // Under the top bar, above the tab bar.
  void initMainView(const std::string& title, std::vector<std::shared_ptr<ui::View>> views,
                    std::vector<std::string> names, bool allowScroll);
  // Replaces the pager and builds (or brings to the front) the strip.
  void initMainView(const ui::Rect& frame, const std::string& title,
                    std::vector<std::shared_ptr<ui::View>> views, std::vector<std::string> names,
                    bool allowScroll);
  // Creates the strip on first use or brings it to the front; then the names and the title.
  void initBaseTopTitleView(const std::string& title, const std::vector<std::string>& names);

  // ---- Character ----
  using BaseViewController::selectCharacter;
  // The menu's answer.
  void selectCharacter(SelectCharacterMenu& menu, const base::Json& characterDic) override;
  // The screen's answer to a chosen character, from the menu or (menu nullptr) from the screen's
  // own appearance: stored as the selected character, then made current. Screens override it
  // and call it only when isChangCharacter() says the character changed.
  virtual void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic);
  void initCharacterInfo(const base::Json& characterDic);
  // false only when both the "id" and the "gameid" of the dictionary are those of the current
  // character; true otherwise, also for null.
  bool isChangCharacter(const base::Json& characterDic) const;
  void changTheamColor(const std::string& gameId);
  void uploadTopColor(const base::Notification& notification);
  // The stored selection, else the first of the user's characters, made the screen's character
  // (as every appearance does).
  void selectStoredCharacter();
  // A screen on view that came up before the user's characters were known (a home signed in
  // without the screens starts so, until the first-open answer stores them) takes the character
  // once they are.
  void charactersMayHaveArrived();
  // The signed-in user's session ended: the screen and its strip keep none of his character.
  void characterSessionEnded();

  // ---- Strip and pager answers ----
  void teftBtnOnClick(BaseTopTitleView& strip, int64_t index) override;
  void rightBtnOnClick(BaseTopTitleView& strip, int64_t index) override {}
  void hideHeadView(XLScrollViewer& scroller) override;
  void showHeadView(XLScrollViewer& scroller) override;
  void chaneHeadView(XLScrollViewer& scroller, double y) override;
  void scrollerToIndex(XLScrollViewer& scroller, int64_t index) override;
  void headViewState(XLScrollViewer& scroller, int64_t state, int64_t currentIndex) override {}

  // ---- View life cycle ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  const std::shared_ptr<BaseTopTitleView>& baseTopView() const { return baseTopView_; }
  int64_t scrollerIndex() const { return scrollerIndex_; }
  void setScrollerIndex(int64_t index) { scrollerIndex_ = index; }
  const std::shared_ptr<XLScrollViewer>& scroll() const { return scroll_; }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameid) { gameid_ = std::move(gameid); }
  // The current character's dictionary (shared with the session state), or nullptr.
  const base::JsonRef& currentCharacterInfo() const { return currentCharacterInfo_; }
  void setCurrentCharacterInfo(base::JsonRef info) { currentCharacterInfo_ = std::move(info); }

 private:
  std::shared_ptr<BaseTopTitleView> baseTopView_;
  int64_t scrollerIndex_ = 0;
  std::shared_ptr<XLScrollViewer> scroll_;
  std::string gameid_;
  base::JsonRef currentCharacterInfo_;
  // The session under which the current character was made current: its pages were loaded
  // with it.
  std::string characterSession_;
};

#pragma once
// The screen every full screen of the app derives from: the themed top bar, toasts and notices,
// failure display, network checks, loading overlay, refresh headers, the forced-update gate, the
// life-cycle duties (page reports, swipe-back strip, once-a-day refresh, cancelling requests on
// leaving) and the shared helpers: character menus, opening pages, the share sheet, the reward.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CharacterDelegate.h"
#include "app/ExperienceViewDelegate.h"
#include "app/SelectCharacterMenuDelegate.h"
#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/GestureRecognizer.h"
// Screens take their table protocols from here.
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "widgets/ShareMenuController.h"

namespace io {
class HttpOperation;
}
namespace base {
class Timer;
}
namespace ui {
class Button;
class Control;
class Image;
class ImageView;
class LoadMoreFooterView;
class RefreshHeaderView;
class Label;
class ProgressHUD;
class ScrollView;
class TableView;
class TableViewCell;
class Touch;
class View;
class WebView;
class Window;
enum class StatusBarStyle;
}  // namespace ui

class AppDelegate;
class FriendlyLoadingView;
class ToastLabel;

class BaseViewController : public ui::ViewController,
                           public ui::AlertViewDelegate,
                           public ui::GestureRecognizerDelegate,
                           public ShareMenuControllerDelegete,
                           public ExperienceViewDelegate,
                           public SelectCharacterMenuDelegate,
                           public CharacterDelegate {
 public:
  // Background of every screen's view, the top bar without a theme colour, the loading overlay.
  static ui::Color backgroundColor();
  static ui::Color defaultTopColor();
  static ui::Color loadingBackgroundColor();
  // Tag of the plain alerts and of the forced-update alert.
  static constexpr int64_t kPlainAlertTag = 99999;
  static constexpr int64_t kMustUpdateAlertTag = 21;
  // How long a toast stays before it fades, the fade, and how long an icon notice stays.
  static constexpr double kToastDuration = 1.1;
  static constexpr double kToastFadeDuration = 0.2;
  static constexpr double kNoticeDuration = 1.0;

  BaseViewController();
  ~BaseViewController() override;

  // The screen's class name (the name of the most derived class, without namespaces): the page
  // name of the analytics reports and the key of the screen's server requests.
  virtual std::string className() const;

  // ---- View life cycle (overrides call these too) ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // ---- Frame and top bar ----
  void setTopViewWithTitle(const std::string& title, bool withBackButton);
  void setTitleText(const std::string& text);
  void setBaseTitleLabelFrame(const ui::Rect& frame);
  void setBaseTopBgColor(const ui::Color& color);
  // Hides or shows the top bar (not the tab bar).
  void hideTabBarView(bool hidden);
  // A 65 × 44 button for the right end of the top bar; the caller adds it.
  std::shared_ptr<ui::Button> rightButton(std::shared_ptr<ui::Image> image,
                                          std::shared_ptr<ui::Image> hightlightedImage,
                                          std::function<void(ui::Control&)> action);
  std::shared_ptr<ui::Button> rightButton(std::shared_ptr<ui::Image> image,
                                          std::shared_ptr<ui::Image> hightlightedImage,
                                          const ui::Rect& frame,
                                          std::function<void(ui::Control&)> action);
  // The theme colour of the selected character's game (36, 39, 46 when it has none).
  static ui::Color getColor();
  static ui::Color getColor(double alpha);
  static ui::Color setTopViewRandomColor(const std::string& gameId);
  static ui::Color setTopViewRandomColor(const std::string& gameId, double alpha);
  virtual ui::StatusBarStyle preferredStatusBarStyle() const;
  // Every button under the view gets exclusive touch.
  static void setExclusiveTouchForButtons(ui::View& view);
  // Empty header and footer, so that empty rows show no separator lines.
  static void setExtraCellLineHidden(ui::TableView& tableView);
  static void cellLIne(ui::TableViewCell& cell, ui::TableView& tableview);

  // ---- Messages and errors ----
  // A toast, always centred on the window; the point is accepted for callers but not used.
  void showMessageWithContent(const std::string& text);
  void showMessageWithContent(const std::string& text, ui::Point point);
  void hideToastView();
  // The icon notice: 0 "show_success", 1 "show_add", 2 "show_noadd", 3 "show_attention",
  // 4 "show_noattention", 5 "show_zan", 6 "show_nozan"; other types show no image.
  void showMessageWindowWithContent(const std::string& text, int64_t imageType);
  void hideWindowView();
  void showAlertViewWithTitle(const std::string& title, const std::string& message,
                              const std::string& buttonTitle);
  // The failure value of a server request: the gateway's {failMessage, failErrorCode}
  // dictionary, or anything else for a transport failure.
  virtual void showErrorMsg(const base::Json& failure);
  // A request's failure block: hides the progress overlay and shows the error, unless the screen
  // is gone by the time the answer comes.
  std::function<void(const std::shared_ptr<io::HttpOperation>&, const base::Json&)>
  hideOverlayAndShowError();
  void showErrorMsgNotNetWorkMsg(const base::Json& failure, const std::string& notNetWorkMsg);
  void showErrorMsgWithToast(const base::Json& failure);

  // ---- Network ----
  bool isEnableNetwork() const;
  // Unreachable: hides the overlay (it stays in the screen's view) and shows "请求数据失败，请检查网络".
  void DetectNetwork();
  // Reachable: shows the overlay; otherwise as DetectNetwork.
  void DetectNetwork2();

  // ---- Loading overlay and refresh ----
  void baseViewAddFriendlyLoadingView(const ui::Rect& frame);
  virtual void showfriendlyLoadingText();
  virtual void hidefriendlyLoadingText();
  virtual void errorfriendlyLoadingText();
  void showPromptViewWithTextBtnEnable(const std::string& text);
  void addheadView(const std::shared_ptr<ui::ScrollView>& scrollView);
  void addFootView(const std::shared_ptr<ui::ScrollView>& scrollView);
  void endHeaderFreshing(ui::ScrollView& scrollView);
  void endFooterFreshing(ui::ScrollView& scrollView);

  // ---- Hooks ----
  virtual void headerRefreshing() {}
  virtual void footerRefreshing() {}
  virtual void baseViewReloadData() {}
  virtual void tapTopViewClick(ui::GestureRecognizer& sender) {}
  virtual void backButtonClick(ui::Control* sender);
  virtual void backTolastPage(ui::GestureRecognizer* sender);
  // The desktop's back keys do what the top bar's back arrow does (backButtonClick): a screen
  // that keeps the edge swipe for itself (one paging sideways) still goes back, and one that asks
  // before leaving or steps back through its page first does so for the keys too.
  void navigateBack() override;
  // Pops this screen and cancels the server requests of its class.
  virtual void viewDidFinish();
  // Pops to the root and cancels the server requests of this screen's class.
  virtual void ceshi();

  // ---- The forced-update gate and the once-a-day duty ----
  void mustUpload();
  // Alerts whose delegate is the screen; a tab screen's override calls this first.
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void initUserLeveView();
  // The top bar's tap recognizer never takes touches on buttons.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                           const ui::Touch& touch) override;

  // ---- Character menus ----
  // Opens the drop-down menu of the user's characters, or closes it when it is open.
  void showSelectCharacterView();
  void hideSelectCharacterView();
  // The signed-in user's characters (null when nobody is signed in).
  virtual base::Json characters() const;
  // The first character of game "2", else the first one; null for no list or an empty one.
  base::Json firstCharacterInfo() const;
  static base::Json firstCharacterOf(const base::Json& list);
  void selectCharacter(SelectCharacterMenu& menu, const base::Json& characterDic) override;
  void characterManager(SelectCharacterMenu& menu) override;
  void showSelectCharacterViewForFullScreen();
  void selectCharacter(CharacterView& view, const base::Json& characterInfo) override;

  // ---- Opening pages ----
  void actionToUerInfo(const std::string& userId);
  void actionToUerInfo(const std::string& userId, const std::string& className);
  void actionToChannelInfo(const base::Json& channel);

  // ---- Share sheet and the web page's share notice ----
  void showShareAlertView();
  void showShareAlertView(const base::Json& menuArray);
  void clickShareBtn(ShareMenuController& sheet, int64_t shareType, ui::Button* shareButton) override {}
  void clickCancleBtn(ShareMenuController& sheet, ui::Button* cancleButton) override {}
  void sharedSuccessFromWebViewCallBack(const std::shared_ptr<ui::WebView>& webView);
  void insertJSForIsSharedSuccsess(bool success, ui::WebView& webview);

  // ---- Video orientation ----
  // Lets the window turn to landscape (while a video plays full screen).
  void setOrientationLandscape();
  // Back to portrait: the window may not turn any more.
  void setOrientationPortrait();

  // ---- Experience reward ----
  void showrewardView();
  void userPickReward(ExperienceVIew& view) override;

  // ---- State read by subclasses ----
  // Where content starts under the top bar, and the status-bar allowance inside it.
  double startX = 64;
  double marginTop = 20;
  std::shared_ptr<ui::ProgressHUD> hud;
  std::shared_ptr<ui::Label> baseTitleLabel;
  std::shared_ptr<FriendlyLoadingView> friendlyLoadingView;
  std::shared_ptr<ui::ImageView> topImageView;

  const std::shared_ptr<ToastLabel>& showLabel() const { return showLabel_; }
  const std::shared_ptr<ui::View>& showWindowView() const { return showWindowView_; }
  const std::shared_ptr<ui::View>& leftView() const { return leftView_; }
  const std::shared_ptr<SelectCharacterMenu>& characterV() const { return characterV_; }
  const std::shared_ptr<ExperienceVIew>& eppp() const { return eppp_; }
  // The window the screen was loaded in while it is still there, else null.
  ui::Window* keyWindow() const { return keyWindow_.lock().get(); }

 private:
  std::weak_ptr<BaseViewController> weakSelf();
  // Cancels every running request registered under this screen's class name.
  void clearRequests();
  // The tab bar of the app, hidden before a pushed screen.
  static void hideCustomTabBar();

  std::shared_ptr<ToastLabel> showLabel_;
  std::weak_ptr<ui::Window> keyWindow_;
  std::shared_ptr<ui::View> showWindowView_;
  std::shared_ptr<ui::View> leftView_;
  std::shared_ptr<ExperienceVIew> eppp_;
  std::shared_ptr<SelectCharacterMenu> characterV_;
  AppDelegate* app_ = nullptr;
  std::shared_ptr<base::Timer> toastTimer_;
  std::shared_ptr<base::Timer> noticeTimer_;
  std::vector<std::weak_ptr<ui::RefreshHeaderView>> headers_;
  std::vector<std::weak_ptr<ui::LoadMoreFooterView>> footers_;
};

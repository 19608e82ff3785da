/*
 * Gives the app's screens a common base: top bar, toasts, notices and alerts, network checks,
 * loading overlay, pull-to-refresh, back navigation, character menu and share sheet. viewDidLoad
 * sets startX, marginTop, the window reference and the swipe strip, so helpers that lay out
 * against them belong after it. Callbacks given to timers, gestures and requests hold the screen
 * weakly and do nothing once it is gone. The runtime class name ties much together: it selects the
 * screens for the update gate and the daily duty, names the analytics page and identifies the
 * requests to cancel on leaving.
 */
#include "app/screen/BaseViewController.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <typeinfo>

#include "app/AcrossDayDetail.h"
#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/H5ShareNotice.h"
#include "app/screen/OpenImageManager.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Demangle.h"
#include "base/Log.h"
#include "base/PercentEscape.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "net/CacheIDataManagere.h"
#include "net/RequestTaskService.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "characters/views/CharacterView.h"
#include "profile/views/ExperienceVIew.h"
#include "widgets/FriendlyLoadingView.h"
#include "characters/views/SelectCharacterMenu.h"
#include "widgets/ToastLabel.h"

namespace {

constexpr const char* kBaseNetworkFailureText = "网络异常，请检查网络";
constexpr const char* kBaseRequestFailedText = "请求数据失败，请检查网络";
// A failure carrying this code shows no toast, see showErrorMsgNotNetWorkMsg.
constexpr const char* kBaseExpiredSessionCode = "100001";

// The tab screens, on which the forced-update gate runs.
constexpr std::array<std::string_view, 7> kBaseTabScreens = {
    "MainCharacterInfoViewController", "MainTeamViewController", "MainMessageListViewController",
    "ChannelListViewController", "MainPersonalViewController", "MMogirlViewController",
    "ViewController"};
// The sign-in, registration, binding and introduction screens: no once-a-day duty there.
constexpr std::array<std::string_view, 8> kBaseSignInScreens = {
    "BangdingRolesViewController", "AuthViewController", "RealmsSelectViewController",
    "IntroduceViewController", "LoginViewController", "NewRegisterViewController",
    "FindPasswordViewController", "GameIntroduceController"};
// Screens that report their analytics pages themselves.
constexpr std::array<std::string_view, 2> kBaseSelfReportingScreens = {"FansAndAttentionController",
                                                                   "KKChatController"};

// Matches whole names, case included. The names are class names written as text, so renaming a
// screen class without changing its list entry silently moves that screen out of the group.
template <size_t N>
bool baseNamesContain(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives an empty string, not an error, when no user id is stored; keys built from it then end in a
// bare prefix.
std::string baseMyUserId() {
  return base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

ui::Size baseScreenSize() { return ui::Screen::main().size(); }

}  // namespace

ui::Color BaseViewController::backgroundColor() { return ui::Color::rgb255(246, 246, 246); }
ui::Color BaseViewController::defaultTopColor() { return ui::Color::rgb255(36, 39, 46); }
ui::Color BaseViewController::loadingBackgroundColor() { return ui::Color::rgb255(243, 243, 243); }

BaseViewController::BaseViewController() = default;

namespace {

// The share sheets the screens showed, by screen. A sheet lives in the window and reports to its
// screen through a plain pointer: a screen that goes takes its sheet with it.
std::multimap<const BaseViewController*, std::weak_ptr<ShareMenuController>>& sheetsOfScreens() {
  // A multimap, since one screen may show several sheets. The sheets are held weakly, so an entry
  // does not keep a closed sheet alive; it merely stays in the map, expired, until its screen is
  // destroyed.
  static std::multimap<const BaseViewController*, std::weak_ptr<ShareMenuController>> sheets;
  return sheets;
}

}  // namespace

// Undoes what the screen left outside its own view tree. weakSelf() is of no use here because the
// last owner is already gone, so the delayed removals below capture the notice and the toast
// themselves.
BaseViewController::~BaseViewController() {
  auto [first, last] = sheetsOfScreens().equal_range(this);
  for (auto it = first; it != last; ++it) {
    if (const auto sheet = it->second.lock()) {
      // The delegate is cleared before the sheet is removed, so that nothing the sheet reports
      // from then on reaches a half-destroyed screen.
      sheet->setDelegate(nullptr);
      sheet->removeFromSuperview();
    }
  }
  // The map is keyed by address. Without this erase, a later screen allocated at the same address
  // would find these entries as its own.
  sheetsOfScreens().erase(first, last);
  if (toastTimer_) toastTimer_->invalidate();
  if (noticeTimer_) noticeTimer_->invalidate();
  // A notice lives in the window: a screen that goes before its second is up still takes it away.
  if (showWindowView_ && showWindowView_->superview()) {
    // The captured pointer keeps the notice alive until it is removed. The delay counts from the
    // destruction of the screen, so a notice already up for a while stays longer than
    // kNoticeDuration in total.
    base::Queue::main().after(kNoticeDuration, [notice = showWindowView_] { notice->removeFromSuperview(); });
  }
  // So does a toast: a screen taken off its stack at once would leave it up for good.
  if (showLabel_ && showLabel_->superview()) {
    base::Queue::main().after(kToastDuration, [toast = showLabel_] { toast->removeFromSuperview(); });
  }
}

// typeid on the dereferenced object gives the most derived class, so each screen gets its own name
// from this one method. During construction and destruction it would name the class being built or
// torn down instead.
std::string BaseViewController::className() const {
  return base::className(typeid(*this));
}

// Works only while a shared_ptr owns the screen, so it must not be called from a constructor or
// destructor. The cast is static because the object is known to be a BaseViewController.
std::weak_ptr<BaseViewController> BaseViewController::weakSelf() {
  return std::static_pointer_cast<BaseViewController>(shared_from_this());
}

// ---- View life cycle ----

void BaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  ui::Window* window = ui::Window::keyWindow();
  if (!window && !ui::Window::windows().empty()) window = ui::Window::windows().front();
  // Not owned: a window that goes before the screen is not used after it went.
  keyWindow_.reset();
  // If no shared_ptr owns the window, lock() gives null and keyWindow_ stays empty. The methods
  // that use it then ask for the current key window instead.
  if (window) keyWindow_ = std::static_pointer_cast<ui::Window>(window->weak_from_this().lock());
  app_ = AppDelegate::shared();

  auto& root = *view();
  auto weak = weakSelf();
  root.addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>([weak](ui::GestureRecognizer& pinch) {
    // A pinch passes through several states; acting on Began alone makes one pinch trigger one
    // return to the root screen.
    if (pinch.state() != ui::GestureRecognizerState::Began) return;
    if (auto self = weak.lock()) self->ceshi();
  }));
  root.setBackgroundColor(backgroundColor());
  // From system version 7 on the status bar lies over the top of the screen: the top bar grows
  // by its 20 points and holds its content below it.
  const bool underStatusBar = ui::Application::shared().systemVersionNumber() >= 7;
  // startX is the bottom edge of the top bar and marginTop the top of its content: 20 + 44 = 64
  // under a status bar, 0 + 44 = 44 otherwise. The content row is 44 points high in both cases.
  startX = underStatusBar ? 64 : 44;
  marginTop = underStatusBar ? 20 : 0;

  // A clear strip, 10 points wide, along the left edge below the top bar; on a view 667 points
  // high with startX 64 it is 603 high. Only a right swipe on this strip leads back, so horizontal
  // gestures in the rest of the content are left alone.
  leftView_ = std::make_shared<ui::View>(
      ui::Rect::make(0, startX, 10, root.bounds().height() - startX));
  leftView_->setBackgroundColor(ui::Color::clear());
  root.addSubview(leftView_);
  auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->backTolastPage(&recognizer);
  });
  swipe->setDirection(ui::SwipeDirection::Right);
  leftView_->addGestureRecognizer(swipe);
}

void BaseViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Views added after viewDidLoad lie over the strip and would take its touches, so it is raised
  // again before each appearance.
  if (leftView_) view()->bringSubviewToFront(leftView_.get());
  initUserLeveView();
}

void BaseViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  const std::string name = className();
  if (!baseNamesContain(kBaseSelfReportingScreens, name)) {
    base::log::debug(name);
    sdk::Analytics::shared().beginLogPageView(name);
  }
  if (auto* navigation = navigationController()) {
    // With the system's pop gesture off, a swipe back goes through backTolastPage, which also
    // cancels the screen's requests.
    if (const auto& pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
}

void BaseViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  hideSelectCharacterView();
}

void BaseViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  const std::string name = className();
  // Uses the same test as viewDidAppear, so a page that was begun is also ended under the same
  // name. Change both together.
  if (!baseNamesContain(kBaseSelfReportingScreens, name)) sdk::Analytics::shared().endLogPageView(name);
}

// ---- Frame and top bar ----

void BaseViewController::setTopViewWithTitle(const std::string& title, bool withBackButton) {
  const double width = baseScreenSize().width;
  const double y0 = marginTop;
  topImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, width, startX));
  topImageView->setUserInteractionEnabled(true);
  topImageView->setBackgroundColor(getColor());
  view()->addSubview(topImageView);

  auto weak = weakSelf();
  auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->tapTopViewClick(recognizer);
  });
  // The screen itself decides which touches the tap may see: gestureRecognizerShouldReceiveTouch
  // refuses those on buttons, so pressing the back button does not also count as a tap on the bar.
  tap->setDelegate(this);
  topImageView->addGestureRecognizer(tap);

  // The title leaves 50 points free on each side, which keeps it centred and clear of the 40-point
  // back button: on a screen 320 points wide it runs from 50 to 270.
  baseTitleLabel = std::make_shared<ui::Label>(ui::Rect::make(50, y0, width - 100, 44));
  baseTitleLabel->setTextColor(ui::Color::whiteColor());
  baseTitleLabel->setBackgroundColor(ui::Color::clear());
  baseTitleLabel->setTextAlignment(ui::TextAlignment::Center);
  baseTitleLabel->setFont(ui::Font::boldSystemFont(20));
  baseTitleLabel->setText(title);
  topImageView->addSubview(baseTitleLabel);

  if (withBackButton) {
    auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, y0, 40, 44));
    back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
    back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
    back->setBackgroundColor(ui::Color::clear());
    back->addTarget(
        [weak](ui::Control& sender) {
          if (auto self = weak.lock()) self->backButtonClick(&sender);
        },
        ui::ControlEvents::TouchUpInside);
    topImageView->addSubview(back);
  }
}

void BaseViewController::setTitleText(const std::string& text) {
  if (baseTitleLabel) baseTitleLabel->setText(text);
}

void BaseViewController::setBaseTitleLabelFrame(const ui::Rect& frame) {
  if (baseTitleLabel) baseTitleLabel->setFrame(frame);
}

void BaseViewController::setBaseTopBgColor(const ui::Color& color) {
  if (topImageView) topImageView->setBackgroundColor(color);
}

// What this hides is the top bar image with all it holds; the tab bar is handled by
// hideCustomTabBar.
void BaseViewController::hideTabBarView(bool hidden) {
  if (topImageView) topImageView->setHidden(hidden);
}

// Places the button flush with the right edge, in the content row of the top bar: on a view 375
// points wide it starts at x = 310. Like the overload it calls, it only creates the button; the
// caller adds it to a view.
std::shared_ptr<ui::Button> BaseViewController::rightButton(
    std::shared_ptr<ui::Image> image, std::shared_ptr<ui::Image> hightlightedImage,
    std::function<void(ui::Control&)> action) {
  const double width = view()->bounds().width();
  return rightButton(std::move(image), std::move(hightlightedImage),
                     ui::Rect::make(width - 65, marginTop, 65, 44), std::move(action));
}

std::shared_ptr<ui::Button> BaseViewController::rightButton(
    std::shared_ptr<ui::Image> image, std::shared_ptr<ui::Image> hightlightedImage,
    const ui::Rect& frame, std::function<void(ui::Control&)> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setBackgroundImage(std::move(image), ui::ControlState::Normal);
  button->setBackgroundImage(std::move(hightlightedImage), ui::ControlState::Highlighted);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(15));
  button->setExclusiveTouch(true);
  if (action) button->addTarget(std::move(action), ui::ControlEvents::TouchUpInside);
  return button;
}

ui::Color BaseViewController::getColor() { return getColor(1); }

// The colour follows the game of the character last saved by selectCharacter. It is read when
// called, so a bar already built keeps its colour until it is set again.
ui::Color BaseViewController::getColor(double alpha) {
  const base::Json character = GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey());
  return setTopViewRandomColor(GameCommon::fieldText(character, "gameid"), alpha);
}

ui::Color BaseViewController::setTopViewRandomColor(const std::string& gameId) {
  return setTopViewRandomColor(gameId, 1);
}

ui::Color BaseViewController::setTopViewRandomColor(const std::string& gameId, double alpha) {
  return GameCommon::getGameTheamColor(gameId, alpha);
}

ui::StatusBarStyle BaseViewController::preferredStatusBarStyle() const {
  return ui::StatusBarStyle::LightContent;
}

// Walks the whole view tree and marks the buttons, so that two of them cannot be pressed at the
// same time. It does not descend into a button, and buttons added later need another call.
void BaseViewController::setExclusiveTouchForButtons(ui::View& view) {
  for (const auto& subview : view.subviews()) {
    if (dynamic_cast<ui::Button*>(subview.get())) {
      subview->setExclusiveTouch(true);
    } else {
      setExclusiveTouchForButtons(*subview);
    }
  }
}

// An empty footer stops the table from drawing separator lines for rows that do not exist. It
// replaces whatever header and footer the table has, so call it before addFootView, which puts its
// load-more view in the same footer place.
void BaseViewController::setExtraCellLineHidden(ui::TableView& tableView) {
  // Makes a new view on each call, because a view can have only one superview and so cannot serve
  // as header and footer at once.
  auto empty = [] {
    auto view = std::make_shared<ui::View>();
    view->setBackgroundColor(ui::Color::clear());
    return view;
  };
  tableView.setTableFooterView(empty());
  tableView.setTableHeaderView(empty());
}

void BaseViewController::cellLIne(ui::TableViewCell& cell, ui::TableView& tableview) {
  cell.setSeparatorInset({0, 0, 0, 0});
  tableview.setSeparatorInset({0, 0, 0, 0});
}

// ---- Messages and errors ----

void BaseViewController::showMessageWithContent(const std::string& text) {
  const ui::Size size = baseScreenSize();
  showMessageWithContent(text, ui::Point{size.width / 2, size.height / 2 - 20});
}

// The point is ignored: both overloads give the same toast, and no position is set here. An
// earlier toast is removed at once, so at most one from this screen is up.
void BaseViewController::showMessageWithContent(const std::string& text, ui::Point) {
  if (showLabel_) showLabel_->removeFromSuperview();
  // Holding the shared pointer keeps the window alive for the rest of the method. The order of
  // choice is the remembered window, the current key window, then the screen's own view, which is
  // used only if already loaded. With none of them the text is dropped.
  const std::shared_ptr<ui::Window> held = keyWindow_.lock();
  ui::View* host = held ? held.get() : ui::Window::keyWindow();
  if (!host && isViewLoaded()) host = view().get();
  if (!host) return;

  auto label = std::make_shared<ToastLabel>(ui::Rect{});
  label->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  label->setAlpha(1);
  label->setNumberOfLines(0);
  label->setFont(ui::Font::boldSystemFont(15));
  label->setTextColor(ui::Color::whiteColor());
  label->layer()->setCornerRadius(3);
  label->layer()->setMasksToBounds(true);
  label->setTextAlignment(ui::TextAlignment::Center);
  host->addSubview(label);
  label->setText(text);
  showLabel_ = label;

  // The old timer must go, or it would take the new toast away too early: with toasts at 0 s and 1
  // s, the second would vanish when the first one's time ran out.
  if (toastTimer_) toastTimer_->invalidate();
  auto weak = weakSelf();
  toastTimer_ = base::Timer::scheduled(kToastDuration, false, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->hideToastView();
  });
}

void BaseViewController::hideToastView() {
  auto label = showLabel_;
  if (!label) return;
  // The label that fades is the one taken away, even when a newer toast replaced it meanwhile.
  ui::View::animate(
      kToastFadeDuration, [label] { label->setAlpha(0); },
      [label](bool) { label->removeFromSuperview(); });
}

// Shows an icon and one line of text in a dark box. imageType is an index into kImages, so 0 gives
// show_success and 5 gives show_zan; a value below 0 or above 6 leaves the icon empty and still
// shows the text. Unlike the toast, the box goes without fading.
void BaseViewController::showMessageWindowWithContent(const std::string& text, int64_t imageType) {
  if (showWindowView_) showWindowView_->removeFromSuperview();
  auto notice = std::make_shared<ui::View>(ui::Rect::make(0, 0, 120, 100));
  notice->setCenter(view()->center());
  notice->setBackgroundColor(ui::Color::black());
  notice->layer()->setCornerRadius(5);
  notice->layer()->setMasksToBounds(true);
  notice->setAlpha(0.7);

  static constexpr std::array<const char*, 7> kImages = {
      "show_success", "show_add", "show_noadd", "show_attention",
      "show_noattention", "show_zan", "show_nozan"};
  // The 25-point icon is centred in the 120-point box: (120 - 25) / 2 = 47.5. The label starts at
  // 50, where the icon ends.
  auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(47.5, 25, 25, 25));
  icon->setBackgroundColor(ui::Color::clear());
  if (imageType >= 0 && imageType < static_cast<int64_t>(kImages.size())) {
    icon->setImage(ui::Image::named(kImages[static_cast<size_t>(imageType)]));
  }
  notice->addSubview(icon);

  auto label = std::make_shared<ui::Label>(ui::Rect::make(0, 50, 120, 25));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::boldSystemFont(15));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(text);
  notice->addSubview(label);

  const auto windows = ui::Window::windows();
  ui::Window* first = windows.empty() ? nullptr : windows.front();
  // The first window is made key before the host is chosen, so the notice normally lands there and
  // not in a window that happened to be key. This changes the key window for the whole app.
  if (first) first->makeKeyWindow();
  ui::View* host = ui::Window::keyWindow() ? ui::Window::keyWindow() : first;
  if (!host) host = view().get();
  host->addSubview(notice);
  showWindowView_ = notice;

  if (noticeTimer_) noticeTimer_->invalidate();
  auto weak = weakSelf();
  noticeTimer_ = base::Timer::scheduled(kNoticeDuration, false, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->hideWindowView();
  });
}

void BaseViewController::hideWindowView() {
  if (showWindowView_) showWindowView_->removeFromSuperview();
}

void BaseViewController::showAlertViewWithTitle(const std::string& title,
                                                 const std::string& message,
                                                 const std::string& buttonTitle) {
  // The empty delegate means the screen hears nothing of the button press; the alert only informs.
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>{},
                                               buttonTitle);
  alert->setTag(kPlainAlertTag);
  alert->show();
}

void BaseViewController::showErrorMsg(const base::Json& failure) {
  showErrorMsgNotNetWorkMsg(failure, kBaseNetworkFailureText);
}

// Picks one of three outcomes. With a failMessage the server's text is shown; with a failMessage
// and the expired-session code nothing is shown; anything else, null included, counts as a
// transport failure and shows notNetWorkMsg.
void BaseViewController::showErrorMsgNotNetWorkMsg(const base::Json& failure,
                                                   const std::string& notNetWorkMsg) {
  // A transport failure comes as a dictionary too, without a server message.
  if (failure.is_object() && failure.contains("failMessage")) {
    // The gateway handles an expired session once, centrally.
    if (GameCommon::fieldText(failure, "failErrorCode") == kBaseExpiredSessionCode) return;
    showMessageWithContent(GameCommon::fieldText(failure, "failMessage"));
    return;
  }
  showMessageWithContent(notNetWorkMsg);
}

// Returns a failure handler that can be passed straight to a request. It may run long after the
// screen has gone, in which case it neither shows a message nor keeps the screen alive.
std::function<void(const std::shared_ptr<io::HttpOperation>&, const base::Json&)>
BaseViewController::hideOverlayAndShowError() {
  return [weak = weakSelf()](const std::shared_ptr<io::HttpOperation>&, const base::Json& error) {
    auto self = weak.lock();
    if (!self) return;
    if (self->hud) self->hud->hide(true);
    self->showErrorMsg(error);
  };
}

void BaseViewController::showErrorMsgWithToast(const base::Json& failure) { showErrorMsg(failure); }

// ---- Network ----

bool BaseViewController::isEnableNetwork() const {
  AppDelegate* app = app_ ? app_ : AppDelegate::shared();
  return app && app->reach &&
         app->reach->currentReachabilityStatus() != io::NetworkStatus::NotReachable;
}

void BaseViewController::DetectNetwork() {
  if (isEnableNetwork()) return;
  // The overlay makes way for the toast; it stays in the screen's view, so that the next request
  // shows it again where the user sees it.
  if (hud) hud->hide(false);
  const ui::Size size = baseScreenSize();
  showMessageWithContent(kBaseRequestFailedText, ui::Point{size.width / 2, size.height / 2});
}

// For use just before a request: online it shows the progress overlay, offline it hides the
// overlay and shows the failure toast. It returns nothing, so a caller that must not send offline
// has to ask isEnableNetwork itself.
void BaseViewController::DetectNetwork2() {
  if (!isEnableNetwork()) {
    DetectNetwork();
    return;
  }
  if (hud) hud->show(true);
}

// ---- Loading overlay and refresh ----

void BaseViewController::baseViewAddFriendlyLoadingView(const ui::Rect& frame) {
  auto overlay = std::make_shared<FriendlyLoadingView>(frame);
  overlay->setBackgroundColor(loadingBackgroundColor());
  auto weak = weakSelf();
  overlay->setReloadButtonClickedCompleted([weak] {
    if (auto self = weak.lock()) self->baseViewReloadData();
  });
  friendlyLoadingView = overlay;
  view()->addSubview(overlay);
}

void BaseViewController::showfriendlyLoadingText() {
  // The overlay must still be a direct child of the screen's view. One that was removed or moved
  // elsewhere is left as it is and not shown again.
  if (!friendlyLoadingView || friendlyLoadingView->superview() != view().get()) return;
  friendlyLoadingView->setAlpha(1);
  friendlyLoadingView->showFriendlyLoadingViewWithText("加载中...", true);
}

void BaseViewController::hidefriendlyLoadingText() {
  if (friendlyLoadingView) friendlyLoadingView->hideLoadingView();
}

void BaseViewController::errorfriendlyLoadingText() {
  if (friendlyLoadingView) friendlyLoadingView->showReloadViewWithText("加载失败，轻触屏幕重新加载");
}

void BaseViewController::showPromptViewWithTextBtnEnable(const std::string& text) {
  if (friendlyLoadingView) friendlyLoadingView->showPromptViewWithTextBtnEnable(text);
}

void BaseViewController::addheadView(const std::shared_ptr<ui::ScrollView>& scrollView) {
  if (!scrollView) return;
  auto header = std::make_shared<ui::RefreshHeaderView>();
  header->attachTo(*scrollView);
  header->setAlphaFollowsPull(true);
  auto weak = weakSelf();
  header->setRefreshAction([weak] {
    if (auto self = weak.lock()) self->headerRefreshing();
  });
  // The list holds weak references, so it does not keep the header alive. endHeaderFreshing skips
  // those that have expired.
  headers_.push_back(header);
}

// A table takes the footer as its own footer view, which moves with the rows. A plain scroll view
// has no such place, so the footer is put at the current end of the content: with content 900
// points high it starts at y = 900.
void BaseViewController::addFootView(const std::shared_ptr<ui::ScrollView>& scrollView) {
  if (!scrollView) return;
  auto footer = std::make_shared<ui::LoadMoreFooterView>(
      ui::Rect::make(0, 0, scrollView->bounds().width(), ui::LoadMoreFooterView::kHeight));
  // The footer stays behind the last row.
  if (auto* table = dynamic_cast<ui::TableView*>(scrollView.get())) {
    table->setTableFooterView(footer);
  } else {
    footer->setFrame(ui::Rect::make(0, scrollView->contentSize().height, scrollView->bounds().width(),
                                    ui::LoadMoreFooterView::kHeight));
    scrollView->addSubview(footer);
  }
  footer->observe(scrollView);
  auto weak = weakSelf();
  footer->setLoadAction([weak] {
    if (auto self = weak.lock()) self->footerRefreshing();
  });
  footers_.push_back(footer);
}

// Ends only the header attached to this scroll view, so a screen with several lists can finish one
// while another is still loading. Nothing happens if the view has no header.
void BaseViewController::endHeaderFreshing(ui::ScrollView& scrollView) {
  for (const auto& weak : headers_) {
    auto header = weak.lock();
    if (header && header->scrollView() == &scrollView) header->endRefreshing();
  }
}

void BaseViewController::endFooterFreshing(ui::ScrollView& scrollView) {
  for (const auto& weak : footers_) {
    auto footer = weak.lock();
    if (footer && footer->scrollView().get() == &scrollView) footer->endLoading();
  }
}

// ---- Leaving ----

void BaseViewController::backButtonClick(ui::Control*) { viewDidFinish(); }

void BaseViewController::backTolastPage(ui::GestureRecognizer*) { viewDidFinish(); }

// Passes a null sender, so code in backButtonClick must not rely on having a control.
void BaseViewController::navigateBack() { backButtonClick(nullptr); }

// Requests are cleared by class name, not by object, so two screens of one class on the stack
// share the same name here.
void BaseViewController::clearRequests() { RequestTaskService::singleton().clearRequest(className()); }

void BaseViewController::viewDidFinish() {
  auto* navigation = navigationController();
  if (!navigation || navigation->viewControllers().empty()) return;
  // Keep this screen alive until its requests are cancelled: the pop may release it.
  auto keep = shared_from_this();
  navigation->popViewController(true);
  clearRequests();
}

// Returns to the root screen; the pinch set up in viewDidLoad leads here. Only this screen's
// requests are cleared, not those of the screens in between.
void BaseViewController::ceshi() {
  auto* navigation = navigationController();
  if (!navigation) return;
  auto keep = shared_from_this();
  navigation->popToRootViewController(true);
  clearRequests();
}

// ---- The forced-update gate and the once-a-day duty ----

void BaseViewController::mustUpload() {
  if (!baseNamesContain(kBaseTabScreens, className())) return;
  if (!base::UserDefaults::standard().boolForKey("IOSMUSTUPDATE") &&
      !TempData::sharedInstance().mustupload()) {
    return;
  }
  // This pointer shares ownership with the screen but points at its AlertViewDelegate part. A
  // shared_ptr made from the raw pointer would have its own count and delete the screen a second
  // time.
  std::shared_ptr<ui::AlertViewDelegate> delegate(shared_from_this(),
                                                  static_cast<ui::AlertViewDelegate*>(this));
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "由于版本过旧，您必须升级新版本才能继续使用Zorvi", delegate, std::nullopt,
      std::vector<std::string>{"确定"});
  alert->setTag(kMustUpdateAlertTag);
  alert->show();
}

// Answers the update alert alone; other alerts are told apart by their tag. It opens the address
// stored under IOSURL, and does nothing if that is absent, empty or cannot be opened.
void BaseViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kMustUpdateAlertTag || buttonIndex == alert.cancelButtonIndex()) return;
  const auto url = base::UserDefaults::standard().stringForKey("IOSURL");
  if (!url || url->empty()) return;
  // Escaped before the check, so that canOpenURL judges the same text that openURL receives.
  const std::string address = base::percentEscapeAddress(*url);
  // The system opens web addresses only.
  auto& application = ui::Application::shared();
  if (application.canOpenURL(address)) application.openURL(address);
}

// Called on each appearance, but goes on only when acrossDay reports a new day. The login and
// screen tests come first, so acrossDay is not asked while the user is logged out or still on a
// sign-in screen.
void BaseViewController::initUserLeveView() {
  if (!TempData::sharedInstance().isHaveLogin()) return;
  if (baseNamesContain(kBaseSignInScreens, className())) return;
  if (!AcrossDayDetail::singleton().acrossDay("tempDataTime")) return;
  // The key carries the user id, so each account on the device has its own reward state. The value
  // is the text NO, not a boolean, and readers must compare it as text.
  base::UserDefaults::standard().setString("receiveReward_" + baseMyUserId(), "NO");
  CacheIDataManagere::singleton().getGroupActive();
}

bool BaseViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                                             const ui::Touch& touch) {
  // A touch without a view passes too, since dynamic_cast of a null pointer gives null.
  return dynamic_cast<ui::Button*>(touch.view()) == nullptr;
}

// ---- Character menus ----

void BaseViewController::showSelectCharacterView() {
  if (characterV_ && !characterV_->isHidden() && characterV_->superview()) {
    characterV_->hiddenSelf();
    return;
  }
  const ui::Size size = baseScreenSize();
  auto menu = std::make_shared<SelectCharacterMenu>(
      ui::Rect::make(0, startX, size.width, size.height - startX - 50));
  menu->setBackgroundColor(ui::Color::clear());
  menu->setDelegate(this);
  if (characterV_) characterV_->removeFromSuperview();
  characterV_ = menu;
  view()->addSubview(menu);
  const base::Json list = characters();
  // characters() gives null when nobody is logged in; the menu then opens without data.
  if (list.is_array()) menu->setDate(list);
}

void BaseViewController::hideSelectCharacterView() {
  if (characterV_ && !characterV_->isHidden() && characterV_->superview()) characterV_->hiddenSelf();
}

base::Json BaseViewController::characters() const {
  if (!TempData::sharedInstance().isHaveLogin()) return nullptr;
  return DataStoreManager::queryCharacters(
      base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));
}

base::Json BaseViewController::firstCharacterInfo() const { return firstCharacterOf(characters()); }

// Prefers the first character whose gameid is 2, otherwise takes the first of the list: ids 1, 2,
// 2 give the second entry, ids 1, 3 give the first. Null, an empty list or a non-array gives null,
// so callers must test the result.
base::Json BaseViewController::firstCharacterOf(const base::Json& list) {
  if (!list.is_array() || list.empty()) return nullptr;
  for (const auto& character : list) {
    if (GameCommon::fieldText(character, "gameid") == "2") return character;
  }
  return list.front();
}

// Saving under selectedCharacterKey is what getColor later reads for the top bar. The opening
// image for the character's game is requested in the same step, so both follow the choice.
void BaseViewController::selectCharacter(SelectCharacterMenu&, const base::Json& characterDic) {
  GameCommon::saveDefaultsInfo(characterDic, GameCommon::selectedCharacterKey());
  OpenImageManager::singleton().getOpenImageFromNetWithGameId(
      GameCommon::fieldText(characterDic, "gameid"));
}

void BaseViewController::characterManager(SelectCharacterMenu&) {
  hideCustomTabBar();
  // The registry makes screens by name, and the result is tested before the push because it can be
  // null.
  auto controller = ScreenRegistry::make("CharacterListController", base::Json{{"isFromMeet", false}});
  if (auto* navigation = navigationController(); navigation && controller) {
    navigation->pushViewController(controller, true);
  }
}

void BaseViewController::showSelectCharacterViewForFullScreen() {
  const ui::Size size = baseScreenSize();
  auto chooser = std::make_shared<CharacterView>(
      ui::Rect::make(0, startX, size.width, size.height - startX));
  chooser->setBackgroundColor(loadingBackgroundColor());
  chooser->setCharacterDelegate(this);
  view()->addSubview(chooser);
}

void BaseViewController::selectCharacter(CharacterView&, const base::Json& characterInfo) {
  base::log::debug("characterDic-->>" + characterInfo.dump());
}

// ---- Opening pages ----

void BaseViewController::actionToUerInfo(const std::string& userId) { actionToUerInfo(userId, ""); }

void BaseViewController::actionToUerInfo(const std::string& userId, const std::string& className) {
  auto controller =
      ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", className}});
  if (auto* navigation = navigationController(); navigation && controller) {
    navigation->pushViewController(controller, true);
  }
}

void BaseViewController::actionToChannelInfo(const base::Json& channel) {
  if (!channel.is_object()) return;
  const std::string channelId = GameCommon::fieldText(channel, "channelId");
  const std::string typeText = GameCommon::fieldText(channel, "channelType");
  int64_t type = 0;
  // std::stoll throws on text that does not start with a number and on values out of range; both
  // end as type 0. The number is then written back as text, so 07 is passed on as 7 and an empty
  // type as 0.
  try {
    size_t used = 0;
    type = typeText.empty() ? 0 : std::stoll(typeText, &used);
  } catch (...) {
    type = 0;
  }
  const base::Json opening = {{"id", channelId},
                              {"type", std::to_string(type)},
                              {"shareParams", {{"params", base::Json::object()}}}};
  auto screen = ScreenRegistry::make("ChannelContentController", opening);
  // No screen for this opening means the app cannot show the channel type, and the user is told to
  // update. The tab bar is hidden only after this test, so it stays in place when the alert is
  // shown.
  if (!screen) {
    showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.",
                           "知道啦");
    return;
  }
  hideCustomTabBar();
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

// ---- Share sheet and the web page's share notice ----

void BaseViewController::showShareAlertView() {
  const std::shared_ptr<ui::Window> held = keyWindow_.lock();
  ui::Window* window = held ? held.get() : ui::Window::keyWindow();
  if (!window) return;
  auto sheet = std::make_shared<ShareMenuController>(window->bounds(), window);
  sheet->setDelegate(this);
  // Must be recorded, because the sheet holds a plain pointer to this screen as its delegate. The
  // destructor finds the sheet through this entry and detaches it.
  sheetsOfScreens().emplace(this, sheet);
  sheet->show();
}

// Same as above, with the menu entries given by the caller. Any new way of showing a sheet must
// also register it in sheetsOfScreens.
void BaseViewController::showShareAlertView(const base::Json& menuArray) {
  const std::shared_ptr<ui::Window> held = keyWindow_.lock();
  ui::Window* window = held ? held.get() : ui::Window::keyWindow();
  if (!window) return;
  auto sheet = std::make_shared<ShareMenuController>(window->bounds(), menuArray, window);
  sheet->setDelegate(this);
  sheetsOfScreens().emplace(this, sheet);
  sheet->show();
}

void BaseViewController::sharedSuccessFromWebViewCallBack(
    const std::shared_ptr<ui::WebView>& webView) {
  app_ = AppDelegate::shared();
  if (!app_) return;
  auto weak = weakSelf();
  // The callback owns the web view but not the screen: the page stays valid for the script as long
  // as the callback is kept, while a screen that has gone by then makes it do nothing.
  H5ShareNotice::arm([weak, webView](bool success) {
    if (auto self = weak.lock()) self->insertJSForIsSharedSuccsess(success, *webView);
  });
}

void BaseViewController::setOrientationLandscape() {
  // Only permits rotation through a flag on the app delegate, which is shared by all screens. A
  // screen that sets it should call setOrientationPortrait when it leaves.
  if (AppDelegate* app = AppDelegate::shared()) app->allowRotation = true;
}

void BaseViewController::setOrientationPortrait() {
  // The desktop window never turns: forbidding rotation is all there is to undo.
  if (AppDelegate* app = AppDelegate::shared()) app->allowRotation = false;
}

void BaseViewController::insertJSForIsSharedSuccsess(bool success, ui::WebView& webview) {
  H5ShareNotice::run(success, webview,
                     "var script = document.createElement('script');script.type = 'text/javascript';"
                     "script.text = \"function zorviShareSuccess()\"; "
                     "document.getElementsByTagName('head')[0].appendChild(script);");
}

// ---- Experience reward ----

void BaseViewController::showrewardView() {
  auto reward = std::make_shared<ExperienceVIew>(view()->frame());
  // The delegate and the closing behaviour are set before show(), so they are in force as soon as
  // the view appears. A tap on the reward comes back through userPickReward.
  reward->setExperienceViewDelegate(this);
  reward->setAutoClose(true);
  reward->setAfterDelay(4.0);
  reward->setExperience("15");
  eppp_ = reward;
  view()->addSubview(reward);
  reward->show();
}

void BaseViewController::userPickReward(ExperienceVIew& view) {
  view.hide();
  hideCustomTabBar();
  auto controller = ScreenRegistry::make("UserLeveController");
  if (auto* navigation = navigationController(); navigation && controller) {
    navigation->pushViewController(controller, true);
  }
}

void BaseViewController::hideCustomTabBar() {
  // showTabBar() is called for the reference it returns; the next line then hides that bar.
  auto& tabbar = Custom_tabbar::showTabBar();
  tabbar.hideTabBar(true);
}

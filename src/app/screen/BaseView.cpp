/*
 * Gives views the feedback a screen needs: toasts and notices placed on the application's window,
 * a loading overlay inside the view, and refresh controls on its lists. Toast and notice each have
 * one slot and one timer, so a new one replaces the one before. Callbacks from the overlay, the
 * refresh controls and the share notice hold the view weakly and end in its virtual hooks or in
 * the web page script. That makes ownership by a shared_ptr a condition: set them up after
 * construction, not in a subclass constructor.
 */
#include "app/screen/BaseView.h"

#include <array>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/H5ShareNotice.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "io/Reachability.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/ToastLabel.h"

namespace {

constexpr const char* kNoNetworkText = "网络异常，请检查网络";
constexpr const char* kViewRequestFailedText = "请求数据失败，请检查网络";
constexpr const char* kLoadingText = "加载中...";
constexpr const char* kReloadText = "加载失败，轻触屏幕重新加载";
constexpr const char* kViewExpiredSessionCode = "100001";
constexpr int64_t kPlainAlertTag = 99999;

// The application's key window, or its first window when none is key.
ui::Window* currentWindow() {
  auto& app = ui::Application::shared();
  if (auto* key = app.keyWindow()) return key;
  const auto windows = app.windows();
  return windows.empty() ? nullptr : windows.front();
}

// The type is the position in the list: 0 is the success icon, 6 the last. Any other type gives
// null, and the caller then sets no picture but still shows the text. The sign is tested before
// the cast, which would turn a negative type into a huge position.
std::shared_ptr<ui::Image> noticeImage(int64_t type) {
  static constexpr std::array<const char*, 7> kNames = {
      "show_success", "show_add", "show_noadd", "show_attention", "show_noattention", "show_zan", "show_nozan"};
  if (type < 0 || type >= static_cast<int64_t>(kNames.size())) return nullptr;
  return ui::Image::named(kNames[static_cast<size_t>(type)]);
}

// Fades a toast out and takes it off its window.
void fadeOutToast(const std::shared_ptr<ToastLabel>& label) {
  // Both blocks hold the label itself, so it lives until it is off the window even when a newer
  // toast has taken its slot in the view.
  ui::View::animate(
      BaseView::kToastFade, [label] { label->setAlpha(0); },
      [label](bool) { label->removeFromSuperview(); });
}

}  // namespace

BaseView::BaseView(const ui::Rect& frame) : ui::View(frame) {
  // The values match the strip of the tab screens: its margin of 20 plus its bar of 44 gives 64,
  // and without the margin 44 remains.
  startX_ = ui::Application::shared().systemVersionNumber() >= 7 ? 64 : 44;
}

BaseView::~BaseView() {
  if (toastHideTimer_) toastHideTimer_->invalidate();
  if (noticeHideTimer_) noticeHideTimer_->invalidate();
}

// ---- Alerts, toasts, notices ----

void BaseView::showAlertViewWithTitle(const std::string& title, const std::string& message,
                                      const std::string& buttonTitle) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>{},
                                               buttonTitle);
  alert->setTag(kPlainAlertTag);
  alert->show();
}

void BaseView::showMessageWithContent(const std::string& text) {
  // The block keeps the view alive until the toast is up.
  auto self = std::static_pointer_cast<BaseView>(shared_from_this());
  // With the delay of 0.5 s, the 1.1 s on screen and the fade of 0.2 s, the toast is gone about
  // 1.8 s after this call. Several calls within the delay each show in turn, the later one
  // replacing the earlier.
  base::Queue::main().after(kToastDelay, [self, text] {
    const ui::Size screen = ui::Screen::main().size();
    self->showMessageWithContent2(text, {screen.width / 2, screen.height / 2 - 20});
  });
}

void BaseView::showMessageWithContent2(const std::string& text, ui::Point) {
  // The old toast goes at once, without a fade, so two never overlap.
  if (showLabel_) showLabel_->removeFromSuperview();
  // Looked up anew for each toast, since the key window can change between two of them. With no
  // window at all the label is made but not shown.
  keyWindow_ = currentWindow();
  auto label = std::make_shared<ToastLabel>();
  label->setBackgroundColor(ui::Color::white(0, 0.5));
  label->setAlpha(1);
  label->setNumberOfLines(0);
  label->setFont(ui::Font::boldSystemFont(15));
  label->setTextColor(ui::Color::whiteColor());
  label->layer()->setCornerRadius(3);
  label->layer()->setMasksToBounds(true);
  label->setTextAlignment(ui::TextAlignment::Center);
  showLabel_ = label;
  if (keyWindow_) keyWindow_->addSubview(label);
  label->setText(text);

  // Stops the countdown of the toast just replaced. The new timer captures its own label rather
  // than reading showLabel_, so it can fade no other toast.
  if (toastHideTimer_) toastHideTimer_->invalidate();
  toastHideTimer_ = base::Timer::scheduled(kToastDuration, false, [label](base::Timer&) { fadeOutToast(label); });
}

void BaseView::hideToastView() {
  // Reaches only a toast that is already up; one still waiting in showMessageWithContent appears
  // later all the same.
  if (showLabel_) fadeOutToast(showLabel_);
}

void BaseView::showMessageWindowWithContent(const std::string& text, int64_t imageType) {
  if (showWindowView_) showWindowView_->removeFromSuperview();
  auto notice = std::make_shared<ui::View>(ui::Rect::make(0, 0, 120, 100));
  notice->setCenter(center());
  notice->setBackgroundColor(ui::Color::black());
  notice->layer()->setCornerRadius(5);
  notice->layer()->setMasksToBounds(true);
  notice->setAlpha(0.7);

  // Centred across the notice: (120 - 25) / 2 = 47.5. The icon ends at y = 50, where the text line
  // begins.
  auto imageView = std::make_shared<ui::ImageView>(ui::Rect::make(47.5, 25, 25, 25));
  imageView->setBackgroundColor(ui::Color::clear());
  imageView->setImage(noticeImage(imageType));
  notice->addSubview(imageView);

  auto label = std::make_shared<ui::Label>(ui::Rect::make(0, 50, 120, 25));
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::boldSystemFont(15));
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(text);
  notice->addSubview(label);

  const auto windows = ui::Application::shared().windows();
  // Makes the first window key before the lookup, so that currentWindow picks it rather than
  // another window that was key until now.
  if (!windows.empty()) windows.front()->makeKeyWindow();
  if (auto* window = currentWindow()) window->addSubview(notice);
  showWindowView_ = notice;

  // The notice just replaced is already off the window, so its countdown is dropped and the new
  // one gets its full second.
  if (noticeHideTimer_) noticeHideTimer_->invalidate();
  noticeHideTimer_ = base::Timer::scheduled(kNoticeDuration, false,
                                            [notice](base::Timer&) { notice->removeFromSuperview(); });
}

void BaseView::hideWindowView() {
  if (showWindowView_) showWindowView_->removeFromSuperview();
}

// ---- Theme colours ----

ui::Color BaseView::getColor() { return getColor(1); }
ui::Color BaseView::getColor(double alpha) { return GameCommon::getColor(alpha); }
ui::Color BaseView::setTopViewRandomColor(const std::string& gameId) { return setTopViewRandomColor(gameId, 1); }
// Sets nothing in spite of its name: it returns the colour for the game and leaves its use to the
// caller.
ui::Color BaseView::setTopViewRandomColor(const std::string& gameId, double alpha) {
  return GameCommon::getGameTheamColor(gameId, alpha);
}

// ---- Server errors and the network ----

void BaseView::showErrorMsg(const base::Json& failure) { showErrorMsgNotNetWorkMsg(failure, kNoNetworkText); }

void BaseView::showErrorMsgNotNetWorkMsg(const base::Json& failure, const std::string& notNetWorkMsg) {
  // A transport failure comes as a dictionary too, without a server message.
  if (failure.is_object() && failure.contains("failMessage")) {
    // An expired session returns here without a toast; falling through would report a network
    // failure instead.
    if (GameCommon::fieldText(failure, "failErrorCode") == kViewExpiredSessionCode) return;
    showMessageWithContent(GameCommon::fieldText(failure, "failMessage"));
    return;
  }
  // Reached by anything that is not an object, or an object without "failMessage". Like the
  // server's message, the text goes through the delayed toast.
  showMessageWithContent(notNetWorkMsg);
}

bool BaseView::isEnableNetwork() const {
  // The reachability object of the application delegate of the moment; none counts as offline.
  const AppDelegate* app = AppDelegate::shared();
  // The delegate and its reachability object are tested first, so a call made before either exists
  // answers false.
  return app && app->reach && app->reach->currentReachabilityStatus() != io::NetworkStatus::NotReachable;
}

void BaseView::DetectNetwork() {
  // Returns without touching the overlay when the network is there, so a request under way keeps
  // its progress display.
  if (isEnableNetwork()) return;
  // The overlay makes way for the toast; it stays in the view for the next request.
  if (hud_) hud_->hide(false);
  const ui::Size screen = ui::Screen::main().size();
  // Uses the immediate toast, not the delayed one, so the message takes the overlay's place
  // without a gap.
  showMessageWithContent2(kViewRequestFailedText, {screen.width / 2, screen.height / 2});
}

void BaseView::DetectNetwork2() {
  if (isEnableNetwork()) {
    if (hud_) hud_->show(true);
    return;
  }
  // The network is asked a second time in there: if it came back in between, neither the overlay
  // nor the toast appears.
  DetectNetwork();
}

// ---- Loading overlay ----

void BaseView::baseViewAddFriendlyLoadingView(const ui::Rect& frame) {
  auto overlay = std::make_shared<FriendlyLoadingView>(frame);
  overlay->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  // The view owns the overlay and the overlay owns this action, so a strong pointer would keep
  // both alive for good. Called before a shared_ptr holds the view, the weak pointer is empty and
  // the reload tap does nothing.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  overlay->setReloadButtonClickedCompleted([weakSelf] {
    if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).baseViewReloadData();
  });
  friendlyLoadingView_ = overlay;
  addSubview(overlay);
}

void BaseView::showfriendlyLoadingText() {
  // Shows the overlay only while it is a direct subview of this view; once removed or moved
  // elsewhere it is left alone. The other overlay calls test only that it exists.
  if (!friendlyLoadingView_ || friendlyLoadingView_->superview() != this) return;
  friendlyLoadingView_->setAlpha(1);
  friendlyLoadingView_->showFriendlyLoadingViewWithText(kLoadingText, true);
}

void BaseView::hidefriendlyLoadingText() {
  if (friendlyLoadingView_) friendlyLoadingView_->hideLoadingView();
}

void BaseView::errorfriendlyLoadingText() {
  if (friendlyLoadingView_) friendlyLoadingView_->showReloadViewWithText(kReloadText);
}

void BaseView::showPromptViewWithTextBtnEnable(const std::string& text) {
  if (friendlyLoadingView_) friendlyLoadingView_->showPromptViewWithTextBtnEnable(text);
}

// ---- Refresh header and footer ----

void BaseView::addheadView(const std::shared_ptr<ui::ScrollView>& scrollView) {
  if (!scrollView) return;
  auto header = std::make_shared<ui::RefreshHeaderView>();
  header->attachTo(*scrollView);
  header->setAlphaFollowsPull(true);
  // The scroll view usually belongs to this view, and the header hangs on the scroll view, so the
  // action must not own the view in turn.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  header->setRefreshAction([weakSelf] {
    if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).headerRefreshing();
  });
}

void BaseView::addFootView(const std::shared_ptr<ui::ScrollView>& scrollView) {
  if (!scrollView) return;
  // The width is read once, here, so the scroll view should have its size before the footer is
  // added.
  auto footer = std::make_shared<ui::LoadMoreFooterView>(
      ui::Rect::make(0, 0, scrollView->bounds().size.width, ui::LoadMoreFooterView::kHeight));
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  footer->setLoadAction([weakSelf] {
    if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).footerRefreshing();
  });
  // A table places its footer view after its rows by itself. In a plain scroll view the footer is
  // put by hand at the end of the content: with a content height of 900 at this moment, at y =
  // 900.
  if (auto* table = dynamic_cast<ui::TableView*>(scrollView.get())) {
    table->setTableFooterView(footer);
  } else {
    ui::Rect frame = footer->frame();
    frame.origin.y = scrollView->contentSize().height;
    footer->setFrame(frame);
    scrollView->addSubview(footer);
  }
  // Comes last, when the footer already has its place in the table or scroll view it is to watch.
  footer->observe(scrollView);
}

void BaseView::endHeaderFreshing(ui::ScrollView& scrollView) {
  // No pointer to the header is stored, so it is found by its type among the direct subviews. One
  // call thus works for whichever list is passed in, and a list without a header is left as it is.
  for (const auto& subview : scrollView.subviews()) {
    if (auto* header = dynamic_cast<ui::RefreshHeaderView*>(subview.get())) header->endRefreshing();
  }
}

void BaseView::endFooterFreshing(ui::ScrollView& scrollView) {
  // Mirrors the two places addFootView uses: the table's footer slot first, then the subviews. A
  // table whose footer slot is empty or holds another kind of view goes on to the subview search.
  if (auto* table = dynamic_cast<ui::TableView*>(&scrollView)) {
    if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(table->tableFooterView().get())) {
      footer->endLoading();
      return;
    }
  }
  for (const auto& subview : scrollView.subviews()) {
    if (auto* footer = dynamic_cast<ui::LoadMoreFooterView*>(subview.get())) footer->endLoading();
  }
}

void BaseView::cellLIne(ui::TableViewCell& cell, ui::TableView& tableView) {
  cell.setSeparatorInset({});
  tableView.setSeparatorInset({});
}

// ---- Share sheet and the web page's share notice ----

void BaseView::showShareAlertView() {
  // Without a window there is nothing to cover, so no sheet is made and the delegate hears
  // nothing.
  ui::Window* window = currentWindow();
  if (!window) return;
  auto sheet = std::make_shared<ShareMenuController>(window->bounds(), window);
  sheet->setDelegate(this);
  sheet->show();
}

void BaseView::showShareAlertView(const base::Json& menuArray) {
  ui::Window* window = currentWindow();
  if (!window) return;
  auto sheet = std::make_shared<ShareMenuController>(window->bounds(), menuArray, window);
  sheet->setDelegate(this);
  sheet->show();
}

void BaseView::sharedSuccessFromWebViewCallBack(const std::shared_ptr<ui::WebView>& webView) {
  if (!webView) return;
  // The view is held weakly and the web view strongly: the page is still there when the result
  // comes, but if this view has gone the result is dropped.
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  H5ShareNotice::arm([weakSelf, webView](bool success) {
    if (auto self = weakSelf.lock()) static_cast<BaseView&>(*self).insertJSForIsSharedSuccsess(success, *webView);
  });
}

// The flag is handed on untested, so the handling of a failed share is left to the notice. The
// script text builds a script element that calls zorviShareSuccess() and appends it to the page's
// head, so the page needs both that function and a head element.
void BaseView::insertJSForIsSharedSuccsess(bool success, ui::WebView& webview) {
  // A view's appended script calls the page's function as it is added; the second call follows.
  H5ShareNotice::run(success, webview,
                     "var script = document.createElement('script');script.type = 'text/javascript';"
                     "script.text = \"zorviShareSuccess()\"; "
                     "document.getElementsByTagName('head')[0].appendChild(script);");
}

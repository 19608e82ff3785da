#pragma once
// The base of the large views that screens host (pages, lists, headers): the base screen's toasts,
// icon notices, alerts, error display, network checks, loading overlay and refresh hooks.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/Geometry.h"
#include "ui/View.h"
#include "widgets/ShareMenuController.h"

namespace base {
class Timer;
}
namespace ui {
struct Color;
class ProgressHUD;
class ScrollView;
class TableView;
class WebView;
class TableViewCell;
class Window;
}  // namespace ui

class FriendlyLoadingView;
class ToastLabel;

class BaseView : public ui::View, public ShareMenuControllerDelegete {
 public:
  static constexpr double kToastDelay = 0.5;
  static constexpr double kToastDuration = 1.1;
  static constexpr double kToastFade = 0.2;
  static constexpr double kNoticeDuration = 1.0;

  explicit BaseView(const ui::Rect& frame);
  ~BaseView() override;

  // y at which subclasses lay out their content: 64 (44 on the oldest systems).
  double startX() const { return startX_; }

  // The progress overlay, made by subclasses; the network checks take it away or show it.
  const std::shared_ptr<ui::ProgressHUD>& hud() const { return hud_; }
  void setHud(std::shared_ptr<ui::ProgressHUD> hud) { hud_ = std::move(hud); }

  // ---- Alerts, toasts, notices ----
  // An alert without delegate, the button as its cancel button, tag 99999, shown at once.
  void showAlertViewWithTitle(const std::string& title, const std::string& message,
                              const std::string& buttonTitle);
  // A toast centred on the window, 0.5 s later (the view is kept alive until then).
  void showMessageWithContent(const std::string& text);
  // The toast at once; the point does not move it.
  void showMessageWithContent2(const std::string& text, ui::Point point);
  // Fades the toast over 0.2 s, then takes it off the window.
  void hideToastView();
  // The icon notice (120 × 100, image by type) centred on the view's centre, for 1.0 s.
  void showMessageWindowWithContent(const std::string& text, int64_t imageType);
  void hideWindowView();
  // The toast and the notice on screen now, if any.
  const std::shared_ptr<ToastLabel>& showLabel() const { return showLabel_; }
  const std::shared_ptr<ui::View>& showWindowView() const { return showWindowView_; }

  // ---- Theme colours ----
  static ui::Color getColor();
  static ui::Color getColor(double alpha);
  static ui::Color setTopViewRandomColor(const std::string& gameId);
  static ui::Color setTopViewRandomColor(const std::string& gameId, double alpha);

  // ---- Server errors and the network ----
  // A failure of a request: an error dictionary shows its "failMessage" (nothing for the expired
  // session "100001"); anything else shows "网络异常，请检查网络" (or the given text).
  virtual void showErrorMsg(const base::Json& failure);
  void showErrorMsgNotNetWorkMsg(const base::Json& failure, const std::string& notNetWorkMsg);
  bool isEnableNetwork() const;
  // Unreachable: hides the overlay (it stays in the view) and shows "请求数据失败，请检查网络" at once.
  void DetectNetwork();
  // Reachable: shows the overlay; otherwise as DetectNetwork.
  void DetectNetwork2();

  // ---- Loading overlay ----
  void baseViewAddFriendlyLoadingView(const ui::Rect& frame);
  const std::shared_ptr<FriendlyLoadingView>& friendlyLoadingView() const { return friendlyLoadingView_; }
  virtual void showfriendlyLoadingText();
  virtual void hidefriendlyLoadingText();
  virtual void errorfriendlyLoadingText();
  void showPromptViewWithTextBtnEnable(const std::string& text);

  // ---- Refresh header and footer ----
  // A pull-down header whose refresh calls headerRefreshing.
  void addheadView(const std::shared_ptr<ui::ScrollView>& scrollView);
  // A pull-up footer (a table's footer view) whose refresh calls footerRefreshing.
  void addFootView(const std::shared_ptr<ui::ScrollView>& scrollView);
  void endHeaderFreshing(ui::ScrollView& scrollView);
  void endFooterFreshing(ui::ScrollView& scrollView);

  // Zero separator insets for a cell and its table.
  static void cellLIne(ui::TableViewCell& cell, ui::TableView& tableView);

  // ---- Share sheet and the web page's share notice ----
  // The default share sheet over the key window (the first window when none is key), this view
  // its delegate.
  void showShareAlertView();
  // The same sheet with the given entries.
  void showShareAlertView(const base::Json& menuArray);
  // Marks the application as awaiting an outside share's result; when it comes, the page of the
  // web view (held) hears of a success through insertJSForIsSharedSuccsess.
  void sharedSuccessFromWebViewCallBack(const std::shared_ptr<ui::WebView>& webView);
  void insertJSForIsSharedSuccsess(bool success, ui::WebView& webview);

  // ---- Hooks ----
  virtual void headerRefreshing() {}
  virtual void footerRefreshing() {}
  virtual void baseViewReloadData() {}

 private:
  double startX_ = 64;
  std::shared_ptr<ui::ProgressHUD> hud_;
  std::shared_ptr<ui::View> showWindowView_;
  std::shared_ptr<FriendlyLoadingView> friendlyLoadingView_;
  std::shared_ptr<ToastLabel> showLabel_;
  ui::Window* keyWindow_ = nullptr;
  std::shared_ptr<base::Timer> toastHideTimer_;
  std::shared_ptr<base::Timer> noticeHideTimer_;
};

#pragma once
// The day's board ("今日魔女"): a page of the application server for the selected game, told the
// user's gender and whether this is the user's first visit. Female users get a flip-card button in
// the top bar that the page answers. The page drives the screen through three commands of its own
// (close, open a photo's post, show the flip-card button) besides the common ones.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/WebView.h"

namespace ui {
class Button;
}

class MMoGirlViewH5Controller : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kTitle = "今日魔女";
  static constexpr const char* kBackCommand = "onBackClick";
  static constexpr const char* kPhotoCommand = "onMagicGirlClick";
  static constexpr const char* kFlipCardCommand = "onMagicGirlPaiziClick";

  ~MMoGirlViewH5Controller() override;

  // The user-defaults key of the first-visit flag of the signed-in user.
  static std::string firstVisitKey();

  void viewDidLoad() override;
  void loadWebView();
  void fanPaiBtnAction();
  void backButtonClick(ui::Control* sender) override;

  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

  const std::shared_ptr<ui::WebView>& m_myWebView() const { return m_myWebView_; }
  const std::shared_ptr<ui::Button>& fanPaiBtn() const { return fanPaiBtn_; }
  const std::string& genderStr() const { return genderStr_; }
  const std::string& gameid() const { return gameid_; }
  const std::string& myUrl() const { return myUrl_; }
  bool isLoading() const { return isLoading_; }

 private:
  void leave();

  std::shared_ptr<ui::WebView> m_myWebView_;
  std::shared_ptr<ui::Button> fanPaiBtn_;
  std::string genderStr_;
  std::string gameid_;
  std::string myUrl_;
  bool isLoading_ = false;
};

#pragma once
// The application server's introduction page of one game, shown in a web view. The page calls
// back through "objc://" addresses (bind a character, close, copy a text, open a page, a channel
// or a good); only pages of the application server's own origin are obeyed.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/WebView.h"

namespace ui {
class Button;
}

class GameIntroduceController;

// Both optional.
class GameIntroduceControllerDelegate {
 public:
  virtual ~GameIntroduceControllerDelegate() = default;
  // The page asked to bind a character of its game.
  virtual void binBtnOnClick(GameIntroduceController& page) {}
  // The user tapped "done".
  virtual void doneBtnOnClick(GameIntroduceController& page) {}
};

class GameIntroduceController : public BaseViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kTitle = "新游戏介绍页";

  // The page's address for a game and session token: the server's address followed by
  // "/newgameintrox/newgame_<game>.html?token=<token>&gameid=<game>&from=ios", escaped.
  static std::string pageAddress(const std::string& gameId, const std::string& token);

  GameIntroduceController() = default;
  // The web view may outlive the page: it forgets its delegate.
  ~GameIntroduceController() override;

  void viewDidLoad() override;
  void loadWebViewPage();

  // ---- ui::WebViewDelegate ----
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
  bool shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                  ui::WebViewNavigationType navigationType) override;

  void doneOnClick(ui::Control* sender);
  void onBin();

  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string gameId) { gameId_ = std::move(gameId); }
  bool binFinish() const { return binFinish_; }
  void setBinFinish(bool binFinish) { binFinish_ = binFinish; }
  bool isTopic() const { return isTopic_; }
  void setIsTopic(bool isTopic) { isTopic_ = isTopic; }
  std::weak_ptr<GameIntroduceControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GameIntroduceControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<ui::WebView>& webView() const { return m_myWebView_; }
  const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

 private:
  std::string gameId_;
  bool binFinish_ = false;
  bool isTopic_ = false;
  std::weak_ptr<GameIntroduceControllerDelegate> delegate_;
  std::shared_ptr<ui::WebView> m_myWebView_;
  std::shared_ptr<ui::Button> doneButton_;
};

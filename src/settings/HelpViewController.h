#pragma once
// The help pages of the application server: the page that explains the opening screen
// ("content.html?4" and the like, below "/faq/"), with the button "列表" that leads to the help
// index.

#include <memory>
#include <string>

#include "settings/FaqWebViewController.h"

namespace ui {
class Button;
}

class HelpViewController : public FaqWebViewController {
 public:
  static constexpr const char* kTitle = "帮助";
  static constexpr const char* kIndexPage = "help.html";

  const std::string& myUrl() const { return myUrl_; }
  void setMyUrl(std::string url) { myUrl_ = std::move(url); }
  std::string pageAddress() const override { return faqAddress(myUrl_); }

  void viewDidLoad() override;
  // "列表": the help index.
  void backToHomePage(ui::Control* sender);
  const std::shared_ptr<ui::WebView>& webView() const { return contentWebView(); }
  const std::shared_ptr<ui::Button>& listButton() const { return listButton_; }

 private:
  std::string myUrl_;
  std::shared_ptr<ui::Button> listButton_;
};

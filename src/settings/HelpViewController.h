#pragma once
// The help pages of the application server in a web view; the caller gives the page's address
// relative to the server ("content.html?4").

#include <memory>
#include <string>

#include "app/BaseViewController.h"

namespace ui {
class WebView;
}

class HelpViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "帮助";

  const std::string& myUrl() const { return myUrl_; }
  void setMyUrl(std::string url) { myUrl_ = std::move(url); }
  // The application server's address followed by "/" and the page.
  std::string pageAddress() const;

  void viewDidLoad() override;
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

 private:
  std::string myUrl_;
  std::shared_ptr<ui::WebView> webView_;
};

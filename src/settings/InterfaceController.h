#pragma once
// Two switches that set levels on the second application server (the photo board's level and the
// lowest level for judging teammates) by loading its address in a web view above them: on sends
// the level 5, off the level 99. Nothing opens this page.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"

namespace ui {
class Switch;
class WebView;
}  // namespace ui

class InterfaceController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "个人设置";

  // The second server's own address, used when the setting names none.
  static constexpr const char* kDefaultLevelServer = "http://levels.zorvi.example";

  // Setting: the second server's base address without a trailing "/": $ZORVI_LEVEL_SERVER when
  // set and not empty, else kDefaultLevelServer.
  static std::string levelServer();

  void viewDidLoad() override;
  void interface1(ui::Switch& sender);
  void interface2(ui::Switch& sender);

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

 private:
  void load(const std::string& path);

  std::shared_ptr<ui::WebView> webView_;
};

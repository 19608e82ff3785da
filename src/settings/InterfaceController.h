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

  // Setting: the second server's base address, $ZORVI_LEVEL_SERVER; the program has none of its
  // own, and without it a switch loads nothing.
  static std::string levelServer();

  void viewDidLoad() override;
  void interface1(ui::Switch& sender);
  void interface2(ui::Switch& sender);

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

 private:
  void load(const std::string& path);

  std::shared_ptr<ui::WebView> webView_;
};

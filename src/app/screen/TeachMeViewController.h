#pragma once
// Teaches how to give the program an address book: on this desktop the contacts file of the
// program's home, where it lies and what it holds.

#include <memory>

#include "app/screen/BaseViewController.h"

namespace ui {
class ScrollView;
}

class TeachMeViewController : public BaseViewController {
 public:
  static constexpr double kContentHeight = 800;
  static constexpr const char* kIntroText = "Zorvi没能打开通讯录.在这台电脑上,通讯录来自Zorvi主目录中的contacts.json文件.";
  static constexpr const char* kSampleText =
      "[{\"lastName\": \"张\", \"firstName\": \"三\", \"phones\": [\"13800000001\"]}]";

  void viewDidLoad() override;

  const std::shared_ptr<ui::ScrollView>& scrollV() const { return scrollV_; }

 private:
  std::shared_ptr<ui::ScrollView> scrollV_;
};

#pragma once
// Teaches how to allow access to the phone's contacts: four steps with a screenshot each.

#include <memory>

#include "app/screen/BaseViewController.h"

namespace ui {
class ScrollView;
}

class TeachMeViewController : public BaseViewController {
 public:
  static constexpr double kContentHeight = 800;

  void viewDidLoad() override;

  const std::shared_ptr<ui::ScrollView>& scrollV() const { return scrollV_; }

 private:
  std::shared_ptr<ui::ScrollView> scrollV_;
};

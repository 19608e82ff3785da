#pragma once
// The result of one order: asks the application server ("608") for the order's state, shows its
// message, and once the order is paid takes the buy screens out of the navigation stack so that
// going back skips them.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"

namespace ui {
class Label;
}

class PayResultViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "支付结果";

  PayResultViewController() = default;

  const std::string& orderCode() const { return orderCode_; }
  void setOrderCode(std::string value) { orderCode_ = std::move(value); }

  void viewDidLoad() override;

  std::shared_ptr<ui::Label> label;

 private:
  void requestPayResult();
  // The label keeps its place under the top bar, centred, as wide as its text allows.
  void showMessage(const std::string& message);
  void removeBuyScreens();

  std::string orderCode_;
};

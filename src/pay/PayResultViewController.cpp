/*
 * viewDidLoad builds the label and the progress overlay and then sends the one request, so the
 * order code must be set before the view loads. The answer goes through showMessage, and a result
 * of 1 leads on to removeBuyScreens.
 */
#include "pay/PayResultViewController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "net/RequestForResultManager.h"
#include "pay/PayViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

constexpr double kLabelTop = 20;
constexpr double kLabelInset = 20;

}  // namespace

void PayResultViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  label = std::make_shared<ui::Label>(ui::Rect::make(0, startX + kLabelTop, 0, 0));
  label->setFont(ui::Font::systemFont(17));
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clear());
  view()->addSubview(label);
  showMessage("");

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  requestPayResult();
}

void PayResultViewController::showMessage(const std::string& message) {
  label->setText(message);
  const double width = ui::Screen::main().size().width;
  // On a screen 320 wide the text may take 300: a message 120 wide is placed at x 100, and a
  // longer one wraps within 300 at x 10.
  const ui::Size fits = label->sizeThatFits(ui::Size{width - kLabelInset, 0});
  const double labelWidth = std::min(fits.width, width - kLabelInset);
  label->setFrame(ui::Rect::make((width - labelWidth) / 2, startX + kLabelTop, labelWidth, fits.height));
}

void PayResultViewController::requestPayResult() {
  // The request may outlive the screen, so the handlers hold it weakly and do nothing once it is
  // gone.
  auto weak = std::weak_ptr<PayResultViewController>(
      std::static_pointer_cast<PayResultViewController>(shared_from_this()));
  RequestForResultManager::singleton().requestResult(
      base::Json{{"orderCode", orderCode_}},
      [weak] {
        if (auto self = weak.lock()) self->hud->show(true);
      },
      "608",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->hud->hide(true);
        // An answer that is not an object only hides the overlay; the label stays empty.
        if (!entity.is_object()) return;
        self->showMessage(GameCommon::fieldText(entity, "msg"));
        if (static_cast<int64_t>(GameCommon::fieldNumber(entity, "result")) == 1) self->removeBuyScreens();
      },
      hideOverlayAndShowError());
}

void PayResultViewController::removeBuyScreens() {
  auto* navigation = navigationController();
  if (navigation == nullptr) return;
  auto controllers = navigation->viewControllers();
  // Works on a copy of the stack, which is set back only when something was removed. The cast also
  // matches classes derived from PayViewController, and this screen is none of them, so it stays.
  const auto removed = std::erase_if(controllers, [](const std::shared_ptr<ui::ViewController>& controller) {
    return std::dynamic_pointer_cast<PayViewController>(controller) != nullptr;
  });
  if (removed > 0) navigation->setViewControllers(std::move(controllers), false);
}

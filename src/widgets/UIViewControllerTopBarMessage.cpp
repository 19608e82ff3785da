/*
 * Shows a message bar on a controller's view, creating the bar at the first message and reusing it
 * afterwards. The bar is stored on the controller as an associated value, so this class holds no
 * state of its own. Adding the bar to the view is what starts its slide in, so its frame and
 * contents are set before that.
 */
#include "widgets/UIViewControllerTopBarMessage.h"

#include "base/Timer.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "widgets/TopWarningView.h"

namespace {

// The key the bar is attached to its controller under.
const char kTopWarningViewKey = 0;

}  // namespace

void UIViewControllerTopBarMessage::showTopMessage(ui::ViewController& controller, const std::string& message,
                                                   ui::Color warningColor, std::function<void()> buttonClick) {
  showTopMessage(controller, message, warningColor, std::move(buttonClick), false);
}

void UIViewControllerTopBarMessage::showTopMessage(ui::ViewController& controller, const std::string& message,
                                                   ui::Color warningColor, std::function<void()>, bool authHide) {
  const std::shared_ptr<ui::View>& view = controller.view();
  auto bar = topWarningView(controller);
  if (!bar) {
    bar = std::make_shared<TopWarningView>(ui::Rect::make(0, 0, view->bounds().width(), kBarHeight));
    controller.setAssociatedValue(&kTopWarningViewKey, bar);
  }
  // Needed for a reused bar too: sliding out leaves it at y -44, and from there the next slide in
  // would start at -88. It also picks up a changed view width.
  bar->setFrame(ui::Rect::make(0, 0, view->bounds().width(), kBarHeight));
  bar->setWarningText(message);
  bar->setWarningBgColor(warningColor);
  bar->setImage(imageWithColor(warningColor, bar->frame().size), ui::ControlState::Normal);
  view->addSubview(bar);
  if (authHide) {
    // The timer shares ownership of the bar, so the bar outlives its controller if need be. If it
    // has already left its superview, the call does nothing.
    base::Timer::scheduled(kAutoHideDelay, false, [bar](base::Timer&) { bar->removeFromSuperview(); });
  }
}

std::shared_ptr<TopWarningView> UIViewControllerTopBarMessage::topWarningView(const ui::ViewController& controller) {
  // The cast needs no check because only showTopMessage can store under this file-local key, and
  // it stores a TopWarningView.
  return std::static_pointer_cast<TopWarningView>(controller.associatedValue(&kTopWarningViewKey));
}

std::shared_ptr<ui::Image> UIViewControllerTopBarMessage::imageWithColor(ui::Color color, ui::Size size) {
  auto context = ui::GraphicsContext::makeImageContext(size, ui::Screen::main().scale(), false);
  context->setFillColor(color);
  context->fillRect(ui::Rect{{0, 0}, size});
  return context->makeImage();
}

#pragma once
// Warning bars on screens: each screen controller keeps at most one TopWarningView, attached to
// it and released with it, shown at the top of its view.

#include <functional>
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class ViewController;
}  // namespace ui

class TopWarningView;

class UIViewControllerTopBarMessage {
 public:
  static constexpr double kBarHeight = 44;
  // How long an automatically hiding bar stays.
  static constexpr double kAutoHideDelay = 3;

  // The same as the next with automatic hiding off.
  static void showTopMessage(ui::ViewController& controller, const std::string& message, ui::Color warningColor,
                             std::function<void()> buttonClick);
  // Shows (the controller's one) bar with the message in the colour at the top of the
  // controller's view; with authHide it slides out 3 s later. A tap on the bar does nothing: the
  // block is accepted and not kept.
  static void showTopMessage(ui::ViewController& controller, const std::string& message, ui::Color warningColor,
                             std::function<void()> buttonClick, bool authHide);
  // The controller's bar, or nullptr before the first message.
  static std::shared_ptr<TopWarningView> topWarningView(const ui::ViewController& controller);
  // An image of the size (at the screen's scale, not opaque) filled wholly with the colour.
  static std::shared_ptr<ui::Image> imageWithColor(ui::Color color, ui::Size size);
};

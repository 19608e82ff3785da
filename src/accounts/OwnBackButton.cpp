/*
 * Builds a back button and adds it straight to a screen's own view, passing its taps to that
 * screen.
 */
#include "accounts/OwnBackButton.h"

#include "app/screen/BaseViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/View.h"

std::shared_ptr<ui::Button> OwnBackButton::addTo(BaseViewController& screen) {
  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, screen.marginTop, 40, 44));
  back->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  back->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  back->setBackgroundColor(ui::Color::clear());
  // The button hangs in the screen's own view, so a strong pointer here would keep the screen
  // alive through its own button.
  const std::weak_ptr<BaseViewController> weak =
      std::static_pointer_cast<BaseViewController>(screen.shared_from_this());
  back->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backButtonClick(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  screen.view()->addSubview(back);
  return back;
}

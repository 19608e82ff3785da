#pragma once
// The back button some public-account screens place on their own view instead of the top bar's,
// so that it lies above their loading overlay and stays usable while it shows.

#include <memory>

class BaseViewController;

namespace ui {
class Button;
}

class OwnBackButton {
 public:
  // Adds the button at the top bar's left end of the screen's view; a tap runs the screen's
  // backButtonClick.
  static std::shared_ptr<ui::Button> addTo(BaseViewController& screen);
};

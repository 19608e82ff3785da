#include "widgets/MySearchBar.h"

#include "device/DeviceInfo.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

MySearchBar::MySearchBar(const ui::Rect& frame) : ui::SearchBar(frame) { changeBarTextfieldWithColor(); }

void MySearchBar::changeBarTextfieldWithColor() {
  if (const auto& background = backgroundView()) {
    // Newer systems hide the background before taking it out; older ones only take it out.
    if (device::DeviceInfo::shared().systemVersionNumber() > 6.1) background->setHidden(true);
    background->removeFromSuperview();
  }
  auto plain = std::make_shared<ui::ImageView>(
      ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kBackgroundHeight));
  plain->setBackgroundColor(ui::Color::rgb255(230, 231, 232));
  insertSubview(plain, 0);
}

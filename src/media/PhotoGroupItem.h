#pragma once
// One picture of the full-screen picture browser: the address of the full picture and the small
// view it is shown in on the screen that opens the browser.

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

class PhotoGroupItem {
 public:
  std::string largeImageURL;
  std::shared_ptr<ui::ImageView> thumbView;
};

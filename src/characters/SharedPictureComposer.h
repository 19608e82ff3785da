#pragma once
// Opens the post composer with a picture of a character's page attached (already written to the
// upload folder under its name) and a starting text. The composer is made by name; the picture
// waits in the shared image cache only while it is made.

#include <memory>
#include <string>

namespace ui {
class Image;
class ViewController;
}  // namespace ui

class SharedPictureComposer {
 public:
  // The composer; nullptr when this version has none.
  static std::shared_ptr<ui::ViewController> make(const std::shared_ptr<ui::Image>& picture,
                                                  const std::string& imageName,
                                                  const std::string& defaultContent = "");
};

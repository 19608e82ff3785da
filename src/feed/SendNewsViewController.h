#pragma once
// The post composer. For now it shows its titled top bar with the back button; it keeps who
// opened it, and announces a published post with "newDynamicSend" once it is built.

#include <memory>
#include <string>

#include "app/LeastScreenController.h"

namespace ui {
class Image;
}

class SendNewsViewController : public LeastScreenController {
 public:
  SendNewsViewController() : LeastScreenController("发表动态") {}

  // The screen that opened the composer (not held) and whether it was the own friend circle.
  void* delegate() const { return delegate_; }
  void setDelegate(void* delegate) { delegate_ = delegate; }
  // The picture the post starts with, its file name under the documents folder "tempImage",
  // and the text the editor starts with.
  const std::shared_ptr<ui::Image>& titleImage() const { return titleImage_; }
  void setTitleImage(std::shared_ptr<ui::Image> image) { titleImage_ = std::move(image); }
  const std::string& titleImageName() const { return titleImageName_; }
  void setTitleImageName(std::string name) { titleImageName_ = std::move(name); }
  const std::string& defaultContent() const { return defaultContent_; }
  void setDefaultContent(std::string text) { defaultContent_ = std::move(text); }
  bool isComeFromMe() const { return isComeFromMe_; }
  void setIsComeFromMe(bool value) { isComeFromMe_ = value; }

 private:
  void* delegate_ = nullptr;
  bool isComeFromMe_ = false;
  std::shared_ptr<ui::Image> titleImage_;
  std::string titleImageName_;
  std::string defaultContent_;
};

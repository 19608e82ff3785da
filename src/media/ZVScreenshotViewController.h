#pragma once
// The record screenshot screen: the picture of a character's page, given before it is pushed,
// shown under the top bar. For now it shows the picture; the watermark, saving and sharing come
// with their own screens.

#include <cstdint>
#include <memory>
#include <string>

#include "app/LeastScreenController.h"

namespace ui {
class Image;
class ScrollView;
}  // namespace ui

class ZVScreenshotViewController : public LeastScreenController {
 public:
  ZVScreenshotViewController() : LeastScreenController("战绩截图") {}

  void viewDidLoad() override;

  // The height of the picture in points.
  int64_t num = 0;
  std::shared_ptr<ui::Image> imageL;
  std::string characterName;
  std::string characterId;
  std::string realmName;
  std::string gameId;

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
};

#pragma once
// The liked-by strip under a post: the like icon, the first liker's name and "等N人都觉得赞". Its
// owner fills it from the post and handles taps on it.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Image;
class ImageView;
class Label;
}

class UserZanView : public ui::View {
 public:
  explicit UserZanView(const ui::Rect& frame);

  // Shows the strip for a non-empty list with a count whose integer value is not 0 (true), else
  // hides it (false).
  bool setUserZanInfo(const base::Json& zanList, const std::string& zanNumber);
  // "imisZan" when the value's integer is not 0, "imisNoZan" when it is; empty: unchanged.
  void setIsZan(const std::string& isZan);
  void setIsZanImage(std::shared_ptr<ui::Image> image);

  std::shared_ptr<ui::ImageView> zanView;
  std::shared_ptr<ui::ImageView> zanImageView;
  std::shared_ptr<ui::Label> zanNameLabel;
  std::shared_ptr<ui::Label> zanLabel;
  std::shared_ptr<ui::ImageView> arrowView;
  std::shared_ptr<ui::Label> lineLB;
};

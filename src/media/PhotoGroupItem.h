#pragma once
// One picture of the zooming photo-group browser: the address of the full picture and the small
// view on the opening screen it grows out of and flies back into.

#include <memory>
#include <optional>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class Image;
class View;
}  // namespace ui

class PhotoGroupItem {
 public:
  // The view the picture was tapped in (as a rule an image view).
  std::shared_ptr<ui::View> thumbView;
  // None when the address text could not be read.
  std::optional<std::string> largeImageURL;
  // Kept for callers; nothing reads it.
  ui::Size largeImageSize;

  // The thumbnail view's picture when it is an image view, else none.
  std::shared_ptr<ui::Image> thumbImage() const;
  // Whether the thumbnail shows only the top part of a taller picture: its layer shows less than
  // the whole height of its contents (the contents rectangle is less than 1 high). False without
  // a thumbnail view.
  bool thumbClippedToTop() const;
  // Whether a picture of that size would show clipped to the top in a view of that size (taller
  // than the view at the view's width); false when a side of either is below 1 point.
  static bool shouldClipToTop(ui::Size imageSize, ui::View* view);
};

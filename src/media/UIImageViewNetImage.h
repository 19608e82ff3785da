#pragma once
// Pictures from addresses into image views: one load per view at a time (a new one cancels the
// last), through the image downloader and its caches; the picture replaces what the view shows
// once it has come, on the main queue.

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class ImageView;
}  // namespace ui

class UIImageViewNetImage {
 public:
  // Loads the picture into the view without a placeholder (the view shows nothing meanwhile).
  static void setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url);
  // Shows the placeholder at once and replaces it by the picture once it has loaded; a picture
  // that cannot be had leaves the placeholder. No address: the placeholder only.
  static void setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url,
                              std::shared_ptr<ui::Image> placeholder);
  // Stops the view's load, if it has one.
  static void cancelCurrentImageLoad(ui::ImageView& view);
  // Whether the view has a load running.
  static bool isLoading(const ui::ImageView& view);
};

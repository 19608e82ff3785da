#pragma once
// Pictures from addresses into image views: one load per view at a time (a new one cancels the
// last), through the image downloader and its caches; the picture replaces what the view shows
// once it has come, on the main queue.

#include <memory>
#include <optional>
#include <string>

namespace io {
class Reachability;
}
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
  // The load that follows the user's cellular choice: remembers the address as the view's
  // skippedImageURL and marks it "0"; with download asked for, on a cellular connection with
  // "autoDownloadImage" off, shows the disk copy of the address if there is one, else
  // "download_placeholder.png" and marks the view "1". Otherwise loads as above, with a spinner
  // over the view while it loads when `activityIndicator`.
  static void setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url,
                              std::shared_ptr<ui::Image> placeholder, bool needDownload,
                              bool activityIndicator);
  // The plain load with a spinner over the view while it loads.
  static void setImageWithURLShowingActivity(ui::ImageView& view, const std::optional<std::string>& url,
                                             std::shared_ptr<ui::Image> placeholder);
  static std::string imageDownloadSkipped(const ui::ImageView& view);
  static void setImageDownloadSkipped(ui::ImageView& view, const std::string& mark);
  static std::optional<std::string> skippedImageURL(const ui::ImageView& view);
  // The connection the cellular choice reads; by default the system's status at each load.
  static void setReachability(std::shared_ptr<io::Reachability> reachability);
  // Stops the view's load, if it has one.
  static void cancelCurrentImageLoad(ui::ImageView& view);
  // Whether the view has a load running.
  static bool isLoading(const ui::ImageView& view);

 private:
  static void load(ui::ImageView& view, const std::optional<std::string>& url,
                   std::shared_ptr<ui::Image> placeholder, bool activityIndicator);
};

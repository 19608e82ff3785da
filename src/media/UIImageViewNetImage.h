#pragma once
// Pictures from addresses into image views, through the image downloader and its caches: one
// load per view at a time (a new one cancels the last, which then never sets its picture), the
// placeholder at once, the picture on the main queue once it has come. Loads asked with the
// download policy hold pictures back on cellular networks unless "autoDownloadImage" is on,
// showing a disk copy or "download_placeholder.png" and recording the address so that a tap can
// fetch it later.
//
// Each view carries two records of its last load, one per mode: loads with the activity
// indicator write skippedImageURL / imageDownloadSkipped, loads without it imageURL /
// imageDownload. "1" means the policy held the picture back, "0" anything else.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/MImageDownloader.h"

namespace io {
class Reachability;
enum class NetworkStatus : int;
}
namespace ui {
class Image;
class ImageView;
class View;
enum class ActivityIndicatorViewStyle;
}  // namespace ui

class UIImageViewNetImage {
 public:
  using CacheType = MImageDownloader::CacheType;
  // The picture or none, the failure's code or none (kEmptyAddressError for no address), where
  // the picture came from, and the address.
  using Completed = std::function<void(const std::shared_ptr<ui::Image>& image, std::optional<int64_t> errorCode,
                                       CacheType cacheType, const std::string& url)>;
  // Bytes received and expected (-1 while not known).
  using Progress = std::function<void(int64_t receivedSize, int64_t expectedSize)>;
  using ImageUrl = std::optional<std::string>;

  // Options: the placeholder is shown only when the load ends without a picture.
  static constexpr uint32_t kDelayPlaceholder = 1u << 0;
  // The finished picture is not set on the view: the completion gets it and shows it its own way.
  static constexpr uint32_t kAvoidSetImage = 1u << 1;
  static constexpr int64_t kEmptyAddressError = MImageDownloader::kEmptyAddressError;

  // Loads without the policy and without an indicator.
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url);
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder);
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder,
                              uint32_t options);
  static void setImageWithURLCompleted(ui::ImageView& view, const ImageUrl& url, Completed completed);
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder,
                              Completed completed);
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder,
                              uint32_t options, Completed completed);

  // Loads with the policy when needDownload, with the small white indicator when
  // usingActivityIndicatorStyle.
  static void setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url, bool needDownload,
                                          bool usingActivityIndicatorStyle);
  static void setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, bool needDownload,
                                          bool usingActivityIndicatorStyle);
  static void setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                          bool needDownload, bool usingActivityIndicatorStyle);
  static void setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url, Completed completed,
                                          bool needDownload, bool usingActivityIndicatorStyle);
  static void setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, Completed completed,
                                          bool needDownload, bool usingActivityIndicatorStyle);
  static void setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                          Completed completed, bool needDownload,
                                          bool usingActivityIndicatorStyle);

  // The one path every load above takes.
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder,
                              uint32_t options, Progress progress, Completed completed, bool needDownload,
                              bool usingActivityIndicatorStyle);

  // The plain load: no policy, no indicator; records into imageURL / imageDownload.
  static void setImageWithURL(ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder,
                              uint32_t options, Progress progress, Completed completed);
  // The load with an indicator of the style centred on the view while it loads (no policy);
  // records into skippedImageURL / imageDownloadSkipped.
  static void setImageWithURLUsingActivityIndicatorStyle(ui::ImageView& view, const ImageUrl& url,
                                                         std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                                         Progress progress, Completed completed,
                                                         ui::ActivityIndicatorViewStyle style);
  static void setImageWithURLUsingActivityIndicatorStyle(ui::ImageView& view, const ImageUrl& url,
                                                         std::shared_ptr<ui::Image> placeholder,
                                                         ui::ActivityIndicatorViewStyle style);

  // The addresses that image views in the view's tree (the view among them) are loading, each
  // once.
  static std::vector<std::string> loadingURLsUnder(const ui::View& root);
  // Runs `then` on the main thread once the pictures of the addresses are held or have failed;
  // at once when there is none.
  static void whenPicturesHeld(const std::vector<std::string>& urls, std::function<void()> then);

  // Stops the view's load, if it has one (its indicator goes with it).
  static void cancelCurrentImageLoad(ui::ImageView& view);
  // Whether the view has a load running.
  static bool isLoading(const ui::ImageView& view);

  static ImageUrl skippedImageURL(const ui::ImageView& view);
  static void setSkippedImageURL(ui::ImageView& view, const ImageUrl& url);
  static std::string imageDownloadSkipped(const ui::ImageView& view);
  static void setImageDownloadSkipped(ui::ImageView& view, const std::string& mark);
  static ImageUrl imageURL(const ui::ImageView& view);
  static std::string imageDownload(const ui::ImageView& view);

  // The views with a picture load's state (running or done). A view's state goes with the view:
  // once this many are tracked, those of views that went are dropped.
  static constexpr size_t kTrackedViewsBeforeSweep = 64;
  static size_t trackedViewCount();

  // The connection the policy reads: the monitor set here, else the application delegate's,
  // else the system's status at each load.
  static void setReachability(std::shared_ptr<io::Reachability> reachability);
  static io::NetworkStatus currentNetworkStatus();
};

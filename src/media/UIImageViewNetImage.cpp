#include "media/UIImageViewNetImage.h"

#include <map>

#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "media/MImageDownloader.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {

// The running load of each view (main thread).
std::map<const ui::ImageView*, std::shared_ptr<MImageDownloader::Load>>& imageViewLoads() {
  static auto* map = new std::map<const ui::ImageView*, std::shared_ptr<MImageDownloader::Load>>;
  return *map;
}

// The cellular choice's marks of each view (main thread).
struct Marks {
  std::weak_ptr<ui::View> view;
  std::optional<std::string> url;
  std::string skipped;
};

std::map<const ui::ImageView*, Marks>& marks() {
  static auto* map = new std::map<const ui::ImageView*, Marks>;
  return *map;
}

const Marks* marksOf(const ui::ImageView& view) {
  auto& all = marks();
  auto found = all.find(&view);
  if (found == all.end()) return nullptr;
  if (found->second.view.lock().get() != &view) {  // another view that lived at this address
    all.erase(found);
    return nullptr;
  }
  return &found->second;
}

std::shared_ptr<io::Reachability>& monitor() {
  static auto* kept = new std::shared_ptr<io::Reachability>;
  return *kept;
}

io::NetworkStatus currentStatus() {
  if (const auto& reachability = monitor()) return reachability->currentReachabilityStatus();
  return io::Reachability::readSystemStatus();
}

}  // namespace

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url) {
  setImageWithURL(view, url, nullptr);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url,
                                          std::shared_ptr<ui::Image> placeholder) {
  load(view, url, std::move(placeholder), false);
}

void UIImageViewNetImage::setImageWithURLShowingActivity(ui::ImageView& view,
                                                         const std::optional<std::string>& url,
                                                         std::shared_ptr<ui::Image> placeholder) {
  load(view, url, std::move(placeholder), true);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url,
                                          std::shared_ptr<ui::Image> placeholder, bool needDownload,
                                          bool activityIndicator) {
  Marks& mark = marks()[&view];
  mark.view = view.weak_from_this();
  mark.url = url;
  mark.skipped = "0";
  const bool cellular = currentStatus() == io::NetworkStatus::ReachableViaWWAN;
  if (needDownload && cellular &&
      !base::UserDefaults::standard().boolForKey("autoDownloadImage")) {
    cancelCurrentImageLoad(view);
    if (auto kept = url ? MImageDownloader::diskImageForURL(*url) : nullptr) {
      view.setImage(kept);
      return;
    }
    mark.skipped = "1";
    view.setImage(ui::Image::named("download_placeholder.png"));
    return;
  }
  load(view, url, std::move(placeholder), activityIndicator);
}

std::string UIImageViewNetImage::imageDownloadSkipped(const ui::ImageView& view) {
  const Marks* mark = marksOf(view);
  return mark ? mark->skipped : std::string();
}

void UIImageViewNetImage::setImageDownloadSkipped(ui::ImageView& view, const std::string& mark) {
  Marks& marked = marks()[&view];
  if (marked.view.lock().get() != &view) marked = Marks{view.weak_from_this(), std::nullopt, ""};
  marked.skipped = mark;
}

std::optional<std::string> UIImageViewNetImage::skippedImageURL(const ui::ImageView& view) {
  const Marks* mark = marksOf(view);
  return mark ? mark->url : std::nullopt;
}

void UIImageViewNetImage::setReachability(std::shared_ptr<io::Reachability> reachability) {
  monitor() = std::move(reachability);
}

void UIImageViewNetImage::load(ui::ImageView& view, const std::optional<std::string>& url,
                               std::shared_ptr<ui::Image> placeholder, bool activityIndicator) {
  cancelCurrentImageLoad(view);
  view.setImage(std::move(placeholder));
  if (!url || url->empty()) return;
  std::weak_ptr<ui::View> weak = view.weak_from_this();
  const ui::ImageView* key = &view;
  std::shared_ptr<ui::ActivityIndicatorView> spinner;
  if (activityIndicator) {
    spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    spinner->setCenter(ui::Point{view.bounds().size.width / 2, view.bounds().size.height / 2});
    view.addSubview(spinner);
    spinner->startAnimating();
  }
  auto slot = std::make_shared<std::weak_ptr<MImageDownloader::Load>>();
  auto load = MImageDownloader::sharedDownloader().loadImage(
      *url, [weak, key, slot, spinner](const std::shared_ptr<ui::Image>& image) {
        if (spinner) {
          spinner->stopAnimating();
          spinner->removeFromSuperview();
        }
        auto& running = imageViewLoads();
        auto found = running.find(key);
        if (found == running.end() || found->second != slot->lock()) return;
        running.erase(found);
        auto target = std::static_pointer_cast<ui::ImageView>(weak.lock());
        if (target && image) target->setImage(image);
      });
  *slot = load;
  imageViewLoads()[key] = std::move(load);
}

void UIImageViewNetImage::cancelCurrentImageLoad(ui::ImageView& view) {
  auto& running = imageViewLoads();
  auto found = running.find(&view);
  if (found == running.end()) return;
  found->second->cancel();
  running.erase(found);
}

bool UIImageViewNetImage::isLoading(const ui::ImageView& view) { return imageViewLoads().count(&view) != 0; }

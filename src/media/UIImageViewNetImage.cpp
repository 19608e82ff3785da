#include "media/UIImageViewNetImage.h"

#include <map>

#include "media/MImageDownloader.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {

// The running load of each view (main thread).
std::map<const ui::ImageView*, std::shared_ptr<MImageDownloader::Load>>& loads() {
  static auto* map = new std::map<const ui::ImageView*, std::shared_ptr<MImageDownloader::Load>>;
  return *map;
}

}  // namespace

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url) {
  setImageWithURL(view, url, nullptr);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const std::optional<std::string>& url,
                                          std::shared_ptr<ui::Image> placeholder) {
  cancelCurrentImageLoad(view);
  view.setImage(std::move(placeholder));
  if (!url || url->empty()) return;
  std::weak_ptr<ui::View> weak = view.weak_from_this();
  const ui::ImageView* key = &view;
  auto slot = std::make_shared<std::weak_ptr<MImageDownloader::Load>>();
  auto load = MImageDownloader::sharedDownloader().loadImage(
      *url, [weak, key, slot](const std::shared_ptr<ui::Image>& image) {
        auto& running = loads();
        auto found = running.find(key);
        if (found == running.end() || found->second != slot->lock()) return;
        running.erase(found);
        auto target = std::static_pointer_cast<ui::ImageView>(weak.lock());
        if (target && image) target->setImage(image);
      });
  *slot = load;
  loads()[key] = std::move(load);
}

void UIImageViewNetImage::cancelCurrentImageLoad(ui::ImageView& view) {
  auto& running = loads();
  auto found = running.find(&view);
  if (found == running.end()) return;
  found->second->cancel();
  running.erase(found);
}

bool UIImageViewNetImage::isLoading(const ui::ImageView& view) { return loads().count(&view) != 0; }

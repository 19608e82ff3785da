#include "media/UIButtonNetImage.h"

#include <map>
#include <utility>

#include "media/MImageDownloader.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {

using Key = std::pair<const ui::Button*, uint32_t>;

// The running load of each button and state (main thread).
std::map<Key, std::shared_ptr<MImageDownloader::Load>>& buttonLoads() {
  static auto* map = new std::map<Key, std::shared_ptr<MImageDownloader::Load>>;
  return *map;
}

}  // namespace

void UIButtonNetImage::setImageWithURL(ui::Button& button, const std::optional<std::string>& url,
                                       ui::ControlState state, std::shared_ptr<ui::Image> placeholder) {
  cancelImageLoad(button, state);
  button.setImage(std::move(placeholder), state);
  if (!url || url->empty()) return;
  std::weak_ptr<ui::View> weak = button.weak_from_this();
  const Key key{&button, static_cast<uint32_t>(state)};
  auto slot = std::make_shared<std::weak_ptr<MImageDownloader::Load>>();
  auto load = MImageDownloader::sharedDownloader().loadImage(
      *url, [weak, key, slot, state](const std::shared_ptr<ui::Image>& image) {
        auto& running = buttonLoads();
        auto found = running.find(key);
        if (found == running.end() || found->second != slot->lock()) return;
        running.erase(found);
        auto target = std::static_pointer_cast<ui::Button>(weak.lock());
        if (target && image) target->setImage(image, state);
      });
  *slot = load;
  buttonLoads()[key] = std::move(load);
}

void UIButtonNetImage::cancelImageLoad(ui::Button& button, ui::ControlState state) {
  auto& running = buttonLoads();
  auto found = running.find({&button, static_cast<uint32_t>(state)});
  if (found == running.end()) return;
  found->second->cancel();
  running.erase(found);
}

bool UIButtonNetImage::isLoading(const ui::Button& button, ui::ControlState state) {
  return buttonLoads().count({&button, static_cast<uint32_t>(state)}) != 0;
}

/*
 * Puts pictures fetched by address into a button's foreground or background for one control state.
 * One table, used on the main thread without a lock, maps button, state and slot to the running
 * load, so a foreground load does not disturb a background one. A new load cancels its predecessor
 * under the same key, shows the placeholder and then enters the table. When it ends, its callback
 * takes the entry out and sets the picture if the button still lives.
 */
#include "media/UIButtonNetImage.h"

#include <map>
#include <tuple>
#include <utility>

#include "media/MImageDownloader.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {

// The picture slot a load fills: a button's foreground or background picture of one state.
enum class Slot { Image, Background };
using Key = std::tuple<const ui::Button*, uint32_t, Slot>;

// The running load of each button, state and slot (main thread).
std::map<Key, std::shared_ptr<MImageDownloader::Load>>& buttonLoads() {
  // Never freed, so the table can still be used while other static objects are destroyed at exit.
  static auto* map = new std::map<Key, std::shared_ptr<MImageDownloader::Load>>;
  return *map;
}

void put(ui::Button& button, Slot slot, std::shared_ptr<ui::Image> image, ui::ControlState state) {
  if (slot == Slot::Image) {
    button.setImage(std::move(image), state);
  } else {
    button.setBackgroundImage(std::move(image), state);
  }
}

void cancel(const ui::Button& button, ui::ControlState state, Slot slot) {
  auto& running = buttonLoads();
  auto found = running.find({&button, static_cast<uint32_t>(state), slot});
  if (found == running.end()) return;
  found->second->cancel();
  running.erase(found);
}

void load(ui::Button& button, const std::optional<std::string>& url, ui::ControlState state,
          std::shared_ptr<ui::Image> placeholder, Slot slot) {
  // Cancelling comes before the address check, so a call without an address still stops the old
  // load.
  cancel(button, state, slot);
  put(button, slot, std::move(placeholder), state);
  if (!url || url->empty()) return;
  std::weak_ptr<ui::View> weak = button.weak_from_this();
  const Key key{&button, static_cast<uint32_t>(state), slot};
  // The callback has to recognise its own load, which is known only once loadImage returns, hence
  // this holder filled afterwards. It is weak so that the callback does not keep the load alive.
  auto running = std::make_shared<std::weak_ptr<MImageDownloader::Load>>();
  auto started = MImageDownloader::sharedDownloader().loadImage(
      *url, [weak, key, running, state, slot](const std::shared_ptr<ui::Image>& image) {
        auto& loads = buttonLoads();
        auto found = loads.find(key);
        // An entry that is gone or belongs to a later load means this one was cancelled or
        // replaced, and its picture is dropped.
        if (found == loads.end() || found->second != running->lock()) return;
        loads.erase(found);
        auto target = std::static_pointer_cast<ui::Button>(weak.lock());
        if (target && image) put(*target, slot, image, state);
      });
  *running = started;
  buttonLoads()[key] = std::move(started);
}

}  // namespace

void UIButtonNetImage::setImageWithURL(ui::Button& button, const std::optional<std::string>& url,
                                       ui::ControlState state, std::shared_ptr<ui::Image> placeholder) {
  load(button, url, state, std::move(placeholder), Slot::Image);
}

void UIButtonNetImage::setBackgroundImageWithURL(ui::Button& button, const std::optional<std::string>& url,
                                                 ui::ControlState state, std::shared_ptr<ui::Image> placeholder) {
  load(button, url, state, std::move(placeholder), Slot::Background);
}

void UIButtonNetImage::cancelImageLoad(ui::Button& button, ui::ControlState state) {
  cancel(button, state, Slot::Image);
}

void UIButtonNetImage::cancelBackgroundImageLoad(ui::Button& button, ui::ControlState state) {
  cancel(button, state, Slot::Background);
}

bool UIButtonNetImage::isLoading(const ui::Button& button, ui::ControlState state) {
  return buttonLoads().count({&button, static_cast<uint32_t>(state), Slot::Image}) != 0;
}

bool UIButtonNetImage::isLoadingBackground(const ui::Button& button, ui::ControlState state) {
  return buttonLoads().count({&button, static_cast<uint32_t>(state), Slot::Background}) != 0;
}

#include "ui/Pasteboard.h"

#include "base/NotificationCenter.h"

namespace ui {

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
  if (strings_.empty()) return std::nullopt;
  return strings_.front();
}

// Setting texts replaces an image and the other way round, as one item of one kind.
void Pasteboard::setString(std::string string) { setStrings({std::move(string)}); }

void Pasteboard::setStrings(std::vector<std::string> strings) {
  strings_ = std::move(strings);
  image_.reset();
  changed();
}

void Pasteboard::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  strings_.clear();
  changed();
}

void Pasteboard::clear() {
  strings_.clear();
  image_.reset();
  changed();
}

void Pasteboard::changed() {
  ++changeCount_;
  base::NotificationCenter::defaultCenter().post(kChangedNotification, this);
}

}  // namespace ui

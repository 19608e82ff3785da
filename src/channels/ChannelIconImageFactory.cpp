#include "channels/ChannelIconImageFactory.h"

#include <string>

#include "ui/Image.h"

std::shared_ptr<ui::Image> ChannelIconImageFactory::getChannelIconImageForChannelType(int64_t type) {
  if (type >= 1 && type <= 13) return ui::Image::named("channel-0" + std::to_string(type));
  if (type == 1001) return ui::Image::named("channel-1001");
  return nullptr;
}

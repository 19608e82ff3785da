#pragma once
// The icon of each kind of channel.

#include <cstdint>
#include <memory>

namespace ui {
class Image;
}

class ChannelIconImageFactory {
 public:
  // "channel-01" to "channel-013" for the types 1 to 13, "channel-1001" for 1001; no picture
  // for any other type.
  static std::shared_ptr<ui::Image> getChannelIconImageForChannelType(int64_t type);
};

#pragma once
// The label and the icon of each kind of channel, as the channel rows show them.

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Image;
}

class ChannelIconImageFactory {
 public:
  // "活动", "文字", "图文", "投票", "偶遇", "魔女榜", "吐槽墙", "资讯", "合辑", "图鉴" for the types 0 to 9,
  // "关注" for the followed-channels row (1001), "女性" (99998), "大神" (99999); "未知" otherwise.
  static std::string getChannelTextForChannelType(int64_t type);
  // The icon of the same table ("channel-05" for an unknown type), or none when the picture is
  // missing.
  static std::shared_ptr<ui::Image> getChannelIconImageForChannelType(int64_t type);
  // The icon's picture name.
  static std::string getChannelIconNameForChannelType(int64_t type);
};

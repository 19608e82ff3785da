/*
 * Maps a channel type to a label and a picture name through one table, so the two can't drift
 * apart. The public methods share one lookup and add their own fallback for an unlisted type.
 */
#include "channels/ChannelIconImageFactory.h"

#include "ui/Image.h"

namespace {

struct ChannelIconEntry {
  int64_t type;
  const char* label;
  const char* icon;
};

// The first match wins, so types must be unique; their order is otherwise free.
constexpr ChannelIconEntry kChannelIconTable[] = {
    {0, "活动", "channel-06"},      {1, "文字", "channel-01"},      {2, "图文", "channel-02"},
    {3, "投票", "channel-07"},      {4, "偶遇", "channel-08"},      {5, "魔女榜", "channel-09"},
    {6, "吐槽墙", "channel-010"},   {7, "资讯", "channel-011"},     {8, "合辑", "channel-012"},
    {9, "图鉴", "channel-013"},     {1001, "关注", "channel-1001"}, {99998, "女性", "channel-03"},
    {99999, "大神", "channel-04"},
};

// Returns a pointer into the static table, or nullptr: type 10 isn't listed and ends as "未知" with
// "channel-05".
const ChannelIconEntry* channelIconEntry(int64_t type) {
  for (const auto& entry : kChannelIconTable) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string ChannelIconImageFactory::getChannelTextForChannelType(int64_t type) {
  const ChannelIconEntry* entry = channelIconEntry(type);
  return entry ? entry->label : "未知";
}

std::string ChannelIconImageFactory::getChannelIconNameForChannelType(int64_t type) {
  const ChannelIconEntry* entry = channelIconEntry(type);
  return entry ? entry->icon : "channel-05";
}

std::shared_ptr<ui::Image> ChannelIconImageFactory::getChannelIconImageForChannelType(int64_t type) {
  return ui::Image::named(getChannelIconNameForChannelType(type));
}

/*
 * Turns a channel dictionary into the screen for its type. Makers enter a shared table through
 * registerMaker; bubbleChannelContrntController reads the type, looks up the maker and calls it,
 * and a type 0 without a maker becomes a web page. The mutex guards the table, not the work the
 * makers do.
 */
#include "channels/ChannelContentControllFactory.h"

#include <map>
#include <mutex>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "web/H5PublicViewController.h"

namespace {

std::mutex& channelMakersMutex() {
  static std::mutex mutex;
  return mutex;
}

// Built on first use, so a maker registered while other static objects are still being set up
// finds a ready table. Hold channelMakersMutex around each use.
std::map<int64_t, ChannelContentControllFactory::Maker>& channelMakers() {
  static std::map<int64_t, ChannelContentControllFactory::Maker> table;
  return table;
}

}  // namespace

ChannelContentControllFactory::ChannelValues ChannelContentControllFactory::channelValues(
    const base::Json& channel) {
  ChannelValues values;
  values.channelId = GameCommon::fieldText(channel, "id");
  values.channelName = GameCommon::fieldText(channel, "name");
  values.memberNickName = GameCommon::fieldText(channel, "memberNickName");
  values.comparison = GameCommon::fieldText(channel, "comparison");
  values.isGuanZhu = GameCommon::fieldText(channel, "isGuanZhu");
  values.ownerUserId = GameCommon::fieldText(channel, "ownerId");
  values.type = base::integerValue(GameCommon::fieldText(channel, "type"));
  values.subscriberTotal = base::integerValue(GameCommon::fieldText(channel, "subscriberTotal"));
  return values;
}

std::shared_ptr<ui::ViewController> ChannelContentControllFactory::bubbleChannelContrntController(
    const base::Json& channel) {
  if (!channel.is_object()) return nullptr;
  const int64_t type = channelValues(channel).type;
  if (type < 0 || type > kMaxKnownType) return nullptr;
  // The maker is copied out under the lock and called after its release: std::mutex is not
  // recursive, so a maker that itself registers or opens a channel would otherwise lock up.
  Maker maker;
  {
    std::lock_guard lock(channelMakersMutex());
    auto found = channelMakers().find(type);
    if (found != channelMakers().end()) maker = found->second;
  }
  if (maker) return maker(channel);
  if (type != 0) return nullptr;
  // The activity page: the page description as the channel carries it, unread.
  const auto shareParams = channel.find("shareParams");
  if (shareParams == channel.end() || !shareParams->is_object()) return nullptr;
  auto page = std::make_shared<H5PublicViewController>();
  page->setDataDic(*shareParams);
  page->setMmType(kActivityMmType);
  return page;
}

void ChannelContentControllFactory::registerMaker(int64_t type, Maker maker) {
  std::lock_guard lock(channelMakersMutex());
  channelMakers()[type] = std::move(maker);
}

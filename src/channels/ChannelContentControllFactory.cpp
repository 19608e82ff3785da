#include "channels/ChannelContentControllFactory.h"

#include <map>
#include <mutex>

#include "app/GameCommon.h"

namespace {

std::mutex& makersMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<int64_t, ChannelContentControllFactory::Maker>& makers() {
  static std::map<int64_t, ChannelContentControllFactory::Maker> table;
  return table;
}

int64_t channelType(const base::Json& channel) {
  const std::string text = GameCommon::fieldText(channel, "type");
  try {
    return text.empty() ? 0 : std::stoll(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::shared_ptr<ui::ViewController> ChannelContentControllFactory::bubbleChannelContrntController(
    const base::Json& channel) {
  const int64_t type = channelType(channel);
  if (type < 0 || type > kMaxKnownType) return nullptr;
  Maker maker;
  {
    std::lock_guard lock(makersMutex());
    auto found = makers().find(type);
    if (found == makers().end()) return nullptr;
    maker = found->second;
  }
  return maker(channel);
}

void ChannelContentControllFactory::registerMaker(int64_t type, Maker maker) {
  std::lock_guard lock(makersMutex());
  makers()[type] = std::move(maker);
}

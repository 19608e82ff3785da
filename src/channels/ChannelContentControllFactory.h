#pragma once
// Makes the screen that shows a channel, by the channel's type: 0 the activity web page, 1 to 9
// the screens that register their makers at program start (ChannelScreenMakers), so that the
// openers of channels need not know them. Any other type gives no screen, and the opener tells
// the user that this version cannot show it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

namespace ui {
class ViewController;
}

class ChannelContentControllFactory {
 public:
  using Maker = std::function<std::shared_ptr<ui::ViewController>(const base::Json& channel)>;
  // The highest channel type this version knows.
  static constexpr int64_t kMaxKnownType = 9;
  // The kind of page the web-page host shows for an activity channel or banner.
  static constexpr int64_t kActivityMmType = 100;

  // The values of a channel dictionary that its screen takes, read by the channel read rule.
  struct ChannelValues {
    int64_t type = 0;
    std::string channelId;
    std::string channelName;
    int64_t subscriberTotal = 0;
    std::string memberNickName;
    std::string comparison;
    std::string isGuanZhu;
    std::string ownerUserId;
  };
  static ChannelValues channelValues(const base::Json& channel);

  // A new screen for the channel, not yet shown; nullptr for no dictionary, a type below 0 or
  // above 9, a type-0 channel without a "shareParams" dictionary, or a type whose screen has
  // not registered.
  static std::shared_ptr<ui::ViewController> bubbleChannelContrntController(const base::Json& channel);
  // Registers the maker of a channel type's screen (replacing an earlier one).
  static void registerMaker(int64_t type, Maker maker);

  // Sets the eight values on a channel screen in the order the screens expect: the type first
  // (for the types 6, 7 and 8 after the channel id), then id, name, count, members' name,
  // measure word, follow state and owner.
  template <class Screen>
  static void applyValues(Screen& screen, const ChannelValues& values) {
    const bool idFirst = values.type == 6 || values.type == 7 || values.type == 8;
    if (idFirst) screen.channelId = values.channelId;
    screen.type = values.type;
    if (!idFirst) screen.channelId = values.channelId;
    screen.channelName = values.channelName;
    screen.subscriberTotal = values.subscriberTotal;
    screen.memberNickName = values.memberNickName;
    screen.comparison = values.comparison;
    screen.isGuanZhu = values.isGuanZhu;
    screen.ownerUserId = values.ownerUserId;
  }
};

#pragma once
// Makes the screen that shows a channel, by the channel's type. The channel screens register
// their makers here, so that openers need not know them.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Json.h"

namespace ui {
class ViewController;
}

class ChannelContentControllFactory {
 public:
  using Maker = std::function<std::shared_ptr<ui::ViewController>(const base::Json& channel)>;
  // The highest channel type this version knows.
  static constexpr int64_t kMaxKnownType = 9;

  // The screen for the channel's "type" (an integer, 0 when missing), or nullptr for a type above
  // 9 or one whose screen has not registered.
  static std::shared_ptr<ui::ViewController> bubbleChannelContrntController(const base::Json& channel);
  // Registers the maker of a channel type's screen (replacing an earlier one).
  static void registerMaker(int64_t type, Maker maker);
};

/*
 * Ties each channel type number to the screen class that opens it, by handing the channel screen
 * factory one maker per type. The makers run later, when the factory is asked for a screen of
 * their type.
 */
#include "wiring/ChannelScreenMakers.h"

#include "boards/MMoGirlChannelContentController.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelDetailViewController.h"
#include "channels/ImageTextViewController.h"
#include "channels/ZVForteStrategyController.h"
#include "channels/ZVSonChannelViewController.h"
#include "discover/nearby/NearPersonViewController.h"
#include "boards/gagwall/ZVGagWallController.h"

namespace {

// Screen is fixed at compile time, so the lambda needs no captures. Each call makes a fresh screen
// and fills it from the channel's JSON before returning it.
template <class Screen>
void channelScreenMaker(int64_t type) {
  ChannelContentControllFactory::registerMaker(type, [](const base::Json& channel) {
    auto screen = std::make_shared<Screen>();
    ChannelContentControllFactory::applyValues(*screen, ChannelContentControllFactory::channelValues(channel));
    return screen;
  });
}

}  // namespace

void ChannelScreenMakers::registerAll() {
  // Types 1, 2 and 3 share one screen class.
  channelScreenMaker<ChannelDetailViewController>(1);
  channelScreenMaker<ChannelDetailViewController>(2);
  channelScreenMaker<ChannelDetailViewController>(3);
  channelScreenMaker<NearPersonViewController>(4);
  channelScreenMaker<MMoGirlChannelContentController>(5);
  channelScreenMaker<ZVGagWallController>(6);
  channelScreenMaker<ZVForteStrategyController>(7);
  channelScreenMaker<ZVSonChannelViewController>(8);
  channelScreenMaker<ImageTextViewController>(9);
}

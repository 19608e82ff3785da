#pragma once
// A signed-in user on the fake application server with a game character selected, the channel
// screens registered with the channel factory, and a window with a navigation stack for the
// screen under test: the fixture of the channel list, search, content and list screen tests.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ChannelGuideView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/RequestForResultManager.h"
#include "render/Snapshot.h"
#include "sdk/Analytics.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "support/ui/SignedInScreenTest.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "wiring/ChannelScreenMakers.h"

namespace channels_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-7c1d0e5a93";

class ChannelsTest : public test::SignedInScreenTest {
 protected:
  ChannelsTest() : SignedInScreenTest(kMe, kToken) {}

  void SetUp() override {
    SignedInScreenTest::SetUp();
    // The one-time guide would lie over the list.
    base::UserDefaults::standard().setBool(ChannelGuideView::kGuideChannelKey, true);
    ChannelScreenMakers::registerAll();
    sdk::Analytics::shared().clear();
  }

  void TearDown() override {
    closeScreens();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
    base::UserDefaults::standard().removeObjectForKey(ChannelGuideView::kGuideChannelKey);
    sdk::Analytics::shared().clear();
    SignedInScreenTest::TearDown();
  }

  static Json character(const std::string& gameId) {
    return Json{{"id", "c" + gameId}, {"gameid", gameId}, {"name", "角色"}};
  }
  static void select(const std::string& gameId) {
    TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(character(gameId)));
  }
};

}  // namespace channels_fixture

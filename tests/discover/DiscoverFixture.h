#pragma once
// A signed-in user on the fake application server, the stand-in device located or not, and a
// window with a navigation stack on a 320-point screen: the fixture of the discover screens.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "device/LocationService.h"
#include "net/RequestForResultManager.h"
#include "render/Snapshot.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "support/ui/SignedInScreenTest.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace discover_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-3b9e1d7c42";

class DiscoverTest : public test::SignedInScreenTest {
 protected:
  DiscoverTest() : SignedInScreenTest(kMe, kToken) {}

  void SetUp() override {
    SignedInScreenTest::SetUp();
    useScreenSize({320, 568});
    TempData::sharedInstance().setLat(0, 0);
  }

  void TearDown() override {
    closeScreens();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    SignedInScreenTest::TearDown();
  }

  // A screen pushed over a plain root.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    show(std::make_shared<ui::ViewController>());
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
};

}  // namespace discover_fixture

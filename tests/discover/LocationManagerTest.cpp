// The location service of the app: fixes go into TempData before their caller hears of them,
// only the latest start is answered, and the position reaches the server with six decimals.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppServerFixture.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "device/LocationService.h"
#include "discover/location/LocationManager.h"
#include "support/LoopbackHttpServer.h"

namespace location_manager_test {

namespace {

using base::Json;
using device::AuthorizationStatus;
using device::LocationDevice;
using device::LocationFix;

// Each test scripts the shared LocationDevice, lets LocationManager run and then reads what
// reached TempData and the server. These singletons outlive a test, so TempData is put back to 0,
// 0 first; a position left by an earlier test would otherwise pass for one stored by this one.
class LocationManagerTest : public AppServerTest {
 protected:
  void SetUp() override {
    AppServerTest::SetUp();
    TempData::sharedInstance().setLat(0, 0);
  }
  // Capture is switched off here rather than in the test that turns it on, so it also ends when an
  // ASSERT leaves that test early.
  void TearDown() override {
    base::log::setCapture(false);
    AppServerTest::TearDown();
  }
  static void settle() { base::RunLoop::main().runUntilIdle(); }
};

TEST_F(LocationManagerTest, TheFirstUseAsksForAlwaysAndAFixIsKeptBeforeItsCallerHears) {
  EXPECT_EQ(TempData::sharedInstance().returnLat(), 0);
  EXPECT_EQ(TempData::sharedInstance().returnLon(), 0);
  LocationDevice::shared().setPosition(LocationFix{31.2304, 121.4737});
  LocationManager& manager = LocationManager::sharedInstance();
  EXPECT_EQ(manager.locationManager()->distanceFilter(), 0.5);
  EXPECT_EQ(manager.locationManager()->desiredAccuracy(), device::kLocationAccuracyBest);
  std::vector<std::pair<double, double>> seen;
  manager.startLocation(
      [&](double lat, double lon) {
        // Reading TempData inside the callback is what proves the order: a fix stored only after
        // the call would still show the 0, 0 of SetUp here.
        seen.emplace_back(lat, lon);
        EXPECT_EQ(TempData::sharedInstance().returnLat(), 31.2304);
        EXPECT_EQ(TempData::sharedInstance().returnLon(), 121.4737);
      },
      [](const device::LocationError&) { ADD_FAILURE() << "no failure expected"; });
  settle();
  EXPECT_EQ(LocationDevice::shared().promptCount(), 1);
  EXPECT_EQ(LocationDevice::shared().authorizationStatus(), AuthorizationStatus::AuthorizedAlways);
  EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{31.2304, 121.4737}}));
  EXPECT_FALSE(manager.locationManager()->isUpdating()) << "stopped after the fix";
  // The callbacks stay until the next start; nothing more comes for this one.
  EXPECT_TRUE(manager.locationSuccess());
  // A second run of the loop gives a repeated fix the chance to arrive before the count is checked
  // again.
  settle();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(LocationManagerTest, OfTwoStartsBeforeTheAnswerOnlyTheSecondIsAnsweredOnce) {
  struct Case {
    const char* name;
    std::optional<LocationFix> position;
    AuthorizationStatus answer;
  };
  // The refused case has a position as well, so its failure can come only from the authorization.
  for (const Case& c : {Case{"a fix", LocationFix{22.5, 114.05}, AuthorizationStatus::AuthorizedAlways},
                        Case{"no position", std::nullopt, AuthorizationStatus::AuthorizedAlways},
                        Case{"refused", LocationFix{22.5, 114.05}, AuthorizationStatus::Denied}}) {
    SCOPED_TRACE(c.name);
    // Device and manager are kept across the passes, so both are reset before the case scripts its
    // own position and answer.
    LocationDevice::shared().resetForTesting();
    LocationManager::sharedInstance().resetForTesting();
    LocationDevice::shared().setPosition(c.position);
    LocationDevice::shared().setPromptAnswer(c.answer);
    // 1, 2 differs from the scripted fix and from 0, 0, so a kept position can be told from an
    // overwritten or a cleared one.
    TempData::sharedInstance().setLat(1, 2);
    std::vector<std::string> calls;
    LocationManager& manager = LocationManager::sharedInstance();
    manager.startLocation([&](double, double) { calls.push_back("first success"); },
                          [&](const device::LocationError&) { calls.push_back("first failure"); });
    // The loop has not run since the first start, so this one takes over while the first is still
    // unanswered.
    manager.startLocation([&](double, double) { calls.push_back("second success"); },
                          [&](const device::LocationError&) { calls.push_back("second failure"); });
    settle();
    const bool fixed = c.position && c.answer == AuthorizationStatus::AuthorizedAlways;
    // Comparing the whole list rules out a call to the first pair and a repeated call to the
    // second.
    EXPECT_EQ(calls, std::vector<std::string>{fixed ? "second success" : "second failure"});
    // A failure leaves the former position.
    EXPECT_EQ(TempData::sharedInstance().returnLat(), fixed ? 22.5 : 1);
    EXPECT_EQ(TempData::sharedInstance().returnLon(), fixed ? 114.05 : 2);
  }
}

TEST_F(LocationManagerTest, TheDevicePositionGoesWithSixDecimalsOnlyWhileSignedIn) {
  struct Case {
    const char* name;
    bool signedIn;
    std::optional<LocationFix> position;
    const char* latitude;
    const char* longitude;
  };
  // A null latitude marks a case that must send nothing. 31.2 is padded to 31.200000, while the
  // seventh decimal of 121.4737371 is dropped.
  for (const Case& c : {Case{"signed in", true, LocationFix{31.2, 121.4737371}, "31.200000", "121.473737"},
                        Case{"negative", true, LocationFix{-33.45, -70.6667}, "-33.450000", "-70.666700"},
                        Case{"signed out", false, LocationFix{31.2, 121.4}, nullptr, nullptr},
                        Case{"no position", true, std::nullopt, nullptr, nullptr}}) {
    SCOPED_TRACE(c.name);
    // The token goes explicitly, because the cases before this one signed in.
    LocationDevice::shared().setPosition(c.position);
    if (c.signedIn) signIn();
    else base::UserDefaults::standard().removeObjectForKey("MyToken");
    base::log::setCapture(true);
    // Lines captured earlier are thrown away, so the text searched below belongs to this case.
    base::log::takeCaptured();
    // The server keeps the requests of earlier cases, so each case counts from here.
    const size_t before = server_.requests("108").size();
    LocationManager::sharedInstance().getUserLocation();
    settle();
    if (c.latitude != nullptr) {
      ASSERT_TRUE(server_.waitForRequests("108", before + 1));
      EXPECT_EQ(server_.requests("108").back().params(), (Json{{"latitude", c.latitude}, {"longitude", c.longitude}}));
    } else {
      // Outstanding requests are dealt with before the count is compared, so a late 108 would
      // still be noticed.
      ASSERT_TRUE(test::answerEveryRequest());
      EXPECT_EQ(server_.requests("108").size(), before);
    }
    const std::string lines = base::log::takeCaptured();
    EXPECT_EQ(lines.find("开机定位失败") != std::string::npos, !c.position.has_value()) << lines;
    // This holds signed out too: the fix is stored, and only the sending depends on the session.
    if (c.position) {
      EXPECT_EQ(TempData::sharedInstance().returnLat(), c.position->latitude);
    }
  }
}

TEST_F(LocationManagerTest, TheStoredPositionIsSentAsItStands) {
  // Zeros are sent like any other position, not taken for a missing one.
  TempData::sharedInstance().setLat(0, 0);
  LocationManager::upLoadUserLocationWithLat();
  ASSERT_TRUE(server_.waitForRequests("108", 1));
  EXPECT_EQ(server_.requests("108").back().params(), (Json{{"latitude", "0.000000"}, {"longitude", "0.000000"}}));
  TempData::sharedInstance().setLat(39.9042, 116.4074);
  LocationManager::upLoadUserLocationWithLat();
  ASSERT_TRUE(server_.waitForRequests("108", 2));
  EXPECT_EQ(server_.requests("108").back().params(), (Json{{"latitude", "39.904200"}, {"longitude", "116.407400"}}));
}

}  // namespace

}  // namespace location_manager_test

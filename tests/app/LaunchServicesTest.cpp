// The services the start-up creates or calls besides the delegate: the device token report, the
// location fix and the queue of comments and likes made offline.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerFixture.h"
#include "app/GameCommon.h"
#include "net/ReconnectMessage.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "device/LocationService.h"
#include "discover/location/LocationManager.h"
#include "feed/OfflineComment.h"
#include "io/Reachability.h"
#include "db/Record.h"
#include "store/DataStoreManager.h"

namespace launch_services_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

// Adds to the app server fixture the clearing of the location device, which is shared by the whole
// process.
class LaunchServicesTest : public AppServerTest {
 protected:
  void TearDown() override {
    // A position left here would give the next test a fix it never set.
    device::LocationDevice::shared().setPosition(std::nullopt);
    AppServerTest::TearDown();
  }
};

TEST_F(LaunchServicesTest, TheTokenReportCarriesTheSignedInUserAndNothingGoesWithoutAToken) {
  ReconnectMessage::singleton().sendDeviceToken();
  // Waiting until every request is answered makes the empty list below mean that nothing was sent,
  // and not that it was still on its way.
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_TRUE(server_.requests("140").empty());

  GameCommon::shareGameCommon().setDeviceToken("0a1b2c3d 4e5f6071");
  ReconnectMessage::singleton().sendDeviceToken();
  ASSERT_TRUE(server_.waitForRequests("140", 1));
  const Json envelope = server_.requests("140").front().envelope;
  EXPECT_EQ(envelope["userid"], kUser);
  EXPECT_EQ(envelope["token"], kToken);
  // The device token goes out exactly as it was set, with its blank.
  EXPECT_EQ(envelope["params"], (Json{{"deviceToken", "0a1b2c3d 4e5f6071"}, {"appType", "production"}}));
  // Only the presence of these fields is checked, not their values.
  for (const char* field : {"version", "channel", "sn", "mac", "imei", "isEncrypt", "isCompression"}) {
    EXPECT_TRUE(envelope.contains(field)) << field;
  }
}

TEST_F(LaunchServicesTest, ALocationFixIsKeptAndReportedOnlyWithAStoredToken) {
  struct Case {
    const char* name;
    bool token;
    bool fix;
    bool reported;
  };
  // The order matters little, because each round sets the token and the position itself: the third
  // signs in again after the second removed the token.
  for (const Case& c : {Case{"token and fix", true, true, true}, Case{"no token", false, true, false},
                        Case{"no fix", true, false, false}}) {
    SCOPED_TRACE(c.name);
    // Back to zero, so that a fix kept by an earlier round cannot pass for this round's.
    TempData::sharedInstance().setLat(0, 0);
    if (c.token) signIn();
    else base::UserDefaults::standard().removeObjectForKey("MyToken");
    device::LocationDevice::shared().setPosition(c.fix ? std::optional(device::LocationFix{31.23, 121.47})
                                                       : std::nullopt);
    const size_t before = server_.requests("108").size();
    LocationManager::sharedInstance().getUserLocation();
    if (c.reported) {
      ASSERT_TRUE(server_.waitForRequests("108", before + 1));
      const Json params = server_.requests("108").back().params();
      // Coordinates are sent as text with six decimals, so 31.23 becomes "31.230000".
      EXPECT_EQ(params["latitude"], "31.230000");
      EXPECT_EQ(params["longitude"], "121.470000");
    } else {
      ASSERT_TRUE(test::answerEveryRequest());
      EXPECT_EQ(server_.requests("108").size(), before);
    }
    // The fix is kept even in the round without a token, where nothing is reported; without a fix
    // the latitude stays at 0.
    EXPECT_DOUBLE_EQ(TempData::sharedInstance().returnLat(), c.fix ? 31.23 : 0);
  }
}

TEST_F(LaunchServicesTest, OfflineCommentsGoWhenTheNetworkReturnsAndLeaveOnlyWhenTaken) {
  DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
  OfflineComment& queue = OfflineComment::singleton();
  DataStoreManager::saveCommentsWithDic(Json{{"uuid", "c1"}, {"msgId", "m1"}, {"comments", "好"}});
  DataStoreManager::saveOfflineZanWithDic(Json{{"uuid", "z1"}, {"msgId", "m2"}});
  // Both records must be in the store before the network status changes, since the queue sends
  // what it finds there.
  base::drainAllLoops();
  // The comment is accepted and the like is refused with a 500, which tells a record that was
  // taken from one that was merely sent.
  server_.answer("186", Answer::entity("ok"));
  server_.answer("185", Answer::httpError(500));

  // The network going away sends nothing.
  auto monitor = std::make_shared<io::Reachability>();
  monitor->setStatusForTesting(io::NetworkStatus::NotReachable);
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_TRUE(server_.requests().empty());

  // Only the status changes here and sendPending is not called: the return of the network sends
  // the queue by itself.
  monitor->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(server_.waitForRequests("186", 1));
  ASSERT_TRUE(server_.waitForRequests("185", 1));
  // The stored names differ from those sent: msgId goes out as messageId, and comments as comment.
  EXPECT_EQ(server_.requests("186").front().params(), (Json{{"messageId", "m1"}, {"comment", "好"}}));
  ASSERT_TRUE(test::pumpMainUntil([&] { return DataStoreManager::queryallcomments().empty(); }));
  base::drainAllLoops();
  // The refused like stays stored under its own uuid, ready for a later attempt.
  ASSERT_EQ(DataStoreManager::queryallOfflineZan().size(), 1u);
  EXPECT_EQ(DataStoreManager::queryallOfflineZan().front()->text("uuid"), "z1");

  // Signed out, nothing goes.
  base::UserDefaults::standard().removeObjectForKey("MyToken");
  base::UserDefaults::standard().removeObjectForKey("MyUserId");
  // The like is still waiting, so it is the missing sign-in that holds it back.
  queue.sendPending();
  ASSERT_TRUE(test::answerEveryRequest());
  // Still the one comment and the one like from before.
  EXPECT_EQ(server_.requests().size(), 2u);
  // Queued store work has to finish while the database is still there.
  base::drainAllLoops();
  DataStoreManager::tearDownDataBase();
}

}  // namespace

}  // namespace launch_services_test

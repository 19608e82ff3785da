// The audio session's events and the proximity sensor's notification.

#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "device/Proximity.h"
#include "media/AudioSession.h"

namespace session_and_proximity_test {

namespace {

TEST(AudioSessionTest, ACategoryChangeWhileActiveIsARouteChangeOfReasonThree) {
  auto& session = media::AudioSession::sharedInstance();
  std::vector<int> reasons;
  std::vector<media::AudioSessionInterruption> interruptions;
  // The returned token is what removes this listener further down.
  const auto route = session.addRouteChangeListener([&](const base::Json& change) {
    reasons.push_back(change.at(media::AudioSession::kRouteChangeReasonKey).get<int>());
  });
  session.addInterruptionListener(
      [&](media::AudioSessionInterruption state) { interruptions.push_back(state); });

  session.setCategory(media::AudioSessionCategory::Playback);  // inactive: no reroute
  session.setActive(true);
  session.setCategory(media::AudioSessionCategory::Playback);  // the same: none
  // The one category call that is reported: the session is active and the value differs. It gives
  // reason 3, and the raised route change below gives 2.
  session.setCategory(media::AudioSessionCategory::PlayAndRecord);
  session.raiseRouteChange(media::kRouteChangeReasonOldDeviceUnavailable);
  EXPECT_EQ(reasons, (std::vector<int>{3, 2}));

  // An interruption that begins also makes the session inactive, with no call to setActive(false).
  session.raiseInterruption(media::AudioSessionInterruption::Begin);
  EXPECT_FALSE(session.isActive());
  EXPECT_EQ(interruptions, std::vector{media::AudioSessionInterruption::Begin});

  session.removeListener(route);
  // The removed listener must stay silent, so the count remains at 2.
  session.raiseRouteChange(media::kRouteChangeReasonNewDeviceAvailable);
  EXPECT_EQ(reasons.size(), 2u);
}

TEST(ProximityTest, PostsChangesOnlyWhileMonitoring) {
  auto& sensor = device::Proximity::shared();
  std::vector<bool> states;
  const auto token = base::NotificationCenter::defaultCenter().addObserver(
      device::kProximityStateDidChangeNotification,
      [&](const base::Notification&) { states.push_back(sensor.proximityState()); });
  // Without monitoring the value is dropped: nothing is posted and the state still reads false.
  sensor.setProximityState(true);
  EXPECT_TRUE(states.empty());
  EXPECT_FALSE(sensor.proximityState());

  sensor.setMonitoringEnabled(true);
  sensor.setProximityState(true);
  // Repeating the current state posts nothing, so four calls give three notifications. Switching
  // monitoring on added none either.
  sensor.setProximityState(true);
  sensor.setProximityState(false);
  sensor.setProximityState(true);
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
  // Switching off puts the state back to false silently, although it was true: the count stays at
  // three.
  sensor.setMonitoringEnabled(false);
  EXPECT_FALSE(sensor.proximityState());
  EXPECT_EQ(states.size(), 3u);
  // The notification center outlives this test while the observer refers to its local list, so it
  // must be removed.
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace

}  // namespace session_and_proximity_test

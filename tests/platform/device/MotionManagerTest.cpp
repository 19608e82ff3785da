/*
 * Checks that MotionManager passes on attitude samples from the shared MotionFeed while it is
 * running, and none otherwise. The feed belongs to the whole process and there is no fixture, so
 * each test resets it at the start.
 */
#include <gtest/gtest.h>

#include "device/MotionManager.h"

namespace motion_manager_test {

namespace {

using device::AttitudeReferenceFrame;
using device::MotionFeed;
using device::MotionManager;
using device::Quaternion;

TEST(MotionManagerTest, OnThisBuildDeviceMotionIsUnavailableAndNeverStarts) {
  MotionFeed::shared().resetForTesting();
  MotionManager manager;
  manager.setDeviceMotionUpdateInterval(0.1);
  EXPECT_EQ(manager.deviceMotionUpdateInterval(), 0.1);
  EXPECT_FALSE(manager.isDeviceMotionAvailable());
  // Starting without device motion has no effect: the manager stays inactive, and the sample fed
  // below is not kept.
  manager.startDeviceMotionUpdates(AttitudeReferenceFrame::XArbitraryZVertical);
  EXPECT_FALSE(manager.isDeviceMotionActive());
  // A sample reported anyway reaches nobody.
  MotionFeed::shared().feed({0.1, 0.2, 0.3, 0.9});
  EXPECT_FALSE(manager.deviceMotion().has_value());
}

TEST(MotionManagerTest, FedAttitudesReachRunningManagersUntilStopped) {
  MotionFeed::shared().resetForTesting();
  // Makes motion available for this test alone; the reset at the end takes it back.
  MotionFeed::shared().setAvailableForTesting(true);
  MotionManager manager;
  EXPECT_TRUE(manager.isDeviceMotionAvailable());
  EXPECT_FALSE(manager.deviceMotion().has_value());
  manager.startDeviceMotionUpdates(AttitudeReferenceFrame::XArbitraryCorrectedZVertical);
  EXPECT_TRUE(manager.isDeviceMotionActive());
  EXPECT_EQ(manager.attitudeReferenceFrame(), AttitudeReferenceFrame::XArbitraryCorrectedZVertical);
  // Running, but no sample yet.
  EXPECT_FALSE(manager.deviceMotion().has_value());
  // Two samples in a row: the manager keeps the latest, so the second is the one read below.
  MotionFeed::shared().feed({0, 0.5, 0, 0.5});
  MotionFeed::shared().feed({0.1, 0.2, 0.3, 0.9});
  ASSERT_TRUE(manager.deviceMotion().has_value());
  EXPECT_EQ(manager.deviceMotion()->attitudeQuaternion, (Quaternion{0.1, 0.2, 0.3, 0.9}));
  manager.stopDeviceMotionUpdates();
  EXPECT_FALSE(manager.isDeviceMotionActive());
  // Stopping also drops the last sample, so a stopped manager does not show an old attitude.
  EXPECT_FALSE(manager.deviceMotion().has_value());
  MotionFeed::shared().resetForTesting();
}

}  // namespace

}  // namespace motion_manager_test

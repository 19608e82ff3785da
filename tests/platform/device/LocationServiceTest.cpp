/*
 * Checks how LocationService reports authorization, fixes and errors to its delegate, with
 * LocationDevice standing for the hardware and the user's answer to the prompt. A test sets the
 * device up, starts the manager and lets the main loop run until idle; reports arrive then and not
 * inside the calls. The device is shared by the whole process, so it is reset around each test.
 * The last test covers the reading of a position from a setting's text.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "device/LocationService.h"

namespace location_service_test {

namespace {

using device::AuthorizationStatus;
using device::LocationDevice;
using device::LocationError;
using device::LocationFix;
using device::LocationService;

// Writes down what the manager reports, in order.
class RecordingDelegate : public device::LocationServiceDelegate {
 public:
  void locationManagerDidChangeAuthorizationStatus(LocationService&, AuthorizationStatus status) override {
    statuses.push_back(status);
  }
  void locationManagerDidUpdateToLocation(LocationService&, const LocationFix& fix,
                                          const std::optional<LocationFix>& previous) override {
    fixes.push_back(fix);
    previousFixes.push_back(previous);
  }
  void locationManagerDidFailWithError(LocationService&, const LocationError& error) override {
    // Just the code is kept, which is what the tests compare.
    errors.push_back(error.code);
  }
  std::vector<AuthorizationStatus> statuses;
  std::vector<LocationFix> fixes;
  // Runs parallel to the fixes: entry i is the previous fix that came with fix i, empty if there
  // was none.
  std::vector<std::optional<LocationFix>> previousFixes;
  std::vector<int> errors;
};

class LocationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { LocationDevice::shared().resetForTesting(); }
  void TearDown() override {
    // Reports still queued run before the reset, so none is left over for the next test.
    base::RunLoop::main().runUntilIdle();
    LocationDevice::shared().resetForTesting();
  }
  static void settle() { base::RunLoop::main().runUntilIdle(); }
};

TEST_F(LocationServiceTest, TheStatusIsReportedAtCreationAndTheAnswerToThePromptAsAChange) {
  // What is expected once the prompt is answered: one fix if locating is allowed, in either form,
  // and one "denied" error if it is refused.
  struct Case {
    const char* name;
    AuthorizationStatus answer;
    size_t fixes;
    std::vector<int> errors;
  };
  for (const Case& c : {Case{"allowed always", AuthorizationStatus::AuthorizedAlways, 1, {}},
                        Case{"allowed in use", AuthorizationStatus::AuthorizedWhenInUse, 1, {}},
                        Case{"refused", AuthorizationStatus::Denied, 0, {LocationError::kDenied}}}) {
    SCOPED_TRACE(c.name);
    // Each pass needs a user who has not been asked: the status must be back at NotDetermined and
    // the prompt count at zero.
    LocationDevice::shared().resetForTesting();
    LocationDevice::shared().setPosition(LocationFix{31.5, 120.25});
    LocationDevice::shared().setPromptAnswer(c.answer);
    RecordingDelegate delegate;
    auto manager = LocationService::create();
    manager->setDelegate(&delegate);
    EXPECT_TRUE(delegate.statuses.empty()) << "reported later, on the main queue";
    // Started before permission is given. The start is kept, and the answer to the prompt
    // completes it without a second start.
    manager->startUpdatingLocation();
    settle();
    ASSERT_EQ(delegate.statuses, std::vector{AuthorizationStatus::NotDetermined});
    // Not asked yet: the start waits for the user's answer.
    EXPECT_TRUE(delegate.fixes.empty());
    EXPECT_TRUE(delegate.errors.empty());
    ASSERT_TRUE(manager->respondsToRequestAlwaysAuthorization());
    manager->requestAlwaysAuthorization();
    // A second request while the first is unanswered must not prompt again, hence the count of 1
    // below.
    manager->requestAlwaysAuthorization();
    settle();
    EXPECT_EQ(LocationDevice::shared().promptCount(), 1);
    EXPECT_EQ(delegate.statuses, (std::vector{AuthorizationStatus::NotDetermined, c.answer}));
    EXPECT_EQ(LocationService::authorizationStatus(), c.answer);
    EXPECT_EQ(delegate.fixes.size(), c.fixes);
    EXPECT_EQ(delegate.errors, c.errors);
    // Once answered, the user is not asked again.
    manager->requestAlwaysAuthorization();
    settle();
    EXPECT_EQ(LocationDevice::shared().promptCount(), 1);
    // The delegate lives on the stack and is passed as a plain pointer, so it is detached before
    // it goes away.
    manager->setDelegate(nullptr);
  }
}

TEST_F(LocationServiceTest, EachStartYieldsOneFixOrOneErrorOnTheMainQueue) {
  // Permission is given beforehand, so the starts below need no prompt.
  LocationDevice::shared().setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
  RecordingDelegate delegate;
  auto manager = LocationService::create();
  manager->setDelegate(&delegate);
  manager->setDistanceFilter(0.5);
  manager->setDesiredAccuracy(device::kLocationAccuracyBest);
  EXPECT_EQ(manager->distanceFilter(), 0.5);
  EXPECT_EQ(manager->desiredAccuracy(), device::kLocationAccuracyBest);

  // No position: the start fails with "location unknown".
  manager->startUpdatingLocation();
  EXPECT_TRUE(delegate.errors.empty()) << "never inside the start";
  settle();
  EXPECT_EQ(delegate.errors, std::vector{LocationError::kLocationUnknown});

  // Two starts before the answer get one fix; the next start another, with the former as previous.
  LocationDevice::shared().setPosition(LocationFix{30.0, 120.0});
  manager->startUpdatingLocation();
  manager->startUpdatingLocation();
  settle();
  ASSERT_EQ(delegate.fixes, std::vector{(LocationFix{30.0, 120.0})});
  // The earlier start ended in an error and gave no fix, so the first fix has no previous one.
  EXPECT_EQ(delegate.previousFixes.front(), std::nullopt);
  LocationDevice::shared().setPosition(LocationFix{30.5, 120.5});
  manager->startUpdatingLocation();
  settle();
  ASSERT_EQ(delegate.fixes.size(), 2u);
  EXPECT_EQ(delegate.fixes.back(), (LocationFix{30.5, 120.5}));
  EXPECT_EQ(delegate.previousFixes.back(), (LocationFix{30.0, 120.0}));
  EXPECT_EQ(manager->location(), (LocationFix{30.5, 120.5}));

  // A stop before the answer: nothing comes.
  manager->startUpdatingLocation();
  // The stop withdraws the pending start, so the counts stay at two fixes and one error.
  manager->stopUpdatingLocation();
  EXPECT_FALSE(manager->isUpdating());
  settle();
  EXPECT_EQ(delegate.fixes.size(), 2u);
  EXPECT_EQ(delegate.errors.size(), 1u);

  // Locating refused later: the next start fails with "denied".
  LocationDevice::shared().setAuthorizationStatus(AuthorizationStatus::Denied);
  manager->startUpdatingLocation();
  settle();
  // The list holds the errors of the whole test: the first from the start without a position, the
  // second from this refused one.
  EXPECT_EQ(delegate.errors, (std::vector{LocationError::kLocationUnknown, LocationError::kDenied}));
  EXPECT_EQ(delegate.statuses.back(), AuthorizationStatus::Denied);
  manager->setDelegate(nullptr);
}

TEST_F(LocationServiceTest, ThePositionSettingReadsTwoNumbersInRangeElseTheDefault) {
  struct Case {
    const char* text;
    LocationFix expected;
  };
  const LocationFix fallback = LocationDevice::kDefaultPosition;
  // Latitude may not pass 90 nor longitude 180, so "91,10" and "10,181" fall back to the default.
  // So do a missing second number and text after a number, as in "1,2x". "nan" needs care: it can
  // parse as a number, and since comparisons with it are false, a test for "too large" or "too
  // small" alone would let it through.
  for (const Case& c : {Case{"39.9042,116.4074", {39.9042, 116.4074}}, Case{"-33.5,-70.25", {-33.5, -70.25}},
                        Case{nullptr, fallback}, Case{"", fallback}, Case{"39.9", fallback},
                        Case{"91,10", fallback}, Case{"10,181", fallback}, Case{"a,b", fallback},
                        Case{"1,2x", fallback}, Case{"nan,1", fallback}}) {
    // A null text stands for a setting that is not set, and gets a readable label in the trace.
    SCOPED_TRACE(c.text != nullptr ? c.text : "(unset)");
    EXPECT_EQ(LocationDevice::positionFromSetting(c.text), c.expected);
  }
}

}  // namespace

}  // namespace location_service_test

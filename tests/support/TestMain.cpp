// Entry point of every test program: a private temporary home, the Shanghai zone, a virtual
// clock, the main run loop on the test thread, and programming errors failing the running test.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/RunLoop.h"
#include "support/ProcessReset.h"
#include "support/ProgrammingErrors.h"
#include "support/TestEnvironment.h"

namespace {

class HomeEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { test::removeTemporaryHome(); }
};

// Each case leaves the process as the next one expects to find it, so that a program also passes
// run as one process, shuffled or repeated. Runs once the case's fixture is destroyed.
class ResetAfterEachTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { test::resetProcessState(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test::createTemporaryHome();
  setenv("ZORVI_RESOURCES", ZORVI_SOURCE_RESOURCES_DIR, 0);
  // No test reaches past this machine: the servers' addresses default to a closed loopback port;
  // tests that talk to a fake server point these at it.
  setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 0);
  setenv("ZORVI_UPLOAD_HOST", "http://127.0.0.1:9", 0);
  setenv("ZORVI_CLOUD_DOWNLOAD_URL", "http://127.0.0.1:9/", 0);
  test::failOnProgrammingErrors();
  base::setDeviceTimeZone(base::kChinaTimeZone);
  base::VirtualClock::installNew(test::kDefaultStartTime);
  base::RunLoop::main();
  test::recordStartState();
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest);
  ::testing::AddGlobalTestEnvironment(new HomeEnvironment);
  return RUN_ALL_TESTS();
}

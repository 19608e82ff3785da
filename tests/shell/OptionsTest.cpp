// The program's command line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"
#include "desktop/DesktopHost.h"

namespace options_test {

namespace {

TEST(DesktopOptionsTest, ReadsTheScreenshotFileAndRefusesWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    std::string screenshot;
  };
  const std::vector<Case> cases = {
      {{}, true, ""},
      {{"--screenshot", "/tmp/a.png"}, true, "/tmp/a.png"},
      {{"--screenshot=shot.png"}, true, "shot.png"},
      {{"--screenshot"}, false, ""},
      {{"--screenshot", ""}, false, ""},
      {{"--screenshot="}, false, ""},
      {{"--fullscreen"}, false, ""},
      {{"shot.png"}, false, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> all = {"zorvi"};
    all.insert(all.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string error;
    const auto options = desktop::parseOptions(static_cast<int>(all.size()), argv.data(), &error);
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ASSERT_EQ(options.has_value(), c.accepted);
    if (!c.accepted) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options->screenshot.value_or("").string(), c.screenshot);
  }
}

// A link no desktop application takes is handed back to the program, which may show it on a
// page of its own: the desktop logs no failure of it at the default level.
TEST(DesktopLinkTest, ALinkNoApplicationTakesLogsNoFailure) {
  const base::log::Level before = base::log::level();
  base::log::setLevel(base::log::Level::Info);
  base::log::setCapture(true);
  base::log::takeCaptured();
  const bool opened = desktop::openWithDesktop("zorvi-no-such-scheme:talents");
  const std::string logged = base::log::takeCaptured();
  base::log::setCapture(false);
  base::log::setLevel(before);
  EXPECT_FALSE(opened);
  EXPECT_EQ(logged.find("could not open"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("link"), std::string::npos) << logged;
}

}  // namespace

}  // namespace options_test

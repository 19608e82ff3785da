// The program's command line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace

}  // namespace options_test

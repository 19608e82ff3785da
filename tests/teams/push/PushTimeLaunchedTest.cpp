// The push time window in the program launched on the stand-ins, reached from 消息's team
// assistant as 夜雨 reaches it: the sheet of hours comes up over the screen with its "完成" bar,
// whose title a person can read, and it takes the sheet away again.

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "render/Snapshot.h"
#include "support/app/LaunchedApp.h"
#include "teams/push/PushTimeViewController.h"
#include "teams/push/TeamAssistantController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

namespace push_time_launched_test {

namespace {

using test::LaunchedApp;

TeamAssistantController* openInbox(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  const bool shown = app.waitUntil([&] {
    if (LaunchedApp::showsText("组队助手")) return true;
    app.wheel(ui::Point{160, 300}, 0, 2000);
    app.wait(0.5);
    return LaunchedApp::showsText("组队助手");
  });
  if (!shown || !app.tapText("组队助手")) return nullptr;
  return app.frontmostAs<TeamAssistantController>();
}

// How far the colours of the view as painted stray from its own corner: 0 for a view that
// paints one colour only (a title the colour of its bar paints nothing one can see).
double strongestContrast(const ui::View& view) {
  const auto image = render::renderToImage(*view.layer(), 1);
  if (!image) return 0;
  const ui::Color corner = image->pixelColor(1, 1);
  double most = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const ui::Color c = image->pixelColor(x, y);
      most = std::max(most, std::abs(c.red - corner.red) + std::abs(c.green - corner.green) +
                                std::abs(c.blue - corner.blue));
    }
  }
  return most;
}

TEST(PushTimeLaunchedTest, TheSheetOfHoursShowsAReadableDoneBarThatClosesIt) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openInbox(app), nullptr) << "the team assistant did not open";
  ASSERT_TRUE(app.tapText("推送组队时间"));
  auto* window = app.frontmostAs<PushTimeViewController>();
  ASSERT_NE(window, nullptr);

  ASSERT_TRUE(app.tap(*window->timeTF));
  ASSERT_FALSE(window->pickerView->isHidden()) << "the sheet of hours did not come up";
  ui::Button& done = *window->doneButton;
  ASSERT_TRUE(LaunchedApp::isVisible(done));
  EXPECT_EQ(done.titleForState(ui::ControlState::Normal).value_or(""), "完成");
  EXPECT_GT(strongestContrast(done), 0.6) << "the bar's title is painted in the colour of its bar";

  ASSERT_TRUE(app.tap(done));
  EXPECT_TRUE(window->pickerView->isHidden()) << "完成 left the sheet up";
  EXPECT_TRUE(window->timeSwitch->isOn());
}

}  // namespace

}  // namespace push_time_launched_test

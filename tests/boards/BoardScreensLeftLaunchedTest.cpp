// The second tab's screens in the program launched on the stand-ins, each reached from the tab
// as a person reaches it, used and left: the gag wall (a like, a comment begun, a post's
// evidence), posting a photo to the board, and the day's board page. Once the program has
// settled nothing holds a screen that has left its stack.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "boards/MMoGirlDDCell.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "boards/gagwall/GagWallBaseCell.h"
#include "boards/gagwall/ZVGagWallController.h"
#include "boards/gagwall/ZanMenuView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

namespace board_screens_left_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};

GagWallBaseCell* firstPost(LaunchedApp& app) {
  const auto posts = test::visibleViewsOfKind<GagWallBaseCell>(app);
  return posts.empty() ? nullptr : posts.front();
}

// The button of the board's row: a camera for a female user, a crown for the others.
bool tapBoardButton(LaunchedApp& app) {
  const auto rows = test::visibleViewsOfKind<MMoGirlDDCell>(app);
  return !rows.empty() && app.tap(*rows.front()->cameraButton);
}

struct Visit {
  const char* what;
  // From the tab to the screen, and what is done there.
  std::function<ui::ViewController*(LaunchedApp&)> open;
  std::function<void(LaunchedApp&)> use;
};

ui::ViewController* openGagWall(LaunchedApp& app) {
  if (!app.tapText("吐槽墙")) return nullptr;
  auto* wall = app.frontmostAs<ZVGagWallController>();
  if (wall == nullptr || !app.waitUntil([&] { return firstPost(app) != nullptr; })) return nullptr;
  return wall;
}

void leaveTo(LaunchedApp& app, ui::ViewController* tab) {
  for (int steps = 0; steps < 5 && app.frontmost() != tab; ++steps) {
    app.tap(kBack);
    // A screen that asks before it goes: its question answered yes.
    if (LaunchedApp::alert() != nullptr) app.tapText("确定");
  }
}

void checkVisits(LaunchedApp& app, const std::vector<Visit>& visits) {
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ui::ViewController* tab = app.frontmost();
  for (const auto& visit : visits) {
    SCOPED_TRACE(visit.what);
    ui::ViewController* screen = visit.open(app);
    ASSERT_NE(screen, nullptr) << "the screen did not open: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const std::weak_ptr<ui::ViewController> left = screen->shared_from_this();
    visit.use(app);
    if (::testing::Test::HasFatalFailure()) return;
    leaveTo(app, tab);
    ASSERT_EQ(app.frontmost(), tab);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the screen outlived its leaving";
  }
}

// 夜雨 plays game 2, whose board has the gag wall, and may post photos to the board.
TEST(BoardScreensLeftLaunchedTest, TheGagWallAndThePostingScreenGoOnceLeft) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  checkVisits(app, {
      {"the gag wall", openGagWall, [](LaunchedApp&) {}},
      {"the gag wall, a post liked", openGagWall,
       [](LaunchedApp& app) {
         GagWallBaseCell* post = firstPost(app);
         ASSERT_NE(post, nullptr);
         ASSERT_TRUE(app.tap(*post->zanMenuView->zanImage));
       }},
      {"the gag wall, a comment begun", openGagWall,
       [](LaunchedApp& app) {
         GagWallBaseCell* post = firstPost(app);
         ASSERT_NE(post, nullptr);
         ASSERT_TRUE(app.tap(*post->zanMenuView->commentImage));
         app.type("坑");
       }},
      {"the gag wall, a post's evidence", openGagWall,
       [](LaunchedApp& app) {
         GagWallBaseCell* post = firstPost(app);
         ASSERT_NE(post, nullptr);
         ui::ViewController* wall = app.frontmost();
         ASSERT_TRUE(app.tap(*post->tiezhengBtn));
         ASSERT_NE(app.frontmost(), wall) << "the evidence opened nothing";
         app.wait(1);
       }},
      {"posting a photo",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!tapBoardButton(app)) return nullptr;
         return app.frontmostAs<SendMoGirlPhotoViewController>();
       },
       [](LaunchedApp&) {}},
  });
}

// 晨风 may not post photos: the board's button opens the day's board page.
TEST(BoardScreensLeftLaunchedTest, TheDaysBoardPageGoesOnceLeft) {
  LaunchedApp app;
  checkVisits(app, {
      {"the day's board page",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!tapBoardButton(app)) return nullptr;
         return app.frontmostAs<MMoGirlViewH5Controller>();
       },
       [](LaunchedApp& app) { app.wait(1); }},
  });
}

}  // namespace

}  // namespace board_screens_left_launched_test

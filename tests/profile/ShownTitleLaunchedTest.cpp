// The shown title chosen in 管理头衔, in the program launched on the stand-ins as 夜雨: back on the
// own tab, its head row shows the title she chose, not the one she had before.

#include <string>

#include <gtest/gtest.h>

#include "characters/MyTitleObjShowCell.h"
#include "characters/MyTitleObjViewController.h"
#include "profile/MainPersonalViewController.h"
#include "profile/personal/PersonalInfoCell.h"
#include "profile/personal/PersonalSettingController.h"
#include "support/ViewsOfKind.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace shown_title_launched_test {

namespace {

using test::LaunchedApp;
using test::firstIn;

// 夜雨 shows 夜之猎手 and holds 第一中单 hidden.
constexpr const char* kShownTitle = "夜之猎手";
constexpr const char* kOtherTitle = "第一中单";

// The title the own tab's head row shows.
std::string headRowTitle(MainPersonalViewController& own) {
  auto* head = firstIn<PersonalInfoCell>(*own.view());
  return head ? head->titleTextLabel->text() : "<no head row>";
}

// The row of the managing list that shows the title, or nullptr.
MyTitleObjShowCell* titleRow(MyTitleObjViewController& titles, const std::string& name) {
  titles.m_showTitleObjTable->layoutIfNeeded();
  for (const auto& cell : titles.m_showTitleObjTable->visibleCells())
    if (auto* row = dynamic_cast<MyTitleObjShowCell*>(cell.get()); row && row->nameLabel->text() == name) return row;
  return nullptr;
}

TEST(ShownTitleLaunchedTest, TheOwnTabsHeadRowShowsTheTitleChosenInTheTitlesList) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return headRowTitle(*own) == kShownTitle; })) << headRowTitle(*own);

  // The settings menu (the top bar's right button), then 管理头衔.
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  ASSERT_NE(app.frontmostAs<PersonalSettingController>(), nullptr);
  ASSERT_TRUE(app.tapText("管理头衔"));
  auto* titles = app.frontmostAs<MyTitleObjViewController>();
  ASSERT_NE(titles, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return titleRow(*titles, kOtherTitle) != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // Her eye on 第一中单: the server takes it and the list lights that row.
  ASSERT_TRUE(app.tap(*titleRow(*titles, kOtherTitle)->eyeBtn));
  ASSERT_TRUE(app.waitUntil([&] {
    auto* row = titleRow(*titles, kOtherTitle);
    return row && row->isTitleShowLight;
  })) << "the chosen title is not lit";

  // Back to the own tab, as the top bars' back buttons lead.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_NE(app.frontmostAs<PersonalSettingController>(), nullptr);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<MainPersonalViewController>(), own);
  EXPECT_EQ(headRowTitle(*own), kOtherTitle);
}

}  // namespace

}  // namespace shown_title_launched_test

// The medals a player holds, on the rows of a team's page in the program launched on the
// stand-ins: 夜雨 is in 青柠's team of game 2, and 青柠 holds two medals. The captain's row shows
// both beside the gender badge, each with its picture.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "teams/info/ItemInfoViewController.h"
#include "teams/info/TeamInfoUserCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace team_medals_launched_test {

namespace {

using test::LaunchedApp;

// 青柠's demo team of game 2, which 夜雨 is in.
constexpr const char* kTeam = "黄金局求稳，晚上九点开";

// The page's visible member row of the captain, if one shows.
TeamInfoUserCell* captainsRow(ItemInfoViewController& page) {
  for (const auto& cell : page.m_myTableView()->visibleCells()) {
    auto* row = dynamic_cast<TeamInfoUserCell*>(cell.get());
    if (row != nullptr && row->indexPath().section == 0 && LaunchedApp::isVisible(*row->shipLabel()))
      return row;
  }
  return nullptr;
}

// The medal badges of a row: the pictures after its gender badge, those that show a picture.
std::vector<ui::ImageView*> shownMedals(TeamInfoUserCell& row) {
  std::vector<ui::ImageView*> medals;
  for (const auto& subview : row.tagView()->subviews()) {
    auto* medal = dynamic_cast<ui::ImageView*>(subview.get());
    if (medal == nullptr || medal == row.genderImageView().get()) continue;
    if (medal->image() != nullptr) medals.push_back(medal);
  }
  return medals;
}

}  // namespace

TEST(TeamMedalsLaunchedTest, TheCaptainsRowShowsTheMedalsHeHolds) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kTeam); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // A member's row opens the team's chat, whose top bar leads to the team's page.
  ASSERT_TRUE(app.tapText(kTeam));
  auto* room = app.frontmostAs<KKChatController>();
  ASSERT_NE(room, nullptr) << "the row of his team opened no team chat";
  ASSERT_TRUE(app.tap(*room->profileButton));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the room's button opened no team page";
  TeamInfoUserCell* row = nullptr;
  ASSERT_TRUE(app.waitUntil([&] { return (row = captainsRow(*page)) != nullptr; }))
      << "no captain's row: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(app.waitUntil([&] { return shownMedals(*row).size() == 2; }))
      << "the captain's row shows " << shownMedals(*row).size() << " medals";
  const auto medals = shownMedals(*row);
  ASSERT_EQ(medals.size(), 2u);
  EXPECT_DOUBLE_EQ(medals[0]->frame().x(), TeamInfoUserCell::kMedalLeft);
  EXPECT_DOUBLE_EQ(medals[1]->frame().x(), TeamInfoUserCell::kMedalLeft + TeamInfoUserCell::kMedalStep);
}

}  // namespace team_medals_launched_test

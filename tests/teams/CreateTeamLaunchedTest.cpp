// 创建队伍 in the program launched on the stand-ins, opened from the first tab as a person opens
// it: the declaration's count follows the typing, opening the group list under "发送到群组"
// brings the list into view with "发布组队" whole under it, and a team posted to a group shows its
// captain's head on its card in the group's chat, for the captain and for the group's members.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "channels/ChannelListViewController.h"
#include "chat/screen/KKTeamInviteCell.h"
#include "serving/ChatWire.h"
#include "serving/CloudStorage.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "teams/ATeamGroupListView.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/create/ATeamTagsView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "widgets/MTextView.h"

namespace create_team_launched_test {

namespace {

using test::LaunchedApp;

ATeamCreateTeamController* openCreateTeam(LaunchedApp& app) {
  if (!app.selectTab(0)) return nullptr;
  auto* channels = app.frontmostAs<ChannelListViewController>();
  if (channels == nullptr || !app.tap(*channels->createButton())) return nullptr;
  auto* page = app.frontmostAs<ATeamCreateTeamController>();
  if (page == nullptr) return nullptr;
  auto& form = *page->createView();
  if (!app.waitUntil([&] { return !form.ateamModelTagsView()->tags().empty(); })) return nullptr;
  return page;
}

ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// The view lies whole inside the screen and inside every scroll view around it.
bool shownWhole(const ui::View& view) {
  if (!LaunchedApp::isVisible(view)) return false;
  const ui::Rect rect = inWindow(view);
  const ui::Rect screen = ui::Screen::main().bounds();
  if (rect.minY() < screen.minY() || rect.maxY() > screen.maxY()) return false;
  for (const ui::View* holder = view.superview(); holder != nullptr; holder = holder->superview()) {
    if (dynamic_cast<const ui::ScrollView*>(holder) == nullptr) continue;
    const ui::Rect shown = inWindow(*holder);
    if (rect.minY() < shown.minY() - 0.5 || rect.maxY() > shown.maxY() + 0.5) return false;
  }
  return true;
}

// Two Latin letters count as one of the thirty; the count moves on every second letter.
TEST(CreateTeamLaunchedTest, TheDeclarationsCountFollowsTheTyping) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openCreateTeam(app);
  ASSERT_NE(page, nullptr) << "创建队伍 did not open";
  auto& declaration = *page->createView()->msgTextView();
  ASSERT_TRUE(app.tap(*declaration.textView()));
  const struct {
    const char* typed;
    const char* count;
  } steps[] = {{"s", "29/30"}, {"e", "29/30"}, {"cond team", "24/30"}, {"队伍", "22/30"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    ASSERT_TRUE(app.type(step.typed));
    EXPECT_EQ(declaration.cLabel()->text(), step.count);
  }
  ASSERT_TRUE(app.pressBackspace());
  EXPECT_EQ(declaration.cLabel()->text(), "23/30");
}

TEST(CreateTeamLaunchedTest, OpeningTheGroupListShowsItWithThePublishButtonWholeUnderIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openCreateTeam(app);
  ASSERT_NE(page, nullptr) << "创建队伍 did not open";
  auto& form = *page->createView();
  auto& groups = *form.ateamGroupListView();
  ASSERT_TRUE(app.waitUntil([&] { return groups.groupArray().size() >= 2; })) << "the form lists no groups";
  ASSERT_TRUE(shownWhole(*form.teamBtn()));

  ASSERT_TRUE(app.tap(*groups.switchView()));
  ASSERT_TRUE(groups.switchView()->isOn());
  EXPECT_TRUE(shownWhole(*form.teamBtn())) << "发布组队 is cut off: " << inWindow(*form.teamBtn()).maxY() << " of "
                                           << ui::Screen::main().bounds().height();
  EXPECT_TRUE(shownWhole(*groups.switchView()));
  const auto rows = groups.tableView()->visibleCells();
  ASSERT_EQ(rows.size(), groups.groupArray().size());
  for (const auto& row : rows) EXPECT_TRUE(shownWhole(*row));
}

// The stand-ins' head picture of 晨风, the captain of the teams he makes.
constexpr const char* kCaptainsHead = "demo/head-10001.png";

// Whether the view shows the stand-ins' picture of the key: each is drawn on a field of a colour
// of its own, seen in its corner.
bool showsPicture(LaunchedApp& app, const ui::ImageView& view, const std::string& key) {
  const auto shown = view.image();
  const auto bytes = app.servers().cloud().file(key);
  if (!shown || !bytes) return false;
  const ui::Color corner = shown->pixelColor(1, 1);
  const ui::Color field = ui::Image::fromBytes(*bytes)->pixelColor(1, 1);
  return std::abs(corner.red - field.red) < 0.03 && std::abs(corner.green - field.green) < 0.03 &&
         std::abs(corner.blue - field.blue) < 0.03;
}

TEST(CreateTeamLaunchedTest, ATeamPostedToAGroupShowsItsCaptainsHeadOnItsCard) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openCreateTeam(app);
  ASSERT_NE(page, nullptr) << "创建队伍 did not open";
  auto& form = *page->createView();
  ASSERT_TRUE(app.tap(*form.msgTextView()->textView()));
  ASSERT_TRUE(app.type("来两个上分的"));
  auto& groups = *form.ateamGroupListView();
  ASSERT_TRUE(app.waitUntil([&] { return !groups.groupArray().empty(); })) << "the form lists no group";
  ASSERT_TRUE(app.tap(*groups.switchView()));
  ASSERT_TRUE(app.tapText("周末开黑群"));
  ASSERT_TRUE(app.tap(*form.teamBtn()));
  app.wait(ATeamCreateTeamController::kAfterCreateSeconds);

  // The card the group's members get names the captain's head as the team's picture.
  std::string picture;
  ASSERT_TRUE(app.waitUntil([&] {
    for (const auto& message : app.servers().keeper().kept(test::demoUserB().userId)) {
      const auto payload = base::parseJson(message.text(serving::msg::kPayload), false);
      if (payload && payload->is_object() && GameCommon::fieldText(*payload, "type") == "teamInviteInGroup") {
        picture = GameCommon::fieldText(*payload, "img");
        return true;
      }
    }
    return false;
  })) << "the team's card never reached the group";
  EXPECT_EQ(picture, kCaptainsHead);

  // The captain's own card in the group's chat shows that head, not the grey placeholder.
  ASSERT_TRUE(app.selectTab(3));
  app.wait(1.5);
  std::string row;
  for (const auto& shown : LaunchedApp::visibleTexts())
    if (shown.find("来两个上分的") != std::string::npos) row = shown;
  ASSERT_FALSE(row.empty()) << "the group's row does not show the card: "
                            << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText(row));
  ASSERT_TRUE(app.waitUntil([&] { return !test::visibleViewsOfKind<KKTeamInviteCell>(app).empty(); }))
      << "the group's chat shows no invitation card";
  auto* card = test::visibleViewsOfKind<KKTeamInviteCell>(app).back();
  EXPECT_TRUE(app.waitUntil([&] { return showsPicture(app, *card->thumbImgV(), kCaptainsHead); }))
      << "the card shows no picture of its team";
}

}  // namespace

}  // namespace create_team_launched_test

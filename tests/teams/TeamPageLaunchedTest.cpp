// The team page reached as a person reaches it, in the program launched on the stand-ins as 晨风:
// a team posted to a group arrives as its invitation card, which opens the team's page, loaded
// with its members and the bar to join it; the character chooser the bar opens over the page
// closes with one Escape and leaves the page where it was.

#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "characters/views/CharacterView.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/info/BottomView.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/NavigationController.h"

namespace team_page_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

constexpr const char* kWeekendGroup = "500";
// The demo team of 老K (game 2); 晨风 is not in it.
constexpr const char* kOthersTeam = "凌晨开黑，五排缺两个";
constexpr const char* kGame = "2";

class TeamPageLaunchedTest : public ::testing::Test {
 protected:
  // The room id of the team the list of its game shows under that description.
  std::string roomOf(const std::string& description) {
    const auto reply = app_.other().call("264", {{"gameid", kGame}, {"firstResult", "0"}, {"maxSize", "20"}});
    if (!reply.ok || !reply.entity.is_array()) return "";
    for (const auto& team : reply.entity)
      if (team.value("description", "") == description) return team.value("roomId", "");
    return "";
  }

  LaunchedApp app_;
};

TEST_F(TeamPageLaunchedTest, AnInvitationCardInAGroupOpensTheTeam) {
  ASSERT_TRUE(app_.launched());
  const std::string room = roomOf(kOthersTeam);
  ASSERT_FALSE(room.empty());
  // 夜雨 posts the team to the group as its invitation card.
  const std::string body = "[排位] " + std::string(kOthersTeam);
  const base::Json card{{"targetGroupId", ""},      {"description", "老K创建了组队，快来加入吧!"},
                        {"img", ""},                {"roomId", room},
                        {"type", "teamInviteInGroup"}, {"msg", body},
                        {"gameid", kGame},          {"groupId", kWeekendGroup}};
  ASSERT_NE(app_.other().sendCard(OtherUser::group(kWeekendGroup), body, card), "");

  // The group's row shows the card's text as its last message, by the list's next refresh.
  ASSERT_TRUE(app_.selectTab(3));
  std::string row;
  const auto rowShows = [&] {
    for (const auto& text : LaunchedApp::visibleTexts())
      if (text.find(kOthersTeam) != std::string::npos) row = text;
    return !row.empty();
  };
  ASSERT_TRUE(app_.waitUntil([&] {
    if (rowShows()) return true;
    app_.wait(MessageView::kRefreshInterval);
    return rowShows();
  }));
  ASSERT_TRUE(app_.tapText(row));
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("组队邀请"); }))
      << "the group chat shows no invitation card";
  ASSERT_TRUE(app_.tapText("老K创建了组队，快来加入吧!"));
  ASSERT_NE(app_.frontmostAs<ItemInfoViewController>(), nullptr) << "the card opened no team page";
  for (const char* shown : {"队伍详情", kOthersTeam, "老K", "加入队伍"})
    EXPECT_TRUE(LaunchedApp::showsText(shown)) << shown;
}

// The chooser is laid over the page's own view: Escape closes it as a tap beside its list does,
// and the page stays; only the next Escape leaves the page.
TEST_F(TeamPageLaunchedTest, EscapeClosesTheCharacterChooserBeforeTheTeamPage) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(0));
  app_.drag({187, 200}, {187, 460});
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText(kOthersTeam); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app_.tapText(kOthersTeam));
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("加入队伍"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* page = app_.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the team's row opened no team page";
  auto* navigation = page->navigationController();
  ASSERT_NE(navigation, nullptr);

  ASSERT_TRUE(app_.tap(*page->bView()));
  ASSERT_TRUE(LaunchedApp::showsText(CharacterView::kTitle)) << "the join bar opened no character chooser";

  EXPECT_TRUE(app_.pressEscape());
  EXPECT_FALSE(LaunchedApp::showsText(CharacterView::kTitle)) << "Escape left the chooser open";
  EXPECT_EQ(app_.frontmost(), page) << "one Escape closed the team page with the chooser";

  EXPECT_TRUE(app_.pressEscape());
  EXPECT_NE(app_.frontmost(), page) << "the next Escape did not leave the team page";
  navigation->popToRootViewController(false);
  app_.settle();
}

}  // namespace

}  // namespace team_page_launched_test

// The group notices as 晨风 meets them in the program launched on the stand-ins: 夜雨 applies to
// join 晨风's realm group and later posts a team to 周末开黑群. The 群通知 row of the messages tab
// is dated by the notice's time, sorts by it among the other rows and keeps its badge until the
// notices page is opened; the page dates each notice as the row does, the newest first.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/Json.h"
#include "groups/BaseGroupMsgCell.h"
#include "groups/JoinApplyViewController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "app/Custom_tabbar.h"
#include "support/app/OtherUser.h"
#include "render/Snapshot.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/Layer.h"
#include "ui/TableView.h"
#include "widgets/MsgNotifityView.h"
#include "store/ConversationRow.h"

namespace group_notices_launched_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// 晨风 owns it alone; 夜雨 may apply to it.
constexpr const char* kRealmGroup = "510";
constexpr const char* kWeekendGroup = "500";
constexpr const char* kNoticesRow = "groupApplicationState";

// What the messages tab shows of one conversation row.
struct ShownRow {
  int64_t place = -1;  // its index in the list, the top row 0; -1 when the list has none
  std::string time;
  std::string badge;   // the count the badge shows; "" when it shows none
};

class GroupNoticesLaunchedTest : public ::testing::Test {
 protected:
  MessageView* list() {
    auto* tab = app_.frontmostAs<MainMessageListViewController>();
    return tab ? tab->messageView().get() : nullptr;
  }

  // The first row of the list whose field has that value.
  ShownRow row(const char* field, const std::string& value) {
    ShownRow shown;
    MessageView* view = list();
    if (!view) return shown;
    const auto& rows = view->allMsgArray();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i] || rows[i]->text(field) != value) continue;
      shown.place = static_cast<int64_t>(i);
      view->m_messageTable()->layoutIfNeeded();
      auto cell = std::dynamic_pointer_cast<MessageCell>(
          view->m_messageTable()->cellForRow(ui::IndexPath::forRow(shown.place, 0)));
      if (!cell) return shown;
      shown.time = cell->timeLabel->text();
      if (cell->dotV->isShowingBadge()) shown.badge = cell->dotV->unreadCountLabel()->text();
      return shown;
    }
    return shown;
  }
  ShownRow noticesRow() { return row("msgType", kNoticesRow); }
  // What the messages tab's badge shows: "" when none, else its number.
  std::string tabBadge() {
    const auto& dot = app_.tabBar().tab_dot().at(3);
    if (!LaunchedApp::isVisible(*dot) || !dot->isShowingBadge() || dot->isDot()) return "";
    return dot->countLabel()->text();
  }

  // 夜雨 applies to join the realm group; the time the stand-ins give the notice.
  double apply(const std::string& reason) {
    const double at = base::now();
    const auto reply =
        app_.other().call("232", {{"groupId", kRealmGroup}, {"msg", reason}, {"gameid", "1"}});
    EXPECT_TRUE(reply.ok) << reply.error.dump();
    return at;
  }

  // The times the notices page shows, top to bottom.
  std::vector<std::string> pageTimes() {
    std::vector<std::string> times;
    auto* page = app_.frontmostAs<JoinApplyViewController>();
    if (!page) return times;
    auto& table = *page->m_ApplyTableView();
    table.layoutIfNeeded();
    for (int64_t i = 0; i < table.numberOfRows(0); ++i) {
      auto cell = std::dynamic_pointer_cast<BaseGroupMsgCell>(table.cellForRow(ui::IndexPath::forRow(i, 0)));
      times.push_back(cell ? cell->groupCreateTimeLable->text() : "(no cell)");
    }
    return times;
  }

  LaunchedApp app_;
};

TEST_F(GroupNoticesLaunchedTest, TheNoticesRowIsDatedSortedAndCountedByTheNoticesTime) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(3));
  app_.wait(60);
  const double applied = apply("带我上分");
  ASSERT_TRUE(app_.waitUntil([&] { return noticesRow().place >= 0; }));
  ShownRow notices = noticesRow();
  EXPECT_EQ(notices.place, 0) << "the newest row";
  EXPECT_EQ(notices.time, base::formatDate(applied, "HH:mm"));
  EXPECT_EQ(notices.badge, "1");

  // Three minutes on, 夜雨 posts a team to 周末开黑群: that row goes to the top, the notices row
  // keeps its time and its badge.
  app_.wait(180);
  const base::Json card{{"targetGroupId", ""},        {"description", "夜雨创建了组队，快来加入吧!"},
                        {"img", ""},                  {"roomId", ""},
                        {"type", "teamInviteInGroup"}, {"msg", "[娱乐] 群里组队，夜雨快来"},
                        {"gameid", "1"},              {"groupId", kWeekendGroup}};
  ASSERT_NE(app_.other().sendCard(OtherUser::group(kWeekendGroup), "[娱乐] 群里组队，夜雨快来", card), "");
  ASSERT_TRUE(app_.waitUntil([&] { return row("groupId", kWeekendGroup).place == 0; }));
  notices = noticesRow();
  EXPECT_EQ(notices.place, 1);
  EXPECT_EQ(notices.time, base::formatDate(applied, "HH:mm"));
  EXPECT_EQ(notices.badge, "1") << "the badge went without the notices being opened";

  // The page dates the notice as the row does; opening it is what takes the badge away.
  ASSERT_TRUE(app_.tapText("群通知"));
  ASSERT_NE(app_.frontmostAs<JoinApplyViewController>(), nullptr);
  EXPECT_EQ(pageTimes(), std::vector<std::string>{base::formatDate(applied, "HH:mm")});
  ASSERT_TRUE(app_.pressEscape());
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(noticesRow().badge, "");

  // A second application after the page was left counts again, sorts to the top and leads the
  // page, the first one below it.
  app_.wait(120);
  const double again = apply("再申请一次");
  ASSERT_TRUE(app_.waitUntil([&] { return noticesRow().badge == "1"; }))
      << "a notice that came after the page was left is not counted";
  notices = noticesRow();
  EXPECT_EQ(notices.place, 0);
  EXPECT_EQ(notices.time, base::formatDate(again, "HH:mm"));
  ASSERT_TRUE(app_.tapText("群通知"));
  EXPECT_EQ(pageTimes(), (std::vector<std::string>{base::formatDate(again, "HH:mm"),
                                                   base::formatDate(applied, "HH:mm")}));
}

// The card of a notice keeps its thin rim however wide the screen makes it: the time, 5 points
// short of the card's right edge, stands on the card's face, not on its rim.
TEST_F(GroupNoticesLaunchedTest, TheTimeOfANoticeStandsInsideItsCardsRim) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(3));
  app_.wait(60);
  apply("带我上分");
  ASSERT_TRUE(app_.waitUntil([&] { return noticesRow().place >= 0; }));
  ASSERT_TRUE(app_.tapText("群通知"));
  auto* page = app_.frontmostAs<JoinApplyViewController>();
  ASSERT_NE(page, nullptr);
  auto& table = *page->m_ApplyTableView();
  table.layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<BaseGroupMsgCell>(table.cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*cell->groupCreateTimeLable));
  if (const char* dir = std::getenv("ZORVI_SNAPSHOT_DIR"); dir && *dir)
    render::writePng(*app_.window().layer(), std::filesystem::path(dir) / "group_notices.png");

  const double scale = 2;
  const auto card = render::renderToImage(*cell->bgV->layer(), scale);
  ASSERT_NE(card, nullptr);
  const ui::Rect time = cell->groupCreateTimeLable->frame();  // the header strip lies at the card's origin
  const int y = static_cast<int>((time.minY() + time.height() / 2) * scale);
  const ui::Color face = card->pixelColor(card->pixelWidth() / 2, y);
  for (double x = time.maxX(); x < time.maxX() + 3; x += 0.5) {
    const ui::Color at = card->pixelColor(static_cast<int>(x * scale), y);
    EXPECT_NEAR(at.red, face.red, 0.02) << "the rim at " << x << " of " << cell->bgV->frame().width();
    EXPECT_NEAR(at.alpha, face.alpha, 0.02) << "the rim at " << x << " of " << cell->bgV->frame().width();
  }
}

// Notices of other kinds stand unread on the 群通知 row (the review of two groups 晨风 made) when 夜雨
// applies to join his realm group: the application is counted on top of them, on the row and on
// the messages tab's badge.
TEST_F(GroupNoticesLaunchedTest, AnApplicationCountsOnTopOfTheNoticesAlreadyUnread) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(3));
  const std::string token = app_.servers().accounts().issueToken(app_.user().userId);
  for (const char* name : {"周一开黑", "周二开黑"}) {
    const auto made = test::callAppServer(app_.servers().app().baseUrl(), "342",
                                          {{"groupName", name}, {"gameid", "1"}, {"characterId", "c1001"},
                                           {"groupType", "4"}, {"info", "一起开黑"}, {"tagIds", "51"}},
                                          token);
    ASSERT_TRUE(made.ok) << made.error.dump();
  }
  ASSERT_TRUE(app_.waitForRow("群通知"));
  ASSERT_TRUE(app_.waitUntil([&] { return noticesRow().badge == "4"; }))
      << "the reviews of the two groups count " << noticesRow().badge << " at " << noticesRow().place;
  const std::string before = tabBadge();
  ASSERT_FALSE(before.empty());

  app_.wait(60);
  apply("带我上分");
  ASSERT_TRUE(app_.waitUntil([&] { return noticesRow().time == base::formatDate(base::now(), "HH:mm"); }));
  app_.settle();
  EXPECT_EQ(noticesRow().badge, "5");
  EXPECT_EQ(tabBadge(), std::to_string(std::stoi(before) + 1));
}

}  // namespace

}  // namespace group_notices_launched_test

// The relation lists of the own tab in the launched program on the stand-ins, as a demo user
// opens them: the friends with the titles they show, the visitors with their age and a visitor's
// page.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "app/screen/BaseTopTitleView.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"
#include "feed/PersonCircleViewController.h"
#include "feed/base/AlbumOperationView.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/records/WBStatus.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "profile/MainPersonalViewController.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/editor/PermissionsViewController.h"
#include "profile/page/FenghaoView.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/zanFansAndInfoCell.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/relations/FansAndAttentionController.h"
#include "profile/relations/FansCell.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/relations/FriendView.h"
#include "profile/relations/VisitorsRecordCell.h"
#include "profile/relations/VisitorsRecordController.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "serving/ServingStore.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "settings/RuleViewController.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/TextButton.h"
#include "widgets/UIPlaceHolderTextView.h"

namespace relations_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

using test::firstIn;

// Whole years from a birthday kept as yyyyMMdd to today, as the stand-ins count them.
std::string ageToday(const std::string& birthday) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::time_point(milliseconds(base::nowMs())))};
  const int year = std::stoi(birthday.substr(0, 4));
  const month_day born{month{unsigned(std::stoi(birthday.substr(4, 2)))}, day{unsigned(std::stoi(birthday.substr(6, 2)))}};
  return std::to_string(int(today.year()) - year - (month_day{today.month(), today.day()} < born ? 1 : 0));
}

PersonalMenuCell* menuOfTheOwnTab(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  auto* own = app.frontmostAs<MainPersonalViewController>();
  return own ? firstIn<PersonalMenuCell>(*own->view()) : nullptr;
}

// 夜雨's row in a friends list, while it is on screen.
NewPersonalTableViewCell* herRowIn(FriendListViewController& list) {
  std::vector<NewPersonalTableViewCell*> rows;
  collect(*list.view(), rows);
  for (auto* row : rows)
    if (row->nameLabel->text() == test::demoUserB().name && !row->isHidden() && row->superview()) return row;
  return nullptr;
}

// 夜雨's page, opened from her row in 晨风's friends list (the list is left in `list`).
NewUserInfoController* openHerPageFromTheFriendsList(LaunchedApp& app, FriendListViewController*& list) {
  auto* menu = menuOfTheOwnTab(app);
  if (menu == nullptr || !app.tap(*menu->friendTb)) return nullptr;
  list = app.frontmostAs<FriendListViewController>();
  if (list == nullptr) return nullptr;
  app.settle();
  NewPersonalTableViewCell* her = nullptr;
  for (int turn = 0; turn < 10 && her == nullptr; ++turn) {
    if (auto* row = herRowIn(*list); row && LaunchedApp::isVisible(*row)) her = row;
    if (her == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  if (her == nullptr || !app.tap(*her)) return nullptr;
  auto* page = app.frontmostAs<NewUserInfoController>();
  app.settle();
  return page;
}

// 晨风's friends list shows each friend with the title he shows: 夜雨 with 夜之猎手. The own tab and
// the list stand upright whatever a video let turn before.
TEST(RelationsLaunchedTest, TheFriendsListShowsTheTitlesFriendsShow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.delegate().allowRotation = true;
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(app.delegate().allowRotation) << "the own tab turns";
  app.delegate().allowRotation = true;
  ASSERT_TRUE(app.tap(*menu->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(app.delegate().allowRotation) << "the friends list turns";
  app.settle();
  // 夜雨 stands under "Y", at the end of the list: the list scrolls down to her.
  std::string title;
  for (int turn = 0; turn < 10 && title.empty(); ++turn) {
    std::vector<NewPersonalTableViewCell*> rows;
    collect(*list->view(), rows);
    for (auto* row : rows)
      if (row->nameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row)) title = row->distLabel->text();
    if (title.empty()) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  EXPECT_EQ(title, "夜之猎手");
}

// 晨风's visitors show their age beside the gender; 风铃's page, opened from her row, tells her
// age too, not "0".
TEST(RelationsLaunchedTest, VisitorsShowTheirAgeHereAndOnTheirPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->visitorsTb));
  auto* visitors = app.frontmostAs<VisitorsRecordController>();
  ASSERT_NE(visitors, nullptr);
  app.settle();
  const std::string age = ageToday("19971102");
  VisitorsRecordCell* bell = nullptr;
  std::vector<VisitorsRecordCell*> rows;
  collect(*visitors->view(), rows);
  for (auto* row : rows)
    if (row->nickNameLabel->text() == "风铃") bell = row;
  ASSERT_NE(bell, nullptr);
  ASSERT_TRUE(LaunchedApp::showsText(age)) << "the gender shows without the age";
  // Dora's visit was three days ago, on the clock the program reads.
  bool dora = false;
  for (auto* row : rows) {
    if (row->nickNameLabel->text() != "Dora") continue;
    dora = true;
    EXPECT_EQ(row->timeLabel->text(), "3天前");
  }
  EXPECT_TRUE(dora);

  ASSERT_TRUE(app.tap(*bell));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  app.settle();
  auto* header = firstIn<zanFansAndInfoCell>(*page->view());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->m_ageLabel->text(), age);
}

// 晨风 follows 风铃 from her page, opened from his visitors: the page goes back to the visitors and
// says what became of the follow there, before the word fades.
TEST(RelationsLaunchedTest, AFollowFromAVisitorsPageSaysSoOnTheVisitorsList) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->visitorsTb));
  auto* visitors = app.frontmostAs<VisitorsRecordController>();
  ASSERT_NE(visitors, nullptr);
  app.settle();
  VisitorsRecordCell* bell = nullptr;
  std::vector<VisitorsRecordCell*> rows;
  collect(*visitors->view(), rows);
  for (auto* row : rows)
    if (row->nickNameLabel->text() == "风铃") bell = row;
  ASSERT_NE(bell, nullptr);
  ASSERT_TRUE(app.tap(*bell));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  app.settle();
  const std::string button = LaunchedApp::showsText("添加好友") ? "添加好友" : "添加关注";
  ASSERT_TRUE(app.tapText(button)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == visitors; })) << "the page did not go back";
  EXPECT_TRUE(LaunchedApp::showsText("添加成功")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 晨风 opens the page of his friend 夜雨 from his friends list while she is signed in: the page
// tells how far she is and that she is active now, not "隐身".
TEST(RelationsLaunchedTest, AFriendsPageSaysHowFarAndHowLongAgo) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.other().signedIn());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  app.settle();
  NewPersonalTableViewCell* her = nullptr;
  for (int turn = 0; turn < 10 && her == nullptr; ++turn) {
    std::vector<NewPersonalTableViewCell*> rows;
    collect(*list->view(), rows);
    for (auto* row : rows)
      if (row->nameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row)) her = row;
    if (her == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  ASSERT_NE(her, nullptr);
  ASSERT_TRUE(app.tap(*her));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  app.settle();
  auto* header = firstIn<zanFansAndInfoCell>(*page->view());
  ASSERT_NE(header, nullptr);
  const std::string seen = header->distanceLB->text();
  EXPECT_NE(seen.find("km | "), std::string::npos) << seen;
  EXPECT_TRUE(seen.ends_with("1分钟前")) << seen;
}

// 晨风 opens his friend 夜雨's page: beside her age stands the star sign of her birthday (1 January,
// 摩羯座), not a blank.
TEST(RelationsLaunchedTest, AFriendsPageShowsTheStarSignOfHerBirthday) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  app.settle();
  NewPersonalTableViewCell* her = nullptr;
  for (int turn = 0; turn < 10 && her == nullptr; ++turn) {
    std::vector<NewPersonalTableViewCell*> rows;
    collect(*list->view(), rows);
    for (auto* row : rows)
      if (row->nameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row)) her = row;
    if (her == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  ASSERT_NE(her, nullptr);
  ASSERT_TRUE(app.tap(*her));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  app.settle();
  auto* header = firstIn<zanFansAndInfoCell>(*page->view());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->m_starSignLabel->text(), "摩羯座");
  EXPECT_FALSE(header->m_starSignLabel->isHidden());
}

// 晨风 deletes his friend 夜雨 from her page, opened from his friends list, or puts her on his black
// list there: back on the list, she is no longer among his friends.
TEST(RelationsLaunchedTest, AFriendDeletedOrBlackListedFromHerPageLeavesTheFriendsList) {
  for (const char* action : {"删除好友", "拉黑"}) {
    SCOPED_TRACE(action);
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    FriendListViewController* list = nullptr;
    auto* page = openHerPageFromTheFriendsList(app, list);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(app.tap(*page->editButton()));
    ASSERT_TRUE(app.tapText(action));
    ASSERT_TRUE(app.tapText("确定"));
    app.settle();
    ASSERT_EQ(app.frontmostAs<FriendListViewController>(), list);
    EXPECT_EQ(herRowIn(*list), nullptr) << "the friend is still listed";
  }
}

// 晨风 puts his friend 夜雨 on his black list from her page: back on his own tab, the friends he
// counts are one fewer, as the list he just left shows.
TEST(RelationsLaunchedTest, AFriendBlackListedFromHerPageIsNoLongerCountedOnTheOwnTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !menu->friendTb->titleTextLabel()->text().empty(); }));
  const int64_t before = std::stoll(menu->friendTb->titleTextLabel()->text());
  FriendListViewController* list = nullptr;
  auto* page = openHerPageFromTheFriendsList(app, list);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->editButton()));
  ASSERT_TRUE(app.tapText("拉黑"));
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<FriendListViewController>() == list; }));
  ASSERT_TRUE(app.pressEscape());
  menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(app.waitUntil([&] { return menu->friendTb->titleTextLabel()->text() == std::to_string(before - 1); }))
      << "the own tab counts " << menu->friendTb->titleTextLabel()->text() << " friends, " << before << " before";
}

// 晨风 puts his friend 夜雨 on his black list while she looks at her own tab: neither follows the
// other any more, and her tab counts one friend, one followed user and one fan fewer, as his own
// tab does for him, without her having to change anything herself.
TEST(RelationsLaunchedTest, BlackListedByAFriendHerOwnTabCountsHimNoLonger) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  // Each counter's number, without the new ones it adds ("22 +10").
  const auto counters = [&] {
    std::vector<std::string> numbers;
    for (const auto* counter : {menu->friendTb.get(), menu->attentionTb.get(), menu->fansTb.get()}) {
      const std::string text = counter->titleTextLabel()->text();
      numbers.push_back(text.substr(0, text.find(' ')));
    }
    return numbers;
  };
  ASSERT_TRUE(app.waitUntil([&] { return !counters()[0].empty(); }));
  std::vector<std::string> fewer;
  for (const std::string& count : counters()) fewer.push_back(std::to_string(std::stoll(count) - 1));

  const auto blocked = app.other().call("226", {{"userid", test::demoUserB().userId}});
  ASSERT_TRUE(blocked.ok) << blocked.error.dump();
  EXPECT_TRUE(app.waitUntil([&] { return counters() == fewer; }))
      << "her tab counts " << ::testing::PrintToString(counters()) << ", not " << ::testing::PrintToString(fewer);
}

// 晨风 puts his friend 夜雨 on his black list from her page, which tells him that she can then
// neither chat with him nor comment on his posts: her comment on his post is refused with a word
// that says why, and neither the post nor his notices get it.
TEST(RelationsLaunchedTest, SheCannotCommentOnHisPostsOnceHeBlackListedHer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  FriendListViewController* list = nullptr;
  auto* page = openHerPageFromTheFriendsList(app, list);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->editButton()));
  ASSERT_TRUE(app.tapText("拉黑"));
  ASSERT_TRUE(LaunchedApp::showsText("拉黑之后该用户将无法与您进行聊天,并且无法对您发表的动态进行评论"));
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<FriendListViewController>() == list; }));

  const std::string me = test::demoUserA().userId;
  const std::string her = test::demoUserB().userId;
  std::string post;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    post = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ?", {me, "%今天终于上钻石了%"});
  });
  ASSERT_FALSE(post.empty());
  const auto counted = [&](const char* sql) {
    std::string count;
    app.servers().store().read([&](serving::ServingStore::Work& work) { count = work.text(sql, {post, her}); });
    return count;
  };
  const char* kHerComments = "SELECT COUNT(*) FROM feed_posts, json_each(feed_posts.comments) "
                             "WHERE feed_posts.id = ? AND json_extract(json_each.value, '$.from') = ?";
  const char* kHerNotices = "SELECT COUNT(*) FROM feed_notices WHERE postId = ? AND fromUser = ?";
  const std::string commentsBefore = counted(kHerComments);
  const std::string noticesBefore = counted(kHerNotices);

  const auto reply = app.other().call("186", {{"messageId", post}, {"comment", "还能评论吗"}});
  ASSERT_TRUE(reply.done);
  EXPECT_FALSE(reply.ok) << "a black-listed user's comment was taken";
  EXPECT_EQ(GameCommon::fieldText(reply.error, "failMessage"), "对方已将你拉黑，无法评论") << reply.error.dump();
  EXPECT_EQ(counted(kHerComments), commentsBefore);
  EXPECT_EQ(counted(kHerNotices), noticesBefore);
}

// 晨风, a moderator, bans 夜雨 from her page and ticks the deletion of her posts and of her channel
// comments: those go, and what he left unticked (her comments on others' posts, her channel
// contents) stays.
TEST(RelationsLaunchedTest, ABanDeletesWhatTheModeratorTickedAndKeepsTheRest) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string her = test::demoUserB().userId;
  const auto count = [&](const char* sql) {
    std::string counted;
    app.servers().store().read([&](serving::ServingStore::Work& work) { counted = work.text(sql, {her}); });
    return counted;
  };
  const char* kPosts = "SELECT COUNT(*) FROM feed_posts WHERE userid = ?";
  const char* kPhotos = "SELECT COUNT(*) FROM board_photos WHERE user_id = ?";
  const char* kChannelComments = "SELECT COUNT(*) FROM channel_comments WHERE user_id = ?1";
  const char* kChannelContents = "SELECT COUNT(*) FROM channel_contents WHERE owner = ?1";
  const char* kCommentsOnOthers = "SELECT COUNT(*) FROM feed_posts, json_each(feed_posts.comments) "
                                  "WHERE feed_posts.userid != ?1 AND json_extract(json_each.value, '$.from') = ?1";
  for (const char* sql : {kPosts, kPhotos, kChannelComments, kChannelContents, kCommentsOnOthers})
    ASSERT_NE(count(sql), "0") << "the demo world has none of: " << sql;
  const std::string contents = count(kChannelContents);
  const std::string comments = count(kCommentsOnOthers);

  FriendListViewController* list = nullptr;
  auto* page = openHerPageFromTheFriendsList(app, list);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->editButton()));
  ASSERT_TRUE(app.tapText("封号")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto* ban = app.frontmostAs<PermissionsViewController>();
  ASSERT_NE(ban, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*ban->dayTextview()));
  ASSERT_TRUE(app.type("3"));
  ASSERT_TRUE(app.tap(*ban->checkBoxes()[0]));  // 是否删除动态？
  ASSERT_TRUE(app.tap(*ban->checkBoxes()[3]));  // 是否删除频道评论？
  ASSERT_TRUE(app.tap(*ban->ContentTextview()));
  ASSERT_TRUE(app.type("多次发广告"));
  ASSERT_TRUE(app.tap(*ban->confirmButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<PermissionsViewController>() == nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  EXPECT_EQ(count(kPosts), "0") << "her posts stayed";
  EXPECT_EQ(count(kPhotos), "0") << "her board photos stayed";
  EXPECT_EQ(count(kChannelComments), "0") << "her channel comments stayed";
  EXPECT_EQ(count(kChannelContents), contents);
  EXPECT_EQ(count(kCommentsOnOthers), comments);
}

// Once 夜雨 is banned, her page shows the banned notice over it: the "为什么？" its picture shows at
// its lower right is the reason button, which opens the rules; its back button leaves the page.
TEST(RelationsLaunchedTest, ABannedUsersPageShowsTheNoticeWhoseReasonOpensTheRules) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(test::callAppServer(app.servers().app().baseUrl(), "600",
                                  {{"forbidPeriod", 3}, {"deleteDynamicMsg", "0"}, {"deleteDynamicComment", "0"},
                                   {"deleteChannelContent", "0"}, {"deleteChannelComment", "0"},
                                   {"forbidReason", "多次发广告"}, {"userid", test::demoUserB().userId}},
                                  base::UserDefaults::standard().stringForKey("MyToken").value_or(""))
                  .ok);
  FriendListViewController* list = nullptr;
  auto* page = openHerPageFromTheFriendsList(app, list);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return page->fenghaoView() && LaunchedApp::isVisible(*page->fenghaoView()); }));
  auto& notice = *page->fenghaoView();
  // The reason button lies over the notice's picture, where the picture says what it is.
  const ui::Rect why = notice.whyButton->convertRectToView(notice.whyButton->bounds(), nullptr);
  ui::ImageView* picture = firstIn<ui::ImageView>(notice);
  ASSERT_NE(picture, nullptr);
  const ui::Rect drawn = picture->convertRectToView(picture->bounds(), nullptr);
  EXPECT_TRUE(drawn.contains(ui::Point{why.minX(), why.minY()}) && drawn.contains(ui::Point{why.maxX() - 1, why.maxY() - 1}));
  ASSERT_TRUE(app.tap(*notice.whyButton));
  auto* rules = app.frontmostAs<RuleViewController>();
  ASSERT_NE(rules, nullptr) << "the reason button opened no rules";
  EXPECT_EQ(rules->myUrl, "content.html?10");
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<NewUserInfoController>(), page);
  ASSERT_TRUE(app.tap(*notice.backButton));
  EXPECT_TRUE(app.waitUntil([&] { return app.frontmostAs<FriendListViewController>() == list; }));
}

// 夜雨 stops following 晨风 on her own phone and later follows him again: each time the server
// tells 晨风's program, and the record it keeps of her follows (friend, then one he follows, then
// friend again), so his friends list built from it is right before the server's list comes.
TEST(RelationsLaunchedTest, AFriendWhoStopsFollowingAndFollowsAgainChangesHerRelationHere) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  // The friends list keeps a record of each friend.
  ASSERT_TRUE(app.tap(*menu->friendTb));
  ASSERT_NE(app.frontmostAs<FriendListViewController>(), nullptr);
  const std::string her = test::demoUserB().userId;
  const std::string me = test::demoUserA().userId;
  const auto relationOfHer = [&her] {
    return GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(her), "shiptype");
  };
  ASSERT_TRUE(app.waitUntil([&] { return relationOfHer() == "1"; })) << relationOfHer();

  ASSERT_TRUE(app.other().call("110", {{"frienduserid", me}, {"type", "2"}}).ok);
  EXPECT_TRUE(app.waitUntil([&] { return relationOfHer() == "2"; }))
      << "her unfollowing never reached him: " << relationOfHer();
  ASSERT_TRUE(app.other().call("109", {{"frienduserid", me}, {"type", "1"}}).ok);
  EXPECT_TRUE(app.waitUntil([&] { return relationOfHer() == "1"; }))
      << "her following again never reached him: " << relationOfHer();
}

// 晨风 opens the users he follows and turns the list down until the page strip gives way to the
// top bar's title: the title names the page he sees, "关注", not the fans' page.
TEST(RelationsLaunchedTest, TheFollowedListsTitleNamesItsPageOnceTheStripScrollsAway) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->attentionTb));
  auto* lists = app.frontmostAs<FansAndAttentionController>();
  ASSERT_NE(lists, nullptr);
  app.settle();
  ASSERT_EQ(lists->tabType(), 1);
  ui::Label* title = lists->baseTopView()->changtitleLable().get();
  for (int turn = 0; turn < 6 && !LaunchedApp::isVisible(*title); ++turn) app.wheel(ui::Point{160, 400}, 0, 120);
  ASSERT_TRUE(LaunchedApp::isVisible(*title)) << "the strip never gave way";
  EXPECT_EQ(title->text(), "关注");
}

// 晨风 likes 夜雨's newest post in her circle, opened from her page, or takes back the like he gave
// it: her page, opened again, counts the change among her likes (赞同).
TEST(RelationsLaunchedTest, ALikeOfHerPostCountsAmongTheLikesOnHerPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  app.settle();
  const auto openHerPage = [&]() -> NewUserInfoController* {
    NewPersonalTableViewCell* her = nullptr;
    for (int turn = 0; turn < 10 && her == nullptr; ++turn) {
      std::vector<NewPersonalTableViewCell*> rows;
      collect(*list->view(), rows);
      for (auto* row : rows)
        if (row->nameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row)) her = row;
      if (her == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
    }
    if (her == nullptr || !app.tap(*her)) return nullptr;
    app.settle();
    return app.frontmostAs<NewUserInfoController>();
  };
  const auto likesOn = [](NewUserInfoController& page) {
    auto* header = firstIn<zanFansAndInfoCell>(*page.view());
    return header ? std::stoi(header->zanLabel->text()) : -1;
  };
  auto* page = openHerPage();
  ASSERT_NE(page, nullptr);
  const int before = likesOn(*page);
  ASSERT_GE(before, 0);

  auto* post = firstIn<MyStateTableCell>(*page->view());
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.tap(*post));
  auto* circle = app.frontmostAs<PersonCircleViewController>();
  ASSERT_NE(circle, nullptr);
  app.settle();
  ZVCircleofFriendsTableViewCell* newest = nullptr;
  std::vector<ZVCircleofFriendsTableViewCell*> rows;
  collect(*circle->tableView(), rows);
  for (auto* row : rows)
    if (row->tag() == 0 && LaunchedApp::isVisible(*row->statusView()->menuButton)) newest = row;
  ASSERT_NE(newest, nullptr);
  ASSERT_FALSE(circle->layouts().empty());
  const bool liked = circle->layouts().front()->status->isZan;
  ASSERT_TRUE(app.tap(*newest->statusView()->menuButton));
  ASSERT_TRUE(app.tap(*circle->operationView()->likeButton));
  app.settle();

  app.tap(ui::Point{20, 42});
  app.settle();
  app.tap(ui::Point{20, 42});
  app.settle();
  ASSERT_EQ(app.frontmostAs<FriendListViewController>(), list);
  page = openHerPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(likesOn(*page), liked ? before - 1 : before + 1);
}

// 晨风's followed users tell how far each is and when he was last seen: 夜雨, signed in, is
// active now; 北辰, whose position the stand-ins know, is not "隐身".
TEST(RelationsLaunchedTest, FollowedUsersShowHowFarAndHowLongAgo) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.other().signedIn());
  auto* menu = menuOfTheOwnTab(app);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->attentionTb));
  auto* lists = app.frontmostAs<FansAndAttentionController>();
  ASSERT_NE(lists, nullptr);
  app.settle();
  std::map<std::string, std::string> seen;
  for (int turn = 0; turn < 10 && seen.size() < 2; ++turn) {
    std::vector<FansCell*> rows;
    collect(*lists->view(), rows);
    for (auto* row : rows) {
      const std::string name = row->nameLabel->text();
      if ((name == "夜雨" || name == "北辰") && LaunchedApp::isVisible(*row)) seen[name] = row->distanceLabel->text();
    }
    if (seen.size() < 2) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen["夜雨"].find("km | "), std::string::npos) << seen["夜雨"];
  EXPECT_TRUE(seen["夜雨"].ends_with("1分钟前")) << seen["夜雨"];
  EXPECT_NE(seen["北辰"].find("km | "), std::string::npos) << seen["北辰"];
}

}  // namespace

}  // namespace relations_launched_test

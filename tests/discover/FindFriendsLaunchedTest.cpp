// Finding friends in the launched program on the stand-ins, as a demo user goes about it: the
// friend recommendations of the messages tab, the user search of the add-friends hub and the
// contacts friend finder.

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/screen/TeachMeViewController.h"
#include "base/Folders.h"
#include "discover/friends/InDoduAddressTableViewCell.h"
#include "discover/friends/MessageAddressViewController.h"
#include "ui/AlertView.h"
#include "discover/AddFriendsViewController.h"
#include "discover/friends/NewFriendRecommendViewController.h"
#include "discover/search/PersonTableCell.h"
#include "discover/search/SearchResultViewController.h"
#include "feed/PersonCircleViewController.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "widgets/MySearchBar.h"
#include "RecommendationsRow.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace find_friends_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

// 晨风 follows every player recommended to him: the list empties, and the screen says so, offers
// no choosing of nobody and no following of nobody.
TEST(FindFriendsLaunchedTest, FollowingEveryRecommendationLeavesANoteAndNoLiveButtons) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(test::showRecommendationsRow(app)) << "no recommendation arrived";
  ASSERT_TRUE(app.tapText("推荐好友"));
  auto* screen = app.frontmostAs<NewFriendRecommendViewController>();
  ASSERT_NE(screen, nullptr);
  const size_t count = screen->m_dataArray().size();
  ASSERT_GT(count, 0u);
  EXPECT_FALSE(LaunchedApp::showsText("暂无推荐好友"));
  EXPECT_TRUE(LaunchedApp::isVisible(*screen->chooseAllButton()));

  ASSERT_TRUE(app.tapText("关注(" + std::to_string(count) + ")"));
  app.settle();
  EXPECT_TRUE(screen->m_dataArray().empty());
  EXPECT_TRUE(LaunchedApp::showsText("暂无推荐好友")) << "a blank screen";
  EXPECT_FALSE(LaunchedApp::isVisible(*screen->chooseAllButton())) << "全不选 over an empty list";
  EXPECT_FALSE(screen->m_button()->isEnabled()) << "关注 looks live with nobody ticked";
  EXPECT_TRUE(LaunchedApp::showsText("关注"));
}

// 晨风 unticks one recommended player and follows the others: the one left shows unticked, and
// the header button offers to tick everyone (a tap ticks him), not to untick nobody.
TEST(FindFriendsLaunchedTest, AfterAFollowTheHeaderTicksThoseLeft) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(test::showRecommendationsRow(app)) << "no recommendation arrived";
  ASSERT_TRUE(app.tapText("推荐好友"));
  auto* screen = app.frontmostAs<NewFriendRecommendViewController>();
  ASSERT_NE(screen, nullptr);
  const size_t count = screen->m_dataArray().size();
  ASSERT_GT(count, 1u) << "the demo world recommends one player only";
  EXPECT_EQ(screen->chooseAllButton()->currentImage(), ui::Image::named("choose_no_normal"));
  auto first = std::dynamic_pointer_cast<NewRecommendCell>(screen->m_myTableView()->cellForRow({0, 0}));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(app.tap(*first->chooseImg));
  ASSERT_TRUE(app.tapText("关注(" + std::to_string(count - 1) + ")"));
  app.settle();
  ASSERT_EQ(screen->m_dataArray().size(), 1u);
  EXPECT_TRUE(LaunchedApp::showsText("关注"));
  EXPECT_EQ(screen->chooseAllButton()->currentImage(), ui::Image::named("choose_all_normal"))
      << "the header still offers to untick with nobody ticked";

  ASSERT_TRUE(app.tap(*screen->chooseAllButton()));
  EXPECT_TRUE(LaunchedApp::showsText("关注(1)")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(screen->chooseAllButton()->currentImage(), ui::Image::named("choose_no_normal"));
}

// 晨风 looks 夜雨 up by her nickname while she is signed in, some minutes after her position came:
// her row shows the title she shows (夜之猎手) and her as active now.
TEST(FindFriendsLaunchedTest, TheUserSearchShowsTheShownTitleAndAnOnlineUserAsActiveNow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.other().signedIn());
  app.wait(11 * 60);
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  auto* hub = app.frontmostAs<AddFriendsViewController>();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(app.tap(*hub->searchContent()));
  ASSERT_TRUE(app.type(test::demoUserB().name));
  ASSERT_TRUE(app.pressReturn());
  auto* results = app.frontmostAs<SearchResultViewController>();
  ASSERT_NE(results, nullptr);
  app.settle();
  ASSERT_EQ(results->m_myTableView()->numberOfRows(0), 1);
  auto row = std::dynamic_pointer_cast<PersonTableCell>(results->m_myTableView()->cellForRow(ui::IndexPath{0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel->text(), test::demoUserB().name);
  EXPECT_EQ(row->distLabel->text(), "夜之猎手");
  const std::string seen = row->timeLabel->text();
  EXPECT_TRUE(seen.ends_with(" | 1分钟前")) << seen;
}

// 晨风 looks for friends among his contacts on a desktop without a contacts file: he is told that
// the address book is the file contacts.json in the program's home and how to write it, not a
// phone's settings; once he has written it, the next visit reads it.
TEST(FindFriendsLaunchedTest, WithoutAContactsFileTheFinderSaysWhereTheBookComesFrom) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string file = (base::Folders::home() / "contacts.json").string();
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; }));
  const std::string message = LaunchedApp::alert()->message();
  EXPECT_NE(message.find("contacts.json"), std::string::npos) << message;
  EXPECT_NE(message.find(file), std::string::npos) << message;
  EXPECT_EQ(message.find("设置-隐私"), std::string::npos) << message;
  ASSERT_TRUE(app.tapText("告诉我怎么做"));
  ASSERT_NE(app.frontmostAs<TeachMeViewController>(), nullptr);
  EXPECT_FALSE(LaunchedApp::showsText("1.回到手机桌面,找到手机设置"));
  EXPECT_TRUE(LaunchedApp::showsText(file));

  // The file written, the finder is opened again from the hub.
  {
    std::ofstream out(file);
    out << R"([{"lastName": "夜", "firstName": "雨", "phones": ["13800000002"]},
               {"lastName": "王", "firstName": "五", "phones": ["137-0000-0005"]}])";
  }
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* finder = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return finder->addressArray().size() == 1; }));
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("手机联系人:夜雨"));
  EXPECT_TRUE(LaunchedApp::showsText("王五"));
  std::filesystem::remove(file);
}

// 晨风 searches his contacts in the finder and, still searching, goes back to the add-friends hub;
// there he looks 青柠 up and follows her from her page. The finder he left goes with its search:
// nothing of it reads the address book again, nor shows a progress overlay that no one can see
// (which fails the test as a programming error).
TEST(FindFriendsLaunchedTest, AFinderLeftWhileSearchingGoesAndReadsNothingMore) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string file = (base::Folders::home() / "contacts.json").string();
  {
    std::ofstream out(file);
    out << R"([{"lastName": "青", "firstName": "柠", "phones": ["13800000004"]}])";
  }
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* finder = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return finder->addressArray().size() == 1; }));
  const std::weak_ptr<ui::ViewController> left = finder->shared_from_this();
  ASSERT_TRUE(app.tap(*finder->mSearchBar()));
  ASSERT_TRUE(app.type("青"));
  app.tap(ui::Point{20, 42});  // the top bar's back arrow
  auto* hub = app.frontmostAs<AddFriendsViewController>();
  ASSERT_NE(hub, nullptr);
  app.settle();
  EXPECT_TRUE(left.expired()) << "the finder is kept after it left";

  ASSERT_TRUE(app.tap(*hub->searchContent()));
  ASSERT_TRUE(app.type("青柠"));
  ASSERT_TRUE(app.pressReturn());
  auto* results = app.frontmostAs<SearchResultViewController>();
  ASSERT_NE(results, nullptr);
  app.settle();
  ASSERT_EQ(results->m_myTableView()->numberOfRows(0), 1);
  auto row = results->m_myTableView()->cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(app.tap(*row));
  ASSERT_NE(app.frontmostAs<NewUserInfoController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("添加关注"); }));
  ASSERT_TRUE(app.tapText("添加关注"));
  app.settle();
  // The follow stored, her page goes back to the results.
  EXPECT_EQ(app.frontmostAs<SearchResultViewController>(), results);
  std::filesystem::remove(file);
}

// 晨风 opens the finder on a desktop without a contacts file, lets its alert show him how to write
// one, and goes back with the top bars' back arrows from the teaching screen past the finder to the
// add-friends hub. The finder goes; when he then follows 青柠 from her page, no finder reads the
// address book behind his back or shows its progress overlay in no window (a programming error
// that fails the test).
TEST(FindFriendsLaunchedTest, AFinderLeftThroughItsTeachingScreenGoesAndReadsNothingMore) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* finder = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(finder, nullptr);
  const std::weak_ptr<ui::ViewController> left = finder->shared_from_this();
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; }));
  ASSERT_TRUE(app.tapText("告诉我怎么做"));
  ASSERT_NE(app.frontmostAs<TeachMeViewController>(), nullptr);
  app.tap(ui::Point{20, 42});  // the teaching screen's back arrow
  ASSERT_EQ(app.frontmostAs<MessageAddressViewController>(), finder);
  app.tap(ui::Point{20, 42});  // the finder's
  auto* hub = app.frontmostAs<AddFriendsViewController>();
  ASSERT_NE(hub, nullptr);
  app.settle();
  EXPECT_TRUE(left.expired()) << "the finder is kept after it left";

  ASSERT_TRUE(app.tap(*hub->searchContent()));
  ASSERT_TRUE(app.type("青柠"));
  ASSERT_TRUE(app.pressReturn());
  auto* results = app.frontmostAs<SearchResultViewController>();
  ASSERT_NE(results, nullptr);
  app.settle();
  ASSERT_EQ(results->m_myTableView()->numberOfRows(0), 1);
  auto row = results->m_myTableView()->cellForRow(ui::IndexPath{0, 0});
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(app.tap(*row));
  ASSERT_NE(app.frontmostAs<NewUserInfoController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("添加关注"); }));
  ASSERT_TRUE(app.tapText("添加关注"));
  app.settle();
  EXPECT_EQ(app.frontmostAs<SearchResultViewController>(), results);
  EXPECT_EQ(LaunchedApp::alert(), nullptr) << "a finder that left asked for the address book again";
}

// 晨风 finds 青柠 among his contacts, opens her page and from it her posts, and follows her there.
// The finder, two screens down, shows no progress overlay out of sight (a programming error that
// fails the test) and sends no address book then; back on it, it reads the book again and shows
// her as waiting for her answer.
TEST(FindFriendsLaunchedTest, AFinderBeneathOtherScreensReadsTheBookAgainOnlyWhenItShows) {
  // The stand-ins count the address books sent.
  auto sent = std::make_shared<std::atomic<int>>(0);
  LaunchedApp::Options options;
  options.beforeLaunch = [sent](serving::StandInServers& servers) {
    auto lookUp = servers.app().table().handler("162");
    servers.app().table().add("162", serving::RequestTable::Access::Session,
                              [sent, lookUp](const serving::AppRequest& request, const std::string& userId) {
                                ++*sent;
                                return lookUp(request, userId);
                              });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const std::string file = (base::Folders::home() / "contacts.json").string();
  {
    std::ofstream out(file);
    out << R"([{"lastName": "青", "firstName": "柠", "phones": ["13800000004"]}])";
  }
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* finder = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return finder->addressArray().size() == 1; }));
  ASSERT_TRUE(app.tapText("手机联系人:青柠"));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("添加关注"); }));
  std::vector<MyStateTableCell*> posts;
  collect(*page->view(), posts);
  ASSERT_FALSE(posts.empty());
  ASSERT_TRUE(app.tap(*posts.front()));
  auto* circle = app.frontmostAs<PersonCircleViewController>();
  ASSERT_NE(circle, nullptr);
  app.settle();
  ASSERT_TRUE(circle->footView()->superview() != nullptr) << "no follow bar";
  const int asked = sent->load();
  ASSERT_TRUE(app.tap(*circle->footView()));
  app.settle();
  ASSERT_EQ(circle->footView()->superview(), nullptr) << "the follow did not go through";
  EXPECT_EQ(sent->load(), asked) << "the book was read out of sight";
  EXPECT_EQ(LaunchedApp::alert(), nullptr);

  // Back to the finder: it reads the book again, and 青柠 waits for her answer.
  app.tap(ui::Point{20, 42});
  ASSERT_EQ(app.frontmostAs<NewUserInfoController>(), page);
  app.tap(ui::Point{20, 42});
  ASSERT_EQ(app.frontmostAs<MessageAddressViewController>(), finder);
  app.settle();
  EXPECT_EQ(sent->load(), asked + 1);
  EXPECT_TRUE(LaunchedApp::showsText("等待验证"));
  std::filesystem::remove(file);
}

// 夜雨, 晨风's friend, is in his address book: her row in the finder says "已添加" in a colour that
// reads on the white row.
TEST(FindFriendsLaunchedTest, AFriendFoundInTheBookReadsAsAddedOnHerRow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string file = (base::Folders::home() / "contacts.json").string();
  {
    std::ofstream out(file);
    out << R"([{"lastName": "夜", "firstName": "雨", "phones": [")" << test::demoUserB().phone << R"("]}])";
  }
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* finder = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("已添加"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  std::vector<InDoduAddressTableViewCell*> rows;
  collect(*finder->view(), rows);
  InDoduAddressTableViewCell* hers = nullptr;
  for (auto* row : rows)
    if (row->addFriendB->titleForState(ui::ControlState::Normal) == "已添加") hers = row;
  ASSERT_NE(hers, nullptr);
  const ui::Color title = hers->addFriendB->currentTitleColor();
  const ui::Color row = ui::Color::whiteColor();
  const double difference = std::abs(title.red - row.red) + std::abs(title.green - row.green) + std::abs(title.blue - row.blue);
  EXPECT_GT(difference, 0.9) << "the title is drawn white on the white row";
  std::filesystem::remove(file);
}

}  // namespace

}  // namespace find_friends_launched_test

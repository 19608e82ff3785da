// The desktop's back keys in the launched program: every screen it opens by name (the screens the
// message rows, the channel openers and the web pages' help button make), shown over the first
// screen of a tab, is left with Escape, after whatever lies over it was closed first; a
// character's ranking, which pages sideways and keeps the edge swipe, is left with Escape and
// with Alt+Left as with its back arrow; the friend circle is left with the first Escape after its
// cover's sheet or its comment bar has closed; a web page's share sheet closes before the page
// steps back.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "channels/ChannelContentControllFactory.h"
#include "characters/AgainstRecordController.h"
#include "characters/CharacterDetailsViewController.h"
#include "base/Folders.h"
#include "characters/records/RankingViewController.h"
#include "characters/views/SelectCharacterMenu.h"
#include "feed/CircleHeadViewController.h"
#include "feed/cells/CircleHeadCell.h"
#include "discover/friends/MessageAddressViewController.h"
#include "widgets/MySearchBar.h"
#include "feed/circle/FriendCircleTopView.h"
#include "messages/MessageScreens.h"
#include "net/AppServer.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/VisibleViews.h"
#include "ui/ActionSheet.h"
#include "ui/ImageView.h"
#include "ui/KeyCommand.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "web/H5PublicViewController.h"
#include "widgets/ShareMenuController.h"

namespace back_keys_leave_every_screen_test {

namespace {

using base::Json;
using test::LaunchedApp;

struct Named {
  std::string what;
  std::function<std::shared_ptr<ui::ViewController>()> make;
};

// A channel of that type from the stand-ins' demo world, as the channel lists hand it over.
Json demoChannel(LaunchedApp& app, int64_t type) {
  Json channel{{"type", std::to_string(type)}, {"id", ""}, {"name", ""}};
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    auto rows = work.rows("SELECT id, name, owner FROM channels WHERE type = ? ORDER BY position LIMIT 1", {type});
    if (rows.empty()) rows = work.rows("SELECT id, name, owner FROM channels ORDER BY position LIMIT 1");
    if (rows.empty()) return;
    channel["id"] = GameCommon::fieldText(Json{{"v", rows[0][0]}}, "v");
    channel["name"] = GameCommon::fieldText(Json{{"v", rows[0][1]}}, "v");
    channel["userid"] = GameCommon::fieldText(Json{{"v", rows[0][2]}}, "v");
  });
  return channel;
}

std::vector<Named> everyScreenByName(LaunchedApp& app) {
  const Json character{{"characterName", "晨风剑客"}, {"realm", "艾欧尼亚"}, {"gameID", "1"},
                       {"gameId", "1"},             {"characterId", "c1001"}};
  const std::vector<std::pair<std::string, Json>> messages = {
      {"JoinApplyViewController", nullptr},
      {"CharacterListController", Json{{"isFromMeet", "0"}}},
      {"ViewController", character},
      {"H5CharacterDetailsViewController", character},
      {"MyTitleObjViewController", nullptr},
      {"TeamAssistantController", nullptr},
      {"RSSChannelViewController", nullptr},
      {"ChannelNotificationController", Json{{"notificationType", "1"}}},
      {"AttentionMessageViewController", nullptr},
      {"NoticeAssistantController", nullptr},
      {"OtherMsgsViewController", nullptr},
      {"AddFriendsViewController", nullptr},
      {"NewFriendRecommendViewController", nullptr},
      {"NewUserInfoController", Json{{"userId", test::demoUserB().userId}, {"className", "MessageViewController"}}},
      // A name no part of the program registered opens the least screen.
      {"NoSuchScreenController", nullptr},
  };
  std::vector<Named> named;
  for (const auto& [name, config] : messages)
    named.push_back({name, [name = name, config = config] { return MessageScreens::make(name, config); }});
  for (int64_t type = 1; type <= ChannelContentControllFactory::kMaxKnownType; ++type) {
    const Json channel = demoChannel(app, type);
    named.push_back({"channel type " + std::to_string(type),
                     [channel] { return ChannelContentControllFactory::bubbleChannelContrntController(channel); }});
  }
  named.push_back({"web page help", [] { return H5PublicViewController::helpScreenMaker()(); }});
  return named;
}

bool inStack(const ui::NavigationController& navigation, const ui::ViewController* screen) {
  const auto& stack = navigation.viewControllers();
  return std::any_of(stack.begin(), stack.end(), [&](const auto& held) { return held.get() == screen; });
}

// Presses the key until the screen has left the stack (at most three times: an alert or a sheet
// over it, a keyboard, then the screen); every press must be taken.
bool leaveWith(LaunchedApp& app, ui::NavigationController& navigation, const ui::ViewController* screen,
               bool altLeft) {
  for (int press = 0; press < 3 && inStack(navigation, screen); ++press) {
    const bool taken = altLeft ? app.pressAltLeft() : app.pressEscape();
    EXPECT_TRUE(taken) << "press " << press << " was not taken";
    if (!taken) return false;
  }
  return !inStack(navigation, screen);
}

TEST(BackKeysLeaveEveryScreenTest, EscapeLeavesEveryScreenOpenedByName) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto* navigation = dynamic_cast<ui::NavigationController*>(app.tabBar().selectedViewController());
  ASSERT_NE(navigation, nullptr);
  const ui::ViewController* root = navigation->viewControllers().front().get();

  for (const Named& entry : everyScreenByName(app)) {
    SCOPED_TRACE(entry.what);
    if (!app.selectTab(3)) continue;
    auto screen = entry.make();
    ASSERT_NE(screen, nullptr) << "no screen made";
    navigation->pushViewController(screen, true);
    app.settle();
    ASSERT_TRUE(inStack(*navigation, screen.get())) << "the screen did not open";
    EXPECT_TRUE(leaveWith(app, *navigation, screen.get(), false)) << "Escape did not leave the screen";
    // Whatever the screen left open goes with the next presses; the tab's first screen stays.
    for (int press = 0; press < 3 && navigation->viewControllers().size() > 1; ++press) app.pressEscape();
    while (ui::KeyCommand::frontmostOverlay() != nullptr && app.pressEscape()) {
    }
    if (navigation->viewControllers().size() > 1) navigation->popToRootViewController(false);
    app.settle();
    ASSERT_EQ(navigation->viewControllers().front().get(), root);
  }
}

TEST(BackKeysLeaveEveryScreenTest, TheBackKeysLeaveACharactersRankingAsItsBackArrowDoes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto* navigation = dynamic_cast<ui::NavigationController*>(app.tabBar().selectedViewController());
  ASSERT_NE(navigation, nullptr);
  for (const bool altLeft : {false, true}) {
    SCOPED_TRACE(altLeft ? "Alt+Left" : "Escape");
    // The character's rankings page, and the row of one quantity on it, as the character page
    // opens them.
    auto details = std::make_shared<CharacterDetailsViewController>();
    details->characterId = "c1001";
    details->gameId = "1";
    details->userId = test::demoUserA().userId;
    details->myViewType = 1;
    navigation->pushViewController(details, false);
    app.settle();
    ASSERT_TRUE(app.waitUntil([&] { return !details->m_nameArray.empty(); })) << "no rankings listed";
    ASSERT_TRUE(app.tapText(GameCommon::fieldText(details->m_nameArray[0], "value1")));
    auto* ranking = app.frontmostAs<RankingViewController>();
    ASSERT_NE(ranking, nullptr) << "the ranking did not open";
    EXPECT_TRUE(leaveWith(app, *navigation, ranking, altLeft));
    EXPECT_EQ(app.frontmost(), details.get());
    navigation->popToRootViewController(false);
    app.settle();
  }
}

// A tap on the friend circle's cover offers to change it: the sheet closes with its cancel button
// or with the first back key, and the next back key leaves the circle.
TEST(BackKeysLeaveEveryScreenTest, TheBackKeysLeaveTheCircleAfterItsCoverSheet) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "sheet cancelled" : "sheet closed with Escape");
    ASSERT_TRUE(app.selectTab(4));
    ASSERT_TRUE(app.tapText("朋友圈"));
    auto* circle = app.frontmostAs<CircleHeadViewController>();
    ASSERT_NE(circle, nullptr);
    auto* navigation = circle->navigationController();
    ASSERT_NE(navigation, nullptr);
    ASSERT_TRUE(app.tap(*circle->friendCircleTopView()->topImageView));
    ASSERT_NE(LaunchedApp::actionSheet(), nullptr) << "no sheet over the cover";
    if (cancelled) {
      ASSERT_TRUE(app.tapText("取消"));
    } else {
      EXPECT_TRUE(app.pressEscape());
    }
    EXPECT_EQ(LaunchedApp::actionSheet(), nullptr);
    EXPECT_EQ(app.frontmost(), circle);
    EXPECT_TRUE(app.pressEscape());
    EXPECT_FALSE(inStack(*navigation, circle)) << "the first Escape after the sheet did not leave the circle";
    navigation->popToRootViewController(false);
    app.settle();
  }
}

// A post's comment bar rides on the keyboard: the first back key closes the bar and keeps the
// circle, the next one leaves the circle.
TEST(BackKeysLeaveEveryScreenTest, TheBackKeysCloseTheCirclesCommentBarBeforeLeavingTheCircle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const bool altLeft : {false, true}) {
    SCOPED_TRACE(altLeft ? "Alt+Left" : "Escape");
    ASSERT_TRUE(app.selectTab(4));
    ASSERT_TRUE(app.tapText("朋友圈"));
    auto* circle = app.frontmostAs<CircleHeadViewController>();
    ASSERT_NE(circle, nullptr);
    auto* navigation = circle->navigationController();
    ASSERT_NE(navigation, nullptr);
    ASSERT_TRUE(app.waitUntil([&] { return !circle->m_dataArray().empty(); })) << "the circle shows no post";
    // The first post's menu button, scrolled into view below the circle's cover.
    CircleHeadCell* post = nullptr;
    for (int turn = 0; turn < 20 && post == nullptr; ++turn) {
      for (const auto& cell : circle->m_myTableView()->visibleCells()) {
        auto* candidate = dynamic_cast<CircleHeadCell*>(cell.get());
        if (candidate && candidate->openBtn && LaunchedApp::isVisible(*candidate->openBtn)) {
          post = candidate;
          break;
        }
      }
      if (post == nullptr && !app.wheel({160, 300}, 0, 60)) break;
    }
    ASSERT_NE(post, nullptr) << "no post with its menu button on screen";
    ASSERT_TRUE(app.tap(*post->openBtn));
    ASSERT_TRUE(app.tap(*post->commentBtn));
    // The keyboard slides in on its own time; the bar rides on it.
    app.wait(1);
    ASSERT_NE(LaunchedApp::firstResponder(), nullptr) << "the comment bar took no typing";
    ASSERT_TRUE(circle->inPutView && LaunchedApp::isVisible(*circle->inPutView)) << "no comment bar on screen";

    EXPECT_TRUE(altLeft ? app.pressAltLeft() : app.pressEscape());
    EXPECT_EQ(LaunchedApp::firstResponder(), nullptr);
    EXPECT_FALSE(LaunchedApp::isVisible(*circle->inPutView)) << "the comment bar stayed";
    EXPECT_EQ(app.frontmost(), circle) << "the key left the circle with its comment bar open";

    EXPECT_TRUE(altLeft ? app.pressAltLeft() : app.pressEscape());
    EXPECT_FALSE(inStack(*navigation, circle)) << "the next key did not leave the circle";
    navigation->popToRootViewController(false);
    app.settle();
  }
}

// A web page's share sheet takes the back keys before the page beneath it: the first key closes the
// sheet and leaves the page where it was, the next steps the page back through its own history,
// and the last leaves it.
TEST(BackKeysLeaveEveryScreenTest, TheBackKeysCloseAWebPagesShareSheetBeforeThePageStepsBack) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 夜雨 shares a character's battle record; its card opens the record's page.
  const std::string title = "分享了艾欧尼亚-晨风剑客的战绩";
  const Json card{{"type", "3"},           {"isDyn", "3"},
                  {"url", AppServer::address() + "/newzorvirolesdetail/xrecord_1.html?characterid=c1001"},
                  {"characterId", "c1001"}, {"characterName", "晨风剑客"},
                  {"gamerealm", "艾欧尼亚"}, {"gameid", "1"},
                  {"title", title},         {"thumb", ""}};
  ASSERT_NE(app.other().sendCard(test::OtherUser::user(app.user().userId), "[分享]", card), "");
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("夜雨"); }));
  ASSERT_TRUE(app.tapText("夜雨"));
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(title); })) << "the chat shows no card";
  ASSERT_TRUE(app.tapText(title));
  auto* record = app.frontmostAs<AgainstRecordController>();
  ASSERT_NE(record, nullptr) << "the card opened no record page";
  auto& web = dynamic_cast<ui::ScriptedWebView&>(*record->m_myWebView);
  web.finishLoading();
  // The user follows a link inside the page: the page has a history of two.
  web.clickLink(AppServer::address() + "/newzorvirolesdetail/xrecord_2.html?characterid=c1001");
  web.finishLoading();
  app.settle();
  ASSERT_EQ(web.historyIndex(), 1);

  for (const bool altLeft : {false, true}) {
    SCOPED_TRACE(altLeft ? "Alt+Left" : "Escape");
    ASSERT_TRUE(app.tap(*record->shareBtn));
    auto* sheet = dynamic_cast<ShareMenuController*>(ui::KeyCommand::frontmostOverlay());
    ASSERT_NE(sheet, nullptr) << "no share sheet";
    ASSERT_TRUE(LaunchedApp::isVisible(*sheet->cancelButton()));
    EXPECT_TRUE(altLeft ? app.pressAltLeft() : app.pressEscape());
    EXPECT_EQ(ui::KeyCommand::frontmostOverlay(), nullptr) << "the sheet stayed";
    EXPECT_EQ(web.historyIndex(), 1) << "the page stepped back beneath the sheet";
    EXPECT_EQ(app.frontmost(), record);
  }
  EXPECT_TRUE(app.pressEscape());
  web.finishLoading();
  app.settle();
  EXPECT_EQ(web.historyIndex(), 0) << "the key did not step the page back";
  EXPECT_EQ(app.frontmost(), record);
  EXPECT_TRUE(app.pressEscape());
  EXPECT_NE(app.frontmost(), record) << "the key did not leave the page";
}

// The address book's search bar resigns itself when asked whether it may stop typing: the first
// back key ends the typing there (once) and keeps the screen, the next leaves it.
TEST(BackKeysLeaveEveryScreenTest, TheBackKeysEndTheAddressBooksSearchBeforeLeavingIt) {
  // The desktop's address book: a contacts file in the program's home, removed at the end.
  struct ContactsFile {
    std::filesystem::path path = base::Folders::home() / "contacts.json";
    ContactsFile() { std::ofstream(path) << R"([{"firstName": "三", "lastName": "张", "phones": ["13900000009"]}])"; }
    ~ContactsFile() { std::filesystem::remove(path); }
  } contacts;
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  ASSERT_TRUE(app.tapText("通过手机通讯录查找"));
  auto* book = app.frontmostAs<MessageAddressViewController>();
  ASSERT_NE(book, nullptr);
  auto* navigation = book->navigationController();
  ASSERT_TRUE(book->mSearchBar());
  ASSERT_TRUE(app.tap(*book->mSearchBar())) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr) << "the search bar took no typing";
  EXPECT_TRUE(app.pressEscape());
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr);
  EXPECT_EQ(app.frontmost(), book);
  EXPECT_TRUE(app.pressEscape());
  EXPECT_FALSE(inStack(*navigation, book)) << "the next key did not leave the address book";
}

// The character menu a tab's first screen drops from its title strip is a menu like any other: a
// back key closes it and keeps the screen, which has nothing to go back to.
TEST(BackKeysLeaveEveryScreenTest, TheBackKeysCloseTheCharacterMenuOfATabsFirstScreen) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(2));
  ui::ViewController* root = app.frontmost();
  for (const bool altLeft : {false, true}) {
    SCOPED_TRACE(altLeft ? "Alt+Left" : "Escape");
    app.tap(ui::Point{40, 42});
    ASSERT_EQ(test::visibleViewsOfKind<SelectCharacterMenu>(app).size(), 1u) << "no character menu";
    EXPECT_TRUE(altLeft ? app.pressAltLeft() : app.pressEscape()) << "the key was not taken";
    app.settle();
    EXPECT_TRUE(test::visibleViewsOfKind<SelectCharacterMenu>(app).empty()) << "the menu stayed";
    EXPECT_EQ(app.frontmost(), root);
    EXPECT_FALSE(LaunchedApp::showsText(SelectCharacterMenu::kManagerTitle));
  }
  // Closed by the key, the menu opens again at the next tap.
  app.tap(ui::Point{40, 42});
  EXPECT_EQ(test::visibleViewsOfKind<SelectCharacterMenu>(app).size(), 1u);
}

}  // namespace

}  // namespace back_keys_leave_every_screen_test

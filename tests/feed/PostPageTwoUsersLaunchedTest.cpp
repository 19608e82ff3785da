// The page of 夜雨's post as 晨风 opens it in the program launched on the stand-ins, from the link
// card of the post in his friend circle: what it shows of her and of the post, and what his
// follow, like and menu there leave on the server for her.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/AboutMeView.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/circle/FriendCircleTopView.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/PersonCircleViewController.h"
#include "feed/TopicInfoListController.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/WBRetweetView.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/compose/SendNewsViewController.h"
#include "feed/records/WBStatus.h"
#include "feed/views/FriendCircleCell.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/RichTextLabel.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace post_page_two_users_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;

using test::collect;

// 夜雨's new post with a link to a page, heading 晨风's friend circle.
std::string herNewPost(LaunchedApp& app) {
  // The call goes out as 夜雨 through app.other(), not through 晨风's screens, so the post is on the
  // server before his app opens the circle. The urlLink gives the post the link card that
  // openHerPost later taps. The title is compared word for word with the cards 阿杰 receives in two
  // tests below, so change it there as well.
  const auto posted = app.other().call("184", Json{{"msg", "整理了一份打野路线"},
                                                   {"title", "打野开局三条路线"},
                                                   {"urlLink", "/zorvi/dynamic.html?id=guide"}});
  EXPECT_TRUE(posted.ok) << posted.error.dump();
  return GameCommon::fieldText(posted.entity, "id");
}

// Walks from the tab to the post's page and gives nullptr as soon as one step fails, so callers
// must check the result before using it. Call herNewPost first and pass its id: rows are matched
// by post id, not by author or position, so other posts in the circle do not matter.
OnceDynamicViewController* openHerPost(LaunchedApp& app, const std::string& postId) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  if (circle == nullptr) return nullptr;
  // At most twenty scrolls are tried, so a post that never appears ends in nullptr and not in an
  // endless loop. The cells are collected again after each scroll, because tags and visibility
  // belong to the current scroll position.
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*circle->m_myTableView(), cells);
    for (auto* cell : cells) {
      // A cell's tag is its row number plus 100, so tag 103 stands for rows[3]. A tag below 100
      // gives a negative difference, which becomes a huge size_t and is turned away by the bounds
      // check that follows.
      const auto index = static_cast<size_t>(cell->tag() - 100);
      const auto& rows = circle->m_dataArray();
      // The order of these tests matters: the bounds check comes before rows[index], and the null
      // check before the row is dereferenced. A matching row whose link card is out of sight is
      // passed over too, and the next scroll can bring it into view.
      if (index >= rows.size() || !rows[index] || GameCommon::fieldText(*rows[index], "id") != postId ||
          !LaunchedApp::isVisible(*cell->shareView))
        continue;
      if (!app.tap(*cell->shareView)) return nullptr;
      auto* page = app.frontmostAs<OnceDynamicViewController>();
      // The page is in front before its author is known. Waiting for a non-empty m_userid lets
      // callers read the page's user id as soon as they get the pointer.
      if (page == nullptr || !app.waitUntil([page] { return !page->m_userid().empty(); })) return nullptr;
      return page;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// 夜雨's relation to 晨风 as the server answers her.
std::string herRelationToHim(LaunchedApp& app) {
  // The question is put as 夜雨 about 晨风's user id, so the answer comes from the server and does not
  // depend on what his page displays.
  const auto page = app.other().call("201", Json{{"userid", test::demoUserA().userId}});
  return GameCommon::fieldText(page.entity, "shiptype");
}

}  // namespace

TEST(PostPageTwoUsersLaunchedTest, HerPostShowsHerAndHisLikeReachesHer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_FALSE(postId.empty());
  auto* page = openHerPost(app, postId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_userid(), test::demoUserB().userId);
  EXPECT_EQ(page->nickLabel()->text(), test::demoUserB().name);
  EXPECT_TRUE(LaunchedApp::isVisible(*page->backImage())) << "no follow box on another user's post";
  // Both counters start at "0" because the post was made for this test a moment ago. That makes
  // the "1" below attributable to the single tap on the like button.
  EXPECT_EQ(page->textLable()->text(), "0");
  EXPECT_EQ(page->commentLabel()->text(), "0");

  ASSERT_TRUE(app.tap(*page->likeButton()));
  // Label and icon are read straight after the tap, with no wait, so the page has to change them
  // at once. The server is asked only after settle, and as 夜雨, so a like that merely changed the
  // page would still fail at zanNum.
  EXPECT_EQ(page->textLable()->text(), "1");
  EXPECT_EQ(page->likeIconName(), "news_20");
  app.settle();
  const auto post = app.other().call("187", Json{{"messageId", postId}});
  ASSERT_TRUE(post.ok);
  EXPECT_EQ(GameCommon::fieldText(post.entity, "zanNum"), "1") << "his like did not reach her post";

}

TEST(PostPageTwoUsersLaunchedTest, TheFollowBoxUnfollowsAndFollowsHerAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  auto* page = openHerPost(app, postId);
  ASSERT_NE(page, nullptr);
  // The label's words are not fixed here: the first tap must lead away from the starting text and
  // the second must bring exactly that text back. This works whichever relation the two users
  // start with.
  const std::string before = page->namelable()->text();
  ASSERT_TRUE(LaunchedApp::isVisible(*page->zanButton()));
  ASSERT_TRUE(app.tap(*page->zanButton()));
  ASSERT_TRUE(app.waitUntil([&] { return page->namelable()->text() != before; })) << "the tap changed nothing";
  app.settle();
  // This is the server's view after the first tap. The last check wants a different value after
  // the second tap, so a label that only flips on the page is not enough. Each reading follows a
  // settle, since the label may change before the server has been told.
  const std::string middle = herRelationToHim(app);
  ASSERT_TRUE(app.tap(*page->zanButton()));
  ASSERT_TRUE(app.waitUntil([&] { return page->namelable()->text() == before; }));
  app.settle();
  EXPECT_NE(herRelationToHim(app), middle);
}

// The page's menu shares the post: 分享, Zorvi好友, 阿杰 in the friend picker, and the card he gets.
TEST(PostPageTwoUsersLaunchedTest, TheMoreMenuSharesHerPostToAFriend) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  auto* page = openHerPost(app, postId);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->m_shareButton()));
  ASSERT_TRUE(app.tapText("分享"));
  ShareMenuController* sheet = nullptr;
  // The lambda calls itself, which is why it is a named std::function captured by reference and
  // not auto. Each match overwrites sheet, so the last one found in the view trees is kept. The
  // pointer does not own the sheet; the view tree does.
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  // All windows are searched, so the test does not depend on which window the sheet was added to.
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  ASSERT_TRUE(app.tap(*sheet->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  ASSERT_TRUE(app.tapText("阿杰"));
  // The comparison is by pointer: the very page that opened the menu must be in front again, not
  // another page of the same kind. The share card is read from that page afterwards.
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<OnceDynamicViewController>() == page; }));
  const auto& panel = page->shareView();
  ASSERT_NE(panel, nullptr) << "no share card";
  ASSERT_TRUE(LaunchedApp::isVisible(*panel->sendButton()));
  // 阿杰 is set up before the send button is tapped, because the card is awaited on this object.
  test::OtherUser friendOfHis(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panel->sendButton()));
  // The predicate skips messages that carry no payload, such as plain text. It also means that
  // got->payload holds a value once got does, so it can be dereferenced below.
  const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
  ASSERT_TRUE(got.has_value()) << "阿杰 got no card";
  // A payload that yields no JSON is replaced by a null value, which cannot carry the expected
  // message id, so the comparison below reports the failure.
  const Json payload = base::parseJson(*got->payload, false).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "messageid"), postId);
  EXPECT_EQ(GameCommon::fieldText(payload, "title"), "打野开局三条路线");
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("发送成功"); }));
}

// The topic page forwards a long-pressed post: 转发, 好友 on the sheet 分享到, 阿杰, and his card.
TEST(PostPageTwoUsersLaunchedTest, TheTopicPageForwardsAPostToAFriend) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  TopicInfoListController* topic = nullptr;
  // Any row with a visible topic title will do. The null check on topic stands first in the inner
  // loop, so once a topic page has opened, the remaining rows of the circle behind it are not
  // tapped. If a tap leads elsewhere, topic stays null and the search goes on.
  for (int turn = 0; turn < 20 && topic == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows) {
      if (topic != nullptr || !LaunchedApp::isVisible(*row->topicTitleBtn)) continue;
      ASSERT_TRUE(app.tap(*row->topicTitleBtn));
      app.settle();
      topic = app.frontmostAs<TopicInfoListController>();
    }
    if (topic == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(topic, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !topic->m_dataArray().empty(); }));
  CircleHeadCell* row = nullptr;
  // The first cell with a visible clickBtn wins, since the inner loop takes a cell only while row
  // is still null.
  for (int turn = 0; turn < 10 && row == nullptr; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*topic->m_myTableView(), cells);
    for (auto* cell : cells)
      if (row == nullptr && cell->clickBtn && LaunchedApp::isVisible(*cell->clickBtn)) row = cell;
    if (row == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(row, nullptr);
  // The id is noted before the menu opens, to be compared with the card later. Row tags start at
  // 100 here as well, so tag 102 names m_dataArray()[2].
  const std::string postId = GameCommon::fieldText(*topic->m_dataArray()[static_cast<size_t>(row->tag() - 100)], "id");
  // A button's bounds are in its own coordinates, while the press needs a point in the window. For
  // example, a button of 300 by 40 placed at (10, 200) is pressed at (160, 220).
  const ui::Rect pressed = row->clickBtn->convertRectToView(row->clickBtn->bounds(), nullptr);
  app.longPress(ui::Point{pressed.midX(), pressed.midY()});
  ASSERT_TRUE(app.tapText("转发")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(LaunchedApp::showsText("分享到"));
  ASSERT_TRUE(app.tapText("好友"));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  ASSERT_TRUE(app.tapText("阿杰"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<TopicInfoListController>() == topic; }));
  std::vector<ShareDynamicView*> panels;
  collect(*topic->view(), panels);
  // Exactly one panel must be there: none means the picker led nowhere, and a second would make it
  // unclear which one is tapped. The check also has to precede the calls to front().
  ASSERT_EQ(panels.size(), 1u) << "no share card";
  ASSERT_TRUE(LaunchedApp::isVisible(*panels.front()->sendButton()));
  test::OtherUser friendOfHis(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panels.front()->sendButton()));
  const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
  ASSERT_TRUE(got.has_value()) << "阿杰 got no card";
  const Json payload = base::parseJson(*got->payload, false).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "messageid"), postId);
  EXPECT_EQ(GameCommon::fieldText(payload, "type"), "3");
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("发送成功"); }));
}

// 夜雨 deletes her post while 晨风's circle still shows it: his like there and the post's page he
// opens from it each say that the post is gone, and the page leaves no overlay up.
TEST(PostPageTwoUsersLaunchedTest, APostSheDeletedSaysSoOnItsPageAndInTheCircle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  // The deletion comes after the circle has loaded, so his list still holds the row and the search
  // by id below can find it. Deleting first would leave nothing to tap.
  ASSERT_TRUE(app.other().call("193", Json{{"messageId", postId}}).ok);
  CircleHeadCell* row = nullptr;
  for (int turn = 0; turn < 20 && row == nullptr; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*circle->m_myTableView(), cells);
    for (auto* cell : cells) {
      const auto index = static_cast<size_t>(cell->tag() - 100);
      if (index < circle->m_dataArray().size() && circle->m_dataArray()[index] &&
          GameCommon::fieldText(*circle->m_dataArray()[index], "id") == postId && LaunchedApp::isVisible(*cell->openBtn))
        row = cell;
    }
    if (row == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(row, nullptr);
  // openBtn is tapped before zanBtn, which is why the search above asks for a visible openBtn and
  // says nothing about zanBtn.
  ASSERT_TRUE(app.tap(*row->openBtn));
  ASSERT_TRUE(app.tap(*row->zanBtn));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("动态不存在"); })) << "the like said nothing";
  app.wait(3);
  ASSERT_TRUE(LaunchedApp::isVisible(*row->shareView));
  ASSERT_TRUE(app.tap(*row->shareView));
  auto* page = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsToast("该动态已被删除"); })) << "the page said nothing";
  app.wait(3);
  // Either no overlay is held or the one held is out of sight; both pass. The pause before it
  // keeps an overlay that is still on its way out from counting as stuck.
  EXPECT_TRUE(page->hud == nullptr || !LaunchedApp::isVisible(*page->hud)) << "the overlay stayed up";
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  // One escape must lead from the page straight back to the same circle object.
  EXPECT_EQ(app.frontmost(), circle);
}

// 晨风 writes a post into the topic from its page: back on the page, the 最新 list shows it first,
// and 夜雨 finds it first in the topic's latest posts.
TEST(PostPageTwoUsersLaunchedTest, APostWrittenIntoTheTopicHeadsItsLatestListForBoth) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  TopicInfoListController* topic = nullptr;
  for (int turn = 0; turn < 20 && topic == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows) {
      if (topic != nullptr || !LaunchedApp::isVisible(*row->topicTitleBtn)) continue;
      ASSERT_TRUE(app.tap(*row->topicTitleBtn));
      app.settle();
      topic = app.frontmostAs<TopicInfoListController>();
    }
    if (topic == nullptr) app.wheel(ui::Point{160, 400}, 0, 150);
  }
  ASSERT_NE(topic, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !topic->m_dataArray().empty(); }));
  // The loop may have opened any topic, so the id is taken from the page itself. 夜雨's query at the
  // end then asks about that same topic.
  const std::string topicId = topic->dynamicTopyId();
  // The button is hit by position, 30 points in from the right edge and 42 down: on a screen 320
  // wide that is (290, 42). The tap's result is not used; the composer check after it tells
  // whether the button was met.
  app.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
  auto* composer = app.frontmostAs<SendNewsViewController>();
  ASSERT_NE(composer, nullptr) << "the top bar's button opened no composer";
  // The text field is tapped first so that the typed words have a field to go to.
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  const std::string words = "话题里的新动态";
  ASSERT_TRUE(app.type(words));
  ASSERT_TRUE(app.tap(*composer->addButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<TopicInfoListController>() == topic; })) << "the composer stayed";
  app.wait(1);
  ASSERT_TRUE(app.waitUntil([&] {
    // All three conditions must hold in the same try, and the check for an empty array has to
    // stand before front().
    return topic->isChooseLatster() && !topic->m_dataArray().empty() &&
           GameCommon::fieldText(*topic->m_dataArray().front(), "msg") == words;
  })) << "the page does not show the new post first in 最新";
  // The data array alone does not prove that the row is drawn, so the cells are examined too. Tag
  // 100 is row 0, and the words are looked for as a part of the label's text, which may hold more
  // than the message.
  std::vector<CircleHeadCell*> cells;
  collect(*topic->m_myTableView(), cells);
  bool shown = false;
  for (auto* cell : cells)
    if (cell->tag() == 100 && cell->titleLabel && LaunchedApp::isVisible(*cell->clickBtn) &&
        cell->titleLabel->attributedText() && cell->titleLabel->attributedText()->string().find(words) != std::string::npos)
      shown = true;
  EXPECT_TRUE(shown) << "the first row in sight does not show the new post";
  const auto latest = app.other().call("321", Json{{"dynamicTopicId", topicId}, {"maxResult", "20"}});
  ASSERT_TRUE(latest.ok) << latest.error.dump();
  // The array and emptiness checks come before front(), which needs at least one element.
  ASSERT_TRUE(latest.entity.is_array() && !latest.entity.empty());
  EXPECT_EQ(GameCommon::fieldText(latest.entity.front(), "msg"), words);
}

// In 夜雨's own circle (her page, 动态) her new post leads by its link card to its page under her
// name, and a long press forwards it to 阿杰.
TEST(PostPageTwoUsersLaunchedTest, HerCircleOpensHerPostAndForwardsIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const std::string postId = herNewPost(app);
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* hers = nullptr;
  for (int turn = 0; turn < 10 && hers == nullptr; ++turn) {
    // Any visible row of hers serves, because only her portrait is needed to reach her page; the
    // post id plays no part here. With several such rows in sight, the last one collected is used.
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (row->nickNameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row->headImgBtn)) hers = row;
    if (hers == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  ASSERT_NE(hers, nullptr);
  ASSERT_TRUE(app.tap(*hers->headImgBtn));
  auto* user = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(user, nullptr);
  std::vector<MyStateTableCell*> states;
  collect(*user->view(), states);
  ASSERT_FALSE(states.empty());
  ASSERT_TRUE(app.tap(*states.front()));
  auto* list = app.frontmostAs<PersonCircleViewController>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !list->layouts().empty(); }));
  // The first layout must be the new post, because the row picked next is chosen by position
  // alone.
  ASSERT_EQ(list->layouts().front()->status->uid, postId) << "her new post does not head her circle";
  ZVCircleofFriendsTableViewCell* row = nullptr;
  std::vector<ZVCircleofFriendsTableViewCell*> rows;
  collect(*list->tableView(), rows);
  // In this list the tags start at 0, not at 100 as in the lists of CircleHeadCell, so tag 0 is
  // the row of the first layout.
  for (auto* each : rows)
    if (each->tag() == 0) row = each;
  ASSERT_NE(row, nullptr);
  // This reference is used again for the long press after the post's page has been opened and
  // closed, so the list has to keep the same cell for the row meanwhile.
  auto& status = *row->statusView();
  ASSERT_TRUE(LaunchedApp::isVisible(*status.retweetView)) << "no link card";
  ASSERT_TRUE(app.tap(*status.retweetView));
  auto* page = app.frontmostAs<OnceDynamicViewController>();
  ASSERT_NE(page, nullptr) << "the link card opened no post page";
  EXPECT_EQ(page->messageid(), postId);
  // The name is read without waiting, so the page must have it from the moment it opens. The user
  // id is waited for, as it may come later.
  EXPECT_EQ(page->nickNameStr(), test::demoUserB().name);
  ASSERT_TRUE(app.waitUntil([&] { return page->m_userid() == test::demoUserB().userId; }));
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  // The long press below aims at a cell of this list, so the list itself must be in front again
  // first.
  ASSERT_EQ(app.frontmost(), list);

  ASSERT_TRUE(LaunchedApp::isVisible(*status.textLabel));
  const ui::Rect pressed = status.textLabel->convertRectToView(status.textLabel->bounds(), nullptr);
  app.longPress(ui::Point{pressed.midX(), pressed.midY()});
  ASSERT_TRUE(app.tapText("转发")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ShareMenuController* sheet = nullptr;
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    if (auto* found = dynamic_cast<ShareMenuController*>(&view)) sheet = found;
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
  ASSERT_NE(sheet, nullptr) << "no share sheet";
  ASSERT_TRUE(app.tap(*sheet->itemButtons().front()));
  ASSERT_NE(app.frontmostAs<SelectUserController>(), nullptr) << "no friend picker";
  ASSERT_TRUE(app.tapText("阿杰"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<PersonCircleViewController>() == list; }));
  std::vector<ShareDynamicView*> panels;
  collect(*list->view(), panels);
  ASSERT_EQ(panels.size(), 1u) << "no share card";
  test::OtherUser friendOfHis(app.servers(), "10570", "阿杰");
  ASSERT_TRUE(app.tap(*panels.front()->sendButton()));
  const auto got = friendOfHis.receive([](const ChatMsg& message) { return message.payload.has_value(); });
  ASSERT_TRUE(got.has_value()) << "阿杰 got no card";
  const Json payload = base::parseJson(*got->payload, false).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "messageid"), postId);
  EXPECT_EQ(GameCommon::fieldText(payload, "title"), "打野开局三条路线");
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("发送成功"); }));
}

// 夜雨 likes and comments on 晨风's post: the 朋友圈 row of his own tab counts her two notices in
// its badge, with the newest post's picture beside it.
TEST(PostPageTwoUsersLaunchedTest, HerLikeAndCommentCountOnTheCircleRowOfHisOwnTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  std::string post;
  // The id of 晨风's own post is read from the server's store by a part of its body; the percent
  // signs let any text stand around it. The check that follows stops the test if no such post was
  // found.
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    post = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ?",
                     {test::demoUserA().userId, "%今天终于上钻石了%"});
  });
  ASSERT_FALSE(post.empty());
  ASSERT_TRUE(app.other().call("185", Json{{"messageId", post}}).ok);
  ASSERT_TRUE(app.other().call("186", Json{{"messageId", post}, {"comment", "恭喜上钻"}}).ok);
  // The like and the comment were made outside his app. The app is sent to the background and back
  // before his tab is opened, and only then is the row read.
  app.enterBackground();
  app.enterForeground();
  app.settle();
  ASSERT_TRUE(app.selectTab(4));
  std::vector<FriendCircleCell*> rows;
  ASSERT_TRUE(app.waitUntil([&] {
    // waitUntil may run this more than once, so the list is emptied at each try and holds no cells
    // from an earlier one.
    rows.clear();
    collect(app.window(), rows);
    return !rows.empty() && LaunchedApp::isVisible(*rows.front()->m_notibgInfoImageView);
  })) << "no badge on the 朋友圈 row";
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  ASSERT_TRUE(counters && counters->mineCount > 0);
  // The badge is compared with the stored count and not with a fixed 2, so notices that were there
  // before do not upset the test: a count of 5 must read "5".
  EXPECT_EQ(rows.front()->lb->text(), std::to_string(counters->mineCount));
  EXPECT_TRUE(rows.front()->redView->isHidden());
  EXPECT_FALSE(rows.front()->headImageV->isHidden());
}

// With his notices read, 夜雨 posts: the 朋友圈 row of his own tab shows the red dot of new friend
// posts with the newest post's picture, and no badge.
TEST(PostPageTwoUsersLaunchedTest, HerNewPostDotsTheCircleRowOfHisOwnTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto& bar = *circle->friendCircleTopView()->aboutMeView;
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.abobtMeImageView));
  // The notices have to be opened before she posts: the end of the test expects mineCount to be 0.
  // Waiting for the list to fill makes sure that they have arrived before the page is left.
  ASSERT_TRUE(app.tap(*bar.abobtMeImageView));
  auto* notices = app.frontmostAs<CircleWithMeViewController>();
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return !notices->dataArray().empty(); }));
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  // The first escape leaves the notices and this one leaves the circle. Her post is written only
  // afterwards, so it comes while he is not looking at the circle.
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_FALSE(herNewPost(app).empty());
  app.enterBackground();
  app.enterForeground();
  app.settle();
  ASSERT_TRUE(app.selectTab(4));
  std::vector<FriendCircleCell*> rows;
  // This is an EXPECT, so the test goes on to the counters even when the dot never shows, and
  // their values help to tell a wrong count from a wrong row.
  EXPECT_TRUE(app.waitUntil([&] {
    rows.clear();
    collect(app.window(), rows);
    return !rows.empty() && !rows.front()->redView->isHidden();
  })) << "no red dot on the 朋友圈 row";
  const auto counters = DataStoreManager::querymessageWithUserid(GameCommon::myUserId());
  ASSERT_TRUE(counters);
  EXPECT_GT(counters->friendsCount, 0);
  EXPECT_EQ(counters->mineCount, 0);
  // rows can still be empty here, since the wait above does not stop the test. The emptiness check
  // makes the whole expression true in that case, so the line fails as it should without calling
  // front() on an empty vector.
  EXPECT_FALSE(rows.empty() || rows.front()->headImageV->isHidden());
  EXPECT_FALSE(rows.empty() || !rows.front()->m_notibgInfoImageView->isHidden());
}

}  // namespace post_page_two_users_launched_test

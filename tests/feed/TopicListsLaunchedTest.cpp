// The two lists of a topic page, 热门 and 最新, as 晨风 meets them in the program launched on the
// stand-ins: a post shows in both, and what he does to it in one list is what the other shows when
// he switches to it.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CreateTopicController.h"
#include "feed/TopicInfoListController.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/views/UserZanView.h"
#include "serving/BoardRequests.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace topic_lists_launched_test {

namespace {

using test::LaunchedApp;
using Json = base::Json;

using test::collect;

// The topic page of 上分日记, from the topic title of a post in the friend circle; it opens on 热门.
TopicInfoListController* openTopic(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  if (circle == nullptr) return nullptr;
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows) {
      if (!LaunchedApp::isVisible(*row->topicTitleBtn)) continue;
      if (!app.tap(*row->topicTitleBtn)) return nullptr;
      app.settle();
      auto* topic = app.frontmostAs<TopicInfoListController>();
      if (topic == nullptr || !app.waitUntil([topic] { return !topic->tempHotArray().empty() && !topic->tempLatsterArray().empty(); }))
        return nullptr;
      return topic;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

std::string postIdOf(TopicInfoListController& topic, const CircleHeadCell& cell) {
  const auto& rows = topic.m_dataArray();
  const auto index = static_cast<size_t>(cell.tag() - 100);
  return index < rows.size() && rows[index] ? GameCommon::fieldText(*rows[index], "id") : std::string();
}

// The cell the list shows for the post, scrolled into sight with the view of it wanted; null when
// the list does not show the post.
CircleHeadCell* cellOf(LaunchedApp& app, TopicInfoListController& topic, const std::string& postId,
                       const std::function<ui::View&(CircleHeadCell&)>& part) {
  topic.m_myTableView()->setContentOffset(ui::Point{0, 0}, false);
  app.settle();
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CircleHeadCell*> cells;
    collect(*topic.m_myTableView(), cells);
    for (auto* cell : cells)
      if (postIdOf(topic, *cell) == postId && LaunchedApp::isVisible(part(*cell))) return cell;
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

bool lists(const std::vector<base::JsonRef>& rows, const std::string& postId) {
  for (const auto& row : rows)
    if (row && GameCommon::fieldText(*row, "id") == postId) return true;
  return false;
}

// 晨风 likes 青柠's post on the 热门 list; on 最新 the same post shows him first among its likers,
// with the count the like made.
TEST(TopicListsLaunchedTest, ALikeOnOneListShowsOnTheOther) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  ASSERT_TRUE(topic->isChooseHot());
  // A post of somebody else's that he has not liked, on both lists.
  std::string postId;
  std::string likes;
  for (const auto& row : topic->tempHotArray()) {
    if (!row || !postId.empty()) continue;
    if (GameCommon::fieldText((*row)["user"], "userid") == test::demoUserA().userId) continue;
    if (GameCommon::fieldText(*row, "isZan") == "1" || !lists(topic->tempLatsterArray(), GameCommon::fieldText(*row, "id")))
      continue;
    postId = GameCommon::fieldText(*row, "id");
    likes = GameCommon::fieldText(*row, "zanNum");
  }
  ASSERT_FALSE(postId.empty());

  auto* post = cellOf(app, *topic, postId, [](CircleHeadCell& cell) -> ui::View& { return *cell.openBtn; });
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.tap(*post->openBtn));
  ASSERT_TRUE(app.tap(*post->zanBtn));
  app.settle();

  ASSERT_TRUE(app.tapText("最新"));
  ASSERT_TRUE(topic->isChooseLatster());
  auto* there = cellOf(app, *topic, postId, [](CircleHeadCell& cell) -> ui::View& { return *cell.userZanView; });
  ASSERT_NE(there, nullptr) << "the post shows no likers on 最新";
  EXPECT_EQ(there->userZanView->zanNameLabel->text(), test::demoUserA().name);
  EXPECT_EQ(there->userZanView->zanLabel->text(), "等" + std::to_string(std::stoll(likes) + 1) + "人都觉得赞");
}

// 晨风 deletes his own post on the 热门 list; 最新 no longer shows it either.
TEST(TopicListsLaunchedTest, APostDeletedOnOneListLeavesTheOther) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  std::string postId;
  for (const auto& row : topic->tempHotArray())
    if (row && postId.empty() && GameCommon::fieldText((*row)["user"], "userid") == test::demoUserA().userId)
      postId = GameCommon::fieldText(*row, "id");
  ASSERT_FALSE(postId.empty());
  ASSERT_TRUE(lists(topic->tempLatsterArray(), postId));

  auto* post = cellOf(app, *topic, postId, [](CircleHeadCell& cell) -> ui::View& { return *cell.delBtn; });
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.tap(*post->delBtn));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  ASSERT_TRUE(app.tapText("确定"));
  app.settle();
  ASSERT_FALSE(lists(topic->m_dataArray(), postId));

  ASSERT_TRUE(app.tapText("最新"));
  EXPECT_FALSE(lists(topic->m_dataArray(), postId)) << "最新 still lists the deleted post";
  EXPECT_EQ(cellOf(app, *topic, postId, [](CircleHeadCell& cell) -> ui::View& { return *cell.nickNameLabel; }), nullptr);
}

// 晨风 writes a post into the topic from the page's own button: back on the page, 最新 is chosen
// and shows his post first, and 夜雨 finds it among the topic's latest posts.
TEST(TopicListsLaunchedTest, APostWrittenFromThePageLeadsItsLatestListForBothUsers) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  const std::string topicId = topic->dynamicTopyId();
  ASSERT_FALSE(topicId.empty());
  const ui::Point topRight{ui::Screen::main().bounds().width() - 30, 42};
  app.tap(topRight);
  auto* composer = app.frontmostAs<CreateTopicController>();
  ASSERT_NE(composer, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(composer->dynamicTopyId(), topicId);
  ASSERT_TRUE(app.tap(*composer->dynamicTV()));
  constexpr const char* kWords = "话题页里发的第一条";
  ASSERT_TRUE(app.type(kWords));
  app.tap(topRight);  // 完成
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<TopicInfoListController>() == topic; }))
      << "the post was not published";
  // The page hears of the new post half a second after it shows again.
  app.wait(1);
  ASSERT_TRUE(app.waitUntil([&] {
    return topic->isChooseLatster() && !topic->m_dataArray().empty() && topic->m_dataArray().front() &&
           GameCommon::fieldText(*topic->m_dataArray().front(), "msg") == kWords;
  })) << "the page does not lead its latest list with the new post: latest chosen " << topic->isChooseLatster()
       << ", first " << (topic->m_dataArray().empty() || !topic->m_dataArray().front() ? std::string("none") : topic->m_dataArray().front()->dump());
  app.settle();
  auto* mine = cellOf(app, *topic, GameCommon::fieldText(*topic->m_dataArray().front(), "id"),
                     [](CircleHeadCell& cell) -> ui::View& { return *cell.openBtn; });
  ASSERT_NE(mine, nullptr) << "the new post is not on screen";
  EXPECT_EQ(mine->titleLabel->text(), kWords);

  const auto latest = app.other().call("321", Json{{"dynamicTopicId", topicId}, {"maxResult", "20"}});
  ASSERT_TRUE(latest.ok) << latest.error.dump();
  ASSERT_TRUE(latest.entity.is_array() && !latest.entity.empty()) << latest.entity.dump();
  EXPECT_EQ(GameCommon::fieldText(latest.entity.front(), "msg"), kWords) << latest.entity.dump();
}

// 晨风 follows 青柠 from the follow button on one of her posts on 热门: the stand-ins keep him as
// her follower, and every post of hers, on 热门 and on 最新, drops its follow button.
TEST(TopicListsLaunchedTest, FollowingAnAuthorFromOnePostUpdatesAllHerPostsOnBothLists) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  constexpr const char* kAuthor = "10004";
  std::string postId;
  for (const auto& row : topic->tempHotArray())
    if (row && postId.empty() && GameCommon::fieldText((*row)["user"], "userid") == kAuthor &&
        GameCommon::fieldText((*row)["user"], "shiptype") == "unkown")
      postId = GameCommon::fieldText(*row, "id");
  ASSERT_FALSE(postId.empty()) << "no post of hers offers following";
  auto* post = cellOf(app, *topic, postId, [](CircleHeadCell& cell) -> ui::View& { return *cell.focusButton; });
  ASSERT_NE(post, nullptr) << "her post shows no follow button";
  ASSERT_TRUE(app.tap(*post->focusButton));
  app.settle();
  EXPECT_EQ(app.servers().boards().relationOf(app.user().userId, kAuthor), "2");

  auto shipsOf = [&](const std::vector<base::JsonRef>& rows) {
    std::vector<std::string> found;
    for (const auto& row : rows)
      if (row && GameCommon::fieldText((*row)["user"], "userid") == kAuthor)
        found.push_back(GameCommon::fieldText((*row)["user"], "shiptype"));
    return found;
  };
  for (const auto& ship : shipsOf(topic->tempHotArray())) EXPECT_EQ(ship, "2") << "热门";
  for (const auto& ship : shipsOf(topic->tempLatsterArray())) EXPECT_EQ(ship, "2") << "最新";
  ASSERT_TRUE(app.tapText("最新"));
  ASSERT_TRUE(topic->isChooseLatster());
  EXPECT_EQ(cellOf(app, *topic, postId, [](CircleHeadCell& cell) -> ui::View& { return *cell.focusButton; }), nullptr)
      << "最新 still offers following her";
}

}  // namespace

}  // namespace topic_lists_launched_test

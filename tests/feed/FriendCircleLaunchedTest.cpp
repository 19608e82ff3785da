// 朋友圈 in the program launched on the stand-ins, reached from the own tab as a person reaches it:
// answering another user's comment under a post opens the comment bar over the keyboard, there
// and on a topic page reached from a post's topic line.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/screen/BaseViewController.h"
#include "base/RunLoop.h"
#include "device/ImagePicker.h"
#include "feed/CircleHeadViewController.h"
#include "feed/MyCircleViewController.h"
#include "feed/ReplyViewController.h"
#include "feed/TopicInfoListController.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/ReplyCell.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "feed/circle/FriendCircleTopView.h"
#include "feed/topic/TopicTopView.h"
#include "feed/cells/CommentTableView.h"
#include "feed/views/CommentCell.h"
#include "messages/views/EmojiView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/GrowingTextView.h"
#include "ui/Image.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/ProgressHUD.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LinkTextLabel.h"
#include "web/OtherWebViewController.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

namespace friend_circle_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

CircleHeadViewController* openCircle(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  if (!app.tapText("朋友圈")) return nullptr;
  app.settle();
  return app.frontmostAs<CircleHeadViewController>();
}

// The post whose row holds the comment.
CircleHeadCell* postHolding(ui::View& comment) {
  for (ui::View* v = comment.superview(); v != nullptr; v = v->superview())
    if (auto* post = dynamic_cast<CircleHeadCell*>(v)) return post;
  return nullptr;
}

// The visible comment row whose text holds `words`, scrolling the list down until one shows.
CommentCell* visibleComment(LaunchedApp& app, ui::View& screen, const std::string& words) {
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CommentCell*> rows;
    collect(screen, rows);
    for (auto* row : rows) {
      if (row->commentContLabel->text().find(words) == std::string::npos) continue;
      if (LaunchedApp::isVisible(*row->commentContLabel)) return row;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// The topic page of 上分日记, from the topic line of 晨风's own post in 朋友圈.
TopicInfoListController* openTopic(LaunchedApp& app) {
  auto* circle = openCircle(app);
  if (circle == nullptr) return nullptr;
  for (int turn = 0; turn < 20; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows) {
      if (!LaunchedApp::isVisible(*row->topicTitleBtn)) continue;
      if (!app.tap(*row->topicTitleBtn)) return nullptr;
      app.settle();
      return app.frontmostAs<TopicInfoListController>();
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

template <typename Screen>
bool answeredUnderAPost(const Screen& screen, const std::string& text, const std::string& toUser) {
  for (const auto& row : screen.m_dataArray()) {
    if (!row || !row->contains("commentList")) continue;
    for (const auto& entry : (*row)["commentList"])
      if (GameCommon::fieldText(entry, "comment") == text && entry.contains("destUser") &&
          GameCommon::fieldText(entry["destUser"], "userid") == toUser)
        return true;
  }
  return false;
}

// Taps another user's comment as a person answers it: the bar shows over the keyboard, with the
// typing in its field and the answer's hint naming the comment's author; what he types and sends
// goes to the post as an answer to that author.
template <typename Screen>
void answerAComment(LaunchedApp& app, Screen& screen, const std::string& words, const std::string& author,
                    const std::string& authorId) {
  auto* comment = visibleComment(app, *screen.view(), words);
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(app.tap(*comment->commentContLabel));

  ASSERT_NE(screen.inPutView, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*screen.inPutView)) << "no comment bar over the keyboard";
  // Whole on the screen, its bottom on the keyboard's top (the screen's foot with a hardware keyboard).
  EXPECT_LE(screen.inPutView->frame().maxY(), ui::Screen::main().size().height);
  EXPECT_GE(screen.inPutView->frame().y(), 0);
  ASSERT_NE(screen.textView, nullptr);
  EXPECT_TRUE(screen.textView->isFirstResponder()) << "typing goes nowhere";
  EXPECT_EQ(screen.textView->placeholder(), "回复 " + author + "：");

  ASSERT_TRUE(app.type("带你一起"));
  ASSERT_TRUE(app.pressReturn());
  EXPECT_TRUE(answeredUnderAPost(screen, "带你一起", authorId))
      << "the answer is not listed under the post as an answer to " << author;
}

// 晨风 answers 北辰's comment "求带上分" under 夜雨's post; the like-and-comment menu he had opened on
// that post closes with the tap.
TEST(FriendCircleLaunchedTest, TappingAnotherUsersCommentOpensTheBarToAnswerIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* comment = visibleComment(app, *circle->view(), "求带上分");
  ASSERT_NE(comment, nullptr);
  CircleHeadCell* post = postHolding(*comment);
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(app.tap(*post->openBtn));
  ASSERT_TRUE(LaunchedApp::isVisible(*post->menuImageView)) << "the menu button opens no menu";
  answerAComment(app, *circle, "求带上分", "北辰", "10003");
  EXPECT_FALSE(LaunchedApp::isVisible(*post->menuImageView)) << "the menu stays open over the answer";
}

// On the topic page the same tap answers the comment too: 晨风 answers 夜雨's "恭喜恭喜" under his
// own post of 上分日记.
TEST(FriendCircleLaunchedTest, OnTheTopicPageTappingAnotherUsersCommentOpensTheBarToAnswerIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  answerAComment(app, *topic, "恭喜恭喜", "夜雨", "10002");
}

// The emoji key of the bar opened on another user's comment: the emoji keyboard comes up with the
// bar standing on it, a chosen emoji goes into the answer, and the keyboard's send key sends it as
// an answer to that comment; the key pressed again brings the text keyboard back.
TEST(FriendCircleLaunchedTest, TheEmojiKeyboardOfTheBarWritesAndSendsTheAnswer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  auto* comment = visibleComment(app, *circle->view(), "求带上分");
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(app.tap(*comment->commentContLabel));
  ASSERT_NE(circle->senderBnt, nullptr);
  ASSERT_TRUE(app.tap(*circle->senderBnt));

  const auto& panel = circle->theEmojiView();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*panel)) << "no emoji keyboard";
  EXPECT_TRUE(circle->senderBnt->isSelected());
  const ui::Rect panelOnScreen = panel->convertRectToView(panel->bounds(), nullptr);
  const ui::Rect barOnScreen = circle->inPutView->convertRectToView(circle->inPutView->bounds(), nullptr);
  EXPECT_NEAR(panelOnScreen.maxY(), ui::Screen::main().size().height, 0.5) << "the emoji keyboard is not at the foot";
  EXPECT_NEAR(barOnScreen.maxY(), panelOnScreen.y(), 0.5) << "the bar does not stand on the emoji keyboard";
  EXPECT_TRUE(LaunchedApp::isVisible(*circle->inPutView));

  ASSERT_FALSE(panel->emojiButtons().empty());
  ASSERT_TRUE(app.tap(*panel->emojiButtons().front()));
  const std::string emoji = circle->textView->text();
  ASSERT_FALSE(emoji.empty()) << "the emoji went nowhere";
  EXPECT_TRUE(LaunchedApp::isVisible(*circle->inPutView)) << "the tap on an emoji closed the bar";

  // Back to the text keyboard and to the emoji keyboard again: the text stays.
  ASSERT_TRUE(app.tap(*circle->senderBnt));
  EXPECT_FALSE(circle->senderBnt->isSelected());
  EXPECT_TRUE(circle->textView->isFirstResponder());
  EXPECT_FALSE(LaunchedApp::isVisible(*panel)) << "the emoji keyboard stays over the text keyboard";
  ASSERT_TRUE(app.type("带你一起"));
  ASSERT_TRUE(app.tap(*circle->senderBnt));
  ASSERT_TRUE(LaunchedApp::isVisible(*panel));

  std::vector<ui::Button*> keys;
  collect(*panel->emojiBGV(), keys);
  ASSERT_FALSE(keys.empty());
  ASSERT_TRUE(app.tap(*keys.back())) << "no send key on the emoji keyboard";
  EXPECT_TRUE(answeredUnderAPost(*circle, emoji + "带你一起", "10003"))
      << "the answer is not listed under the post as an answer to 北辰";
  EXPECT_FALSE(LaunchedApp::isVisible(*panel)) << "the emoji keyboard stays after sending";
}

// 晨风 opens all eight comments of his own post from the circle and deletes 夜雨's "恭喜恭喜" there
// through its row's menu: the page drops it, and back in the circle the post shows seven comments
// without it, as the server keeps them.
TEST(FriendCircleLaunchedTest, ACommentDeletedOnTheCommentsPageLeavesThePostInTheCircle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  constexpr const char* kOwnPost = "今天终于上钻石了";
  auto postOf = [&](CircleHeadViewController& screen) -> base::JsonRef {
    for (const auto& row : screen.m_dataArray())
      if (row && GameCommon::fieldText(*row, "msg").rfind(kOwnPost, 0) == 0) return row;
    return nullptr;
  };
  ASSERT_NE(postOf(*circle), nullptr);
  const std::string postId = GameCommon::fieldText(*postOf(*circle), "id");
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(app.other().call("186", base::Json{{"messageId", postId}, {"comment", "再来一局" + std::to_string(i)}}).ok);
  ASSERT_TRUE(app.pressEscape());
  circle = openCircle(app);
  ASSERT_NE(circle, nullptr);

  CircleHeadCell* cell = nullptr;
  for (int turn = 0; turn < 20 && cell == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row->commentMoreBtn) && row->commentMoreBtn->titleForState(ui::ControlState::Normal) == std::optional<std::string>("查看全部8条评论"))
        cell = row;
    if (cell == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(cell, nullptr) << "no line offering all eight comments";
  ASSERT_TRUE(app.tap(*cell->commentMoreBtn));
  auto* page = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("恭喜恭喜"); })) << "the comment is not on the page";

  ui::View* shown = LaunchedApp::visibleViewWithText("恭喜恭喜");
  ASSERT_NE(shown, nullptr);
  // The part of the row the list shows (the row may run on under the input bar).
  ui::Rect at = shown->convertRectToView(shown->bounds(), nullptr);
  const ui::Rect list = page->m_replyTabel()->convertRectToView(page->m_replyTabel()->bounds(), nullptr);
  const double top = std::max(at.y(), list.y()), bottom = std::min(at.maxY(), list.maxY());
  app.longPress({at.midX(), (top + bottom) / 2});
  ASSERT_TRUE(app.tapText("删除")) << "his own post's comments offer no deletion";
  ASSERT_TRUE(app.waitUntil([&] { return !LaunchedApp::showsText("恭喜恭喜"); })) << "the comment stayed on the page";

  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), circle);
  auto post = postOf(*circle);
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(GameCommon::fieldText(*post, "commentNum"), "7");
  for (const auto& c : (*post)["commentList"]) EXPECT_NE(GameCommon::fieldText(c, "comment"), "恭喜恭喜");
  EXPECT_FALSE(LaunchedApp::showsText("恭喜恭喜")) << "the circle still shows the deleted comment";
  const auto kept = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.entity.size(), 7u);
}

// 晨风 opens all nine comments of 夜雨's evening post from the circle and answers 北辰's "收到"
// there: back in the circle the post counts ten and shows his answer first, as the server keeps
// it (the circle went on showing nine until it was loaded again).
TEST(FriendCircleLaunchedTest, AnAnswerSentOnTheCommentsPageShowsUnderThePostInTheCircle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* cell = nullptr;
  for (int turn = 0; turn < 20 && cell == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row->commentMoreBtn) &&
          row->commentMoreBtn->titleForState(ui::ControlState::Normal) == std::optional<std::string>("查看全部9条评论"))
        cell = row;
    if (cell == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(cell, nullptr) << "no line offering all nine comments";
  const base::JsonRef post = circle->m_dataArray()[static_cast<size_t>(cell->tag() - 100)];
  const std::string postId = GameCommon::fieldText(*post, "id");
  ASSERT_TRUE(app.tap(*cell->commentMoreBtn));
  auto* page = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("收到"); })) << "北辰's comment is not on the page";
  ASSERT_TRUE(app.tapText("收到"));
  ASSERT_EQ(page->textView->placeholder(), "回复 北辰：");
  ASSERT_TRUE(app.type("一起"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("评论成功"); })) << "the answer was not sent";

  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), circle);
  EXPECT_EQ(GameCommon::fieldText(*post, "commentNum"), "10");
  ASSERT_TRUE((*post)["commentList"].is_array() && !(*post)["commentList"].empty());
  const base::Json& first = (*post)["commentList"][0];
  EXPECT_EQ(GameCommon::fieldText(first, "comment"), "一起");
  EXPECT_EQ(GameCommon::fieldText(first["destUser"], "userid"), "10003");
  EXPECT_TRUE(LaunchedApp::showsText("查看全部10条评论")) << "the circle still counts nine comments";
  // The answer heads the post's comments, up the list.
  for (int turn = 0; turn < 8 && !LaunchedApp::showsText("晨风 回复 北辰: 一起"); ++turn) app.wheel(ui::Point{160, 400}, 0, -80);
  EXPECT_TRUE(LaunchedApp::showsText("晨风 回复 北辰: 一起")) << "the circle does not show the answer";
  const auto kept = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.entity.size(), 10u);
}

// The post cell in sight whose post's text starts so, the list turned down (then up) until its
// menu button shows.
CircleHeadCell* visiblePost(LaunchedApp& app, CircleHeadViewController& circle, const std::string& start) {
  for (int turn = 0; turn < 40; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle.view(), rows);
    for (auto* row : rows) {
      const int64_t index = row->tag() - 100;
      if (index < 0 || index >= static_cast<int64_t>(circle.m_dataArray().size())) continue;
      const auto& post = circle.m_dataArray()[static_cast<size_t>(index)];
      if (post && GameCommon::fieldText(*post, "msg").rfind(start, 0) == 0 && LaunchedApp::isVisible(*row->openBtn))
        return row;
    }
    app.wheel(ui::Point{160, 300}, 0, turn < 20 ? 100 : -100);
    app.wait(0.5);
  }
  return nullptr;
}

// The like and comment pop-up of a post closes on a tap anywhere that answers for nothing of its
// own: on blank space of the row as on the post's text.
TEST(FriendCircleLaunchedTest, APostsPopUpClosesOnATapOnBlankSpaceOrOnThePostsText) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* post = nullptr;
  for (int turn = 0; turn < 20 && post == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (!row->titleLabel->text().empty() && !row->clickBtn->isHidden() && LaunchedApp::isVisible(*row->clickBtn) &&
          LaunchedApp::isVisible(*row->openBtn))
        post = row;
    if (post == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(post, nullptr) << "no post with its text and menu button in sight";
  struct Place {
    const char* what;
    std::function<ui::Point()> at;
  };
  const Place places[] = {
      {"the post's text",
       [post] {
         // The text lies under the clear cover that keeps its long press.
         const ui::Rect text = post->clickBtn->convertRectToView(post->clickBtn->bounds(), nullptr);
         return ui::Point{text.minX() + 8, text.midY()};
       }},
      {"blank space left of the time",
       [post] {
         const ui::Rect time = post->timeLabel->convertRectToView(post->timeLabel->bounds(), nullptr);
         return ui::Point{time.minX() - 20, time.midY()};
       }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    ASSERT_TRUE(app.tap(*post->openBtn));
    ASSERT_TRUE(LaunchedApp::isVisible(*post->menuImageView)) << "the menu button opens no menu";
    app.tap(place.at());
    EXPECT_FALSE(LaunchedApp::isVisible(*post->menuImageView)) << "the pop-up stayed open";
    EXPECT_EQ(app.frontmostAs<CircleHeadViewController>(), circle) << "the tap left the circle";
  }
}

// What 晨风 began writing under his own post stays that post's draft when he turns to answer
// 北辰's comment under 夜雨's post: a comment on 夜雨's post starts empty, and his own post gets
// its words back.
TEST(FriendCircleLaunchedTest, WordsBegunForOnePostStayItsDraftWhenTheUserAnswersACommentElsewhere) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  constexpr const char* kOwnPost = "今天终于上钻石了";
  constexpr const char* kHerPost = "周末开黑的截图";
  auto commentOn = [&](const char* start) {
    auto* post = visiblePost(app, *circle, start);
    if (post == nullptr || !app.tap(*post->openBtn) || !app.tap(*post->commentBtn)) return false;
    return circle->textView && circle->textView->isFirstResponder();
  };
  ASSERT_TRUE(commentOn(kOwnPost));
  ASSERT_TRUE(app.type("先写一半"));

  auto* comment = visibleComment(app, *circle->view(), "求带上分");
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(app.tap(*comment->commentContLabel));
  ASSERT_EQ(circle->textView->placeholder(), "回复 北辰：");
  EXPECT_EQ(circle->textView->text(), "");
  // A short drag of the list puts the bar away; the list comes to rest before the next tap.
  auto putBarAway = [&] {
    app.drag(ui::Point{160, 200}, ui::Point{160, 230});
    app.wait(2);
    return !circle->textView->isFirstResponder();
  };
  ASSERT_TRUE(putBarAway());

  ASSERT_TRUE(commentOn(kHerPost));
  EXPECT_EQ(circle->textView->text(), "") << "the words begun for his own post show under hers";
  ASSERT_TRUE(putBarAway());
  ASSERT_TRUE(commentOn(kOwnPost));
  EXPECT_EQ(circle->textView->text(), "先写一半") << "the words begun for his own post are lost";
}

// On the topic page 晨风 begins an answer to 夜雨's "恭喜恭喜", puts the bar away, and taps her
// comment again: the bar comes back with his words and without the hint. Sent so, it is still an
// answer to her, under the post as the server keeps it.
TEST(FriendCircleLaunchedTest, AnAnswerFinishedFromItsDraftIsListedAsAnAnswer) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  auto* comment = visibleComment(app, *topic->view(), "恭喜恭喜");
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(app.tap(*comment->commentContLabel));
  ASSERT_NE(topic->textView, nullptr);
  ASSERT_EQ(topic->textView->placeholder(), "回复 夜雨：");
  ASSERT_TRUE(app.type("下次带我"));
  app.drag(ui::Point{160, 200}, ui::Point{160, 230});
  app.wait(2);
  ASSERT_FALSE(topic->textView->isFirstResponder());

  comment = visibleComment(app, *topic->view(), "恭喜恭喜");
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(app.tap(*comment->commentContLabel));
  ASSERT_EQ(topic->textView->text(), "下次带我") << "the answer begun is lost";
  ASSERT_TRUE(app.pressReturn());
  EXPECT_TRUE(answeredUnderAPost(*topic, "下次带我", "10002")) << "the answer shows as a plain comment";
  app.settle();
  EXPECT_TRUE(LaunchedApp::showsText("晨风 回复 夜雨: 下次带我")) << "the row does not read as an answer";
}

// On the topic page 晨风 holds 夜雨's comment "恭喜恭喜" under his own post: the menu offers
// "复制" and "删除"; deleting takes it off the row and off the post as 夜雨 reads it.
TEST(FriendCircleLaunchedTest, OnTheTopicPageAnotherUsersCommentUnderOnesOwnPostIsDeletedFromItsMenu) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  auto* comment = visibleComment(app, *topic->view(), "恭喜恭喜");
  ASSERT_NE(comment, nullptr);
  CircleHeadCell* post = postHolding(*comment);
  ASSERT_NE(post, nullptr);
  const size_t index = static_cast<size_t>(post->tag() - 100);
  ASSERT_LT(index, topic->m_dataArray().size());
  const std::string postId = GameCommon::fieldText(*topic->m_dataArray()[index], "id");
  const int64_t before = std::atoll(GameCommon::fieldText(*topic->m_dataArray()[index], "commentNum").c_str());

  const ui::Rect at = comment->commentContLabel->convertRectToView(comment->commentContLabel->bounds(), nullptr);
  app.longPress({at.midX(), at.midY()});
  ASSERT_TRUE(LaunchedApp::showsText("复制")) << "holding a comment shows no menu";
  ASSERT_TRUE(LaunchedApp::showsText("删除")) << "a comment under his own post offers no deleting";
  ASSERT_TRUE(app.tapText("删除"));
  app.settle();
  EXPECT_TRUE(LaunchedApp::showsText("删除成功"));
  EXPECT_EQ(std::atoll(GameCommon::fieldText(*topic->m_dataArray()[index], "commentNum").c_str()), before - 1);
  EXPECT_EQ(visibleComment(app, *topic->view(), "恭喜恭喜"), nullptr) << "the row still shows the comment";

  const auto page = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(page.ok) << page.error.dump();
  for (const auto& entry : page.entity)
    EXPECT_NE(GameCommon::fieldText(entry, "comment"), "恭喜恭喜") << "夜雨 still reads the comment";
}

// On the topic page 晨风 comments a post while the network is away: the comment is kept for later
// and shows under the post, and the bar opened again on that post is empty, not holding the words
// already sent.
TEST(FriendCircleLaunchedTest, ACommentKeptOfflineOnTheTopicPageLeavesNoDraftBehind) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  auto firstPost = [&]() -> CircleHeadCell* {
    std::vector<CircleHeadCell*> rows;
    collect(*topic->view(), rows);
    for (auto* row : rows)
      if (row->tag() == 100 && LaunchedApp::isVisible(*row->openBtn)) return row;
    return nullptr;
  };
  auto commentOnFirst = [&] {
    auto* post = firstPost();
    if (post == nullptr || !app.tap(*post->openBtn) || !app.tap(*post->commentBtn)) return false;
    return topic->textView && topic->textView->isFirstResponder();
  };
  app.networkGoes();
  ASSERT_TRUE(commentOnFirst());
  ASSERT_TRUE(app.type("断网也要夸一句"));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
  ASSERT_TRUE(app.waitUntil([] { return DataStoreManager::queryallcomments().size() == 1; }))
      << "the comment was not kept for later";
  ASSERT_FALSE(topic->m_dataArray().empty());
  EXPECT_EQ(GameCommon::fieldText((*topic->m_dataArray().front())["commentList"][0], "comment"), "断网也要夸一句");

  topic->m_myTableView()->setContentOffset(ui::Point{0, 0}, false);
  app.settle();
  ASSERT_TRUE(commentOnFirst());
  EXPECT_EQ(topic->textView->text(), "") << "the comment already sent comes back as a draft";
  app.networkReturns();
  ASSERT_TRUE(app.waitUntil([] { return DataStoreManager::queryallcomments().empty(); }));
}

// of the header, not an empty dark field.
TEST(FriendCircleLaunchedTest, TheCircleShowsTheUsersCoverPicture) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  const auto& header = circle->friendCircleTopView();
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(app.waitUntil([&] { return header->topImageView->image() != nullptr; })) << "the cover stays empty";
  EXPECT_TRUE(LaunchedApp::isVisible(*header->topImageView));
}

// The topic 上分日记 opened from a post's topic line shows its own picture across the band at the
// top and its description under it, as the server keeps them.
TEST(FriendCircleLaunchedTest, ATopicPageShowsTheTopicsPictureAndDescription) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* topic = openTopic(app);
  ASSERT_NE(topic, nullptr);
  const auto& head = topic->topVIew();
  ASSERT_NE(head, nullptr);
  const double width = ui::Screen::main().size().width;
  EXPECT_TRUE(app.waitUntil([&] {
    const ui::Rect shown = head->topImageView->frame();
    return head->topImageView->image() != nullptr && shown.y() == 0 && shown.width() == width && shown.height() == 178;
  })) << "the band shows the placeholder, not the topic's picture";
  EXPECT_TRUE(LaunchedApp::isVisible(*head->topImageView));
  EXPECT_EQ(head->topTextContent->text().rfind("记下每一次上分", 0), 0u) << head->topTextContent->text();
  EXPECT_TRUE(LaunchedApp::isVisible(*head->topTextContent));
}

// 晨风 gives 夜雨 the remark name "小雨" on 夜雨's user page: the friend circle then names 夜雨's
// posts, likes and comments by it.
TEST(FriendCircleLaunchedTest, ARemarkNameGivenOnAUserPageNamesHisPostsInTheCircle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("好友"));
  const ui::Size screen = ui::Screen::main().bounds().size;
  for (int turn = 0; turn < 5 && !LaunchedApp::showsText("夜雨"); ++turn)
    app.wheel(ui::Point{screen.width / 2, screen.height / 2}, 0, screen.height / 2);
  ASSERT_TRUE(app.tapText("夜雨"));
  app.settle();
  app.tap(ui::Point{screen.width - 30, 42});
  ASSERT_TRUE(app.tapText("备注"));
  app.settle();
  ASSERT_TRUE(app.type("小雨"));
  ASSERT_TRUE(app.tapText("完 成"));
  app.wait(1);
  // Back to the own tab's first screen, as a user goes back.
  for (int turn = 0; turn < 4 && !LaunchedApp::showsText("朋友圈"); ++turn) {
    app.tap(ui::Point{20, 42});
    app.settle();
  }

  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  ASSERT_TRUE(app.waitUntil([&] {
    std::vector<CircleHeadCell*> cells;
    collect(*circle->view(), cells);
    for (auto* cell : cells)
      if (LaunchedApp::isVisible(*cell) && cell->nickNameLabel->text() == "小雨") return true;
    return false;
  })) << "no post shows 夜雨 by his remark name";
  for (auto* cell : [&] {
         std::vector<CircleHeadCell*> cells;
         collect(*circle->view(), cells);
         return cells;
       }())
    EXPECT_NE(cell->nickNameLabel->text(), "夜雨") << "a post still names 夜雨 by his nickname";
}

// 晨风 changes his cover from the album. Opening his own posts from the head picture while the
// picture goes up takes the upload's overlay away with the circle; a picture the album hands over
// after he went on goes up with no overlay shown in no window. Both covers are kept, and the
// circle he comes back to shows no overlay once the uploads have ended.
TEST(FriendCircleLaunchedTest, TheCoversOverlayGoesWithTheScreenLeftWhileThePictureGoesUp) {
  const auto folder = std::filesystem::temp_directory_path() / ("circle-cover-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "cover.jpg";
  {
    auto context = ui::GraphicsContext::makeImageContext(ui::Size{640, 480}, 1);
    context->setFillColor(ui::Color::rgb(0.2, 0.5, 0.7));
    context->fillRect(ui::Rect::make(0, 0, 640, 480));
    std::ofstream(file, std::ios::binary) << context->makeImage()->jpegData(0.9);
  }
  // The album hands its picture over when the case says so.
  device::ImagePicker::Answer held;
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [&held](device::ImagePicker::Answer answer) { held = std::move(answer); });
  {
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    auto* circle = openCircle(app);
    ASSERT_NE(circle, nullptr);
    const std::string key = std::string(FriendCircleTopView::kCoverKeyPrefix) + GameCommon::myUserId();
    const auto overlayShown = [&] {
      std::vector<ui::ProgressHUD*> overlays;
      collect(*circle->view(), overlays);
      return std::any_of(overlays.begin(), overlays.end(), [](ui::ProgressHUD* hud) { return hud->isShowing(); });
    };
    const auto pickCover = [&] {
      held = nullptr;
      return app.tap(*circle->friendCircleTopView()->topImageView) && app.tapText("相册") && held != nullptr;
    };
    const auto& head = *circle->friendCircleTopView()->headImageView;
    const ui::Rect headFrame = head.convertRectToView(head.bounds(), nullptr);
    const ui::Point headPoint{headFrame.midX(), headFrame.midY()};
    const auto comeBack = [&] {
      return app.pressAltLeft() && app.waitUntil([&] { return app.frontmostAs<CircleHeadViewController>() == circle; });
    };

    // The picture comes in on the circle and starts going up; he opens his own posts at once.
    ASSERT_TRUE(app.waitUntil([&] { return !overlayShown(); }));
    const std::string before = GameCommon::defaultsText(key);
    ASSERT_TRUE(pickCover());
    held(file);
    base::drainAllLoops();
    EXPECT_TRUE(overlayShown()) << "no overlay stands for the upload over the circle";
    app.touchDown(headPoint);
    app.touchUp(headPoint);
    base::drainAllLoops();
    ASSERT_NE(app.frontmostAs<MyCircleViewController>(), nullptr) << "his own posts are not opened";
    EXPECT_FALSE(overlayShown()) << "the overlay stays shown over a screen that has gone";
    ASSERT_TRUE(app.waitUntil([&] { return GameCommon::defaultsText(key) != before; })) << "the new cover is lost";
    const std::string first = GameCommon::defaultsText(key);

    // Back on the circle, he picks again and goes on before the album hands the picture over.
    ASSERT_TRUE(comeBack());
    EXPECT_FALSE(overlayShown()) << "the overlay outlives the upload it stood for";
    ASSERT_TRUE(pickCover());
    ASSERT_TRUE(app.tap(head));
    ASSERT_NE(app.frontmostAs<MyCircleViewController>(), nullptr);
    held(file);
    app.settle();
    EXPECT_FALSE(overlayShown()) << "an overlay is shown over a screen that is not on screen";
    ASSERT_TRUE(app.waitUntil([&] { return GameCommon::defaultsText(key) != first; })) << "the later cover is lost";
    ASSERT_TRUE(comeBack());
    EXPECT_FALSE(overlayShown()) << "the overlay outlives the upload it stood for";
  }
  device::ImagePicker::resetForTesting();
  std::filesystem::remove_all(folder);
}


// On the comments of 夜雨's evening post, 北辰's "收到" is neither 晨风's comment nor on his post:
// holding it offers only "复制", which copies the words, and the keyboard coming up takes the menu
// away; his head picture opens his page.
TEST(FriendCircleLaunchedTest, AnotherUsersCommentOnTheCommentsPageCopiesAndItsHeadOpensHisPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* cell = nullptr;
  for (int turn = 0; turn < 20 && cell == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row->commentMoreBtn) &&
          row->commentMoreBtn->titleForState(ui::ControlState::Normal) == std::optional<std::string>("查看全部9条评论"))
        cell = row;
    if (cell == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(cell, nullptr) << "no line offering all nine comments";
  ASSERT_TRUE(app.tap(*cell->commentMoreBtn));
  auto* page = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("收到"); })) << "北辰's comment is not on the page";

  ui::Pasteboard::general().setString("");
  ui::View* words = LaunchedApp::visibleViewWithText("收到");
  ASSERT_NE(words, nullptr);
  const ui::Rect at = words->convertRectToView(words->bounds(), nullptr);
  app.longPress({at.midX(), at.midY()});
  EXPECT_TRUE(LaunchedApp::showsText("复制")) << "holding a comment shows no menu";
  EXPECT_FALSE(LaunchedApp::showsText("删除")) << "another user's comment on another's post offers deleting";
  ASSERT_TRUE(app.tapText("复制"));
  EXPECT_EQ(ui::Pasteboard::general().string(), "收到");
  EXPECT_TRUE(LaunchedApp::showsText("已复制"));
  ui::Pasteboard::general().setString("");
  // Held again, then the keyboard called up: the menu goes with nothing left to copy.
  app.wait(BaseViewController::kNoticeDuration);
  app.longPress({at.midX(), at.midY()});
  ASSERT_TRUE(LaunchedApp::showsText("复制"));
  ASSERT_TRUE(app.tap(*page->textView));
  EXPECT_FALSE(LaunchedApp::showsText("复制")) << "the menu stayed over the keyboard";
  EXPECT_TRUE(ui::MenuController::shared().menuItems().empty());
  ASSERT_TRUE(app.pressEscape());

  ReplyCell* row = nullptr;
  for (ui::View* up = words; up != nullptr && row == nullptr; up = up->superview()) row = dynamic_cast<ReplyCell*>(up);
  ASSERT_NE(row, nullptr);
  app.settle();
  ASSERT_TRUE(app.tap(*row->headImageV));
  auto* user = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(user, nullptr) << "the head picture of a comment opens nothing";
  EXPECT_EQ(user->userId(), "10003");
}


// 晨风 comments on 夜雨's evening post from its comments page and takes the comment back there at
// once: his own comment offers "删除", the row goes, and the server keeps her nine comments.
TEST(FriendCircleLaunchedTest, AUsersOwnCommentOnAnotherUsersPostIsDeletedFromTheCommentsPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* cell = nullptr;
  for (int turn = 0; turn < 20 && cell == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row->commentMoreBtn) &&
          row->commentMoreBtn->titleForState(ui::ControlState::Normal) == std::optional<std::string>("查看全部9条评论"))
        cell = row;
    if (cell == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(cell, nullptr) << "no line offering all nine comments";
  const std::string postId = GameCommon::fieldText(*circle->m_dataArray()[static_cast<size_t>(cell->tag() - 100)], "id");
  ASSERT_TRUE(app.tap(*cell->commentMoreBtn));
  auto* page = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("收到"); }));
  ASSERT_TRUE(app.tap(*page->textView));
  ASSERT_TRUE(app.type("我也来"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("评论成功"); })) << "the comment was not sent";
  ASSERT_EQ(app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}}).entity.size(), 10u);
  app.wait(BaseViewController::kNoticeDuration);

  ui::View* mine = LaunchedApp::visibleViewWithText("我也来");
  ASSERT_NE(mine, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const ui::Rect at = mine->convertRectToView(mine->bounds(), nullptr);
  app.longPress({at.midX(), at.midY()});
  ASSERT_TRUE(app.tapText("删除")) << "his own comment offers no deletion";
  ASSERT_TRUE(app.waitUntil([] { return !LaunchedApp::showsText("我也来"); })) << "the comment stayed on the page";
  EXPECT_TRUE(LaunchedApp::showsText("删除成功"));
  const auto kept = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.entity.size(), 9u);
  for (const auto& c : kept.entity) EXPECT_NE(GameCommon::fieldText(c, "comment"), "我也来");
}


// On the comments page the face button brings the emoticon keyboard up in place of the system
// one and back; going back first puts the emoticons away and only then leaves the page.
TEST(FriendCircleLaunchedTest, TheCommentsPagesEmoticonKeyboardTakesTurnsWithTheKeyboardAndGoesFirstOnBack) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CircleHeadCell* cell = nullptr;
  for (int turn = 0; turn < 20 && cell == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (LaunchedApp::isVisible(*row->commentMoreBtn) &&
          row->commentMoreBtn->titleForState(ui::ControlState::Normal) == std::optional<std::string>("查看全部9条评论"))
        cell = row;
    if (cell == nullptr) app.wheel(ui::Point{160, 400}, 0, 100);
  }
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(app.tap(*cell->commentMoreBtn));
  auto* page = app.frontmostAs<ReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText("收到"); }));
  ASSERT_TRUE(app.tap(*page->textView));
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr);

  ASSERT_TRUE(app.tap(*page->inputButton));
  ASSERT_NE(page->theEmojiView, nullptr);
  EXPECT_TRUE(LaunchedApp::isVisible(*page->theEmojiView)) << "the emoticons did not come up";
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr) << "the system keyboard stayed up under the emoticons";
  EXPECT_TRUE(page->inputButton->isSelected());
  const ui::Rect bar = page->inPutView->convertRectToView(page->inPutView->bounds(), nullptr);
  const ui::Rect emoji = page->theEmojiView->convertRectToView(page->theEmojiView->bounds(), nullptr);
  EXPECT_NEAR(bar.maxY(), emoji.minY(), 0.5) << "the input bar does not sit on the emoticons";

  ASSERT_TRUE(app.tap(*page->inputButton));
  EXPECT_FALSE(LaunchedApp::isVisible(*page->theEmojiView));
  EXPECT_NE(LaunchedApp::firstResponder(), nullptr) << "the system keyboard did not come back";
  EXPECT_FALSE(page->inputButton->isSelected());

  ASSERT_TRUE(app.tap(*page->inputButton));
  ASSERT_TRUE(LaunchedApp::isVisible(*page->theEmojiView));
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmost(), page) << "back left the page with the emoticons up";
  EXPECT_FALSE(LaunchedApp::isVisible(*page->theEmojiView));
  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmost(), circle);
}

// A web address 夜雨 writes in a comment under 晨风's post opens, on a tap on it, as the address
// it is: the escapes already in it (a Chinese query value, an escaped "&") stay escaped once, so the
// page gets the query the writer meant.
TEST(FriendCircleLaunchedTest, AWebAddressInACommentOpensWithItsEscapesKept) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  std::string postId;
  for (const auto& row : circle->m_dataArray())
    if (row && GameCommon::fieldText(*row, "msg").rfind("今天终于上钻石了", 0) == 0) postId = GameCommon::fieldText(*row, "id");
  ASSERT_FALSE(postId.empty());
  ASSERT_TRUE(app.other().call("186", base::Json{{"messageId", postId}, {"comment", "攻略看这里 http://other.example/p.html?q=%E4%B8%8A%E5%88%86&t=a%26b 快看"}}).ok);
  ASSERT_TRUE(app.pressEscape());
  circle = openCircle(app);
  ASSERT_NE(circle, nullptr);
  CommentCell* comment = visibleComment(app, *circle->view(), "攻略看这里");
  ASSERT_NE(comment, nullptr);

  // The point of the label over the address the label marked.
  ui::LinkTextLabel& label = *comment->commentContLabel;
  std::optional<ui::Point> onLink;
  for (double y = 1; y < label.bounds().height() && !onLink; y += 2)
    for (double x = 1; x < label.bounds().width() && !onLink; x += 2)
      if (const auto* span = label.spanAtPoint({x, y}); span != nullptr && span->kind == ui::LinkTextKind::Link)
        onLink = label.convertPointToView({x, y}, nullptr);
  ASSERT_TRUE(onLink.has_value()) << "the address is no link: " << label.text();
  app.tap(*onLink);
  auto* page = app.frontmostAs<OtherWebViewController>();
  ASSERT_NE(page, nullptr) << "the address opened nothing";
  EXPECT_EQ(page->urlLink(), "http://other.example/p.html?q=%E4%B8%8A%E5%88%86&t=a%26b");
}

}  // namespace

}  // namespace friend_circle_launched_test

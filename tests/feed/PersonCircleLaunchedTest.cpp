// Another user's circle in the program launched on the stand-ins as 晨风, reached as a person
// reaches it: 朋友圈, 夜雨's head picture on one of her posts, then "动态" on her page. Each post
// there is a status view with its like and comment pop-up and its comments.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/PropertyList.h"
#include "feed/CircleHeadViewController.h"
#include "feed/CircleWithMeViewController.h"
#include "feed/cells/CircleMeCell.h"
#include "feed/circle/FriendCircleTopView.h"
#include "feed/AboutMeView.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "feed/PersonCircleViewController.h"
#include "feed/ZVCircleReplyViewController.h"
#include "feed/base/AlbumOperationView.h"
#include "feed/comments/CommentBottomView.h"
#include "feed/cells/CircleHeadCell.h"
#include "feed/cells/SubCommentCell.h"
#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/records/WBComment.h"
#include "feed/records/WBUser.h"
#include "feed/records/WBStatus.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "profile/page/MyStateTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/Screen.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GrowingTextView.h"
#include "ui/TextView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RichTextLabel.h"
#include "ui/RichTextLayout.h"
#include "ui/TableView.h"

namespace person_circle_launched_test {

namespace {

using test::LaunchedApp;

// 夜雨's post with three comments in the demo world.
constexpr const char* kHerPost = "周末开黑的截图，四张都是五杀前的瞬间 [哈哈]";

using test::collect;

PersonCircleViewController* openFromHerPage(LaunchedApp& app);

PersonCircleViewController* openHerCircle(LaunchedApp& app) {
  if (!app.selectTab(4) || !app.tapText("朋友圈")) return nullptr;
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  if (circle == nullptr) return nullptr;
  CircleHeadCell* hers = nullptr;
  for (int turn = 0; turn < 10 && hers == nullptr; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle->view(), rows);
    for (auto* row : rows)
      if (row->nickNameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row->headImgBtn)) hers = row;
    if (hers == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  if (hers == nullptr || !app.tap(*hers->headImgBtn)) return nullptr;
  if (app.frontmostAs<NewUserInfoController>() == nullptr) return nullptr;
  return openFromHerPage(app);
}

// The row "动态" on her page, under her latest post.
PersonCircleViewController* openFromHerPage(LaunchedApp& app) {
  auto* page = app.frontmostAs<NewUserInfoController>();
  if (page == nullptr) return nullptr;
  std::vector<MyStateTableCell*> rows;
  collect(*page->view(), rows);
  if (rows.empty() || !app.tap(*rows.front())) return nullptr;
  auto* list = app.frontmostAs<PersonCircleViewController>();
  if (list != nullptr) app.settle();
  return list;
}

// The row showing the post of this text, scrolled into sight.
ZVCircleofFriendsTableViewCell* rowOf(LaunchedApp& app, PersonCircleViewController& list, const std::string& text) {
  for (int turn = 0; turn < 10; ++turn) {
    std::vector<ZVCircleofFriendsTableViewCell*> rows;
    collect(*list.tableView(), rows);
    for (auto* row : rows) {
      auto& status = *row->statusView();
      if (!LaunchedApp::isVisible(*status.menuButton)) continue;
      if (row->tag() >= 0 && static_cast<size_t>(row->tag()) < list.layouts().size() &&
          list.layouts()[static_cast<size_t>(row->tag())]->status->msg == text)
        return row;
    }
    app.wheel(ui::Point{160, 400}, 0, 200);
  }
  return nullptr;
}

// The pop-up opens at a post's menu button; a tap anywhere else on the screen closes it, as does
// the same button tapped again.
TEST(PersonCircleLaunchedTest, ATapElsewhereClosesThePostsPopUp) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openHerCircle(app);
  ASSERT_NE(list, nullptr);
  auto* row = rowOf(app, *list, kHerPost);
  ASSERT_NE(row, nullptr);
  auto& popUp = *list->operationView();

  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  ASSERT_TRUE(popUp.shouldShowed());
  ASSERT_TRUE(LaunchedApp::isVisible(*popUp.likeButton));
  // The post's text, away from the pop-up.
  ASSERT_TRUE(app.tap(*row->statusView()->textLabel));
  EXPECT_FALSE(popUp.shouldShowed()) << "the pop-up stays open after a tap elsewhere";
  EXPECT_TRUE(popUp.isHidden());

  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  ASSERT_TRUE(popUp.shouldShowed());
  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  EXPECT_FALSE(popUp.shouldShowed()) << "the menu button tapped again leaves the pop-up open";
  EXPECT_TRUE(popUp.isHidden());

  // Its comment button still opens the comment bar.
  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  ASSERT_TRUE(app.tap(*popUp.replyButton));
  EXPECT_FALSE(popUp.shouldShowed());
  EXPECT_TRUE(LaunchedApp::isVisible(*list->bottomView())) << "the pop-up's comment button opens no bar";

  // A topic typed there shows in the highlight colour, the words around it plain.
  ASSERT_TRUE(app.type("今天#上分日记#"));
  const auto& typed = list->bottomView()->textView()->internalTextView()->attributedText();
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(typed->string(), "今天#上分日记#");
  const auto highlight = ui::Color::rgb255(82, 126, 173);
  EXPECT_NE(typed->attributesAt(0).foregroundColor, highlight);
  for (size_t at : {2u, 4u, 7u}) EXPECT_EQ(typed->attributesAt(at).foregroundColor, highlight) << at;
}

// A post with eight comments offers the rest in a line centred under its first comments, as
// wide as its text.
TEST(PersonCircleLaunchedTest, TheLineOfferingAllCommentsStandsCentredAtItsTextsWidth) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openHerCircle(app);
  ASSERT_NE(list, nullptr);
  std::string postId;
  for (const auto& layout : list->layouts())
    if (layout->status->msg == kHerPost) postId = layout->status->uid;
  ASSERT_FALSE(postId.empty());
  // 夜雨 answers under her own post five times more: eight comments.
  for (int i = 0; i < 5; ++i) {
    auto reply = app.other().call("186", base::Json{{"messageId", postId}, {"comment", "再来一局" + std::to_string(i)}});
    ASSERT_TRUE(reply.ok) << reply.error.dump();
  }
  ASSERT_TRUE(app.pressEscape());
  list = openFromHerPage(app);
  ASSERT_NE(list, nullptr);
  // Scrolled until the line under the post shows.
  WBStatusView* shown = nullptr;
  for (int turn = 0; turn < 12 && shown == nullptr; ++turn) {
    std::vector<ZVCircleofFriendsTableViewCell*> rows;
    collect(*list->tableView(), rows);
    for (auto* row : rows) {
      const auto tag = static_cast<size_t>(row->tag());
      if (tag < list->layouts().size() && list->layouts()[tag]->status->msg == kHerPost &&
          LaunchedApp::isVisible(*row->statusView()->moreCommentLabel))
        shown = row->statusView().get();
    }
    if (shown == nullptr) app.wheel(ui::Point{160, 300}, 0, 100);
  }
  ASSERT_NE(shown, nullptr) << "no line offering all the comments";
  auto& status = *shown;
  auto& more = *status.moreCommentLabel;
  ASSERT_NE(more.textLayout(), nullptr);
  ASSERT_EQ(more.textLayout()->text().string(), "查看全部8条评论");
  const ui::Rect table = status.commentsView->convertRectToView(status.commentsView->bounds(), nullptr);
  const ui::Rect line = more.convertRectToView(more.bounds(), nullptr);
  const double textWidth = more.textLayout()->textBoundingSize().width;
  EXPECT_NEAR(line.width(), textWidth, 0.5) << "the line is as wide as the table, not its text";
  EXPECT_NEAR(line.midX(), table.midX(), 0.5) << "the line is not centred under the comments";
  // Tapped, it opens all the comments.
  ASSERT_TRUE(app.tap(more));
  EXPECT_NE(app.frontmost(), list) << "the line opens nothing";
}

// On the page of all of a post's comments, blanks sent with the return key are no comment: the
// page says so and neither shows nor sends one.
TEST(PersonCircleLaunchedTest, BlanksSentOnTheCommentsPageMakeNoComment) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openHerCircle(app);
  ASSERT_NE(list, nullptr);
  std::string postId;
  for (const auto& layout : list->layouts())
    if (layout->status->msg == kHerPost) postId = layout->status->uid;
  ASSERT_FALSE(postId.empty());
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(app.other().call("186", base::Json{{"messageId", postId}, {"comment", "再来一局" + std::to_string(i)}}).ok);
  ASSERT_TRUE(app.pressEscape());
  list = openFromHerPage(app);
  ASSERT_NE(list, nullptr);
  ui::View* more = nullptr;
  for (int turn = 0; turn < 12 && more == nullptr; ++turn) {
    std::vector<ZVCircleofFriendsTableViewCell*> rows;
    collect(*list->tableView(), rows);
    for (auto* row : rows) {
      const auto tag = static_cast<size_t>(row->tag());
      if (tag < list->layouts().size() && list->layouts()[tag]->status->msg == kHerPost &&
          LaunchedApp::isVisible(*row->statusView()->moreCommentLabel))
        more = row->statusView()->moreCommentLabel.get();
    }
    if (more == nullptr) app.wheel(ui::Point{160, 300}, 0, 100);
  }
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(app.tap(*more));
  auto* page = app.frontmostAs<ZVCircleReplyViewController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([page] { return page->layouts().size() == 8; }));

  ASSERT_TRUE(app.tap(*page->bottomView()->textView()->internalTextView()));
  ASSERT_TRUE(app.type("   "));
  ASSERT_TRUE(app.pressReturn());
  app.settle();
  EXPECT_EQ(page->layouts().size(), 8u) << "the blanks show as a comment";
  const auto comments = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
  ASSERT_TRUE(comments.ok) << comments.error.dump();
  EXPECT_EQ(comments.entity.size(), 8u) << "the blanks went out as a comment";
}

// The row of the circle showing the post of this id, scrolled into sight with its menu button.
CircleHeadCell* circleRowOf(LaunchedApp& app, CircleHeadViewController& circle, const std::string& postId) {
  for (int turn = 0; turn < 12; ++turn) {
    std::vector<CircleHeadCell*> rows;
    collect(*circle.view(), rows);
    for (auto* row : rows) {
      const auto index = static_cast<size_t>(row->tag() - 100);
      const auto& data = circle.m_dataArray();
      if (index < data.size() && data[index] && GameCommon::fieldText(*data[index], "id") == postId &&
          LaunchedApp::isVisible(*row->openBtn))
        return row;
    }
    app.wheel(ui::Point{160, 400}, 0, 150);
  }
  return nullptr;
}

// Whether 晨风 is among the post's likers on the server.
bool serverHasMyLike(LaunchedApp& app, const std::string& postId) {
  const auto likers = app.other().call("329", base::Json{{"messageId", postId}, {"maxSize", "50"}});
  EXPECT_TRUE(likers.ok) << likers.error.dump();
  for (const auto& liker : likers.entity)
    if (GameCommon::fieldText(liker, "userid") == test::demoUserA().userId) return true;
  return false;
}

// 晨风 goes from a post in 朋友圈 to 夜雨's circle, likes and comments that post there and comes back:
// the circle's row shows both, and its like button then takes the like back on the server.
TEST(PersonCircleLaunchedTest, ALikeAndACommentGivenInHerCircleShowInTheFriendCircleOnReturn) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 夜雨 has just posted: nobody has liked or commented it yet.
  const auto posted = app.other().call("184", base::Json{{"msg", "新赛季第一把就输了"}});
  ASSERT_TRUE(posted.ok) << posted.error.dump();
  const std::string postId = GameCommon::fieldText(posted.entity, "id");
  ASSERT_FALSE(postId.empty()) << posted.entity.dump();
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  app.settle();
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  auto* hers = circleRowOf(app, *circle, postId);
  ASSERT_NE(hers, nullptr) << "her new post is not in the circle";
  const base::Json before = *circle->m_dataArray()[static_cast<size_t>(hers->tag() - 100)];
  ASSERT_EQ(GameCommon::fieldText(before, "isZan"), "0");
  ASSERT_FALSE(serverHasMyLike(app, postId));

  ASSERT_TRUE(app.tap(*hers->headImgBtn));
  auto* list = openFromHerPage(app);
  ASSERT_NE(list, nullptr);
  // Her row of the post, found again after each change (a reloaded row may be another cell).
  auto herRow = [&]() -> ZVCircleofFriendsTableViewCell* {
    for (int turn = 0; turn < 12; ++turn) {
      std::vector<ZVCircleofFriendsTableViewCell*> rows;
      collect(*list->tableView(), rows);
      for (auto* shown : rows) {
        const auto tag = static_cast<size_t>(shown->tag());
        if (tag < list->layouts().size() && list->layouts()[tag]->status->uid == postId &&
            LaunchedApp::isVisible(*shown->statusView()->menuButton))
          return shown;
      }
      app.wheel(ui::Point{160, 400}, 0, 150);
    }
    return nullptr;
  };
  auto* row = herRow();
  ASSERT_NE(row, nullptr) << "the post is not in her circle";
  auto& popUp = *list->operationView();
  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  ASSERT_TRUE(app.tap(*popUp.likeButton));
  app.settle();
  ASSERT_TRUE(serverHasMyLike(app, postId)) << "the like in her circle did not reach the server";
  constexpr const char* kWords = "这局我也在";
  row = herRow();
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(app.tap(*row->statusView()->menuButton));
  ASSERT_TRUE(app.tap(*popUp.replyButton));
  ASSERT_TRUE(app.type(kWords));
  ASSERT_TRUE(app.pressReturn());
  app.settle();

  // Back on her page, then back in the circle.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmostAs<CircleHeadViewController>(), circle);
  auto* again = circleRowOf(app, *circle, postId);
  ASSERT_NE(again, nullptr);
  const base::Json& shown = *circle->m_dataArray()[static_cast<size_t>(again->tag() - 100)];
  EXPECT_EQ(GameCommon::fieldText(shown, "isZan"), "1") << "the row still shows the post unliked";
  EXPECT_EQ(GameCommon::fieldNumber(shown, "zanNum"), GameCommon::fieldNumber(before, "zanNum") + 1);
  EXPECT_EQ(GameCommon::fieldNumber(shown, "commentNum"), GameCommon::fieldNumber(before, "commentNum") + 1);
  bool commentShown = false;
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find(kWords) != std::string::npos) commentShown = true;
  EXPECT_TRUE(commentShown) << "the comment made in her circle is not shown";
  // The first-page file, shown at the next visit, keeps them too.
  const auto file = CircleHeadViewController::cacheFile();
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(app.waitUntil([&] {
    const auto kept = base::plist::readFile(*file);
    if (!kept || !kept->is_array()) return false;
    for (const auto& post : *kept)
      if (GameCommon::fieldText(post, "id") == postId)
        return GameCommon::fieldText(post, "isZan") == "1" && GameCommon::fieldNumber(post, "commentNum") == 1;
    return false;
  })) << "the first-page file keeps the old like and comments";

  // The like button now takes the like back, as it shows.
  ASSERT_TRUE(app.tap(*again->openBtn));
  ASSERT_TRUE(app.tap(*again->zanBtn));
  app.settle();
  const base::Json& after = *circle->m_dataArray()[static_cast<size_t>(again->tag() - 100)];
  EXPECT_FALSE(serverHasMyLike(app, postId)) << "the tap did not take the like back on the server";
  EXPECT_EQ(GameCommon::fieldText(after, "isZan"), "0") << "the row shows a like the server does not have";
}

// 晨风 answers 北辰's comment under 夜雨's post: the tap on the comment brings the bar up over the
// keyboard, asking his answer to 北辰, and keeps it there; what he sends goes to the post as an
// answer to that comment, on the server as well.
TEST(PersonCircleLaunchedTest, TappingAnotherUsersCommentOpensTheBarToAnswerIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openHerCircle(app);
  ASSERT_NE(list, nullptr);
  auto* row = rowOf(app, *list, kHerPost);
  ASSERT_NE(row, nullptr);
  SubCommentCell* comment = nullptr;
  for (int turn = 0; turn < 8 && comment == nullptr; ++turn) {
    std::vector<SubCommentCell*> comments;
    collect(*row->statusView()->commentsView, comments);
    for (auto* c : comments)
      if (c->textLayout() && c->textLayout()->text().string().find("求带上分") != std::string::npos &&
          LaunchedApp::isVisible(*c->contentLabel))
        comment = c;
    if (comment == nullptr) app.wheel(ui::Point{160, 400}, 0, 80);
  }
  ASSERT_NE(comment, nullptr) << "北辰's comment is not in sight";

  ASSERT_TRUE(app.tap(*comment->contentLabel));
  auto& bar = *list->bottomView();
  EXPECT_TRUE(LaunchedApp::isVisible(bar)) << "the bar closed again with the tap that opened it";
  EXPECT_LE(bar.frame().maxY(), ui::Screen::main().size().height);
  ASSERT_NE(bar.textView(), nullptr);
  EXPECT_TRUE(bar.textView()->isFirstResponder()) << "typing goes nowhere";
  EXPECT_EQ(bar.placeholder(), "回复 北辰:");

  ASSERT_TRUE(app.type("带你一起"));
  ASSERT_TRUE(app.pressReturn());
  std::string postId;
  bool listed = false;
  for (const auto& layout : list->layouts()) {
    if (layout->status->msg != kHerPost) continue;
    postId = layout->status->uid;
    for (const auto& c : layout->status->commentList)
      listed = listed || (c->comment == "带你一起" && c->destUser && c->destUser->userid == "10003");
  }
  EXPECT_TRUE(listed) << "the answer is not under the post as an answer to 北辰";
  ASSERT_TRUE(app.waitUntil([&] {
    const auto comments = app.other().call("328", base::Json{{"messageId", postId}, {"maxSize", "20"}});
    for (const auto& c : comments.entity)
      if (GameCommon::fieldText(c, "comment") == "带你一起") return true;
    return false;
  })) << "the answer never reached the server";
}

// What 晨风 began writing under 夜雨's post stays that post's draft when he turns to answer 北辰's
// comment under it: the answer starts empty, and the comment on the post gets its words back.
TEST(PersonCircleLaunchedTest, WordsBegunForThePostStayItsDraftWhenTheUserAnswersAComment) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* list = openHerCircle(app);
  ASSERT_NE(list, nullptr);
  auto& bar = *list->bottomView();
  auto commentOnHerPost = [&] {
    auto* row = rowOf(app, *list, kHerPost);
    return row != nullptr && app.tap(*row->statusView()->menuButton) && app.tap(*list->operationView()->replyButton) &&
           bar.textView()->isFirstResponder();
  };
  ASSERT_TRUE(commentOnHerPost());
  ASSERT_TRUE(app.type("先写一半"));

  auto* row = rowOf(app, *list, kHerPost);
  ASSERT_NE(row, nullptr);
  SubCommentCell* comment = nullptr;
  std::vector<SubCommentCell*> comments;
  collect(*row->statusView()->commentsView, comments);
  for (auto* c : comments)
    if (c->textLayout() && c->textLayout()->text().string().find("求带上分") != std::string::npos &&
        LaunchedApp::isVisible(*c->contentLabel))
      comment = c;
  ASSERT_NE(comment, nullptr) << "北辰's comment is not in sight";
  ASSERT_TRUE(app.tap(*comment->contentLabel));
  ASSERT_EQ(bar.placeholder(), "回复 北辰:");
  EXPECT_EQ(bar.editTextString(), "") << "the words for the post show in the answer to 北辰";

  // A short drag of the list puts the bar away; the list comes to rest before the next tap.
  app.drag(ui::Point{160, 200}, ui::Point{160, 230});
  app.wait(2);
  ASSERT_FALSE(bar.textView()->isFirstResponder());
  ASSERT_TRUE(commentOnHerPost());
  EXPECT_EQ(bar.editTextString(), "先写一半") << "the words begun for the post are lost";
}


// 风铃 follows 晨风 without his following her; she posts and comments on his post. From the notice
// of her comment 晨风 reaches her page and her circle, whose bar offers to add her as a friend:
// tapped, the bar goes, the circle takes the whole screen, and the server counts them friends.
TEST(PersonCircleLaunchedTest, AFansCircleOffersAddingHerAsAFriendAndTheBarGoesOnceAdded) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  test::OtherUser fan(app.servers(), "10574", "风铃");
  ASSERT_TRUE(fan.call("184", base::Json{{"msg", "第一次发动态，请多关照"}}).ok);
  std::string his;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    his = work.text("SELECT id FROM feed_posts WHERE userid = ? AND body LIKE ?",
                    {test::demoUserA().userId, "%今天终于上钻石了%"});
  });
  ASSERT_FALSE(his.empty());
  ASSERT_TRUE(fan.call("186", base::Json{{"messageId", his}, {"comment", "大佬带带我"}}).ok);

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("朋友圈"));
  auto* circle = app.frontmostAs<CircleHeadViewController>();
  ASSERT_NE(circle, nullptr);
  ASSERT_TRUE(app.tap(*circle->friendCircleTopView()->aboutMeView->abobtMeImageView));
  auto* notices = app.frontmostAs<CircleWithMeViewController>();
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("风铃"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  std::vector<CircleMeCell*> rows;
  collect(*notices->view(), rows);
  CircleMeCell* hers = nullptr;
  for (auto* row : rows)
    if (row->nickNameLabel->text() == "风铃" && LaunchedApp::isVisible(*row->headImgBtn)) hers = row;
  ASSERT_NE(hers, nullptr);
  ASSERT_TRUE(app.tap(*hers->headImgBtn));
  ASSERT_NE(app.frontmostAs<NewUserInfoController>(), nullptr);
  app.settle();
  auto* list = openFromHerPage(app);
  ASSERT_NE(list, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("第一次发动态，请多关照"); }));

  ASSERT_NE(list->footView(), nullptr);
  ASSERT_TRUE(list->footView()->superview() != nullptr) << "a fan's circle offers nothing";
  ASSERT_TRUE(app.tap(*list->relationButton()));
  ASSERT_TRUE(app.waitUntil([&] { return list->footView()->superview() == nullptr; })) << "the bar stays";
  EXPECT_EQ(list->tableView()->frame().height(), ui::Screen::main().bounds().height());
  std::string friends;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    friends = work.text("SELECT COUNT(*) FROM profile_follows WHERE follower = ? AND followee = ?",
                        {test::demoUserA().userId, "10574"});
  });
  EXPECT_EQ(friends, "1");
}

}  // namespace

}  // namespace person_circle_launched_test

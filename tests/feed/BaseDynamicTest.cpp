// The feed bases: following and greeting through the server, the own latest post, the echoes,
// pictures and user pages, the keyboard followed by the feed screens while they show, and the
// height analysis of a row on both bases.

#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/FeedFixture.h"
#include "feed/OnePersonDynamicController.h"
#include "feed/TopicInfoListController.h"
#include "feed/base/BaseDynamicController.h"
#include "feed/base/BaseDynamicView.h"
#include "profile/page/NewUserInfoController.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "media/BrowserPicture.h"
#include "media/PictureBrowser.h"

namespace base_dynamic_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// The screen base with nothing added, so whatever the tests see through it comes from
// BaseDynamicController itself.
class FeedScreen : public BaseDynamicController {};

// The view base at a fixed size, again with nothing overridden. The type's name matters: a user
// page opened from this view reports "FeedView" as its class name, and a test checks that string.
class FeedView : public BaseDynamicView {
 public:
  FeedView() : BaseDynamicView(ui::Rect::make(0, 0, 320, 400)) {}
};

// Records the pages a feed view hands over instead of showing them. Its two vectors grow together,
// so an index means the same hand-over in both. The view is given a plain pointer to it, so a test
// must keep the host alive for as long as it is set as the delegate.
class Host : public View4Delegate {
 public:
  explicit Host(bool answers) : answers_(answers) {}
  void intentToNextPage(BaseDynamicView&, std::shared_ptr<ui::ViewController> controller, bool present) override {
    shown.push_back(controller);
    presented.push_back(present);
  }
  // The view's own question to its host before handing a page over. With false here the view keeps
  // the page to itself, and the vectors stay empty.
  bool answersIntentToNextPage() const override { return answers_; }
  // Holding the shared pointers keeps the pages alive, so a test can still inspect them after the
  // view has let go.
  std::vector<std::shared_ptr<ui::ViewController>> shown;
  std::vector<bool> presented;

 private:
  bool answers_;
};

// Rounds to float precision where the expected value must go through the same rounding as the
// measured one.
float single(double value) { return static_cast<float>(value); }

// Builds a comment as a row carries it. There is no "destUser", so it counts as a plain comment
// until a test adds that key, even an empty one.
Json comment(Json author, const std::string& text) {
  return Json{{"commentUser", std::move(author)}, {"comment", text}};
}

}  // namespace

class BaseDynamicTest : public FeedTest {};

TEST_F(BaseDynamicTest, EveryFeedScreenMovesItsCommentBarWithTheKeyboardOnlyWhileItShows) {
  struct Case {
    const char* name;
    // A factory rather than a finished screen, so that a screen comes into being in its own turn
    // of the loop, after the previous one has been taken down.
    std::function<std::shared_ptr<BaseDynamicController>()> make;
  } cases[] = {
      {"CircleHeadViewController",
       [] {
         auto screen = std::make_shared<CircleHeadViewController>();
         screen->setUserId(kMe);
         return screen;
       }},
      {"TopicInfoListController",
       [] {
         auto screen = std::make_shared<TopicInfoListController>();
         screen->setDynamicTopyId("t1");
         return screen;
       }},
      {"OnePersonDynamicController",
       [] {
         auto screen = std::make_shared<OnePersonDynamicController>();
         screen->userId = "30003";
         return screen;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = push(c.make());
    // The keyboard state lives in FeedInteractions, reached here by a cast across from the
    // controller. As a cast to a reference it throws if a screen does not have that base, which
    // ends the test at once.
    auto& feed = dynamic_cast<FeedInteractions&>(*screen);
    test::clock().advance(0.02);
    base::drainAllLoops();

    // A plain field of the test's own, not the screen's comment bar: the screen follows the shared
    // keyboard whichever field in it has the focus.
    auto input = std::make_shared<ui::TextField>(ui::Rect::make(10, 300, 200, 30));
    screen->view()->addSubview(input);
    ASSERT_TRUE(input->becomeFirstResponder());
    driver_.wait(1);
    EXPECT_TRUE(feed.keyViewIsShow);
    // The stored height is a whole number, so the keyboard's height is cut down the same way
    // before the two are compared.
    EXPECT_EQ(feed.height, static_cast<int64_t>(ui::Keyboard::shared().frame().size.height));

    // Covered, the screen gives the keyboard up and no longer follows it.
    auto next = push(std::make_shared<ui::ViewController>());
    EXPECT_EQ(ui::Keyboard::shared().firstResponder(), nullptr);
    EXPECT_FALSE(feed.keyViewIsShow);
    auto other = std::make_shared<ui::TextField>(ui::Rect::make(10, 300, 200, 30));
    next->view()->addSubview(other);
    // A marker value. If the covered screen still handled the keyboard's coming up, it would
    // overwrite the 1 with the real height and set the flag again.
    feed.height = 1;
    ASSERT_TRUE(other->becomeFirstResponder());
    driver_.wait(1);
    EXPECT_FALSE(feed.keyViewIsShow);
    EXPECT_EQ(feed.height, 1);
    // The keyboard goes down before the screen comes back, so that what is seen afterwards is
    // caused by the screen's own field and not by a keyboard left standing.
    other->resignFirstResponder();
    driver_.wait(1);

    // Shown again, it follows the keyboard again.
    navigation_->popViewController(false);
    driver_.finishTransitions();
    ASSERT_TRUE(input->becomeFirstResponder());
    driver_.wait(1);
    EXPECT_TRUE(feed.keyViewIsShow);
    input->resignFirstResponder();
    driver_.wait(1);

    // Takes the screen down completely before the next turn: off the stack, its requests dropped
    // under its class name, the last local reference released and the pending work run. The
    // keyboard is shared by the whole process, so a screen left behind could still react in the
    // next case.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    RequestTaskService::singleton().clearRequest(c.name);
    screen.reset();
    base::drainAllLoops();
  }
}

// The relation passed in decides the "type" of request 109: "unkown" sends "1" and "3" sends "2",
// while "1", "2" and an empty relation send no type. The odd spelling "unkown" is the value the
// code compares with, so it must stay as it is.
TEST_F(BaseDynamicTest, AFollowAsksForTheRelationThatFollowsFromTheCurrentOne) {
  struct Case {
    std::string relation;
    std::string type;  // "" when no "type" is sent
  };
  server_.answer("109", Answer::entity(Json{{"shiptype", "2"}}));
  const std::vector<Case> cases{{"unkown", "1"}, {"3", "2"}, {"1", ""}, {"2", ""}, {"", ""}};
  auto screen = push(std::make_shared<FeedScreen>());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].relation);
    // Another user id per turn, 20000 to 20004, ties the last request to its case. The server
    // keeps counting across turns, hence the wait for i + 1 requests.
    screen->AttentionUserInfo("2000" + std::to_string(i), cases[i].relation);
    ASSERT_TRUE(server_.waitForRequests("109", i + 1));
    const Json params = sent("109").back();
    EXPECT_EQ(GameCommon::fieldText(params, "frienduserid"), "2000" + std::to_string(i));
    // Checked apart from the text, because a missing field also reads as "" and an empty "type"
    // that was sent would otherwise pass.
    EXPECT_EQ(params.contains("type"), !cases[i].type.empty());
    EXPECT_EQ(GameCommon::fieldText(params, "type"), cases[i].type);
  }
}

TEST_F(BaseDynamicTest, ASuccessfulFollowStoresTheRelationAnnouncesItAndGreetsOnlyOnce) {
  bool stored = false;
  // The user is stored with relation "3" first, so the "1" found later can have come from the
  // follow alone. Storing finishes through a callback, and the test waits for it so that the late
  // write cannot overwrite the new relation.
  DataStoreManager::newSaveAllUserWithUserManagerList(Json{{"userid", "20002"}, {"nickname", "Bo"}}, "3",
                                                      [&](bool, std::string) { stored = true; });
  ASSERT_TRUE(until([&] { return stored; }));
  server_.answer("109", Answer::entity(Json{{"shiptype", "1"}}));
  server_.answer("153", Answer::entity(""));

  // Both observers write into one list, which is what lets the test check their order as well as
  // their arrival.
  std::vector<std::string> posted;
  Json friendState;
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver("reloadContent", [&](const base::Notification& note) {
    ASSERT_NE(note.object, nullptr);
    // The notification carries its object untyped, and this cast is not checked at run time. It
    // holds as long as the sender posts a Json string, here "0"; a Json of another type would
    // throw in get.
    posted.push_back("reloadContent " + static_cast<const Json*>(note.object)->get<std::string>());
  });
  center.addObserver("friendState", [&](const base::Notification& note) {
    posted.push_back("friendState");
    friendState = note.userInfo;
  });

  auto screen = push(std::make_shared<FeedScreen>());
  screen->AttentionUserInfo("20002", "3");
  // A null friendState means not yet announced. As "friendState" is posted last, waiting for it
  // also means that "reloadContent" has been recorded.
  ASSERT_TRUE(until([&] { return !friendState.is_null(); }));
  EXPECT_EQ(posted, (std::vector<std::string>{"reloadContent 0", "friendState"}));
  EXPECT_EQ(friendState, (Json{{"userid", "20002"}, {"shiptype", "1"}}));
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid("20002"), "shiptype"), "1");
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") + kMe));
  ASSERT_NE(screen->showWindowView(), nullptr);
  EXPECT_TRUE(showsText(*screen->showWindowView(), "添加成功"));

  // The greeting went out and is remembered, so the next follow greets nobody.
  ASSERT_TRUE(server_.waitForRequests("153", 1));
  EXPECT_EQ(GameCommon::fieldText(sent("153").front(), "touserid"), "20002");
  ASSERT_TRUE(until([] {
    auto greeted = base::UserDefaults::standard().arrayForKey("sayHello_tq_info_id");
    return greeted && *greeted == Json::array({"20002"});
  }));
  // The same user again, now with the relation the first follow left. Only the remembered id keeps
  // a second greeting from going out.
  screen->AttentionUserInfo("20002", "1");
  ASSERT_TRUE(server_.waitForRequests("109", 2));
  // Shows that something did not happen, so the pending work is run and the open requests are
  // answered before counting. Otherwise a second greeting still on its way would be missed.
  base::drainAllLoops();
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(server_.requests("153").size(), 1u);
}

TEST_F(BaseDynamicTest, AFailedFollowShowsTheServersMessageAndChangesNothing) {
  // The second argument turns the answer into a refusal, with the text as its message. The
  // relation "unkown" is one that does send a type, so the request itself is an ordinary follow.
  server_.answer("109", Answer::entity("对方拒绝", "2"));
  auto screen = push(std::make_shared<FeedScreen>());
  bool announced = false;
  base::NotificationCenter::defaultCenter().addObserver("friendState",
                                                         [&](const base::Notification&) { announced = true; });
  screen->AttentionUserInfo("20002", "unkown");
  ASSERT_TRUE(server_.waitForRequests("109", 1));
  base::drainAllLoops();
  EXPECT_FALSE(announced);
  // Asks whether the key exists rather than for its value: even a stored false would be a change.
  EXPECT_FALSE(base::UserDefaults::standard().hasKey(std::string("userShipTypeHaveChange_") + kMe));
  EXPECT_TRUE(server_.requests("153").empty());
}

TEST_F(BaseDynamicTest, TheOwnLatestPostFollowsTheFirstOfTheListOrGoesWhenItIsEmpty) {
  auto screen = push(std::make_shared<FeedScreen>());
  // The list has three posts so that taking the first can be told from taking the last. Each
  // answer serves one request, which lets the second call get the empty list.
  server_.answerOnce("325", Answer::entity(Json{{"dynamicMsgList", Json::array({
                                                     Json{{"id", "p1"}, {"msg", "first"}},
                                                     Json{{"id", "p2"}, {"msg", "second"}},
                                                     Json{{"id", "p3"}, {"msg", "third"}}})}}));
  screen->getMyDyListFromNet();
  ASSERT_TRUE(until([] { return GameCommon::fieldText(DataStoreManager::queryLatestDynamic(kMe), "msg") == "first"; }));
  EXPECT_EQ(GameCommon::fieldText(sent("325").front(), "userid"), kMe);
  EXPECT_EQ(GameCommon::fieldText(sent("325").front(), "maxSize"), "20");

  server_.answerOnce("325", Answer::entity(Json{{"dynamicMsgList", Json::array()}}));
  // The post stored by the first half is needed here: without it an empty result would not show
  // that the empty list removed anything.
  screen->getMyDyListFromNet();
  ASSERT_TRUE(until([] { return DataStoreManager::queryLatestDynamic(kMe).empty(); }));
}

// An echo is the comment as the screen builds it by itself, with an empty id and no measured
// height yet. Two echoes of the same text still differ by their 32-character uuid, so they can be
// told apart.
TEST_F(BaseDynamicTest, CommentEchoesAreNewEachTimeAndARepliesTargetComesFromTheAnsweredComment) {
  auto screen = push(std::make_shared<FeedScreen>());
  const Json first = screen->createCommentInfo("hello", false);
  const Json second = screen->createCommentInfo("hello", false);
  EXPECT_NE(first["uuid"], second["uuid"]);
  EXPECT_EQ(first["uuid"].get<std::string>().size(), 32u);
  EXPECT_EQ(first["id"], "");
  EXPECT_EQ(first["commentCellHieght"], 0);
  EXPECT_FALSE(first.contains("destUser"));
  EXPECT_EQ(first["commentUser"]["userid"], kMe);
  EXPECT_EQ(first["commentUser"]["superstar"], "0");

  // A reply with no answered comment set still gets a "destUser", with three empty fields instead
  // of a missing key.
  EXPECT_EQ(screen->createCommentInfo("x", true)["destUser"],
            (Json{{"id", ""}, {"nickname", ""}, {"userid", ""}}));
  // The target mixes two levels of the answered comment: the id is the comment's own, "c9", while
  // the nickname and userid come from its author.
  screen->commentOffLineDict = Json{{"id", "c9"}, {"commentUser", {{"nickname", "Bo"}, {"userid", "20002"}}}};
  EXPECT_EQ(screen->createCommentInfo("x", true)["destUser"],
            (Json{{"id", "c9"}, {"nickname", "Bo"}, {"userid", "20002"}}));
}

TEST_F(BaseDynamicTest, PicturesOpenTheBrowserAndUserPagesGoWhereEachBaseSendsThem) {
  auto screen = push(std::make_shared<FeedScreen>());
  // Looks the browser up afresh at each call, because the plain pointer is not kept valid once the
  // browser leaves the window. It gives null when there is none.
  auto browserOnWindow = [&]() -> PictureBrowser* {
    PictureBrowser* found = nullptr;
    for (const auto& view : window_->subviews())
      if (auto* browser = dynamic_cast<PictureBrowser*>(view.get())) found = browser;
    return found;
  };
  // The trailing comma adds no third picture: "a,b," gives two, with addresses ending in /a and
  // /b.
  screen->lookBigImage("a,b,", 1);
  ASSERT_NE(browserOnWindow(), nullptr);
  ASSERT_EQ(browserOnWindow()->pictures().size(), 2u);
  EXPECT_TRUE(browserOnWindow()->pictures()[0]->url.ends_with("/a"));
  EXPECT_TRUE(browserOnWindow()->pictures()[1]->url.ends_with("/b"));
  // Without this the first browser would still be found below, and the check that blank ids open
  // nothing would fail.
  browserOnWindow()->removeFromSuperview();
  // No picture ids: the browser shows nothing.
  screen->lookBigImage(" ", 0);
  EXPECT_EQ(browserOnWindow(), nullptr);

  // The screen pushes a page even for an empty id; the view hands pages to a host that takes them.
  screen->toUserInfoPage(Json{{"userid", ""}, {"nickname", "Ann"}});
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(navigation_->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), "");
  EXPECT_EQ(page->tempUserInfo()["nickname"], "Ann");

  auto view = std::make_shared<FeedView>();
  Host silent(false);
  view->setIntent(std::make_shared<ui::ViewController>());  // no host: nothing
  view->setDelegate(&silent);
  view->toUserInfoPageByUserId("20002");
  EXPECT_TRUE(silent.shown.empty());
  Host host(true);
  view->setDelegate(&host);
  // Even a willing host gets nothing for an empty id, unlike the screen above, which pushes its
  // page regardless.
  view->toUserInfoPage(Json{{"userid", ""}});
  EXPECT_TRUE(host.shown.empty());
  view->toUserInfoPage(Json{{"userid", "20002"}});
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_FALSE(host.presented.front());
  auto shown = std::dynamic_pointer_cast<NewUserInfoController>(host.shown.front());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->userId(), "20002");
  EXPECT_EQ(shown->getClassName(), "FeedView");
  // The host was declared after the view and so is destroyed before it; the view must not keep a
  // pointer to it.
  view->setDelegate(nullptr);
}

// ---- Height analysis ----

class PostHeightTest : public FeedTest {
 protected:
  // Never pushed: the height analysis works on the row handed to it and needs no shown screen.
  BaseDynamicController screen_;
  double width_ = ui::Screen::main().size().width;
  // The side of a picture in a grid of three columns with gaps of 1. On a 320 wide screen it is
  // (320 - 72) / 3, about 82.67, and three sides plus two gaps make 250, the width less 70. It is
  // computed from width_, which must therefore be declared first.
  float side_ = single((width_ - 72) / 3);
};

TEST_F(PostHeightTest, ThePictureGridFollowsTheNumberOfPictures) {
  struct Case {
    std::string img;
    double height;
    double width;
  };
  // Up to two pictures the grid is as wide as they are; the larger cases take the full three
  // columns. Four pictures need two rows, 1 + 2 sides, and nine need three, 2 + 3 sides. Empty or
  // blank pieces between commas are not counted, so "a,b, " measures like "a,b".
  const std::vector<Case> cases{
      {"a", side_, side_},
      {"a,b", side_, single(1 + 2 * side_)},
      {"a,b,", side_, single(1 + 2 * side_)},
      {"a,b, ", side_, single(1 + 2 * side_)},
      {"a,b,c,d", single(1 + 2 * side_), width_ - 70},
      {"1,2,3,4,5,6,7,8,9", single(2 + 3 * side_), width_ - 70},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.img);
    Json row{{"img", c.img}, {"msg", "x"}};
    screen_.contentAnalyzer(row, false);
    EXPECT_FLOAT_EQ(row["imgHieght"].get<double>(), c.height);
    EXPECT_FLOAT_EQ(row["imgWidth"].get<double>(), c.width);
  }
  // With pictures switched off, nine of them shrink to a fixed 16 by 20.5 and no picture array is
  // made. The setting is shared, so it is removed again at the end.
  base::UserDefaults::standard().setBool("notImage", true);
  Json row{{"img", "1,2,3,4,5,6,7,8,9"}};
  EXPECT_FLOAT_EQ(screen_.analyImagesHeight(row, false), 16);
  EXPECT_EQ(row["imgWidth"], 20.5);
  EXPECT_FALSE(row.contains("imgArray"));
  base::UserDefaults::standard().removeObjectForKey("notImage");
}

TEST_F(PostHeightTest, LikesAndManyCommentsAddTheirLines) {
  // Takes the row by value, so each call measures a fresh one. A row that had already been
  // analysed would keep its old height.
  auto heightOf = [&](Json row) {
    row["msg"] = "x";
    return screen_.contentAnalyzer(row, false)["cellHieght"].get<double>();
  };
  const double plain = heightOf(Json::object());
  // The extra comment line of 20 starts at eight: a count of 7 leaves the height alone.
  EXPECT_EQ(heightOf(Json{{"commentNum", "7"}}), plain);
  EXPECT_EQ(heightOf(Json{{"commentNum", "8"}}), plain + 20);
  const Json likers = Json::array({Json{{"nickname", "Ann"}}});
  // The likes line of 30 needs both a count other than zero and a list with someone in it; either
  // one alone adds nothing.
  EXPECT_EQ(heightOf(Json{{"zanNum", "0"}, {"zanList", likers}}), plain);
  EXPECT_EQ(heightOf(Json{{"zanNum", "2"}, {"zanList", Json::array()}}), plain);
  EXPECT_EQ(heightOf(Json{{"zanNum", "2"}, {"zanList", likers}}), plain + 30);

  // An empty alias gives way to the nickname, whose width at font size 12 is written into the
  // liker's own entry.
  Json liked{{"zanNum", "1"}, {"zanList", Json::array({Json{{"alias", ""}, {"nickname", "Annabel"}}})}};
  screen_.analyZanHeight(liked);
  EXPECT_FLOAT_EQ(liked["zanList"][0]["zanUserNickNameW"].get<double>(),
                  single(ui::TextLayout::measure("Annabel", ui::Font::systemFont(12)).width));
}

TEST_F(PostHeightTest, CommentLinesNameAuthorAndTargetAndEachBaseMeasuresItsOwnWay) {
  Json row{{"msg", "x"},
           {"commentList", Json::array({comment({{"alias", "Ann"}, {"nickname", "A"}}, "hello"),
                                        comment({{"alias", ""}, {"nickname", "An\nn"}}, "hello"),
                                        comment({{"nickname", "Ann"}}, "hello")})}};
  // The presence of "destUser" makes a comment a reply, even when it is empty: the third line then
  // reads "Ann 回复 : hello" with no name. The first comment shows that an alias wins over the
  // nickname, and the second that a line break inside a name is dropped.
  row["commentList"][1]["destUser"] = Json{{"nickname", "Bo"}};
  row["commentList"][2]["destUser"] = Json::object();
  screen_.contentAnalyzer(row, false);
  EXPECT_EQ(row["commentList"][0]["commentStr"], "Ann: hello");
  EXPECT_EQ(row["commentList"][1]["commentStr"], "Ann 回复 Bo: hello");
  EXPECT_EQ(row["commentList"][2]["commentStr"], "Ann 回复 : hello");

  const double label =
      ui::TextLayout::measure("Ann: hello", ui::Font::systemFont(12), {width_ - 80, ui::TextLayout::kUnlimited}).height;
  // The screen adds 5 and 1 to the text's height, the view below just 5.
  EXPECT_FLOAT_EQ(row["commentList"][0]["commentCellHieght"].get<double>(), single(label + 5 + 1));
  auto madeView = std::make_shared<FeedView>();
  FeedView& view = *madeView;
  // The view needs the author here, since it measures a row without one by its text alone.
  Json same{{"user", {{"userid", "1"}}}, {"commentList", Json::array({comment({{"nickname", "Ann"}}, "hello")})}};
  view.contentAnalyzer(same, false);
  EXPECT_FLOAT_EQ(same["commentList"][0]["commentCellHieght"].get<double>(), single(label + 5));
}

TEST_F(PostHeightTest, AnAnalysedRowOnlyRefreshesItsTimeUntilItIsReanalysed) {
  Json row{{"msg", "x"},
           {"img", "a"},
           {"createDate", "1700000000000"},
           {"commentList", Json::array({comment({{"nickname", "Ann"}}, "hello")})}};
  screen_.contentAnalyzer(row, false);
  Json before = row;
  // Of the values changed by hand, the stale time is the one that the next analysis must replace.
  // The 999 is no height that could be measured for this comment, so its survival shows that the
  // comments were left alone.
  row["MessageTime"] = "stale";
  row["img"] = "a,b,c,d";
  row["commentList"][0]["comment"] = "a much longer comment that is measured again only on request";
  row["commentList"][0]["commentCellHieght"] = 999;
  screen_.contentAnalyzer(row, false);
  // The first result plus the test's own edits, with the original time. Comparing whole rows also
  // catches a key that was added or altered unexpectedly.
  Json expected = before;
  expected["img"] = row["img"];
  expected["commentList"][0]["comment"] = row["commentList"][0]["comment"];
  expected["commentList"][0]["commentCellHieght"] = 999;
  EXPECT_EQ(row, expected);

  // Now everything is measured again: the four pictures put in above give two rows, and the marker
  // height goes.
  screen_.contentAnalyzer(row, true);
  EXPECT_FLOAT_EQ(row["imgHieght"].get<double>(), single(1 + 2 * side_));
  EXPECT_NE(row["commentList"][0]["commentCellHieght"], 999);
  EXPECT_NE(row["cellHieght"], before["cellHieght"]);
}

TEST_F(PostHeightTest, LinksAndAuthorlessRowsAreMeasuredAsEachBaseSays) {
  auto madeView = std::make_shared<FeedView>();
  FeedView& view = *madeView;
  const std::string text = "a post";
  const double h = ui::TextLayout::measure(text, ui::Font::systemFont(13), {width_ - 80, ui::TextLayout::kUnlimited}).height;

  // A view's row without an author is its text only: h + 105, no pictures.
  Json authorless{{"msg", text}, {"img", "a,b"}};
  view.contentAnalyzer(authorless, false);
  EXPECT_FLOAT_EQ(authorless["cellHieght"].get<double>(), single(h + 105));
  EXPECT_FALSE(authorless.contains("imgArray"));

  // Which links each base treats as an article: one with infoId for both, one with roleInfo for
  // the screen alone, and other links for neither.
  struct Case {
    std::string link;
    bool screenArticle;
    bool viewArticle;
  };
  for (const Case& c : std::vector<Case>{{"http://x/?infoId=1", true, true},
                                         {"http://x/#roleInfo", true, false},
                                         {"http://x/other", false, false}}) {
    SCOPED_TRACE(c.link);
    Json onScreen{{"msg", text}, {"urlLink", c.link}, {"img", "a"}};
    Json onView{{"msg", text}, {"urlLink", c.link}, {"user", {{"userid", "1"}}}};
    screen_.contentAnalyzer(onScreen, false);
    view.contentAnalyzer(onView, false);
    // The row has a picture, but a link's card takes its place, so no picture height is written.
    EXPECT_FALSE(onScreen.contains("imgHieght"));
    EXPECT_EQ(onScreen.contains("titleLabelHieght"), c.screenArticle);
    EXPECT_EQ(onView.contains("titleLabelHieght"), c.viewArticle);
    // An article's row is its text plus 35, then 55 and 50: a text 16 high gives 51 and then 156.
    // Any other link gives a flat 135, whatever the text. The inner rounding to float repeats the
    // one made on the way.
    EXPECT_FLOAT_EQ(onScreen["cellHieght"].get<double>(),
                    c.screenArticle ? single(single(h + 35) + 55 + 50) : 135.0f);
  }
}

}  // namespace base_dynamic_test

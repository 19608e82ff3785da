// The friend chooser and the friend-circle share composer, against the fake application server.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/ChannelSendCircleController.h"
#include "web/SelectUserController.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "widgets/ToastLabel.h"

namespace friend_share_screens_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// The test framework makes a new object for each test, so server, window and stack start fresh,
// while the environment variable, the defaults and the notification center are shared by the
// process and are set or cleaned up here.
class FriendShareScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server is a member and already exists when SetUp runs, so its address is known before a
    // screen sends its first request.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-1");
    // Opened for the same user id as MyUserId above; the two have to agree.
    DataStoreManager::setDefaultDataBase("10001", "LocalStore");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    // PublishingSendsTheLinkAndStoresTheNewPost registers the fixture with a callback that refers
    // to that test's locals, so the registration must not outlive the test.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    // Drained while the database is still open, so that queued work can still reach it.
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
  }
  // Each round moves the interface on by 0.05 s before asking, so a condition may depend on both
  // an answer from the server and a running transition.
  bool settle(const std::function<bool()>& condition) {
    return test::pumpMainUntil([&] {
      driver_.wait(0.05);
      return condition();
    });
  }
  // Looks only at the window's direct subviews and takes the first toast; one placed deeper in a
  // screen would not be found.
  std::string toast() const {
    for (const auto& view : window_->subviews())
      if (auto* label = dynamic_cast<ToastLabel*>(view.get())) return label->text();
    return "";
  }
  std::string alertMessage() const {
    auto* alert = ui::AlertView::visibleAlert();
    return alert ? alert->message() : "";
  }

  // Members are destroyed in reverse order, so the server, declared first, is still there while
  // the stack and the window go.
  test::FakeAppServer server_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

// Keeps each pick in order, so a test can tell one pick from none or several. The chooser is
// handed its bare address, so the tests declare it before the chooser and it is destroyed after
// their own reference.
struct Picked : SelectUserControllerDelegate {
  std::vector<Json> users;
  void didSelectUser(SelectUserController&, const Json& userInfo) override { users.push_back(userInfo); }
};

TEST_F(FriendShareScreensTest, TheChooserGroupsFriendsAndSearchesByTheShownName) {
  const Json contacts = {
      {"未知", Json::array({{{"userid", "80001"}, {"nickname", "阿杰"}, {"alias", ""}, {"shiptype", "1"}}})},
      {"A", Json::array({{{"userid", "80002"}, {"nickname", "Alice"}, {"alias", ""}, {"shiptype", "1"}},
                         {{"userid", "80003"}, {"nickname", "ANNA"}, {"alias", ""}, {"shiptype", "1"}}})},
      {"Z", Json::array({{{"userid", "80004"}, {"nickname", "Zed"}, {"alias", "Bob"}, {"shiptype", "1"}}})}};
  server_.answer("335", Answer::entity(Json{{"contacts", contacts}}));
  Picked picked;
  auto chooser = std::make_shared<SelectUserController>();
  chooser->setDelegate(&picked);
  navigation_->topViewController()->presentViewController(chooser, false);
  driver_.finishTransitions();
  // The four friends of the three groups (1 + 2 + 1) must be in before sections are read by index.
  ASSERT_TRUE(settle([&] { return chooser->users().size() == 4; }));
  // The "未知" group shows under "★", in the service's order.
  EXPECT_EQ(chooser->sectionArray(), (std::vector<std::string>{"A", "Z", "★"}));
  ASSERT_EQ(chooser->recordsOfSection(2).size(), 1u);
  // The star is only the section's title; the record keeps the key the service sent.
  EXPECT_EQ(chooser->recordsOfSection(2)[0]["nameIndex"], "未知");
  EXPECT_EQ(chooser->tableView()->numberOfRows(0), 2);
  // Section 3 lies past the three groups and has to answer zero rows rather than fail.
  EXPECT_EQ(chooser->tableView()->numberOfRows(3), 0);
  // Rows are the shared user row.
  window_->layoutIfNeeded();
  EXPECT_NE(std::dynamic_pointer_cast<NewPersonalTableViewCell>(
                chooser->tableView()->cellForRow(ui::IndexPath{0, 0})),
            nullptr);

  struct Case {
    std::string keyword;
    std::vector<std::string> found;
  };
  // "a" finds Alice and ANNA, so case is ignored. "bo" finds Zed by his remark name Bob, and "ze"
  // finds nobody because that name stands in for his nickname. "杰" matches inside 阿杰, not just at
  // the start.
  for (const Case& c : {Case{"a", {"80002", "80003"}}, Case{"bo", {"80004"}}, Case{"ze", {}}, Case{"杰", {"80001"}}}) {
    SCOPED_TRACE(c.keyword);
    // Each search has to replace the matches of the last: "ze" comes right after "bo" and must
    // leave none.
    chooser->reloadSearchList(c.keyword);
    std::vector<std::string> found;
    for (const auto& record : chooser->searchArray()) found.push_back(record["userid"]);
    EXPECT_EQ(found, c.found);
    // The label is shown only when nothing matched; its text is the same either way.
    EXPECT_EQ(chooser->noSearchResultLabel()->isHidden(), !c.found.empty());
    EXPECT_EQ(chooser->noSearchResultLabel()->text(), "搜索无结果");
  }
  // After a search the friend with a remark name carries it as his nickname, in the table too.
  EXPECT_EQ(chooser->recordsOfSection(1)[0]["nickname"], "Bob");
  EXPECT_EQ(chooser->recordsOfSection(1)[0]["alias"], "Bob");
  // The counterpart to Bob: the search leaves the nickname of a friend without a remark name as it
  // was.
  EXPECT_EQ(chooser->recordsOfSection(0)[0]["nickname"], "Alice");
  // Through the keyword panel: its search bar asks for the matches, its table shows them and a
  // tap picks one, handed on with the remark name as its nickname.
  chooser->searchButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto panel = chooser->searchResultView();
  ASSERT_TRUE(panel && !panel->isHidden() && panel->m_searchBar && panel->mTableView);
  // Calls the panel as its search bar would when the text changes, and below as its table would on
  // a tap, so neither typing nor touch is simulated.
  panel->textDidChange(*panel->m_searchBar, "bo");
  ASSERT_EQ(panel->mTableView->numberOfRows(0), 1);
  panel->didSelectRow(*panel->mTableView, ui::IndexPath{0, 0});
  driver_.finishTransitions();
  // One tap has to do two things: hand on a single user and close the chooser, which the last
  // check looks at.
  ASSERT_EQ(picked.users.size(), 1u);
  EXPECT_EQ(picked.users[0]["nickname"], "Bob");
  EXPECT_EQ(picked.users[0]["alias"], "Bob");
  EXPECT_EQ(navigation_->topViewController()->presentedViewController(), nullptr);
}

TEST_F(FriendShareScreensTest, ChooserBackClosesWithoutAPick) {
  server_.answer("335", Answer::entity(Json{{"contacts", Json::object()}}));
  Picked picked;
  auto chooser = std::make_shared<SelectUserController>();
  chooser->setDelegate(&picked);
  navigation_->topViewController()->presentViewController(chooser, false);
  driver_.finishTransitions();
  // Leaves only once the contacts request has reached the server, so the screen is closed with its
  // load already begun.
  ASSERT_TRUE(server_.waitForRequests("335", 1));
  chooser->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_TRUE(picked.users.empty());
  EXPECT_EQ(navigation_->topViewController()->presentedViewController(), nullptr);
}

class ComposerTest : public FriendShareScreensTest {
 protected:
  // The returned pointer keeps the composer alive after it is popped. Tests compare the top screen
  // with its address, which therefore cannot have been reused by another screen.
  std::shared_ptr<ChannelSendCircleController> open() {
    auto composer = std::make_shared<ChannelSendCircleController>();
    composer->setITitle("分享艾欧尼亚-小明的角色关键词");
    composer->setIChannelContent("分享艾欧尼亚-小明的角色关键词");
    composer->setIChannelImg("pic-1");
    composer->setIChannelUrlLink("http://127.0.0.1/p#roleInfo");
    navigation_->pushViewController(composer, false);
    driver_.finishTransitions();
    return composer;
  }
  // Types as the keyboard does: a change the screen may refuse.
  static bool type(ui::TextView& view, const std::string& text) {
    // Copied before the insert, since the result is whether the text changed. An insert of nothing
    // would therefore read as refused.
    const std::string before = view.text();
    view.becomeFirstResponder();
    // The caret goes to the end, counted in UTF-16 units: 225 times "字" is 225 units but 675
    // bytes, so the string's size would point far past the end.
    view.setSelectedRange({base::utf16Length(view.text()), 0});
    view.insertText(text);
    return view.text() != before;
  }
};

TEST_F(ComposerTest, TheCommentIsLimitedTo225CountedCharacters) {
  struct Case {
    const char* name;
    std::string first;
    std::string next;
    bool nextTaken;
  };
  std::string chinese;
  // Appended in a loop because std::string's repeat constructor takes a single byte, and "字" is
  // three in UTF-8.
  for (int i = 0; i < 225; ++i) chinese += "字";
  // Two Latin letters weigh as much as one Chinese character: 449 plus one makes 450, which equals
  // 225 and is taken, while 451 is over the limit. Each case starts at or just under the edge and
  // adds one character.
  const std::vector<Case> cases = {{"225 Chinese, then one more", chinese, "字", false},
                                   {"450 Latin letters, then one more", std::string(449, 'a'), "a", true},
                                   {"451 Latin letters", std::string(450, 'a'), "a", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto composer = open();
    ASSERT_TRUE(type(*composer->dynamicTV(), c.first));
    EXPECT_EQ(composer->placeholderL()->text(), "");
    EXPECT_EQ(type(*composer->dynamicTV(), c.next), c.nextTaken);
    EXPECT_EQ(alertMessage(), c.nextTaken ? "" : "最多不能超过225个字");
    // An alert left up would be read again in the next round: the first case is refused and the
    // second expects no message.
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ComposerTest, PublishingSendsTheLinkAndStoresTheNewPost) {
  const Json post = {{"id", "501"}, {"msg", ""}, {"urlLink", "http://127.0.0.1/p#roleInfo"}};
  server_.answer("184", Answer::entity(post));
  std::vector<Json> announced;
  // The fixture itself is the observer, which is how TearDown finds the registration to remove.
  base::NotificationCenter::defaultCenter().addObserver(this, "lastDynicmicInfo", nullptr,
                                                        [&](const base::Notification& note) {
                                                          // The notification carries an untyped pointer. The
                                                          // cast relies on the sender passing a Json, and the
                                                          // value is copied at once so nothing depends on how
                                                          // long the sender keeps it.
                                                          announced.push_back(*static_cast<const Json*>(note.object));
                                                        });
  auto composer = open();
  EXPECT_EQ(composer->placeholderL()->text(), "说说你的想法……");
  // White space alone must not hold the post back: it still goes out with the picture, link and
  // title set in open().
  type(*composer->dynamicTV(), "  \n ");
  // Two presses in a row, as from an impatient user. The second must send nothing while the first
  // is under way, which the request count below verifies.
  composer->saveMyNews(nullptr);
  composer->saveMyNews(nullptr);
  ASSERT_TRUE(server_.waitForRequests("184", 1));
  // While it is sent, the composer's overlay says so where the user sees it.
  ui::ProgressHUD* overlay = ui::UiTestDriver::visibleProgressHUD();
  ASSERT_NE(overlay, nullptr) << "no overlay on screen while the post is sent";
  EXPECT_EQ(overlay->labelText(), "发表动态...");
  // Pumps until the new post is announced. The overlay is checked before this, because finishing
  // the post may take it away.
  ASSERT_TRUE(settle([&] { return !announced.empty(); }));
  const auto requests = server_.requests("184");
  ASSERT_EQ(requests.size(), 1u);
  // Compares the whole object, so an extra field fails the test as much as a missing one.
  EXPECT_EQ(requests[0].envelope["params"],
            Json({{"msg", ""}, {"img", "pic-1"}, {"urlLink", "http://127.0.0.1/p#roleInfo"},
                  {"title", "分享艾欧尼亚-小明的角色关键词"}}));
  // What is announced is the post as the server returned it, with its id 501, not what the
  // composer sent.
  EXPECT_EQ(announced[0], post);
  EXPECT_EQ(toast(), "发表成功");
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), composer.get());
}

TEST_F(ComposerTest, ATouchOutsideTheTextAreaEndsEditingAndTheRowsStillAct) {
  auto composer = open();
  ui::TextView& text = *composer->dynamicTV();
  type(text, "写了一半");
  ASSERT_TRUE(text.isFirstResponder());

  // Inside the text area the keyboard stays.
  driver_.tap(text);
  EXPECT_TRUE(text.isFirstResponder());
  // On the empty part of the screen it goes.
  const ui::Rect row = composer->iChannelSpanControl()->frame();
  // Placed 100 points below the link row, taken from its frame so that it follows the row if the
  // layout moves. It has to stay on an empty spot for the test to mean anything.
  driver_.tap(ui::Point{row.midX(), row.maxY() + 100});
  EXPECT_FALSE(text.isFirstResponder());

  // A tap on the help row is the row's: it still opens the help page.
  text.becomeFirstResponder();
  ui::Button* help = ui::UiTestDriver::findButton(*composer->view(), "如何使用网页发表长动态");
  ASSERT_NE(help, nullptr);
  // Editing was started again just above, so this tap arrives with the keyboard up, when the touch
  // handling that ends editing could take it from the button.
  driver_.tap(*help);
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), composer.get());
  EXPECT_EQ(text.text(), "写了一半");
}

// An untouched composer closes at once. One with text asks, stays on cancel, asks again on the
// next try and closes on confirm.
TEST_F(ComposerTest, LeavingWithTextAsksFirst) {
  auto composer = open();
  composer->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), composer.get());

  composer = open();
  type(*composer->dynamicTV(), "写了一半");
  composer->backButtonClick(nullptr);
  ASSERT_EQ(alertMessage(), "您是否放弃当前编辑？");
  // The message check above has already shown that an alert is up, so this pointer is not null.
  auto* alert = ui::AlertView::visibleAlert();
  driver_.tap(*ui::UiTestDriver::findButton(*alert, "取消"));
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), composer.get());
  composer->backButtonClick(nullptr);
  // Fetched anew, because the first alert was dismissed by the cancel and its pointer may no
  // longer be valid.
  alert = ui::AlertView::visibleAlert();
  ASSERT_NE(alert, nullptr);
  driver_.tap(*ui::UiTestDriver::findButton(*alert, "确定"));
  driver_.finishTransitions();
  EXPECT_NE(navigation_->topViewController(), composer.get());
  // The item row of a page without a channel opens nothing.
  composer = open();
  composer->clickSpanView(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), composer.get());
}

}  // namespace

}  // namespace friend_share_screens_test

// Sharing a post from the feed of status views, the post page and the topic page: the share
// menu, the friend picker, the confirmation panel and the card that reaches the fake chat server
// over the real chat connection; the outside services through their client stand-ins.

#include <memory>
#include <string>
#include <vector>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "chat/ChatOwnerFixture.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/MessageAckService.h"
#include "feed/OnceDynamicViewController.h"
#include "feed/PersonCircleViewController.h"
#include "feed/TopicInfoListController.h"
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"
#include "feed/interactions/PostShareSteps.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "net/RequestTaskService.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "store/DataStoreManager.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"
#include "widgets/ShareMenuController.h"

namespace post_share_test {

namespace {

using base::Json;
using Answer = test::FakeAppServer::Answer;

// Ann's post without a title, with two pictures.
Json annsPost() {
  return Json{{"id", "9"},
              {"aboutOthersId", "k9"},
              {"title", ""},
              {"msg", "今晚开黑"},
              {"img", "p1,p2"},
              {"urlLink", ""},
              {"createDate", "0"},
              {"zanNum", "0"},
              {"commentNum", "0"},
              {"user", {{"userid", "30003"}, {"nickname", "Ann"}, {"alias", ""}, {"img", ""}}}};
}

const Json kFriend{{"userid", "20002"}, {"nickname", "晨风"}};

}  // namespace

class PostShareTest : public ChatOwnerTest {
 protected:
  void SetUp() override {
    ChatOwnerTest::SetUp();
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    MessageAckService::singleton().resetForTesting();
    installClients(false);
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
  }
  void TearDown() override {
    driver_.wait(3);
    ui::MenuController::shared().setMenuItems({});
    for (const char* owner : {"PersonCircleViewController", "OnceDynamicViewController"})
      RequestTaskService::singleton().clearRequest(owner);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    navigation_.reset();
    window_->setHidden(true);
    window_.reset();
    sdk::QQ::shared().clear();
    installClients(true);
    MessageAckService::singleton().resetForTesting();
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    ChatOwnerTest::TearDown();
  }

  static void installClients(bool installed) {
    sdk::QQ::shared().setInstalled(installed);
    sdk::WeChat::shared().setInstalled(installed);
    sdk::Weibo::shared().setInstalled(installed);
  }
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }

  static bool showsIn(const ui::View& view, const std::string& text) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && label->text() == text) return true;
    for (const auto& sub : view.subviews())
      if (showsIn(*sub, text)) return true;
    return false;
  }
  static bool shows(const std::string& text) {
    for (auto* window : ui::Window::windows())
      if (showsIn(*window, text)) return true;
    return false;
  }
  // Ann's circle with her post.
  std::shared_ptr<PersonCircleViewController> openAnnsCircle() {
    appServer_.answer("331", Answer::entity(Json{{"userid", "30003"}, {"coverImg", ""}, {"dynamicMsgList", {annsPost()}}}));
    auto circle = std::make_shared<PersonCircleViewController>();
    circle->userId = "30003";
    circle->shipType = "1";
    push(circle);
    if (!test::pumpMainUntil([&] { return circle->layouts().size() == 1; })) return nullptr;
    return circle;
  }
  // A long press on the post's row and its "转发": the share sheet that opens.
  std::shared_ptr<ShareMenuController> forward(PersonCircleViewController& circle) {
    auto cell = std::dynamic_pointer_cast<ZVCircleofFriendsTableViewCell>(
        circle.cellForRow(*circle.tableView(), ui::IndexPath{0, 0}));
    if (!cell) return nullptr;
    circle.cellDidLongClickStatu(*cell, ui::Point{20, 20}, *cell);
    lastMenu_ = ui::MenuController::shared().menuItems();
    if (!ui::MenuController::shared().performItem("转发")) return nullptr;
    driver_.finishTransitions();
    return sheet();
  }
  // The share sheet now over the window.
  std::shared_ptr<ShareMenuController> sheet() const {
    for (const auto& sub : window_->subviews())
      if (auto found = std::dynamic_pointer_cast<ShareMenuController>(sub)) return found;
    return nullptr;
  }
  // Picks the friend in the picker the screen presented; the panel follows once it has gone.
  void pickFriend(ui::ViewController& screen) {
    driver_.finishTransitions();
    auto* picker = dynamic_cast<SelectUserController*>(screen.presentedViewController());
    ASSERT_NE(picker, nullptr);
    picker->pickUser(kFriend);
    driver_.finishTransitions();
  }
  // The chat cards that reached the chat server: their texts and payloads.
  std::vector<std::pair<std::string, Json>> cards() {
    settle();
    base::drainAllLoops();
    std::vector<std::pair<std::string, Json>> found;
    for (const auto& frame : framesOfType(3)) {
      const auto message = decodeChatMsg(frame.body);
      if (message) found.emplace_back(message->body, Json::parse(message->payload.value_or("{}")));
    }
    return found;
  }
  static Json card(const std::string& title, const std::string& thumb) {
    return Json{{"thumb", thumb}, {"title", title}, {"shiptype", "1"}, {"messageid", "9"},
                {"msg", "今晚开黑"},  {"type", "3"},    {"isDyn", "0"}};
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
  std::vector<ui::MenuItem> lastMenu_;
};

TEST_F(PostShareTest, TheFeedForwardsALongPressedPostToAFriend) {
  signIn();
  auto circle = openAnnsCircle();
  ASSERT_TRUE(circle);

  // A long press on the post offers copying and forwarding; forwarding opens the share menu.
  auto shown = forward(*circle);
  ASSERT_TRUE(shown);
  std::vector<std::string> items;
  for (const auto& item : lastMenu_) items.push_back(item.title);
  EXPECT_EQ(items, (std::vector<std::string>{"复制", "转发"}));

  // No outside client: only the friend entry is enabled; the others are greyed.
  const Json& menu = circle->shareSteps().menu();
  ASSERT_EQ(menu.size(), 8u);
  std::vector<std::string> enabled;
  for (const auto& entry : menu)
    if (GameCommon::fieldText(entry, "isOnCLick") == "1") enabled.push_back(GameCommon::fieldText(entry, "name"));
  EXPECT_EQ(enabled, std::vector<std::string>{"Zorvi好友"});
  EXPECT_EQ(GameCommon::fieldText(menu[3], "image"), "1501share3B");
  EXPECT_DOUBLE_EQ(shown->captions()[3]->textColor().alpha, 0.5);
  EXPECT_DOUBLE_EQ(shown->captions()[0]->textColor().alpha, 1);

  // The friend entry: the picker, then the panel named after the author, then the card.
  driver_.tap(*shown->itemButtons()[0]);
  pickFriend(*circle);
  ASSERT_NE(circle->shareSteps().panel(), nullptr);
  EXPECT_EQ(circle->shareSteps().panel()->textLabel()->text().rfind("分享Ann的动态", 0), 0u);
  EXPECT_EQ(circle->shareUserDic()["userid"], "20002");
  driver_.tap(*circle->shareSteps().panel()->sendButton());
  const auto sent = cards();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "分享Ann的动态");
  EXPECT_EQ(sent[0].second, card("分享Ann的动态", "p1"));
  EXPECT_TRUE(shows("发送成功"));
}

TEST_F(PostShareTest, ThePostPageSendsNothingBeforeItsPostAndThenItsOwnCard) {
  signIn();
  auto detail = std::make_shared<test::AnswerGate>();
  appServer_.answer("187", Answer::entity(annsPost()).heldBy(detail));
  auto page = std::make_shared<OnceDynamicViewController>();
  page->setMessageid("9");
  page->setNickNameStr("Ann");
  push(page);

  // Before the detail: the panel may show, the send says the network failed and sends nothing.
  page->ShowShareControl();
  auto shown = sheet();
  ASSERT_TRUE(shown);
  driver_.finishTransitions();
  driver_.tap(*shown->itemButtons()[0]);
  pickFriend(*page);
  ASSERT_NE(page->shareView(), nullptr);
  driver_.tap(*page->shareView()->sendButton());
  EXPECT_TRUE(shows("网络异常，请检查网络"));
  EXPECT_TRUE(cards().empty());

  // With the detail: the panel is named "分享…", the card and its message "分享了…".
  detail->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return GameCommon::fieldText(page->dataDic(), "id") == "9"; }));
  page->setShareView();
  EXPECT_EQ(page->shareView()->textLabel()->text().rfind("分享Ann的动态", 0), 0u);
  driver_.tap(*page->shareView()->sendButton());
  const auto sent = cards();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "分享了Ann的动态");
  EXPECT_EQ(sent[0].second, card("分享了Ann的动态", "p1"));
}

TEST_F(PostShareTest, QzoneEntriesOfTheFeedAndTheTopicSheetReachTheQQZone) {
  sdk::QQ::shared().setInstalled(true);
  sdk::QQ::shared().registerApp("100");
  auto circle = openAnnsCircle();
  ASSERT_TRUE(circle);
  auto shown = forward(*circle);
  ASSERT_TRUE(shown);
  // The sixth entry, "QQ说说".
  driver_.tap(*shown->itemButtons()[5]);

  // The topic page's sheet: "QQ说说" is its third button.
  auto topic = std::make_shared<TopicInfoListController>();
  topic->copyDic = annsPost();
  topic->sharethumbImage = "p1";
  auto actionSheet = std::make_shared<ui::ActionSheet>("分享到", std::weak_ptr<ui::ActionSheetDelegate>(), "取消",
                                                       std::nullopt,
                                                       std::vector<std::string>{"好友", "新浪微博", "QQ说说", "微信朋友圈"});
  actionSheet->setTag(TopicInfoListController::kShareSheetTag);
  topic->clickedButtonAtIndex(*actionSheet, 2);

  const auto news = sdk::QQ::shared().sentNews();
  ASSERT_EQ(news.size(), 2u);
  for (const auto& item : news) {
    EXPECT_TRUE(item.toZone);
    EXPECT_EQ(item.title, "分享自Ann的动态");
    EXPECT_EQ(item.description, "今晚开黑");
  }
}

}  // namespace post_share_test

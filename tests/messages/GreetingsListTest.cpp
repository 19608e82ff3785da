// The greetings list: one row per stranger's conversation, titled with their number, the relation
// tag of friend requests, the chat opened by a tap and the entry deleted by a swipe.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "db/Context.h"
#include "app/MImageCache.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/AttentionMsgCell.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/MsgNotifityView.h"

namespace greetings_list_test {

namespace {

// Drives the greetings screen over rows written straight into the store, with a loopback server
// standing in for the application server. SetUp points the client at that server and opens the
// store of user 10001. A test stores its greetings first and then calls show(), which puts the
// screen into a navigation controller and a window; title() and cell() read back what it displays.
// Taps and swipes are made by calling the screen's own table methods, and what follows is waited
// for on the main loop.
class GreetingsListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    // Requests without a scripted answer get no entity and the code "1", so the tests need not
    // name what the screens ask for by themselves.
    server_.setFallback(serving::ScriptedAppServer::Answer::entity(nullptr, "1"));
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-5f3a9c1e7b");
    DataStoreManager::setDefaultDataBase("10001", "LocalStore");
  }
  void TearDown() override {
    // The window is null when a test failed before show(). Draining comes after hiding, so work
    // still queued runs while the fixture's members exist.
    if (window_) window_->setHidden(true);
    base::drainAllLoops();
  }
  // Greetings are stored before this call. The transitions are finished and the table laid out
  // here because cell() can only return cells that have been built.
  void show() {
    screen_ = std::make_shared<AttentionMessageViewController>();
    navigation_ = std::make_shared<ui::NavigationController>(screen_);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_.finishTransitions();
    screen_->m_myTableView()->layoutIfNeeded();
  }
  static void storeGreeting(const std::string& sender, const std::string& payload) {
    // The counter lives across calls and tests, so each greeting is received one millisecond after
    // the one before, starting at 1700000000001. The send time is the same for each, which leaves
    // receiveTime to decide the order.
    static int64_t receive = 1700000000000LL;
    store::saveNow([&](db::Context& context) {
      auto row = context.create("DSThumbMsgs");
      row->set("sender", sender);
      row->set("msgType", "normalchat");
      row->set("msgContent", "你好");
      row->set("sayHiType", "2");
      row->set("payLoad", payload);
      row->set("sendTime", test::shanghaiTime(0, 8, 5));
      row->set("receiveTime", std::to_string(++receive));
    });
  }
  std::string title() const { return screen_->baseTitleLabel->text(); }
  // Null when the row has no cell or the cell is of another class, so callers check it before use.
  std::shared_ptr<AttentionMsgCell> cell(int64_t row) const {
    return std::dynamic_pointer_cast<AttentionMsgCell>(screen_->m_myTableView()->cellForRow(ui::IndexPath{0, row}));
  }

  test::FakeAppServer server_;
  std::shared_ptr<AttentionMessageViewController> screen_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};

TEST_F(GreetingsListTest, NoGreetingsGiveAnEmptyListTitledWithZero) {
  show();
  EXPECT_EQ(title(), "打招呼(0)");
  EXPECT_EQ(screen_->m_myTableView()->numberOfRows(0), 0);
}

// The newest greeting comes first, so the four senders appear in reverse: 30004 is row 0 and 30001
// is row 3. Only shiptype "3" and "1" bring a tag, and the text then starts at 115 instead of 65.
// Shiptype "2" and a payload that does not parse are shown as plain greetings.
TEST_F(GreetingsListTest, FriendRequestsCarryTheirTagAndShiftTheText) {
  storeGreeting("30001", R"({"type":"addFriend","shiptype":"3"})");
  storeGreeting("30002", R"({"type":"addFriend","shiptype":"1"})");
  storeGreeting("30003", R"({"type":"addFriend","shiptype":"2"})");
  storeGreeting("30004", "not json");
  show();
  EXPECT_EQ(title(), "打招呼(4)");
  struct Expect {
    int64_t row;
    const char* tag;
    double textX;
  };
  for (const Expect& e : {Expect{3, "sh_attention.png", 115}, Expect{2, "sh_friend.png", 115}, Expect{1, "", 65},
                          Expect{0, "", 65}}) {
    auto shown = cell(e.row);
    ASSERT_NE(shown, nullptr) << e.row;
    EXPECT_EQ(shown->contentLabel->frame().minX(), e.textX) << e.row;
    EXPECT_EQ(shown->contentLabel->text(), "你好");
    if (*e.tag) {
      EXPECT_FALSE(shown->tagImage->isHidden()) << e.row;
      // Without this check a missing image would make both sides of the next comparison null, and
      // it would pass.
      ASSERT_NE(MImageCache::sharedImageCache().imageFromKey(e.tag), nullptr);
      EXPECT_EQ(shown->tagImage->image(), MImageCache::sharedImageCache().imageFromKey(e.tag)) << e.row;
    } else {
      EXPECT_TRUE(shown->tagImage->isHidden()) << e.row;
    }
    EXPECT_TRUE(shown->dotV->isHidden());
    EXPECT_TRUE(shown->settingState->isHidden());
    EXPECT_EQ(shown->timeLabel->text(), "08:05");
  }
  EXPECT_EQ(GameCommon::fieldText(*screen_->dataArray()[0], "mTimes"), "08:05");  // kept in the row
}

TEST_F(GreetingsListTest, ATapOpensTheChatAndDeletingTheLastRowLeavesZero) {
  storeGreeting("30001", "");
  show();
  screen_->didSelectRow(*screen_->m_myTableView(), ui::IndexPath{0, 0});
  driver_.finishTransitions();
  auto chat = std::dynamic_pointer_cast<KKChatController>(navigation_->viewControllers().back());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->chatWithUser, "30001");
  EXPECT_EQ(chat->type, "normal");
  // Popped without animation, so the list is on top again at once for the deletion.
  navigation_->popViewController(false);

  screen_->commitEditingStyle(*screen_->m_myTableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  // The row may leave the array on a later turn of the main loop, so the title is read only after
  // the array is empty.
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen_->dataArray().empty(); }));
  EXPECT_EQ(title(), "打招呼(0)");
  EXPECT_EQ(screen_->m_myTableView()->numberOfRows(0), 0);
}

}  // namespace

}  // namespace greetings_list_test

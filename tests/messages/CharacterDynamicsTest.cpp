// The character-dynamics list: rows sized by their text, icons by kind, pages by kind, deleting
// one notice or all of them.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "db/Context.h"
#include "app/MImageCache.h"
#include "messages/OtherMsgsViewController.h"
#include "messages/ZVRoleTrendCell.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace character_dynamics_test {

namespace {

using Json = base::Json;

// Each test stores its notices first and then calls show(), which puts the list on a navigation
// stack over a plain root. Store, user defaults and server address are shared by the process, so
// SetUp sets them before any screen exists.
class CharacterDynamicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    // No test here scripts a request of its own, so this answer serves whatever the screens ask
    // the server.
    server_.setFallback(serving::ScriptedAppServer::Answer::entity(nullptr, "1"));
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-5f3a9c1e7b");
    // The same id as MyUserId above, so the notices are stored for the user who is signed in.
    DataStoreManager::setDefaultDataBase("10001", "LocalStore");
  }
  void TearDown() override {
    // The window is missing when a test ends before show(). Draining the loops afterwards runs
    // queued work while the fixture's members still exist.
    if (window_) window_->setHidden(true);
    base::drainAllLoops();
  }
  void show() {
    screen_ = std::make_shared<OtherMsgsViewController>();
    // The plain root below the list gives the stack a count of two, which falls to one when the
    // list closes itself.
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(screen_, false);
    driver_.finishTransitions();
    // The cells are made during layout; without it cell() could find none for a row.
    screen_->m_myTableView()->layoutIfNeeded();
  }
  // A notice and the conversation row of sender "1" it raises.
  static void storeNotice(const std::string& id, const std::string& kind, const Json& content) {
    // Static, so it goes on counting across calls and tests: each notice is sent one millisecond
    // after the one before, and no two share a time.
    static int64_t time = 1700000000000LL;
    store::saveNow([&](db::Context& context) {
      auto notice = context.create("DSOtherMsgs");
      notice->set("messageuuid", id);
      notice->set("msgType", kind);
      // The content is stored as JSON text, not as fields, so the list has to parse it to find the
      // message, the class and the game.
      notice->set("msgContent", content.dump());
      notice->set("myTitle", "标题" + id);
      notice->set("sendTime", std::to_string(++time));
      // Several notices share one conversation row; a second notice finds the first one's row and
      // adds none.
      if (!context.findFirst("DSThumbMsgs", store::same("sender", "1"))) {
        auto row = context.create("DSThumbMsgs");
        row->set("sender", "1");
        row->set("msgType", "character");
        row->set("sayHiType", "1");
      }
    });
  }
  // The row is looked up by the sayHiType that storeNotice gives it. The store's field is
  // "sender", but the rows returned here name it "senderId".
  static bool characterRowStored() {
    for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1")) {
      if (GameCommon::fieldText(row, "senderId") == "1") return true;
    }
    return false;
  }
  // Null when the table has no cell for the row or the cell is of another class; the tests use the
  // result unchecked, so the row must be laid out.
  std::shared_ptr<ZVRoleTrendCell> cell(int64_t row) const {
    return std::dynamic_pointer_cast<ZVRoleTrendCell>(screen_->m_myTableView()->cellForRow(ui::IndexPath{0, row}));
  }
  std::string idAt(size_t row) const { return GameCommon::fieldText(screen_->m_tableData()[row], "messageuuid"); }

  test::FakeAppServer server_;
  std::shared_ptr<OtherMsgsViewController> screen_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};

TEST_F(CharacterDynamicsTest, RowsTakeTheirHeightFromTheTextAndTheirIconFromTheKind) {
  const std::string twoLines(120, 'w');
  storeNotice("a", "pveScore", {{"msg", "一行"}, {"classid", 12}});
  storeNotice("b", "pveScore", {{"msg", twoLines}, {"classid", "0"}});
  storeNotice("c", "pveScore", {{"msg", "x"}, {"classid", -1}});
  storeNotice("d", "pveScore", {{"msg", "x"}, {"classid", 7}});
  storeNotice("e", "title", {{"msg", "x"}, {"rarenum", 4}});
  show();
  ASSERT_EQ(screen_->m_tableData().size(), 5u);
  // Rows are found by notice id, so the checks below do not depend on the order in which the list
  // sorts them.
  std::map<std::string, int64_t> rowOf;
  for (size_t i = 0; i < 5; ++i) rowOf[idAt(i)] = static_cast<int64_t>(i);
  auto& table = *screen_->m_myTableView();
  // The heights differ by 19, just as the two labels do (33 - 14), so a row is its label's height
  // plus 47 points.
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, rowOf["a"]}).height(), 61);
  EXPECT_EQ(table.rectForRow(ui::IndexPath{0, rowOf["b"]}).height(), 80);
  EXPECT_EQ(cell(rowOf["a"])->contentLabel->frame().height(), 14);
  EXPECT_EQ(cell(rowOf["b"])->contentLabel->frame().height(), 33);
  // The two lines of a long text stand 3.5 points apart.
  const auto& shown = cell(rowOf["b"])->contentLabel->attributedText();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->string(), twoLines);
  EXPECT_EQ(shown->lineSpacing(), std::optional<double>(3.5));
  auto& images = MImageCache::sharedImageCache();
  // Were a picture missing from the cache, a cell without an image would equal it and the checks
  // below would pass for nothing. The two keys differ in form, one with ".png" and one without.
  ASSERT_NE(images.imageFromKey("clazz_0.png"), nullptr);
  ASSERT_NE(images.imageFromKey("clazz_7"), nullptr);
  // Class 12, the text "0" and -1 all end in the picture of class 0, so a number may come as text
  // and an unsuitable one falls back. Class 7 has its own.
  for (const char* id : {"a", "b", "c"}) EXPECT_EQ(cell(rowOf[id])->headImageV->image(), images.imageFromKey("clazz_0.png")) << id;
  EXPECT_EQ(cell(rowOf["d"])->headImageV->image(), images.imageFromKey("clazz_7"));
  EXPECT_EQ(cell(rowOf["e"])->headImageV->image(), images.imageFromKey("rarenum_4"));
  // Only the title notice takes its heading's colour from its rarenum; the score notice keeps the
  // plain grey.
  EXPECT_EQ(cell(rowOf["e"])->nameLabel->textColor(), GameCommon::getAchievementColorWithLevel(4));
  EXPECT_EQ(cell(rowOf["d"])->nameLabel->textColor(), ui::Color::rgb255(78, 78, 78));
  EXPECT_EQ(cell(rowOf["e"])->nameLabel->text(), "标题e");
}

TEST_F(CharacterDynamicsTest, DeletingTheOnlyNoticeAlsoRemovesItsConversationRow) {
  storeNotice("a", "character", {{"msg", "x"}});
  storeNotice("b", "title", {{"msg", "y"}});
  show();
  auto& table = *screen_->m_myTableView();
  screen_->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  // The deletion finishes on the main loop, not within the call, so the loop is pumped until the
  // list has shrunk.
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen_->m_tableData().size() == 1; }));
  EXPECT_TRUE(characterRowStored());  // one of several: the row stays
  // Row 0 again: the notice that is left has moved up into it, whichever of the two went first.
  screen_->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen_->m_tableData().empty(); }));
  // Read as soon as the list is empty, with no more pumping, so the conversation row has to be
  // gone by then.
  EXPECT_FALSE(characterRowStored());
  EXPECT_TRUE(DataStoreManager::queryAllOtherMsg().empty());
}

TEST_F(CharacterDynamicsTest, TheClearButtonAsksFirstAndConfirmingClosesTheScreen) {
  storeNotice("a", "character", {{"msg", "x"}});
  show();
  screen_->deleteButtonClick();
  // Cancelling must leave both the notice and the screen, hence one stored notice and still two
  // controllers on the stack.
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  EXPECT_EQ(DataStoreManager::queryAllOtherMsg().size(), 1u);
  EXPECT_EQ(navigation_->viewControllers().size(), 2u);
  screen_->deleteButtonClick();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您确认要清除吗？");
  ASSERT_TRUE(driver_.pressAlertButton("确认"));
  // Confirming pops the list by itself; once that has happened the store must already be empty.
  ASSERT_TRUE(test::pumpMainUntil([&] { return navigation_->viewControllers().size() == 1; }));
  EXPECT_TRUE(DataStoreManager::queryAllOtherMsg().empty());
}

TEST_F(CharacterDynamicsTest, APveScoreOpensTheNativePageForGameTwoAndTheWebPageOtherwise) {
  // The two notices are of the same kind and differ in gameid, which alone decides the page: "2"
  // opens the native one, "1" the web one.
  storeNotice("a", "pveScore", {{"msg", "x"}, {"gameid", "2"}, {"characterid", "c1"}});
  storeNotice("b", "pveScore", {{"msg", "x"}, {"gameid", "1"}, {"characterid", "c2"}});
  show();
  std::map<std::string, int64_t> rowOf;
  for (size_t i = 0; i < 2; ++i) rowOf[idAt(i)] = static_cast<int64_t>(i);
  screen_->didSelectRow(*screen_->m_myTableView(), ui::IndexPath{0, rowOf["a"]});
  driver_.finishTransitions();
  // The leading :: names the global class, not ui::ViewController. The cast gives null for any
  // other page, and the pointer is not used after the pop below, which may free the page.
  auto* native = dynamic_cast<::ViewController*>(navigation_->viewControllers().back().get());
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->characterId(), "c1");
  EXPECT_EQ(native->gameID(), "2");
  EXPECT_TRUE(native->isbtn());
  EXPECT_FALSE(native->isSwitch());
  // Back to the list first, so that the second page is opened from it and is the one on top of the
  // stack.
  navigation_->popViewController(false);
  screen_->didSelectRow(*screen_->m_myTableView(), ui::IndexPath{0, rowOf["b"]});
  driver_.finishTransitions();
  auto* web = dynamic_cast<H5CharacterDetailsViewController*>(navigation_->viewControllers().back().get());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->characterId(), "c2");
  EXPECT_EQ(web->gameId(), "1");
  EXPECT_EQ(web->myViewType(), 1);
}

}  // namespace

}  // namespace character_dynamics_test

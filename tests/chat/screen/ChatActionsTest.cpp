// What the user does to the chat screen around its bubbles: head taps, the leave dialog, the
// background sheet, the long-press menu (copy, delete), scrolling and the pages kept below the
// chat in the navigation stack.

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "boards/MMogirlViewController.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKImgCell.h"
#include "device/ImagePicker.h"
#include "groups/GroupListViewController.h"
#include "media/AudioDevice.h"
#include "media/FileAudioDevice.h"
#include "media/PhotoPickerController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/voice/Decapsulator.h"
#include "messages/voice/Encapsulator.h"
#include "messages/voice/PlayerManager.h"
#include "profile/page/NewUserInfoController.h"
#include "teams/MainTeamViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/MenuController.h"
#include "ui/Pasteboard.h"
#include "ui/TouchDriver.h"

namespace chat_actions_test {

namespace {

using base::Json;

// The fixture for the tests in this namespace. On top of the chat screen fixture it fetches a
// row's cell, drives the long-press menu, and seeds and reads the conversation rows in
// DSThumbMsgs. Tests change the store through the screen and then compare three things: the
// screen's list, the stored messages and those conversation rows.
class ChatActionsTest : public ChatScreenTest {
 protected:
  // The menu, the pasteboard, the user defaults and the documents folder are shared by the whole
  // process and outlive a test. Each is reset here, so a copied text, a recorded greeting or a
  // background picture can't leak into the next one. The base class is torn down last.
  void TearDown() override {
    ui::MenuController::shared().setMenuVisible(false);
    ui::Pasteboard::general().clear();
    base::UserDefaults::standard().removeObjectForKey("sayHello_tq_info_id");
    std::error_code ignored;
    // The overload with an error code reports a failure there instead of throwing, so the base
    // TearDown below still runs.
    std::filesystem::remove_all(base::Folders::documents() / "chatBgImage", ignored);
    ChatScreenTest::TearDown();
  }

  // Asks the screen itself for the cell, in section 0. The cast gives null when the row's cell is
  // of another class, so a test that isn't sure of the row checks the result first.
  std::shared_ptr<KKChatCell> cellAt(KKChatController& screen, int64_t row) {
    return std::dynamic_pointer_cast<KKChatCell>(
        screen.cellForRow(*screen.tView, ui::IndexPath::forRow(row, 0)));
  }
  // Long-presses the row's bubble and picks the menu item, as the user does.
  void pick(KKChatController& screen, int64_t row, const std::string& item) {
    // An ASSERT that fails in this helper returns from the helper only. The failure is recorded,
    // but the calling test goes on with its next line.
    auto cell = cellAt(screen, row);
    ASSERT_TRUE(cell);
    // Picture cells have a long-press handler of their own. Choosing it by the cell's class lets
    // one call serve text, voice and picture rows.
    if (auto* picture = dynamic_cast<KKImgCell*>(cell.get())) {
      screen.onLongClickImg(*picture);
    } else {
      screen.onCellBgLongClick(*cell);
    }
    ASSERT_TRUE(ui::MenuController::shared().isMenuVisible());
    ASSERT_TRUE(ui::MenuController::shared().performItem(item));
    // Callers look at the list and the store right after picking, so the waiting is done here once
    // for all of them.
    settle();
  }
  // A one-to-one conversation row is told by its sender and has no groupId. The text stands for
  // the last message of the conversation, which is what the deletion tests watch.
  static void putThumbOfPeer(const std::string& text) {
    put("DSThumbMsgs", {{"sender", kPeer},
                        {"senderType", "commonUser"},
                        {"msgType", "normalchat"},
                        {"sayHiType", "1"},
                        {"msgContent", text}});
  }
  // In a group row groupId names the conversation, while sender is whoever wrote the last message.
  // Both sender and text must therefore change when the last message is deleted.
  static void putThumbOfGroup(const std::string& text) {
    put("DSThumbMsgs", {{"groupId", kGroup},
                        {"sender", kPeer},
                        {"msgType", "groupchat"},
                        {"sayHiType", "1"},
                        {"msgContent", text}});
  }
  // Takes the rows without a filter, so a size check also shows that no extra conversation row was
  // made.
  static std::vector<db::RecordPtr> thumbs() {
    return store::findAll("DSThumbMsgs", db::Predicate::all());
  }
  // Below the visible part of the table, in points.
  static double below(const ui::TableView& table) {
    // With 2000 points of content, an offset of 1299 and a frame 500 high, this gives 2000 - 1299
    // - 500 = 201. It is 0 when the table is scrolled right to its end.
    return table.contentSize().height - table.contentOffset().y - table.frame().height();
  }
};

// ---- Heads ----

TEST_F(ChatActionsTest, HeadTapsOpenThePartnersOrTheOwnPage) {
  putNormal("a", kPeer, 1);
  // The sender "you" marks the user's own message, so row 0 carries the partner's head and row 1
  // the user's.
  putNormal("b", "you", 2);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  auto partner = cellAt(*screen, 0);
  screen->chatUserHeadImgClicked(*partner);
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(navigation_->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), kPeer);
  EXPECT_TRUE(screen->oTherPage);
  navigation_->popViewController(false);
  driver_.finishTransitions();
  settle();
  // The flag is true only while the opened page covers the chat. It has to be seen false here, or
  // the check after the second head tap could pass on the value left by the first.
  EXPECT_FALSE(screen->oTherPage);

  auto mine = cellAt(*screen, 1);
  screen->myHeadImgClicked(*mine);
  driver_.finishTransitions();
  page = dynamic_cast<NewUserInfoController*>(navigation_->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), kUser);
  EXPECT_TRUE(screen->oTherPage);
}

// ---- The leave dialog ----

TEST_F(ChatActionsTest, ConfirmingTheDissolvedDialogRemovesTheGroupsTracesAndCloses) {
  putGroupRecord("散了的群", "1", "3");
  putGroup("g1", kPeer, 1);
  putThumbOfGroup("群消息g1");
  auto screen = makeScreen("group", kGroup);
  show(screen);
  // Nothing is tapped to get the dialog: showing the chat of this group record brings it up.
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->tag(), KKChatController::kLeaveAlertTag);
  EXPECT_EQ(alert->message(), "对不起，该群组已经解散");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  settle();
  EXPECT_EQ(navigation_->topViewController(), root_.get());
  // Confirming has to clear two places, the group's messages and its row in the conversation list.
  EXPECT_TRUE(store::findAll("DSGroupMsgs", store::same("groupId", kGroup)).empty());
  EXPECT_TRUE(thumbs().empty());
}

// Each of the two calls gets one half right: the first has button 0 but a foreign tag, the second
// has the leave tag but button 1. Neither may close the chat or delete anything, so the handler
// must look at both the tag and the button. The alerts are never shown; they are handed straight
// to the handler.
TEST_F(ChatActionsTest, OtherAlertsOrButtonsLeaveTheChatAlone) {
  putGroupRecord("群");
  putGroup("g1", kPeer, 1);
  putThumbOfGroup("群消息g1");
  auto screen = makeScreen("group", kGroup);
  show(screen);
  auto other = std::make_shared<ui::AlertView>("提示", "别的", std::weak_ptr<ui::AlertViewDelegate>(),
                                               std::optional<std::string>("确定"));
  other->setTag(5);
  screen->clickedButtonAtIndex(*other, 0);
  auto dialog = std::make_shared<ui::AlertView>("提示", "对不起，该群组已经解散",
                                                std::weak_ptr<ui::AlertViewDelegate>(),
                                                std::optional<std::string>("确定"));
  dialog->setTag(KKChatController::kLeaveAlertTag);
  screen->clickedButtonAtIndex(*dialog, 1);
  driver_.finishTransitions();
  settle();
  EXPECT_EQ(navigation_->topViewController(), screen.get());
  EXPECT_EQ(thumbs().size(), 1u);
  EXPECT_EQ(store::findAll("DSGroupMsgs", store::same("groupId", kGroup)).size(), 1u);
}

// ---- The background sheet ----

TEST_F(ChatActionsTest, RestoringTheDefaultBackgroundDeletesTheFileEvenWhenThereIsNone) {
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  const auto file = KKChatController::backgroundFile();
  // An output stream creates the file but not its folder, so the folder has to be there first.
  std::filesystem::create_directories(file.parent_path());
  // A real picture: a 1x1 PNG.
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f,
      0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
      0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
      0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The stream is a temporary, destroyed at the end of this statement. The file is thus flushed
  // and closed before setBgImage reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  screen->setBgImage();
  // Shows that the picture really was loaded. Without this, the null image expected after the
  // first restore would prove nothing.
  ASSERT_NE(screen->bgImageView->image(), nullptr);

  ui::TouchDriver touches(window_);
  // The touches are given in the window's coordinates, so the table's bounds are converted before
  // its centre is taken.
  const ui::Rect table = screen->tView->convertRectToView(screen->tView->bounds(), nullptr);
  for (int round = 0; round < 2; ++round) {  // the second time without a file
    touches.longPress({table.origin.x + table.width() / 2, table.origin.y + table.height() / 2});
    ui::ActionSheet* sheet = ui::UiTestDriver::visibleActionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tag(), KKChatController::kBackgroundSheetTag);
    ASSERT_TRUE(driver_.pressActionSheetButton("恢复默认背景"));
    driver_.finishTransitions();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(screen->bgImageView->image(), nullptr);
  }

  // "更换聊天背景" opens the album for one picture; "取消" does nothing.
  touches.longPress({table.origin.x + table.width() / 2, table.origin.y + table.height() / 2});
  ASSERT_TRUE(driver_.pressActionSheetButton("取消"));
  driver_.finishTransitions();
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  touches.longPress({table.origin.x + table.width() / 2, table.origin.y + table.height() / 2});
  ASSERT_TRUE(driver_.pressActionSheetButton("更换聊天背景"));
  driver_.finishTransitions();
  auto* album = dynamic_cast<PhotoPickerController*>(screen->presentedViewController());
  // Whether the album can open depends on the machine the test runs on. With a photo library it
  // must be presented and limited to one picture; without one the user gets an alert and no album.
  if (device::ImagePicker::isSourceTypeAvailable(device::ImagePickerSourceType::PhotoLibrary)) {
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->nMaxCount(), 1);
    screen->dismissViewController(false);
    driver_.finishTransitions();
  } else {
    EXPECT_EQ(album, nullptr);
    EXPECT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  }
}

// ---- The long-press menu ----

TEST_F(ChatActionsTest, CopyPutsTheBubbleTextOnThePasteboardAndOnlyTheScreensActionsAreOffered) {
  putNormal("a", kPeer, 1);
  putNormal("b", kPeer, 2);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  pick(*screen, 1, "复制");
  // The fixture's default text is "消息" followed by the id, so row 1, with the id "b", gives "消息b".
  // Copying also closes the menu and leaves both messages in place.
  EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("消息b"));
  EXPECT_FALSE(ui::MenuController::shared().isMenuVisible());
  EXPECT_EQ(screen->messages.size(), 2u);

  EXPECT_TRUE(screen->canBecomeFirstResponder());
  // The screen offers its own three actions and turns down the standard editing ones, as well as
  // an empty name. "copy:" is the standard action and is refused, while "copyMsg" is the screen's
  // own.
  const std::pair<const char*, bool> actions[] = {
      {"copyMsg", true}, {"transferMsg", true}, {"deleteMsg", true}, {"paste:", false},
      {"cut:", false},   {"select:", false},    {"copy:", false},    {"", false}};
  for (const auto& [action, offered] : actions) {
    EXPECT_EQ(screen->canPerformAction(action, nullptr), offered) << action;
  }
}

// ---- Scrolling ----

TEST_F(ChatActionsTest, TheEndOfTheTableIsLeftFrom201PointsBelowTheVisiblePart) {
  for (int i = 0; i < 30; ++i) putNormal("m" + std::to_string(i), kPeer, i);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ui::TableView& table = *screen->tView;
  // The largest distance tried below is 500 points, so the content must reach well beyond the
  // visible part for that offset to exist.
  ASSERT_GT(table.contentSize().height, table.frame().height() + 600);
  const double bottom = table.contentSize().height - table.frame().height();
  // The limit is 201 itself, not just anything above 200: 200.5 still counts as being at the end.
  // The order makes the flag change in both directions, so a value that sticks once set would be
  // caught.
  const std::pair<double, bool> cases[] = {{201, true}, {200, false}, {500, true}, {0, false},
                                           {200.5, false}, {201, true}};
  for (const auto& [distance, away] : cases) {
    table.setContentOffset({0, bottom - distance});
    // Confirms that the table took the offset as given. Had it been clamped, the flag would be
    // checked against the wrong distance.
    ASSERT_DOUBLE_EQ(below(table), distance);
    EXPECT_EQ(screen->endOfTable, away) << distance;
  }
}

TEST_F(ChatActionsTest, ScrollingHidesTheMenuAndADragClosesThePanels) {
  for (int i = 0; i < 30; ++i) putNormal("m" + std::to_string(i), kPeer, i);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ui::TableView& table = *screen->tView;
  const int64_t last = static_cast<int64_t>(screen->messages.size()) - 1;
  ASSERT_TRUE(cellAt(*screen, last));

  screen->onCellBgLongClick(*cellAt(*screen, last));
  ASSERT_TRUE(ui::MenuController::shared().isMenuVisible());
  // A scroll made by code, without a finger, is enough to hide the menu.
  table.setContentOffset({0, table.contentOffset().y - 40});
  EXPECT_FALSE(ui::MenuController::shared().isMenuVisible());

  screen->showEmoji();
  // Gives the emoji panel time to slide in, because the search for the visible part of the table
  // below depends on where the panel stands.
  driver_.wait(0.4);
  // The input type is 2 with the emoji panel open and 0 once the drag has closed it.
  ASSERT_EQ(screen->kkchatInputType, 2u);
  ASSERT_TRUE(cellAt(*screen, last));
  screen->onCellBgLongClick(*cellAt(*screen, last));
  ASSERT_TRUE(ui::MenuController::shared().isMenuVisible());
  ui::TouchDriver touches(window_);
  // Where the table shows between the top bar and the emoji panel.
  const double x = window_->bounds().width() / 2;
  std::vector<double> inside;
  // Probes the middle of the window from top to bottom every 5 points. A hit usually lands on a
  // view inside a cell, so the walk goes up through the superviews until it meets the table or
  // runs out.
  for (double y = 0; y < window_->bounds().height(); y += 5) {
    for (ui::View* hit = window_->hitTest({x, y}, nullptr); hit; hit = hit->superview()) {
      if (hit == &table) {
        inside.push_back(y);
        break;
      }
    }
  }
  // More than 20 hits at 5 points apart span at least 100 points, which leaves 80 or more for the
  // drag after 10 are taken off at each end.
  ASSERT_GT(inside.size(), 20u);
  // Starting and ending 10 points inside keeps the finger on the table and off the top bar and the
  // panel.
  touches.drag({x, inside.front() + 10}, {x, inside.back() - 10});
  driver_.finishTransitions();
  EXPECT_EQ(screen->kkchatInputType, 0u);
  EXPECT_FALSE(ui::MenuController::shared().isMenuVisible());
}

// ---- The pages kept below the chat ----

// A page of an application class derived from a kept one.
class MyGroupsPage : public GroupListViewController {};

// Each case lists a stack from the bottom up and the pages that must survive once the chat comes
// on view. The messages tab, the board, the team tab and the groups page are kept; the user page
// and a plain page are not. Removal stops at the nearest kept page: from board, groups, user page,
// plain only the last two go. With no kept page at all, the chat ends up alone. The groups page
// here is a subclass, so derived classes count as kept too.
TEST_F(ChatActionsTest, ComingOnViewTheChatDropsThePagesBetweenItAndTheNearestKeptOne) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<ui::ViewController>> below;
    std::vector<size_t> kept;  // indexes into `below`
  };
  auto messagesTab = std::make_shared<MainMessageListViewController>();
  auto userPage = std::make_shared<NewUserInfoController>();
  auto board = std::make_shared<MMogirlViewController>();
  auto teams = std::make_shared<MainTeamViewController>();
  auto groups = std::make_shared<MyGroupsPage>();
  auto plain = std::make_shared<ui::ViewController>();
  const Case cases[] = {
      {"messages tab, user page", {messagesTab, userPage}, {0}},
      {"board, groups page, user page, plain", {board, groups, userPage, plain}, {0, 1}},
      {"team tab only", {teams}, {0}},
      {"plain, user page", {plain, userPage}, {}},
  };
  for (const Case& c : cases) {
    // Every case gets its own window and navigation controller, since the first page of the case
    // has to be the root.
    auto window = std::make_shared<ui::Window>();
    auto navigation = std::make_shared<ui::NavigationController>(c.below.front());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Starts at 1 because the navigation controller already holds the first page as its root.
    for (size_t i = 1; i < c.below.size(); ++i) navigation->pushViewController(c.below[i], false);
    driver_.finishTransitions();
    auto screen = makeScreen("normal", kPeer);
    navigation->pushViewController(screen, false);
    driver_.finishTransitions();
    settle();
    std::vector<ui::ViewController*> expected;
    for (size_t index : c.kept) expected.push_back(c.below[index].get());
    expected.push_back(screen.get());
    std::vector<ui::ViewController*> stack;
    // Compares the very same page objects in the same order, so a page replaced by a new one of
    // its class would fail.
    for (const auto& page : navigation->viewControllers()) stack.push_back(page.get());
    EXPECT_EQ(stack, expected) << c.name;
    // When only the chat is left there is nothing to go back to. Otherwise going back must land on
    // the page just under the chat: for board, groups, chat that is index 3 - 2 = 1, the groups
    // page.
    if (expected.size() > 1) {
      navigation->popViewController(false);
      driver_.finishTransitions();
      EXPECT_EQ(navigation->topViewController(), expected[expected.size() - 2]) << c.name;
    }
    // The page objects are shared between the cases. Swapping in a fresh root takes them out of
    // this stack before the next case pushes them into another.
    navigation->setViewControllers({std::make_shared<ui::ViewController>()}, false);
    driver_.finishTransitions();
    settle();
  }
}

// ---- Deleting ----

TEST_F(ChatActionsTest, DeletingOneToOneMessagesFollowsWithTheConversationRow) {
  putNormal("a", kPeer, 1);
  putNormal("b", kPeer, 2);
  putNormal("c", "you", 3);
  putThumbOfPeer("消息c");
  auto screen = makeScreen("normal", kPeer);
  show(screen);

  // The last one: the row shows the new last message.
  pick(*screen, 2, "删除");
  // The screen's list, the table's row count and the store are checked one by one, because a
  // deletion has to reach all three.
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(screen->tView->numberOfRows(0), 2);
  EXPECT_EQ(stored("DSCommonMsgs", "c"), nullptr);
  ASSERT_EQ(thumbs().size(), 1u);
  EXPECT_EQ(thumbs()[0]->text("msgContent"), "消息b");

  // One in the middle of what is left.
  pick(*screen, 0, "删除");
  // Message "a" was not the last one, so the conversation row keeps the text of "b".
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"b"}));
  EXPECT_EQ(stored("DSCommonMsgs", "a"), nullptr);
  EXPECT_NE(stored("DSCommonMsgs", "b"), nullptr);
  ASSERT_EQ(thumbs().size(), 1u);
  EXPECT_EQ(thumbs()[0]->text("msgContent"), "消息b");

  // The only one: the conversation leaves the messages tab.
  pick(*screen, 0, "删除");
  EXPECT_TRUE(screen->messages.empty());
  EXPECT_EQ(screen->tView->numberOfRows(0), 0);
  EXPECT_EQ(stored("DSCommonMsgs", "b"), nullptr);
  EXPECT_TRUE(thumbs().empty());
}

TEST_F(ChatActionsTest, DeletingGroupMessagesHidesThemAndTheGroupRowFollows) {
  putGroupRecord("群");
  putGroup("g1", kPeer, 1);
  putGroup("g2", "30003", 2);
  putGroup("g3", kPeer, 3);
  putThumbOfGroup("群消息g3");
  auto screen = makeScreen("group", kGroup);
  show(screen);

  pick(*screen, 2, "删除");
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"g1", "g2"}));
  // Unlike a one-to-one message, a deleted group message stays in the store and is only marked
  // with hideStatus "1".
  auto hidden = stored("DSGroupMsgs", "g3");
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->text("hideStatus"), "1");
  ASSERT_EQ(thumbs().size(), 1u);
  EXPECT_EQ(thumbs()[0]->text("msgContent"), "群消息g2");
  // The row takes the sender of the new last message along with its text: "g2" was written by
  // 30003, not by the peer.
  EXPECT_EQ(thumbs()[0]->text("sender"), "30003");

  // Opened again, the hidden message stays out.
  leave();
  show(screen);
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"g1", "g2"}));

  // The lower row goes first, so "g1" is still row 0 for the second pick.
  pick(*screen, 1, "删除");
  pick(*screen, 0, "删除");
  EXPECT_TRUE(screen->messages.empty());
  EXPECT_TRUE(thumbs().empty());
  EXPECT_EQ(stored("DSGroupMsgs", "g1")->text("hideStatus"), "1");
}

TEST_F(ChatActionsTest, ADeletedPictureLeavesThePictureList) {
  putNormal("p1", kPeer, 1, "1", Json{{"type", "img"}, {"msg", "key1"}}.dump());
  putNormal("p2", kPeer, 2, "1", Json{{"type", "img"}, {"msg", "key2"}}.dump());
  putNormal("t", kPeer, 3);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  // The list holds the keys of the picture messages in row order; the text row adds nothing to it.
  ASSERT_EQ(screen->showImages, (std::vector<std::string>{"key1", "key2"}));
  pick(*screen, 0, "删除");
  EXPECT_EQ(screen->showImages, (std::vector<std::string>{"key2"}));
  // With "p1" gone the rows are "p2" and "t", so row 1 is now the text.
  pick(*screen, 1, "删除");  // the text: the pictures stay
  EXPECT_EQ(screen->showImages, (std::vector<std::string>{"key2"}));
}

// ---- Greeting ----

TEST_F(ChatActionsTest, AGreetingIsSentUntilItSucceedsThenRecordedAndAnnounced) {
  watch({"uploadSayHiType"});
  put("DSThumbMsgs", {{"sender", kPeer}, {"senderType", "commonUser"}, {"msgType", "normalchat"},
                      {"sayHiType", "2"}, {"msgContent", "你好"}});
  auto screen = makeScreen("normal", kPeer);
  show(screen);

  // A failed request must leave no trace: no greeted user in the defaults, no notification, and
  // the conversation row still at sayHiType "2". That is what lets the next call try again.
  appServer_.answer("153", serving::ScriptedAppServer::Answer::httpError(500));
  screen->ifFirstSayHelloWithUser();
  ASSERT_TRUE(appServer_.waitForRequests("153", 1));
  settle();
  EXPECT_FALSE(base::UserDefaults::standard().objectForKey("sayHello_tq_info_id"));
  EXPECT_TRUE(posts("uploadSayHiType").empty());
  EXPECT_EQ(thumbs()[0]->text("sayHiType"), "2");

  appServer_.answer("153", serving::ScriptedAppServer::Answer::entity(Json::object()));
  screen->ifFirstSayHelloWithUser();
  ASSERT_TRUE(appServer_.waitForRequests("153", 2));
  // The server having seen the request doesn't mean the screen has handled the answer, so the test
  // waits for the stored record itself.
  ASSERT_TRUE(waitUntil([] {
    return base::UserDefaults::standard().objectForKey("sayHello_tq_info_id").has_value();
  }));
  settle();
  EXPECT_EQ(base::UserDefaults::standard().objectForKey("sayHello_tq_info_id"),
            std::optional<Json>(Json::array({kPeer})));
  EXPECT_EQ(posts("uploadSayHiType").size(), 1u);
  EXPECT_EQ(thumbs()[0]->text("sayHiType"), "1");

  // The peer is now on record, so a third call sends nothing and the count of requests stays at 2.
  screen->ifFirstSayHelloWithUser();
  settle();
  EXPECT_EQ(appServer_.requests("153").size(), 2u);

  // Never in a group chat.
  screen->type = "group";
  // With the peer still on record the call would be stopped for that reason. Removing the record
  // leaves the chat type as the only thing that can hold the request back.
  base::UserDefaults::standard().removeObjectForKey("sayHello_tq_info_id");
  screen->ifFirstSayHelloWithUser();
  settle();
  EXPECT_EQ(appServer_.requests("153").size(), 2u);
  screen->type = "normal";
}

TEST_F(ChatActionsTest, AGreetingAnsweredAfterTheScreenIsGoneKeepsEveryoneGreetedBefore) {
  // Two users were greeted earlier. The late answer has to add the peer after them instead of
  // writing a new list with the peer alone.
  base::UserDefaults::standard().setObject("sayHello_tq_info_id", Json::array({"7", "8"}));
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  appServer_.answer("153", serving::ScriptedAppServer::Answer::entity(Json::object()));
  screen->ifFirstSayHelloWithUser();
  // The user leaves the chat before the answer is handled (the main queue has not turned yet).
  navigation_->popToRootViewController(false);
  driver_.finishTransitions();
  std::weak_ptr<KKChatController> gone = screen;
  screen.reset();
  // The navigation stack and the test have both let go of the screen. If it's still alive, the
  // pending request is holding it, and the case of a vanished screen would not be tested.
  ASSERT_TRUE(gone.expired());
  ASSERT_TRUE(appServer_.waitForRequests("153", 1));
  ASSERT_TRUE(waitUntil([] {
    const auto stored = base::UserDefaults::standard().objectForKey("sayHello_tq_info_id");
    // The key exists from the start, so its mere presence says nothing. The third entry is the
    // sign that the answer was handled.
    return stored && stored->size() == 3;
  }));
  EXPECT_EQ(base::UserDefaults::standard().objectForKey("sayHello_tq_info_id"),
            std::optional<Json>(Json::array({"7", "8", kPeer})));
}

// ---- Deleting while a voice message plays ----

class ChatVoiceDeleteTest : public ChatActionsTest {
 protected:
  // The file device is installed before any playing starts, so the voice tests don't depend on the
  // machine's sound hardware.
  void SetUp() override {
    ChatActionsTest::SetUp();
    device_ = std::make_shared<media::FileAudioDevice>();
    media::AudioDevice::install(device_);
  }
  // Playback is stopped first and the loops are drained next, so work it left queued runs while
  // the fixture's objects still exist. Only then is the rest torn down.
  void TearDown() override {
    PlayerManager::sharedManager().stopPlaying();
    base::drainAllLoops();
    ChatActionsTest::TearDown();
  }
  // An own voice message still waiting for its upload: it plays its local recording, a long
  // tone written by the real writer.
  std::string putOwnVoice(const std::string& id, int seconds) {
    // Writes the recording first and then stores a message that points to it by its path. The
    // argument called seconds is the message's time, which sets its place in the chat; the length
    // of the voice is the fixed timeSize of 4.
    const auto folder = base::Folders::documents() / "voice";
    base::Folders::ensure(folder);
    const std::string path = (folder / (id + ".spx")).string();
    auto writer = std::make_shared<Encapsulator>(path);
    writer->prepareForEncapsulating();
    std::string samples;
    for (int i = 0; i < 8000 * 4; ++i) {  // four seconds at 8 kHz
      // An amplitude of 8000 fits well within 16 bits. At 0.05 radians a sample and 8000 samples a
      // second the tone is about 64 Hz.
      const auto value = static_cast<int16_t>(8000 * std::sin(i * 0.05));
      samples.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // The size is counted in bytes: 32000 samples of 2 bytes make 64000.
    writer->inputPCMDataFromBuffer(samples.data(), static_cast<uint32_t>(samples.size()));
    writer->stopEncapsulating(false);
    // Lets the writer finish its queued work before a message refers to the file.
    base::drainAllLoops();
    putNormal(id, "you", seconds, "1",
              Json{{"type", "audio"}, {"sender", "0"}, {"messageid", path}, {"timeSize", "4"}}.dump());
    return path;
  }
  void play(KKChatController& screen, int64_t row) {
    auto cell = cellAt(screen, row);
    ASSERT_TRUE(cell && cell->bgImageView());
    // Passes the bubble's image view, which is what the screen takes to find out which voice was
    // chosen.
    screen.playAudio(*cell->bgImageView());
    settle();
  }
  static bool playing() {
    // The player may have no reader at all, and that counts as not playing.
    const auto& reader = PlayerManager::sharedManager().decapsulator();
    return reader && reader->isPlaying();
  }
  std::shared_ptr<media::FileAudioDevice> device_;
};

TEST_F(ChatVoiceDeleteTest, DeletingThePlayingVoiceStopsItDeletingAnotherKeepsItOnItsNewRow) {
  putNormal("t", kPeer, 1);
  putOwnVoice("v1", 2);
  putOwnVoice("v2", 3);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ASSERT_EQ(rowIds(*screen), (std::vector<std::string>{"t", "v1", "v2"}));

  play(*screen, 2);
  ASSERT_TRUE(playing());
  ASSERT_TRUE(screen->isPlaying);
  // Another voice message above it goes: v2 plays on, one row higher.
  pick(*screen, 1, "删除");
  EXPECT_TRUE(playing());
  EXPECT_TRUE(screen->isPlaying);
  // The screen remembers the playing row by its number. Removing row 1 moves v2 from row 2 to row
  // 1, so the number has to follow, or later updates would go to the wrong row.
  EXPECT_EQ(screen->clickCellNum, 1);
  // The play state belongs to the message record and moves up with it.
  EXPECT_EQ(GameCommon::fieldText(*screen->messages[1], "playState"), "1");

  // The playing one goes: playback stops, the text row is not touched.
  pick(*screen, 1, "删除");
  EXPECT_FALSE(playing());
  EXPECT_FALSE(screen->isPlaying);
  EXPECT_EQ(rowIds(*screen), (std::vector<std::string>{"t"}));
  // Stopping must not write a play state into a message that was never played.
  EXPECT_FALSE(screen->messages[0]->contains("playState"));
}

}  // namespace

}  // namespace chat_actions_test

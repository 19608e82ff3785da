// The chat table: cells by bubble kind, row heights, and how appended rows reach the table.

#include <string>
#include <typeinfo>

#include "ChatScreenFixture.h"
#include "chat/screen/KKATeamCell.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKHistoryMsgCell.h"
#include "chat/screen/KKImgCell.h"
#include "chat/screen/KKJoinGroupCell.h"
#include "chat/screen/KKJoinTeamCell.h"
#include "chat/bubbles/KKMessageCell.h"
#include "chat/screen/KKNewTeamInviteCell.h"
#include "chat/screen/KKNewsCell.h"
#include "chat/screen/KKSystemMsgCell.h"
#include "chat/screen/KKTeamInviteCell.h"
#include "chat/screen/PlayVoiceCell.h"
#include "ui/Label.h"

namespace chat_screen_rows_test {

namespace {

using base::Json;

// Puts made-up rows into the chat screen and reads back its cells, its heights and the table's row
// count. chatRow() builds such a row in memory only, with a time counted in seconds from a fixed
// start and no payload field when the payload is null; rows that should come from the store are
// put there with the fixture's helpers. The screen is shown before its list is replaced, because
// appearing loads a page of its own. The append cases then move the driver's time on by hand to
// see when the table catches up with the list.
base::JsonRef chatRow(const std::string& id, const std::string& sender, const Json& payload,
                      const std::string& msgType = "groupchat", int64_t seconds = 0) {
  Json row = {{"messageuuid", id},
              {"sender", sender},
              {"msgType", msgType},
              {"msg", "你好"},
              {"status", "1"},
              {"time", std::to_string(1781488800000 + seconds * 1000)}};
  if (!payload.is_null()) row["payload"] = base::toJsonText(payload);
  return base::makeJsonRef(std::move(row));
}

TEST_F(ChatScreenTest, EachKindGetsItsCellReuseIdentifierAndStyle) {
  auto screen = makeScreen("group", kGroup);
  show(screen);
  struct Case {
    Json payload;
    std::string msgType;
    const std::type_info& cell;
    std::string identifier;
    ui::TableViewCellStyle style;
  };
  using Style = ui::TableViewCellStyle;
  // The type may be a number as well as a text: 3 gives the news cell. A missing payload, a group
  // notice and an unknown type all end at the plain message cell, so a kind that is new to the
  // program still gets a row.
  const Case cases[] = {
      {nullptr, "groupchat", typeid(KKMessageCell), "normalMsgCell", Style::Value1},
      {{{"type", 3}}, "groupchat", typeid(KKNewsCell), "newsCell", Style::Value1},
      {{{"type", "img"}}, "groupchat", typeid(KKImgCell), "imgMsgCell", Style::Value1},
      {{{"type", "teamQuitType"}}, "groupchat", typeid(KKSystemMsgCell), "systemMsgCell", Style::Default},
      {{{"type", "historyMsg"}}, "groupchat", typeid(KKHistoryMsgCell), "historyMsgCell", Style::Default},
      {{{"type", "teamInvite"}}, "groupchat", typeid(KKTeamInviteCell), "teamInviteCell", Style::Value1},
      {{{"type", "audio"}}, "groupchat", typeid(PlayVoiceCell), "kkchatMegAudio", Style::Default},
      {{{"type", "teamAddType"}}, "groupchat", typeid(KKJoinTeamCell), "teamJoinCell", Style::Value1},
      {{{"type", "inGroupSystemMsg"}}, "inGroupSystemMsgJoinGroup", typeid(KKJoinGroupCell), "groupJoinCell", Style::Value1},
      {{{"type", "newTeamInviteInGroup"}}, "groupchat", typeid(KKNewTeamInviteCell), "KKNewTeamInviteCell", Style::Value1},
      {{{"type", "passRequest"}}, "groupchat", typeid(KKATeamCell), "lolTeammateItemCard", Style::Value1},
      {{{"type", "sendGroupNotice"}, {"noticeId", "5"}}, "groupchat", typeid(KKMessageCell), "normalMsgCell", Style::Value1},
      {{{"type", "unknownKind"}}, "groupchat", typeid(KKMessageCell), "normalMsgCell", Style::Value1},
  };
  for (const Case& c : cases) {
    screen->messages = {chatRow("m1", "30003", c.payload, c.msgType)};
    auto cell = screen->cellForRow(*screen->tView, ui::IndexPath::forRow(0, 0));
    ASSERT_NE(cell, nullptr);
    // typeid on the object compares its exact class, so a cell of a derived class would not pass.
    // The identifier matters as much: cells are reused by it, and two classes sharing one could be
    // handed each other's rows.
    EXPECT_EQ(typeid(*cell), c.cell) << c.payload.dump();
    EXPECT_EQ(cell->reuseIdentifier(), c.identifier) << c.payload.dump();
    EXPECT_EQ(cell->style(), c.style) << c.payload.dump();
  }
}

TEST_F(ChatScreenTest, CellsAreConfiguredWithTheRowTheChatAndWhoSentIt) {
  // Own rows carry either "you" or the user's id as sender. The second form can be recognised only
  // with the signed-in id stored, which row "b" depends on.
  base::UserDefaults::standard().setString("MyUserId", kUser);
  auto screen = makeScreen("group", kGroup);
  screen->isTeam = true;
  show(screen);
  // The times are 0, 299 and 599 seconds. The gaps are therefore 299, just too short for a time
  // label, and 300, just long enough; the gap counts from the row before and not from the last
  // time shown.
  screen->messages = {chatRow("a", "30003", nullptr, "groupchat", 0),
                      chatRow("b", kUser, nullptr, "groupchat", 299),
                      chatRow("c", "you", nullptr, "groupchat", 299 + 300)};
  auto cellAt = [&](int64_t row) {
    return std::dynamic_pointer_cast<KKChatCell>(
        screen->cellForRow(*screen->tView, ui::IndexPath::forRow(row, 0)));
  };
  auto first = cellAt(0);
  auto second = cellAt(1);
  auto third = cellAt(2);
  ASSERT_TRUE(first && second && third);
  EXPECT_FALSE(first->isMyself());
  EXPECT_TRUE(second->isMyself());  // the signed-in user's id, not "you"
  EXPECT_TRUE(third->isMyself());
  EXPECT_EQ(second->message(), screen->messages[1]);
  EXPECT_EQ(second->infoDict(), screen->messages[1]);
  EXPECT_EQ(second->rowNumber(), 1);
  EXPECT_EQ(second->isChatId(), kGroup);
  EXPECT_EQ(second->isChatType(), "group");
  EXPECT_TRUE(second->isTeamChat());
  // The first row always shows its time; the next only 300 s or more after the one before.
  EXPECT_FALSE(first->senderAndTimeLabel()->isHidden());
  EXPECT_FALSE(first->senderAndTimeLabel()->text().empty());
  EXPECT_TRUE(second->senderAndTimeLabel()->isHidden());
  EXPECT_FALSE(third->senderAndTimeLabel()->isHidden());
}

// The table can ask for a row that the list no longer has. It must still get a cell, so it is
// given a plain one that is no chat cell, and the reload brings its count back in line.
TEST_F(ChatScreenTest, ARowPastTheListReloadsTheTableAndGivesAnEmptyCell) {
  auto screen = makeScreen("group", kGroup);
  show(screen);
  screen->messages = {chatRow("a", "30003", nullptr)};
  auto cell = screen->cellForRow(*screen->tView, ui::IndexPath::forRow(1, 0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(dynamic_cast<KKChatCell*>(cell.get()), nullptr);
  EXPECT_EQ(screen->tView->numberOfRows(0), 1);  // reloaded to the list's count
}

TEST_F(ChatScreenTest, RowHeightsAddTheFixedPartsOfEachKind) {
  auto group = makeScreen("group", kGroup);
  group->offHight = 20;
  // With the same size of 20, another person's row is 20 taller than the user's own, 95 against
  // 75. A history line stays at 25 even when given 300, while a team invitation adds 65 to its
  // 100.
  EXPECT_EQ(group->getCellHight(*chatRow("a", "30003", nullptr), 20), 95);
  EXPECT_EQ(group->getCellHight(*chatRow("a", "you", nullptr), 20), 75);
  EXPECT_EQ(group->getCellHight(*chatRow("a", "you", {{"type", "historyMsg"}}), 300), 25);
  EXPECT_EQ(group->getCellHight(*chatRow("a", "30003", {{"type", "teamQuitType"}}), 12), 52);
  EXPECT_EQ(group->getCellHight(*chatRow("a", "you", {{"type", "teamInvite"}}), 100), 165);

  auto team = makeScreen("group", kGroup);
  team->offHight = 20;
  team->isTeam = true;
  // In a team chat the smaller size gives the taller row: 15 ends at 83 with 68 added, 20 at 75
  // with 55 added. The added part therefore depends on the size and cannot be one constant.
  EXPECT_EQ(team->getCellHight(*chatRow("a", "you", nullptr), 15), 83);
  EXPECT_EQ(team->getCellHight(*chatRow("a", "you", nullptr), 20), 75);

  // The table asks with the size the row keeps.
  show(group);
  group->messages = {chatRow("a", "30003", nullptr)};
  (*group->messages[0])["msgHight"] = 20.0;
  EXPECT_EQ(group->heightForRow(*group->tView, ui::IndexPath::forRow(0, 0)), 95);
}

// ---- Appends ----

TEST_F(ChatScreenTest, ABurstOfAppendsIsShownByOneReloadHalfASecondAfterTheLast) {
  for (int i = 0; i < 20; ++i) putNormal("old" + std::to_string(i), kPeer, i);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  // Of the 20 stored messages only a page of 15 is loaded, which is the base for the counts below:
  // 16 after the first insert and 25 after all ten.
  ASSERT_EQ(screen->messages.size(), 15u);
  screen->scrollTableViewToLast(false);
  window_->layoutIfNeeded();

  screen->addNewOneMessageToTable(chatRow("n0", kPeer, nullptr, "normalchat", 100));
  EXPECT_EQ(screen->tView->numberOfRows(0), 16);  // inserted at once
  // These nine come 0.1 s apart, and each starts the half second again. If the wait ran from the
  // first append, the reload would fall inside this loop and the count of 16 would not hold.
  for (int i = 1; i < 10; ++i) {
    driver_.wait(0.1);
    screen->addNewOneMessageToTable(chatRow("n" + std::to_string(i), kPeer, nullptr, "normalchat", 100 + i));
    EXPECT_EQ(screen->tView->numberOfRows(0), 16) << i;
  }
  // 0.49 s after the last append is just before the reload, and the 0.02 s that follow carry the
  // time past the half second.
  driver_.wait(0.49);
  EXPECT_EQ(screen->tView->numberOfRows(0), 16);
  driver_.wait(0.02);
  EXPECT_EQ(screen->tView->numberOfRows(0), 25);
  driver_.finishTransitions();
  window_->layoutIfNeeded();
  const auto visible = screen->tView->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  // The table was at its end before the burst, so it has to follow the new rows down to the last
  // one, index 24 of 25.
  EXPECT_EQ(visible.back().row, 24);
}

TEST_F(ChatScreenTest, AnInsertWhileScrolledUpDoesNotScroll) {
  for (int i = 0; i < 15; ++i) putNormal("old" + std::to_string(i), kPeer, i);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  screen->tView->setContentOffset({0, 0});
  window_->layoutIfNeeded();
  // Makes sure that offset 0 is really far from the end. With content that nearly fits the frame,
  // the table would count as being at its end and the case would prove nothing.
  ASSERT_GT(screen->tView->contentSize().height - screen->tView->frame().height(), 200);
  screen->addNewOneMessageToTable(chatRow("n0", kPeer, nullptr, "normalchat", 100));
  driver_.finishTransitions();
  EXPECT_EQ(screen->tView->numberOfRows(0), 16);
  EXPECT_EQ(screen->tView->contentOffset().y, 0);
}

TEST_F(ChatScreenTest, SixtyRowsAtTheEndGoBackToTheNewestPageBeforeTheAppend) {
  for (int i = 0; i < 70; ++i) putGroup("g" + std::to_string(i), "30003", i + 1, i == 68);
  auto screen = makeScreen("group", kGroup);
  show(screen);
  // The filling rows go in at the front, so the loaded page stays at the end of the list and the
  // count reaches the 60 at which the list is cut back.
  while (screen->messages.size() < 60) {
    screen->messages.insert(screen->messages.begin(), chatRow("x", "30003", nullptr));
  }
  // The new line was stored before it was announced: it is on the newest page already.
  putGroup("g70", "30003", 71);
  screen->addNewOneMessageToTable(chatRow("g70", "30003", nullptr), true);
  std::vector<std::string> expected;
  // The newest 15 records are g56 to g70. The hidden g68 is one of them and is dropped afterwards
  // without an older line taking its place, which leaves 14 rows.
  for (int i = 56; i <= 70; ++i) {
    if (i != 68) expected.push_back("g" + std::to_string(i));  // the hidden one stays out
  }
  EXPECT_EQ(rowIds(*screen), expected);

  // A line not stored yet comes after the page, once.
  screen->messages.resize(60, chatRow("y", "30003", nullptr));
  screen->addNewOneMessageToTable(chatRow("live", "30003", nullptr), true);
  // The 14 visible rows of the page and the new line make 15. The line is not in the store, so it
  // has to be added after the page, directly behind g70 at index 13.
  ASSERT_EQ(screen->messages.size(), 15u);
  EXPECT_EQ(rowIds(*screen).back(), "live");
  EXPECT_EQ(rowIds(*screen)[13], "g70");
}

}  // namespace

}  // namespace chat_screen_rows_test

// The chat table: one row per entry of `messages`, its cell by bubble kind, its height, and the
// appending of new entries in bursts.

#include <algorithm>
#include <cfloat>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/UserDefaults.h"
#include "base/Text.h"
#include "chat/screen/BatchDetailManager.h"
#include "chat/screen/KKATeamCell.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKHistoryMsgCell.h"
#include "chat/screen/KKImgCell.h"
#include "chat/screen/KKJoinGroupCell.h"
#include "chat/screen/KKJoinTeamCell.h"
#include "chat/bubbles/KKMessageCell.h"
#include "chat/screen/KKNewTeamInviteCell.h"
#include "chat/screen/KKNewsCell.h"
#include "chat/screen/KKSystemMsgCell.h"
#include "chat/screen/KKTeamInviteCell.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "chat/screen/PlayVoiceCell.h"
#include "net/ChatUploadFileDelegate.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

using base::Json;

// Ties a reuse identifier to the one cell class built for it. The identifiers must stay distinct:
// a shared one would hand back a cell of another class from the table's reuse pool.
struct CellKind {
  const char* reuseIdentifier;
  ui::TableViewCellStyle style;
  std::shared_ptr<KKChatCell> (*make)(ui::TableViewCellStyle, std::string);
};

// Gives each cell class a plain function of the same signature, so that `CellKind` can hold its
// address and build any of them as a `KKChatCell`.
template <class Cell>
std::shared_ptr<KKChatCell> makeCell(ui::TableViewCellStyle style, std::string identifier) {
  return std::make_shared<Cell>(style, std::move(identifier));
}

// The entries are function statics, built once and kept for the program's life, so callers may
// hold the returned reference.
const CellKind& cellKindOf(int64_t kind) {
  using Style = ui::TableViewCellStyle;
  static const CellKind kText{"normalMsgCell", Style::Value1, &makeCell<KKMessageCell>};
  static const CellKind kNews{"newsCell", Style::Value1, &makeCell<KKNewsCell>};
  static const CellKind kPicture{"imgMsgCell", Style::Value1, &makeCell<KKImgCell>};
  static const CellKind kSystem{"systemMsgCell", Style::Default, &makeCell<KKSystemMsgCell>};
  static const CellKind kHistory{"historyMsgCell", Style::Default, &makeCell<KKHistoryMsgCell>};
  static const CellKind kInvite{"teamInviteCell", Style::Value1, &makeCell<KKTeamInviteCell>};
  static const CellKind kVoice{"kkchatMegAudio", Style::Default, &makeCell<PlayVoiceCell>};
  static const CellKind kJoinTeam{"teamJoinCell", Style::Value1, &makeCell<KKJoinTeamCell>};
  static const CellKind kJoinGroup{"groupJoinCell", Style::Value1, &makeCell<KKJoinGroupCell>};
  static const CellKind kNewInvite{"KKNewTeamInviteCell", Style::Value1,
                                   &makeCell<KKNewTeamInviteCell>};
  static const CellKind kTeammate{"lolTeammateItemCard", Style::Value1, &makeCell<KKATeamCell>};
  switch (kind) {
    case MessagetTypeFactory::kShareCard: return kNews;
    case MessagetTypeFactory::kPicture: return kPicture;
    case MessagetTypeFactory::kSystemLine: return kSystem;
    case MessagetTypeFactory::kHistoryMarker: return kHistory;
    case MessagetTypeFactory::kTeamInvite: return kInvite;
    case MessagetTypeFactory::kVoice: return kVoice;
    case MessagetTypeFactory::kTeamJoined: return kJoinTeam;
    case MessagetTypeFactory::kGroupJoined: return kJoinGroup;
    case MessagetTypeFactory::kNewTeamInvite: return kNewInvite;
    case MessagetTypeFactory::kTeammateCard: return kTeammate;
    default: return kText;  // text, group notice cards and kinds not known here
  }
}

// Reads a number stored either as a number or as text: 64.5 and "64.5" both give 64.5. A missing
// or null field, a message that is not an object, or text that doesn't start with a number gives
// 0.
double numberOf(const Json& message, const char* key) {
  if (!message.is_object()) return 0;
  auto found = message.find(key);
  if (found == message.end() || found->is_null()) return 0;
  if (found->is_number()) return found->get<double>();
  return std::atof(GameCommon::fieldText(message, key).c_str());
}

}  // namespace

// A message is the user's own if its sender is "you", as rows created on this device have, or
// equals the stored user id. The check for an empty id keeps a message without a sender from
// counting as own when no id is stored.
bool KKChatController::isOwnMessage(const Json& message) {
  const std::string sender = GameCommon::fieldText(message, "sender");
  if (sender == "you") return true;
  const std::string me = GameCommon::getNewStringWithId(
                             base::UserDefaults::standard().objectForKey("MyUserId").value_or(Json()))
                             .value_or("");
  return !me.empty() && sender == me;
}

int64_t KKChatController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(messages.size());
}

std::shared_ptr<ui::TableViewCell> KKChatController::cellForRow(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
  const int64_t row = indexPath.row;
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) {
    // The rows changed under the table: it asks again after the reload.
    tableView.reloadData();
    return std::make_shared<ui::TableViewCell>();
  }
  const base::JsonRef& message = messages[static_cast<size_t>(row)];
  const std::string time = base::utf16SubstringTo(GameCommon::fieldText(*message, "time"), 10);
  const CellKind& kind = cellKindOf(MessagetTypeFactory::msgType(*message));
  // The cast gives null both when the pool has no cell for the identifier and when the cell is not
  // a `KKChatCell`; a new one is then made.
  std::shared_ptr<KKChatCell> cell =
      std::dynamic_pointer_cast<KKChatCell>(tableView.dequeueReusableCell(kind.reuseIdentifier));
  if (!cell) cell = kind.make(kind.style, kind.reuseIdentifier);
  if (auto* picture = dynamic_cast<KKImgCell*>(cell.get())) {
    picture->setUploadDelegate(dynamic_cast<ChatUploadFileDelegate*>(this));
  }
  // The first row has no earlier row to compare times with, so its time is shown outright. The
  // label is unhidden explicitly because a reused cell may still have it hidden.
  if (row == 0) {
    cell->senderAndTimeLabel()->setHidden(false);
    cell->senderAndTimeLabel()->setText(getMessageTime(time));
  } else {
    cell->setMsgTime(time, GameCommon::fieldText(*messages[static_cast<size_t>(row - 1)], "time"));
  }
  // Everything from here on is set for new and reused cells alike, since a reused one still
  // carries the values of the row it showed before.
  cell->setMyChatCellDelegate(dynamic_cast<KKChatCellDelegate*>(this));
  cell->setMessageDictionary(message);
  cell->setMyself(isOwnMessage(*message));
  cell->setTeamChat(isTeam);
  cell->setChatType(type);
  cell->setRowNumber(row);
  cell->setChatId(chatWithUser);
  cell->setInfoDict(message);
  return cell;
}

double KKChatController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(messages.size())) return 0;
  const Json& message = *messages[static_cast<size_t>(indexPath.row)];
  return getCellHight(message, numberOf(message, "msgHight"));
}

// Adds the space around the content to `msgHight`. An own text message in a team with `msgHight`
// 10 gives 10 + 55 = 65, which is below 75 and becomes 78; with 20 it gives 75 and stays so.
double KKChatController::getCellHight(const Json& message, double msgHight) {
  const int64_t kind = MessagetTypeFactory::msgType(message);
  if (kind == MessagetTypeFactory::kHistoryMarker) return 25;
  if (kind == MessagetTypeFactory::kSystemLine) return msgHight + 40;
  double b = msgHight;
  if (type == "group" && GameCommon::fieldText(message, "sender") != "you") b += offHight;
  b += 55;
  if (isTeam && b < 75) b += 13;
  switch (kind) {
    case MessagetTypeFactory::kTeamInvite:
    case 6:
      return b + 10;
    // Share cards and new team invites start again from the stored height, leaving out the group
    // and team additions: a stored 60 gives 100 here and 110 for the invite, in any chat.
    case MessagetTypeFactory::kShareCard:
      return numberOf(message, "msgHight") + 40;
    case MessagetTypeFactory::kNewTeamInvite:
      return numberOf(message, "msgHight") + 50;
    // The stored height plays no part here: the description is measured wrapped at 180 wide, and
    // 246 is added for the rest of the card. A payload that can't be parsed is measured as an
    // empty description.
    case MessagetTypeFactory::kTeammateCard: {
      Json payload = base::parseJson(GameCommon::fieldText(message, "payload")).value_or(Json());
      const std::string description = GameCommon::fieldText(payload, "description");
      return NSStringStringFrame::boundingRectWithSize(description, {180, DBL_MAX},
                                                       ui::Font::systemFont(13))
                 .height +
             246;
    }
    default:
      return b;
  }
}

// True when less than 201 points of content lie below the visible part. Content 1000 high in a
// frame of 400 at offset 500 leaves 100, so true; at offset 350 it leaves 250, so false. Content
// shorter than the frame also counts as the bottom.
bool KKChatController::isTOScrollBottom() const {
  if (!tView) return false;
  return tView->contentSize().height - tView->contentOffset().y - tView->frame().height() < 201.0;
}

void KKChatController::scrollTableViewToLast(bool animated) {
  if (!tView || messages.empty()) return;
  const int64_t rows = tView->numberOfRows(0);
  // A table that has not yet caught up with `messages` is left alone, as its last row would not be
  // the newest message.
  if (rows <= 0 || rows < static_cast<int64_t>(messages.size())) return;
  tView->scrollToRow(ui::IndexPath::forRow(rows - 1, 0), ui::TableViewScrollPosition::Bottom,
                     animated);
}

// Gives the first matching row, or -1. An empty id is refused at once, since it would match an
// entry that has no id.
int64_t KKChatController::getMsgRowWithId(const std::string& msgId) const {
  if (msgId.empty() || messages.empty()) return -1;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (GameCommon::fieldText(*messages[i], "messageuuid") == msgId) return static_cast<int64_t>(i);
  }
  return -1;
}

// Keeps the order of the remaining rows. Null and non-object entries go too, as the row methods
// dereference entries unchecked. The flag may be a boolean, a number or text; of texts only "true"
// and "1" hide a row, and a missing or null flag keeps it.
void KKChatController::removeHiddenRows(Rows& rows) {
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [](const base::JsonRef& row) {
                              if (!row || !row->is_object()) return true;
                              auto hidden = row->find("hideStatus");
                              if (hidden == row->end() || hidden->is_null()) return false;
                              if (hidden->is_boolean()) return hidden->get<bool>();
                              if (hidden->is_number()) return hidden->get<double>() != 0;
                              const std::string text = GameCommon::fieldText(*row, "hideStatus");
                              return text == "true" || text == "1";
                            }),
             rows.end());
}

// ---- Appending ----

void KKChatController::addNewOneMessageToTable(const base::JsonRef& message) {
  addNewOneMessageToTable(message, true);
}

void KKChatController::addNewOneMessageToTable(const base::JsonRef& message, bool EndOfLast) {
  if (!message) return;
  if (messages.size() >= static_cast<size_t>(kCutBackRows) && EndOfLast) {
    // Back to the newest page, without the rows the user hid, as on opening.
    clearMessage();
    // If the page can't be read, the list starts empty and the new message becomes its only row.
    Rows page = getMessageArray(0, kPageSize).value_or(Rows());
    removeHiddenRows(page);
    for (size_t i = 0; i < page.size(); ++i) {
      messages.push_back(page[i]);
      insertNewMessageObject(page[i], static_cast<int64_t>(i));
    }
    initShowBigImageArray();
    // Brings the table's row count level with the page, so that the message appended below can go
    // in as a single row. It is also the only refresh when the method returns early.
    if (tView) tView->reloadData();
    // A message stored before it was announced is already on that page.
    const std::string id = GameCommon::fieldText(*message, "messageuuid");
    if (!id.empty() && getMsgRowWithId(id) >= 0) return;
  }
  // The new entry goes into a copy first, so `messages` does not yet contain it while
  // `insertNewMessageObject` runs.
  Rows rows = messages;
  rows.push_back(message);
  insertNewMessageObject(message);
  messages = std::move(rows);
  if (!manager) {
    manager = std::make_shared<BatchDetailManager>();
    // The controller owns the manager and the manager owns this block, so a strong capture would
    // keep all of them alive for good.
    std::weak_ptr<KKChatController> weak = weakChat();
    manager->batchDetailBlock = [weak](BatchDetailManager&, bool fromTimer) {
      auto self = weak.lock();
      if (!self || !self->tView) return;
      const int64_t count = static_cast<int64_t>(self->messages.size());
      // A single insert fits only when the table is exactly one row behind: with 20 rows shown and
      // 21 messages, row 20 is inserted; with 23 messages, or on a timer call, the whole table is
      // reloaded.
      if (!fromTimer && count == self->tView->numberOfRows(0) + 1) {
        self->tView->insertRows({ui::IndexPath::forRow(count - 1, 0)},
                                ui::TableViewRowAnimation::Fade);
        // Follows the new row only when the view is already near the bottom, so that someone
        // reading older messages isn't pulled away. The reload below scrolls in every case.
        if (self->isTOScrollBottom()) self->scrollTableViewToLast(true);
        return;
      }
      self->tView->reloadData();
      self->scrollTableViewToLast(true);
    };
  }
  manager->displayMsgsForDefaultView();
}

// Filling a conversation row by its kind: picture, name, last-message text, drafts and mention
// marks, the cell's state and badge, and the time text made once per row off the main thread.

#include "accounts/ChannelManager.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/MsgTypeManager.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "groups/GroupManager.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "store/CacheDraftManager.h"
#include "store/ConversationRow.h"
#include "teams/TeamManager.h"
#include "ui/AttributedString.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kUserCellIdentifier = "userCell";
// Drafts are looked up by conversation id together with this tag, so the test for a draft and the
// fetching of it must use the same one.
constexpr const char* kDraftTag = "KKChatController";
// Both marks are coloured by their length in UTF-16 units, not bytes: this one has 4 units but 8
// bytes in UTF-8, and the mention mark has 6 units but 12 bytes. Using size() would colour part of
// the message as well.
constexpr const char* kDraftMark = "[草稿]";
constexpr const char* kMentionMark = "[有人@我]";

// Unparseable text and JSON that isn't an object both come back as {}, so a row with a bad payload
// can still be filled through the same field lookups.
base::Json rowPayload(const std::string& payload) {
  base::Json parsed = base::parseJson(payload).value_or(base::Json());
  return parsed.is_object() ? parsed : base::Json::object();
}


// The text with its first `marked` UTF-16 units in the system red, the rest in the label's colour.
ui::AttributedString markedText(const std::string& whole, size_t marked) {
  ui::AttributedString attributed(whole);
  ui::TextAttributes red;
  red.foregroundColor = ui::Color::redColor();
  // The length is cut to the text's own, so a mark longer than the whole text can't produce a
  // range past its end.
  attributed.addAttributes(red, ui::TextRange{0, std::min(marked, attributed.length())});
  return attributed;
}

void setPicture(ui::ImageView& view, const std::string& imageKeys, const std::string& placeholder) {
  if (GameCommon::isEmtity(imageKeys)) {
    // Cells are reused, so a download begun for the row shown before may still be running. Without
    // the cancel it could finish later and cover the placeholder with another conversation's
    // picture.
    UIImageViewNetImage::cancelCurrentImageLoad(view);
    view.setImage(MImageCache::sharedImageCache().imageFromKey(placeholder));
    return;
  }
  UIImageViewNetImage::setImageWithURL(view, ImageService::getImageStr(imageKeys, 80), MImageCache::sharedImageCache().imageFromKey(placeholder));
}

void setNamedPicture(ui::ImageView& view, const std::string& name) {
  // The same precaution for bundled pictures: the cell may have shown a user's head before, and
  // that load must not land on top of the fixed icon.
  UIImageViewNetImage::cancelCurrentImageLoad(view);
  view.setImage(MImageCache::sharedImageCache().imageFromKey(name));
}

// The time text of the whole seconds at the start of a send time; nullopt when too short.
std::optional<std::string> timeText(const std::string& sendTime) {
  // Counts units rather than reading a number, so only the length is checked. "1400000000123" is
  // cut to "1400000000" before it is compared, while a nine-digit time gives nullopt and no text.
  if (base::utf16Length(sendTime) < 10) return std::nullopt;
  return DateTimeManager::singleton().compareMessageTime(base::utf16SubstringTo(sendTime, 10), true);
}

}  // namespace

std::shared_ptr<ui::TableViewCell> MessageView::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The cast also fails when the table has no spare cell, so one test covers both cases and a new
  // cell is made under the same identifier.
  auto cell = std::dynamic_pointer_cast<MessageCell>(tableView.dequeueReusableCell(kUserCellIdentifier));
  if (!cell) cell = std::make_shared<MessageCell>(ui::TableViewCellStyle::Default, kUserCellIdentifier);
  const double width = ui::Screen::main().bounds().width();
  // Set on every use rather than once, since a reused cell may come back with its line hidden or
  // sized for another width.
  cell->lineLabel1->setHidden(false);
  cell->lineLabel1->setFrame(ui::Rect::make(0, 70, width, 0.5));
  // An index beyond the list still gets a cell, because the table needs one; it just isn't filled.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= allMsgArray_.size()) return cell;
  fillRow(*cell, allMsgArray_[static_cast<size_t>(indexPath.row)]);
  return cell;
}

void MessageView::showDraft(MessageCell& cell, const std::string& draft) {
  cell.contentLabel->setText("");
  // The mark's length is measured from the constant itself, so its 4 units turn red and the draft
  // after them keeps the label's colour. Changing the mark needs no change here.
  cell.contentLabel->setAttributedText(markedText(kDraftMark + draft, base::utf16Length(kDraftMark)));
}

// Each kind sets its own picture and texts; state, badge and time follow for all of them at the
// end. Takes the shared pointer rather than a plain row because the cell and the time job both
// hold weak references to it.
void MessageView::fillRow(MessageCell& cell, const std::shared_ptr<ConversationRow>& rowRef) {
  const ConversationRow& row = *rowRef;
  // Must be set before fillTime is called: the time made in the background goes onto the cell only
  // if shownRow still points to the same row.
  cell.shownRow = rowRef;
  const std::string msgType = GameCommon::getNewStringWithId(row.msgType);
  if (msgType == "sayHi") {
    setNamedPicture(*cell.headImageV, "chatList-1");
    if (firstSayHiMsg_.is_object()) {
      const std::string sender = GameCommon::fieldText(firstSayHiMsg_, "senderId");
      const std::string nickname = GameCommon::fieldText(UserManager::singleton().getUser(sender), "nickname");
      cell.contentLabel->setText(nickname + ":" + GameCommon::fieldText(firstSayHiMsg_, "msgContent"));
      cell.nameLabel->setText("有新的打招呼信息");
    }
  } else if (msgType == "character" || msgType == "title" || msgType == "pveScore") {
    setNamedPicture(*cell.headImageV, "mess_titleobj");
    cell.nameLabel->setText(GameCommon::getNewStringWithId(row.senderNickname));
    // For these kinds msgContent is itself JSON, and the text to show is its "msg" field. With
    // {"msg":"New title"} the label reads "New title".
    cell.contentLabel->setText(GameCommon::fieldText(rowPayload(GameCommon::getNewStringWithId(row.msgContent)), "msg"));
  } else if (msgType == "recommendfriend" || msgType == "dailynews") {
    setNamedPicture(*cell.headImageV, msgType == "dailynews" ? "every_data_news" : "mess_tuijian");
    cell.nameLabel->setText(GameCommon::getNewStringWithId(row.senderNickname));
    cell.contentLabel->setText(GameCommon::getNewStringWithId(row.msgContent));
  } else if (msgType == "normalchat" || msgType == "payloadchat") {
    const std::string sender = GameCommon::getNewStringWithId(row.senderId);
    const base::Json user = UserManager::singleton().getUser(sender);
    auto& drafts = CacheDraftManager::singleton();
    // An unfinished draft takes the place of the last message, with the red mark in front. Drafts
    // are kept under the partner's id, so the sender serves as the key here as well as for the
    // name and picture.
    if (drafts.isEmtyCache(sender, kDraftTag)) {
      cell.contentLabel->setText(GameCommon::getNewStringWithId(row.msgContent));
    } else {
      showDraft(cell, drafts.getDraftCache(sender, kDraftTag));
    }
    cell.nameLabel->setText(GameCommon::fieldText(user, "nickname"));
    setPicture(*cell.headImageV, GameCommon::fieldText(user, "img"), "people_man.png");
  } else if (msgType == "groupchat") {
    fillGroupRow(cell, row);
  } else if (msgType == "groupApplicationState") {
    setNamedPicture(*cell.headImageV, "chatList-2");
    cell.nameLabel->setText("群通知");
    cell.contentLabel->setText(GameCommon::getNewStringWithId(row.msgContent));
  } else if (msgType == "teamHelper") {
    if (MsgTypeManager::getTPayloadType(GameCommon::fieldText(rowPayload(GameCommon::getNewStringWithId(row.payload)), "type")) == 21) {
      setNamedPicture(*cell.headImageV, "chatList-4");
      cell.contentLabel->setText(GameCommon::getNewStringWithId(row.msgContent));
      cell.nameLabel->setText("组队助手");
    }
  } else if (msgType == "channel") {
    const base::Json payload = rowPayload(GameCommon::getNewStringWithId(row.payload));
    const std::string name = GameCommon::fieldText(payload, "name");
    const std::string channelId = GameCommon::fieldText(payload, "chlId");
    // Asked once per channel until the tab appears again, not at every filling.
    if (GameCommon::isEmtity(name) &&
        std::find(askedChannels_.begin(), askedChannels_.end(), channelId) == askedChannels_.end()) {
      // Noted before the request goes out, so a refill of the row while the answer is pending
      // doesn't ask for the same channel again.
      askedChannels_.push_back(channelId);
      ChannelManager::singleton().requestChannelInfo(channelId);
    }
    setNamedPicture(*cell.headImageV, "channelIcon2");
    cell.contentLabel->setText("[" + name + "]" + GameCommon::getNewStringWithId(row.msgContent));
    cell.nameLabel->setText(GameCommon::getNewStringWithId(row.senderNickname));
  } else if (msgType == "groupnotice") {
    setNamedPicture(*cell.headImageV, "groupNoticeAssitant");
    cell.nameLabel->setText("群发助手");
    cell.contentLabel->setText("查看群发信息到达情况");
  } else if (msgType == "ravezivodAboutMe") {
    setNamedPicture(*cell.headImageV, "channel_notification");
    cell.nameLabel->setText("频道通知");
    cell.contentLabel->setText(GameCommon::getNewStringWithId(row.msgContent));
  }
  // These come after the branches because they apply to every kind, including one that no branch
  // above knows.
  cell.setMsgState(row);
  cell.setNotReadMsgCount(row);
  fillTime(cell, rowRef);
}

// A sender whose name is not known yet (his member record is still being fetched) gives no
// prefix: the row shows the message alone until the list is drawn again with his name.
static std::string namedPrefix(std::string prefix) { return prefix == ":" ? std::string() : prefix; }

// The payload kind decides the form: 0 is a plain group message, 1 a team notice, and other values
// take the last branch with the team title. Text is written in layers, so a draft set near the end
// replaces what the branch put there, unless the user has been mentioned.
void MessageView::fillGroupRow(MessageCell& cell, const ConversationRow& row) {
  const std::string groupId = GameCommon::getNewStringWithId(row.groupId);
  const std::string senderId = GameCommon::getNewStringWithId(row.senderId);
  const base::Json group = GroupManager::singleton().getGroupInfo(groupId);
  const std::string groupName = GameCommon::fieldText(group, "groupName");
  // Both conditions must hold; "available" equal to "1" alone doesn't mark the group as unusable.
  const bool unavailable = GameCommon::fieldText(group, "available") == "1" && GameCommon::fieldText(group, "groupUsershipType") == "3";
  const std::string content = GameCommon::getNewStringWithId(row.msgContent);
  const int64_t kind = MsgTypeManager::payloadTypeOf(row.payload);
  // Stored per user and group. didSelectRow removes it when the group's chat is opened, and until
  // then it keeps a draft from hiding the mention.
  const bool mentioned = base::UserDefaults::standard().boolForKey(GameCommon::perUserKey("haveAiterme_" + groupId));

  std::string teamTitle;
  if (kind == 1 || kind == 2) {
    const base::Json payload = rowPayload(GameCommon::getNewStringWithId(row.payload));
    const base::Json team =
        TeamManager::singleton().getTeamInfo(GameCommon::fieldText(payload, "gameid"), GameCommon::fieldText(payload, "roomId"));
    // With 3 members, a limit of 5 and a group called "Raid", the title becomes "[3/5]Raid".
    teamTitle = "[" + GameCommon::fieldText(team, "memberCount") + "/" + GameCommon::fieldText(team, "maxVol") + "]" + groupName;
  }
  if (kind == 0) {
    cell.nameLabel->setText(groupName);
    if (unavailable) {
      cell.contentLabel->setText("该群不可用");
    } else {
      // A known sender gives "Ann:" and the row reads "Ann:hello". An unknown one gives just ":",
      // which namedPrefix drops, leaving "hello".
      const std::string prefix = namedPrefix(getGroupChatUserNickName(senderId, groupId));
      if (mentioned) {
        cell.contentLabel->setAttributedText(
            markedText(kMentionMark + prefix + content, base::utf16Length(kMentionMark)));
      } else {
        cell.contentLabel->setText(prefix + content);
      }
    }
  } else if (kind == 1) {
    cell.nameLabel->setText(teamTitle);
    cell.contentLabel->setText("组队信息:" + content);
  } else {
    cell.nameLabel->setText(teamTitle);
    // The plus binds tighter than the conditional, so the notice stands alone when the team is
    // unusable, and the prefix and content are joined only in the other case.
    cell.contentLabel->setText(unavailable ? "该组队不可用" : namedPrefix(getNickUserNameBySender(senderId)) + content);
  }
  auto& drafts = CacheDraftManager::singleton();
  // Has to come after the branches, since it overwrites the content they set. It also replaces the
  // notice of an unusable group, but never a mention.
  if (!mentioned && !drafts.isEmtyCache(groupId, kDraftTag)) showDraft(cell, drafts.getDraftCache(groupId, kDraftTag));
  setPicture(*cell.headImageV, GameCommon::fieldText(group, "backgroundImg"), "group_icon");
}

// Takes the time from one of three places: the first greeting for a "sayHi" row, the text already
// kept in the row, or a background job that makes it. Only the last writes haseTime, so later
// fillings of the same row object reuse that text without converting again.
void MessageView::fillTime(MessageCell& cell, const std::shared_ptr<ConversationRow>& rowRef) {
  if (GameCommon::getNewStringWithId(rowRef->msgType) == "sayHi") {
    if (!firstSayHiMsg_.is_object()) return;
    const std::string sendTime = GameCommon::fieldText(firstSayHiMsg_, "sendTime");
    if (base::utf16Length(sendTime) >= 10) {
      cell.timeLabel->setText(DateTimeManager::singleton().compareMessageTime(sendTime, true));
    }
    return;
  }
  const std::string cached = GameCommon::getNewStringWithId(rowRef->haseTime);
  if (!GameCommon::isEmtity(cached)) {
    cell.timeLabel->setText(cached);
    return;
  }
  // Made off the main thread from a copy of the send time; written into the row and onto the cell
  // on the main queue, and onto the cell only while it still shows this row.
  const std::string sendTime = GameCommon::getNewStringWithId(rowRef->sendTime);
  // Checked here as well as in timeText, so a row without a usable time doesn't cost a trip
  // through two queues.
  if (base::utf16Length(sendTime) < 10) return;
  // Neither job keeps the row or the cell alive. If the list has been rebuilt in the meantime, the
  // weak row comes back empty and the result is dropped.
  std::weak_ptr<ConversationRow> weakRow = rowRef;
  std::weak_ptr<ui::View> weakCell = cell.shared_from_this();
  // Only the copied string is used on the background queue. The row is locked and written in the
  // inner job on the main queue, so it is never touched from two threads by this method.
  base::Queue::global().async([sendTime, weakRow, weakCell] {
    std::optional<std::string> made = timeText(sendTime);
    if (!made) return;
    base::Queue::main().async([made = std::move(*made), weakRow, weakCell] {
      auto row = weakRow.lock();
      if (!row) return;
      // Kept in the row even when the cell has moved on to another one, so the work isn't lost:
      // the next filling finds the text at once.
      row->haseTime = made;
      auto cell = std::static_pointer_cast<MessageCell>(weakCell.lock());
      if (cell && cell->shownRow.lock() == row) cell->timeLabel->setText(made);
    });
  });
}

// Messages arriving while the chat is open, receipts of the user's own messages, and the pages
// of older rows.

#include <algorithm>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKImgCell.h"
#include "chat/screen/KKSystemMsgCell.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "net/SendFileManager.h"
#include "ui/ProgressView.h"
#include "ui/TableView.h"
#include "widgets/MJDIYHeader.h"

namespace {

using base::Json;

}  // namespace

namespace {

// Types whose conversation is the message's group.
bool groupLike(const std::string& msgType) {
  static const char* const kTypes[] = {"groupchat",       "disbandGroup",
                                       "inGroupSystemMsgJoinGroup", "inGroupSystemMsgQuitGroup",
                                       "requestJoinTeam", "teamMemberChange",
                                       "disbandTeam"};
  // The match is exact, and a type missing from the list is handled as one-to-one: newMesgReceived
  // then compares its sender, not its groupId, with the open chat. A new group message type has to
  // be added here to reach its group's rows.
  for (const char* kind : kTypes)
    if (msgType == kind) return true;
  return false;
}

// The payload is JSON stored as text inside the message, so it needs a parse of its own. Missing
// text, text that does not parse and a payload that is no object all give "", which equals no
// named type.
std::string payloadType(const Json& message) {
  const std::string text = GameCommon::fieldText(message, "payload");
  if (text.empty()) return "";
  auto parsed = base::parseJson(text);
  return parsed && parsed->is_object() ? GameCommon::fieldText(*parsed, "type") : "";
}

}  // namespace

// ---- Receiving ----

void KKChatController::newMesgReceived(const base::Notification& note) {
  if (!note.userInfo.is_object()) return;
  base::JsonRef message = base::makeJsonRef(note.userInfo);
  const std::string msgType = GameCommon::fieldText(*message, "msgType");
  if (groupLike(msgType)) {
    // Serial numbers are compared as integers against the first row: with 120 on top, an arriving
    // 115 is dropped, while 120 or 121 goes on to setNewMsg. If either number is missing the test
    // is skipped and the message goes on. The payload is parsed last, only for a message already
    // found to be older, and a team invitation passes even then.
    const std::string serial = GameCommon::fieldText(*message, "serialnumber");
    if (!messages.empty()) {
      const std::string first = GameCommon::fieldText(*messages.front(), "serialnumber");
      // Older than everything shown: it comes with the history above.
      if (!serial.empty() && !first.empty() &&
          base::integerValue(serial) < base::integerValue(first) &&
          payloadType(*message) != "newTeamInviteInGroup") {
        return;
      }
    }
    // For group types the conversation is named by groupId, so that is what setNewMsg compares
    // with chatWithUser. This path ends here, without the receipt sent below.
    setNewMsg(message, GameCommon::fieldText(*message, "groupId"));
    return;
  }
  const std::string sender = GameCommon::fieldText(*message, "sender");
  const std::string msgId = GameCommon::fieldText(*message, "msgId");
  // setNewMsg reports nothing back, so the receipt below depends on the sender alone: a repeat
  // that added no row is acknowledged too, while a message of another chat is not.
  setNewMsg(message, sender);
  if (sender != chatWithUser) return;
  sendAckMessage(sender, msgId);
  // A group notice the open chat shows is read as one shown when the chat opens: the server
  // hears of it too (the row is read from now on, so opening the chat again would not tell it).
  if (MessagetTypeFactory::msgType(*message) == MessagetTypeFactory::kGroupNoticeCard) {
    // A payload that cannot be parsed still leads to the call, with an empty notice id.
    const auto payload = base::parseJson(GameCommon::fieldText(*message, "payload"));
    askBackGroundHaveReadedWithNoticeId(
        payload && payload->is_object() ? GameCommon::fieldText(*payload, "noticeId") : "");
  }
}

// The sender argument names the conversation: a group id for group types, a user id otherwise, or
// "you" for an own message. The repeat test comes first, so a repeat adds no row and leaves the
// badge as it was.
void KKChatController::setNewMsg(const base::JsonRef& message, const std::string& sender) {
  if (!message || repeat(*message)) return;
  // An own message (a card shared from another screen) belongs to the chat it was sent to.
  const bool here = sender == "you" ? GameCommon::fieldText(*message, "receiver") == chatWithUser
                                    : sender == chatWithUser;
  if (!here) {
    // The message belongs to another chat, so only the unread badge is counted anew; the rows stay
    // as they are.
    setBackButtonNoreadMsg();
    return;
  }
  (*message)["messageuuid"] = GameCommon::fieldText(*message, "msgId");
  (*message)["status"] = "4";
  (*message)["audioType"] = "1";
  // The fields set above must be in place before the row is added: repeat, messageAck and
  // getMessageWithId find rows by messageuuid, not by msgId, and status 4 is one that
  // changMsgStatus treats as final.
  addNewOneMessageToTable(message, !endOfTable);
  clearUserNotReadMsg();
}

bool KKChatController::repeat(const Json& message) const {
  const size_t count = messages.size();
  if (count == 0) return false;
  const std::string msgId = GameCommon::fieldText(message, "msgId");
  // Only the last three rows are compared: with 10 rows these are 7 to 9, with 2 rows both. The
  // condition also keeps the unsigned subtraction from wrapping below zero on a short list.
  for (size_t i = count > 2 ? count - 3 : 0; i < count; ++i) {
    if (GameCommon::fieldText(*messages[i], "messageuuid") == msgId) return true;
  }
  return false;
}

// ---- Status ----

void KKChatController::messageAck(const base::Notification& note) {
  if (messages.empty()) return;
  const Json& info = note.userInfo;
  const std::string srcId = GameCommon::fieldText(info, "src_id");
  const std::string state = GameCommon::fieldText(info, "msgState");
  const std::string serverId = GameCommon::fieldText(info, "serverId");
  // Without this return, an empty id would match every row that has no messageuuid of its own.
  if (srcId.empty()) return;
  // The search does not stop at the first match, so each row with this id is updated. When the
  // receipt brings a server id, the row takes it over along with the serial number derived from
  // it; from then on the row is found by the server id and no longer by src_id.
  for (size_t i = 0; i < messages.size(); ++i) {
    if (GameCommon::fieldText(*messages[i], "messageuuid") != srcId) continue;
    changMsgStatus(static_cast<int64_t>(i), state);
    if (serverId.empty()) continue;
    Json& row = *messages[i];
    row["messageuuid"] = serverId;
    row["serialnumber"] = subMsgNumber(serverId);
  }
}

void KKChatController::changMsgStatus(int64_t row, const std::string& MsgStatus) {
  // A row of -1, the result of a failed search, ends here, so callers may pass a search result on
  // unchecked.
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) return;
  Json& message = *messages[static_cast<size_t>(row)];
  // For example, a late 2 on a row with status 3 is dropped, but a 4 is taken; a row with status 4
  // stays as it is. A row with any other status, such as 8, takes whatever comes.
  const std::string current = GameCommon::fieldText(message, "status");
  // Delivered and read are final, but that a delivered message becomes read.
  if ((current == "3" || current == "4") && !(current == "3" && MsgStatus == "4")) return;
  message["status"] = MsgStatus;
  if (!tView) return;
  // The message is already changed at this point, so a row without a cell loses nothing. System
  // message cells are passed over.
  auto cell = std::dynamic_pointer_cast<KKChatCell>(
      tView->cellForRow(ui::IndexPath::forRow(row, 0)));
  if (cell && !std::dynamic_pointer_cast<KKSystemMsgCell>(cell)) cell->setViewState(MsgStatus);
}

// Changes the row and the store together. The store is addressed by the row's messageuuid, so an
// invalid row must return before that id is read.
void KKChatController::refreMessageStatus(int64_t row, const std::string& status) {
  if (row < 0 || row >= static_cast<int64_t>(messages.size())) return;
  changMsgStatus(row, status);
  referMsgDbState(GameCommon::fieldText(*messages[static_cast<size_t>(row)], "messageuuid"), status);
}

void KKChatController::refreMessageStatusByMessageId(const std::string& msgId,
                                                     const std::string& status) {
  // The store is written first and by id alone, so the status is kept even if the message is not
  // among the loaded rows; refreMessageStatus, which starts from a row, cannot do that.
  referMsgDbState(msgId, status);
  const int64_t row = getMsgRowWithId(msgId);
  if (row >= 0) changMsgStatus(row, status);
}

void KKChatController::refreMessageStatus2(const base::JsonRef& message,
                                           const std::string& status) {
  if (!message) return;
  refreMessageStatus(getMsgRowWithId(GameCommon::fieldText(*message, "messageuuid")), status);
}

// The first match wins and null entries are skipped. Without a match the caller gets a newly made
// ref that is not in the list, so writing to it changes no row.
base::JsonRef KKChatController::getMessageWithId(const Rows& rows, const std::string& msgId) {
  for (const auto& row : rows) {
    if (row && GameCommon::fieldText(*row, "messageuuid") == msgId) return row;
  }
  return base::makeJsonRef();
}

base::JsonRef KKChatController::getMsgWithId(const std::string& msgId) const {
  // While isBackPage is set the search goes to tempmessages alone, otherwise to messages alone.
  return getMessageWithId(isBackPage ? tempmessages : messages, msgId);
}

int64_t KKChatController::uploadMessageIndex(const std::string& msgId) {
  return getMsgRowWithId(msgId);
}

// ---- Resending ----

void KKChatController::resendMsgAction(const base::JsonRef& message, int64_t Index) {
  if (!message) return;
  // As the send button: nothing goes out to a dissolved group.
  if (!isGroupAvaitable()) {
    showInVisableDialog();
    return;
  }
  // Audio (7) and pictures (2) may have failed during the upload and need their own check of the
  // status; other types have no file step here and are sent again as they are.
  switch (MessagetTypeFactory::msgType(*message)) {
    case 7:
      reSendAudioMsg(message, Index);
      break;
    case 2:
      reSendimageMsg(message, Index);
      break;
    default:
      reSendMsg(message);
  }
}

// Status 8 is what uploadFail leaves, so such a picture must go through the upload again. With any
// other status only the message itself is sent once more.
void KKChatController::reSendimageMsg(const base::JsonRef& message, int64_t) {
  if (!message) return;
  const Json payload = [&] {
    auto parsed = base::parseJson(GameCommon::fieldText(*message, "payload"));
    return parsed && parsed->is_object() ? *parsed : Json::object();
  }();
  if (GameCommon::fieldText(*message, "status") == "8" && PickedPictures::isPending(*message)) {
    // Its files were never written: written again from the photo, it then uploads.
    refreMessageStatus2(message, "10");
    PickedPictures::prepare({{GameCommon::fieldText(*message, "messageuuid"), type == "group",
                              GameCommon::fieldText(*message, "payload"), nullptr}});
    return;
  }
  if (GameCommon::fieldText(*message, "status") == "8") {
    // The upload runs under the row's own messageuuid and with this screen as delegate, so a
    // report carrying that id leads back to the same row.
    SendFileManager::singleton().addUploadImage(
        GameCommon::fieldText(*message, "messageuuid"), GameCommon::fieldText(payload, "title"),
        std::dynamic_pointer_cast<ChatUploadFileDelegate>(shared_from_this()));
    return;
  }
  // Without a msg in the payload there is nothing to send again, and the status stays as it was.
  if (GameCommon::fieldText(payload, "msg").empty()) return;
  (*message)["status"] = "2";
  // Status 2 was written straight into the message, past changMsgStatus, so the rule about final
  // statuses did not apply and no cell was touched.
  reSendMsg(message);
}

void KKChatController::reSendAudioMsg(const base::JsonRef& message, int64_t) {
  if (!message) return;
  // After a failed upload the message itself is not sent from here: the row and the store go to
  // status 10, and the reload makes the table show its rows with it.
  if (GameCommon::fieldText(*message, "status") == "8") {
    refreMessageStatus2(message, "10");
    if (tView) tView->reloadData();
    return;
  }
  (*message)["status"] = "2";
  reSendMsg(message);
}

// ---- Uploads ----

namespace {

// A report's row, compared without sign so that -1 is never one.
bool validRow(int64_t row, size_t rows) { return static_cast<uint64_t>(row) < rows; }

// The visible picture cell of a row, or nullptr.
std::shared_ptr<KKImgCell> pictureCellAt(ui::TableView* table, int64_t row) {
  if (!table || row < 0) return nullptr;
  return std::dynamic_pointer_cast<KKImgCell>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
}

}  // namespace

void KKChatController::uploading(int64_t row, const std::string& MessageId,
                                 const std::string& Type) {
  if (!validRow(row, messages.size())) return;
  // Starting again from 0 lets a second attempt show its progress; a higher value left from an
  // earlier one would make uploadProgressUpdated ignore the first reports.
  tDict[MessageId] = 0;
  base::log::debug("开始上传....");
  if (Type == "image") {
    if (auto cell = pictureCellAt(tView.get(), row); cell && cell->progressView()) {
      cell->progressView()->setProgress(0);
      cell->progressView()->setHidden(false);
    }
  }
  // The reported row only serves to find the cell. The status is set by id, which still holds if
  // rows were inserted above in the meantime.
  refreMessageStatusByMessageId(MessageId, "9");
}

// Progress never goes back: a report below the one shown keeps the shown one.
void KKChatController::uploadProgressUpdated(int64_t row, const std::string& MessageId,
                                             float percent, const std::string& Type) {
  if (Type != "image" || !validRow(row, messages.size())) return;
  auto cell = pictureCellAt(tView.get(), row);
  // Nothing is recorded without a picture cell, so tDict holds the last value that was handed to
  // one.
  if (!cell) return;
  const auto known = tDict.find(MessageId);
  const double shown = known == tDict.end() ? 0 : known->second;
  // With 0.4 recorded, reports of 0.3 and 0.4 are ignored and 0.5 is stored and shown.
  if (shown >= percent) return;
  tDict[MessageId] = percent;
  if (cell->progressView()) cell->progressView()->setProgress(percent);
}

// The message is completed by its id, also when its row is gone or the screen was left.
void KKChatController::uploadFinish(int64_t row, const std::string& MessageId,
                                    const std::string& FileKey, const std::string& Type) {
  if (MessageId.empty()) return;
  // The upload is over, so its progress entry goes; otherwise tDict would keep one for each
  // finished file.
  tDict.erase(MessageId);
  refreMessageStatusByMessageId(MessageId, "2");
  if (Type == "image") {
    if (auto cell = pictureCellAt(tView.get(), row); cell && cell->progressView()) {
      cell->progressView()->setHidden(true);
    }
    // Only now does the message itself go out, carrying the key of the uploaded file under the id
    // the row already has.
    sendImageMsg(FileKey, MessageId);
  } else if (Type == "audio") {
    sendAudioMsg(FileKey, MessageId);
  }
}

void KKChatController::uploadFail(int64_t row, const std::string& MessageId,
                                  const std::string& Type) {
  if (!validRow(row, messages.size())) return;
  tDict.erase(MessageId);
  base::log::line("上传完失败....");
  // Status 8 is what reSendimageMsg and reSendAudioMsg look for to tell a failed upload from a
  // failed send.
  refreMessageStatusByMessageId(MessageId, "8");
  if (Type == "image") {
    showMessageWithContent("图片上传失败");
    if (auto cell = pictureCellAt(tView.get(), row); cell && cell->progressView()) {
      cell->progressView()->setHidden(true);
    }
  }
}

// The block runs later on a background queue, so whatever it captures must outlive this call, and
// changes to views have to return through exMainQueue. An empty function is dropped instead of
// being queued.
void KKChatController::exChangeMessageDataSourceQueue(std::function<void()> block) {
  if (block) base::Queue::global().async(std::move(block));
}

void KKChatController::exMainQueue(std::function<void()> block) {
  if (block) base::Queue::main().async(std::move(block));
}

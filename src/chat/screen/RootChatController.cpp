// The chat screen's rows: pages from the store, their preparation for display, the group
// history service of the chat server and the read receipts of shown messages.

#include "chat/screen/RootChatController.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

#include "app/AppDelegate.h"
#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "chat/screen/ChatHistoryQueue.h"
#include "chat/screen/MessageSizeFactory.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "chat/screen/XmlToDictionaryParser.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/XMPPHelper.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ProgressHUD.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace {

using base::Json;

// Rows are shared dictionaries that are prepared in place: a page comes from the store, each row
// gets its bubble size, and a picture row also gets a flag whose image lies in msgImages under the
// message id. showImages follows the picture rows of messages in order, so code that changes the
// rows has to extend or rebuild it. type and chatWithUser steer paging, status writes, receipts
// and the history filter, and must be set before these run. Server answers may outlive the screen,
// so their callbacks hold the controller weakly.
Json messagePayload(const Json& message) {
  auto parsed = base::parseJson(GameCommon::fieldText(message, "payload"));
  return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

// A missing default passes through as null and ends as "", like a value that has no text form, so
// callers can join the result without a check.
std::string userDefault(const std::string& key) {
  const Json value = base::UserDefaults::standard().objectForKey(key).value_or(Json());
  return GameCommon::getNewStringWithId(value).value_or("");
}

// A file named by a row made on this device: only inside the documents' "tempImage" folder.
// A bare name is taken inside that folder; a path must lie in it.
std::optional<std::filesystem::path> ownPictureFile(const std::string& named) {
  // A NUL would end the name early once it reaches the file system, so the file opened could
  // differ from the name checked here.
  if (named.empty() || named.find('\0') != std::string::npos) return std::nullopt;
  namespace fs = std::filesystem;
  std::error_code error;
  // Resolving links and ".." in the folder itself puts both sides of the later comparison in the
  // same form; the weak variant also accepts a folder that does not exist yet.
  const fs::path folder = fs::weakly_canonical(base::Folders::documents() / "tempImage", error);
  if (error) return std::nullopt;
  fs::path path(named);
  // An absolute path skips the join and depends wholly on the containment test below.
  if (path.is_relative()) {
    auto joined = base::safeJoin(folder, named);
    if (!joined) return std::nullopt;
    path = *joined;
  }
  // Resolved once more after the join, so that a link inside the folder is judged by its target
  // and not by its own place.
  const fs::path resolved = fs::weakly_canonical(path, error);
  if (error) return std::nullopt;
  // With the folder /d/tempImage, /d/tempImage/a.png gives "a.png" and passes, /d/b.png gives
  // "../b.png" and is refused, and the folder itself gives "." and is refused.
  auto inner = resolved.lexically_relative(folder);
  if (inner.empty() || *inner.begin() == ".." || inner == ".") return std::nullopt;
  // Refuses directories and missing files; with the error argument a failing lookup counts as
  // false instead of throwing.
  if (!fs::is_regular_file(resolved, error)) return std::nullopt;
  return resolved;
}

// The prefix of an address up to its first "@" (the empty text when it has none).
std::string userPart(const std::string& address) {
  const size_t at = address.find('@');
  return at == std::string::npos ? std::string() : address.substr(0, at);
}

}  // namespace

RootChatController::RootChatController() = default;
RootChatController::~RootChatController() = default;

// shared_from_this() needs a shared_ptr that already owns the controller, so this cannot be called
// from the constructor.
std::weak_ptr<RootChatController> RootChatController::weakRoot() {
  return std::dynamic_pointer_cast<RootChatController>(shared_from_this());
}

void RootChatController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  tempmessages.clear();
  appDel = AppDelegate::shared();
  view()->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
}

// ---- Rows ----

void RootChatController::clearMessage() {
  messages.clear();
  showImages.clear();
}

void RootChatController::deleteFinalMsg(int64_t index) {
  // The size is cast to signed so that a negative index compares correctly. showImages is left
  // alone; after removing a picture row, initShowBigImageArray() brings it back in step.
  if (index < 0 || index >= static_cast<int64_t>(messages.size())) return;
  messages.erase(messages.begin() + index);
}

void RootChatController::resetFinalMsg() {
  // Copies the references, not the dictionaries: a row changed later through tempmessages is the
  // same row. msgImages is kept, so these rows still find their pictures.
  tempmessages = messages;
  messages.clear();
  showImages.clear();
}

std::optional<RootChatController::Rows> RootChatController::getMessageArray(int64_t offset,
                                                                             int64_t PageSize) {
  return messagePage(type, chatWithUser, offset, PageSize);
}

// Reads no controller state; type here is the parameter, not the member. An unknown type gives
// nullopt, while a known type without stored rows gives an empty list, so callers can tell the two
// apart.
std::optional<RootChatController::Rows> RootChatController::messagePage(const std::string& type,
                                                                        const std::string& chat,
                                                                        int64_t offset,
                                                                        int64_t pageSize) {
  Json page;
  if (type == "normal") {
    page = DataStoreManager::qureyCommonMessagesWithUserID(chat, offset, pageSize);
  } else if (type == "group") {
    page = DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(chat, offset, pageSize);
  } else {
    return std::nullopt;
  }
  Rows rows;
  if (page.is_array()) {
    // Each row moves into a shared dictionary of its own, so sizes and flags written later are
    // seen by every holder of the row.
    for (auto& row : page) rows.push_back(base::makeJsonRef(std::move(row)));
  }
  return rows;
}

base::Queue& chatHistoryQueue() {
  // Created on the first call and shared by all callers, so history tasks run one after another.
  static const std::shared_ptr<base::Queue> queue =
      base::Queue::createSerial("com.zorvi.chat.history");
  return *queue;
}

void RootChatController::loadMoreMessage(int64_t offset, int64_t PageSize) {
  const Rows page = getMessageArray(offset, PageSize).value_or(Rows());
  for (size_t i = 0; i < page.size(); ++i) {
    // Inserting at i keeps the page's order: page x, y before rows A, B gives x, A, B and then x,
    // y, A, B. The indexed overload below leaves showImages alone, since appending would put older
    // pictures last; the list is rebuilt after the loop.
    messages.insert(messages.begin() + static_cast<std::ptrdiff_t>(i), page[i]);
    insertNewMessageObject(page[i], static_cast<int64_t>(i));
  }
  initShowBigImageArray();
}

void RootChatController::initShowBigImageArray() {
  std::vector<std::string> images;
  for (const auto& row : messages) {
    if (MessagetTypeFactory::msgType(*row) == MessagetTypeFactory::kPicture) {
      // An address that comes out as "" is kept too, so entry n still belongs to the nth picture
      // row.
      images.push_back(getImageStr(*row));
    }
  }
  showImages = std::move(images);
}

void RootChatController::insertNewMessageObject(const base::JsonRef& message) {
  const ui::Size size = MessageSizeFactory::cacuMsgSize(*message);
  (*message)["msgHight"] = size.height;
  (*message)["msgWidth"] = size.width;
  if (MessagetTypeFactory::msgType(*message) != MessagetTypeFactory::kPicture) return;
  // Appends, so this overload suits only a row that goes to the end of messages. The address is
  // listed even when no image is at hand.
  showImages.push_back(getImageStr(*message));
  keepImage(*message, getImage(*message));
}

void RootChatController::insertNewMessageObject(const base::JsonRef& message, int64_t Index) {
  const ui::Size size = MessageSizeFactory::cacuMsgSize(*message);
  insertNewMessageObject(message, Index, size);
}

// Writes the size it is given without measuring; the overload above measures first and then comes
// here.
void RootChatController::insertNewMessageObject(const base::JsonRef& message, int64_t,
                                                ui::Size MsgHight) {
  (*message)["msgHight"] = MsgHight.height;
  (*message)["msgWidth"] = MsgHight.width;
  if (MessagetTypeFactory::msgType(*message) == MessagetTypeFactory::kPicture) {
    keepImage(*message, getImage(*message));
  }
}

void RootChatController::normalMsgToFinalMsg() {
  std::vector<std::string> images;
  for (const auto& row : messages) {
    if (GameCommon::fieldText(*row, "status") == "9") {
      (*row)["status"] = "8";
      // Row and store change together; otherwise the next page read from the store would bring the
      // "9" back.
      referMsgDbState(GameCommon::fieldText(*row, "messageuuid"), "8");
    }
    // Group rows get no receipts. detailMsg() itself passes over own rows and rows already at "4".
    if (type == "normal") detailMsg(*row);
    const ui::Size size = MessageSizeFactory::cacuMsgSize(*row);
    (*row)["msgHight"] = size.height;
    (*row)["msgWidth"] = size.width;
    if (MessagetTypeFactory::msgType(*row) == MessagetTypeFactory::kPicture) {
      keepImage(*row, getImage(*row));
      images.push_back(getImageStr(*row));
    }
  }
  showImages = std::move(images);
}

// ---- Pictures ----

void RootChatController::keepImage(Json& message, std::shared_ptr<ui::Image> image) {
  const std::string id = GameCommon::fieldText(message, "messageuuid");
  // Without an image or an id the row stays unflagged, and msgImage() then answers null for it.
  if (!image || id.empty()) return;
  msgImages[id] = std::move(image);
  message["msgImage"] = true;
}

std::shared_ptr<ui::Image> RootChatController::msgImage(const Json& message) const {
  if (!message.is_object() || !message.contains("msgImage")) return nullptr;
  auto found = msgImages.find(GameCommon::fieldText(message, "messageuuid"));
  return found == msgImages.end() ? nullptr : found->second;
}

bool RootChatController::isOwnRow(const Json& message) { return GameCommon::fieldText(message, "sender") == "you"; }

std::shared_ptr<ui::Image> RootChatController::getImage(const Json& message) {
  if (GameCommon::fieldText(message, "messageuuid").empty()) return nullptr;
  const Json payload = messagePayload(message);
  const std::string thumb = GameCommon::fieldText(payload, "thumb");
  const std::string key = GameCommon::fieldText(payload, "msg");
  // An own row with a thumb is settled here: if its file is gone the result is null, and the cloud
  // key is not tried.
  if (!thumb.empty() && isOwnRow(message)) {
    auto file = ownPictureFile(thumb);
    return file ? ui::Image::fromFile(*file) : nullptr;
  }
  if (key.empty()) return nullptr;
  auto address = ImageService::getImageUrl3(Json(key), 200);
  if (!address) return nullptr;
  // A throwaway view serves to ask the loader: what it holds right after the call was already at
  // hand. The load is then cancelled, as nobody would receive its result.
  auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 200, 200));
  UIImageViewNetImage::setImageWithURL(*view, address);
  auto image = view->image();
  UIImageViewNetImage::cancelCurrentImageLoad(*view);
  return image;
}

std::string RootChatController::getImageStr(const Json& message) {
  const Json payload = messagePayload(message);
  const std::string title = GameCommon::fieldText(payload, "title");
  const std::string key = GameCommon::fieldText(payload, "msg");
  const std::string thumb = GameCommon::fieldText(payload, "thumb");
  if (isOwnRow(message)) {
    // The order is the title's file, then the cloud key, then the thumb's file. If title "a.png"
    // is no longer on disk and msg is "k7", the answer is "k7".
    if (!title.empty()) {
      if (auto file = ownPictureFile(title)) return file->string();
    }
    if (!key.empty()) return key;
    if (auto file = ownPictureFile(thumb)) return file->string();
    return "";
  }
  // Another user's payload names no file of this device: its cloud key only.
  return key;
}

bool RootChatController::isFileExist(const std::string& path) {
  // The error argument makes an unreadable path count as absent instead of throwing.
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

std::string RootChatController::getMessageTime(const std::string& time) {
  return DateTimeManager::singleton().compareMessageTime(Json(time), false);
}

// ---- Status ----

void RootChatController::referMsgDbState(const std::string& messageId, const std::string& State) {
  // For any other type nothing is written.
  if (type == "normal") {
    DataStoreManager::refreshMessageStatusWithId(messageId, State);
  } else if (type == "group") {
    DataStoreManager::refreshGroupMessageStatusWithId(messageId, State);
  }
}

std::string RootChatController::subMsgNumber(const std::string& messageId) {
  if (messageId.empty()) return "0";
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t cut = messageId.find('_', start);
    // On the last part cut is npos, and substr() cuts the oversized count at the end of the text.
    // "g7_u3_42" splits into three parts and gives "42"; "g7_u3" has only two and gives "0".
    parts.push_back(messageId.substr(start, cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return parts.size() >= 3 ? parts[2] : "0";
}

// ---- Read receipts ----

void RootChatController::detailMsg(const Json& message) {
  if (GameCommon::fieldText(message, "msgType") != "normalchat" || GameCommon::fieldText(message, "status") == "4" ||
      GameCommon::fieldText(message, "sender") == "you") {
    return;
  }
  // The receipt is addressed to chatWithUser, the open conversation's partner; the row's sender
  // field is not used for it.
  sendAckMessage(chatWithUser, GameCommon::fieldText(message, "messageuuid"));
  if (MessagetTypeFactory::msgType(message) == MessagetTypeFactory::kGroupNoticeCard) {
    askBackGroundHaveReadedWithNoticeId(GameCommon::fieldText(messagePayload(message), "noticeId"));
  }
}

void RootChatController::sendAckMessage(const std::string& partnerId, const std::string& msgId) {
  // appDel is null until viewDidLoad() has run, hence the fallback.
  AppDelegate* delegate = appDel ? appDel : AppDelegate::shared();
  std::shared_ptr<XMPPHelper> helper = delegate ? delegate->xmppHelper : nullptr;
  // Read before the task is queued, so the task works on copies and does not need the controller.
  // The parts are joined without a separator, so the stored domain must bring its own: "u5" needs
  // "@host" to give "u5@host".
  const std::string domain = userDefault("domain");
  const std::string from = userDefault("MyUserId") + domain;
  const std::string to = partnerId + domain;
  auto queue = base::Queue::createSerial("com.lunaro.game.comeBack");
  // The queue is let go by its own task once the receipt went.
  queue->async([queue, helper, msgId, from, to]() mutable {
    const std::string body =
        base::toJsonText(Json{{"src_id", msgId}, {"received", "true"}, {"msgStatus", "Displayed"}});
    const MessageStanza element = MessageService::createMes(
        GameCommon::getCurrentTime(), body, msgId, from, to, "text", "msgStatus", "normal");
    // The status moves to "4" only when the send succeeded; after a failure the message stays
    // unread in the store and gets another receipt when its reloaded row is prepared. The row in
    // memory is not changed here.
    if (helper && helper->sendMessage(element)) {
      DataStoreManager::refreshMessageStatusWithId(msgId, "4");
    }
    queue.reset();
  });
}

void RootChatController::askBackGroundHaveReadedWithNoticeId(const std::string& noticeId) {
  std::weak_ptr<RootChatController> weak = weakRoot();
  RequestForResultManager::singleton().requestResult(
      Json{{"noticeId", noticeId}}, nullptr, RequestCode::kChatScreen719,
      [weak](const io::HttpOperationRef&, const Json&) {
        if (auto self = weak.lock(); self && self->hud) self->hud->hide(true);
      },
      nullptr, className());
}

// ---- Group history ----

std::string RootChatController::historyAddress() {
  // A variable that is set but empty counts as not set.
  if (const char* overridden = std::getenv("ZORVI_HISTORY_SERVER");
      overridden && *overridden) {
    return overridden;
  }
  std::string host;
  if (AppDelegate* delegate = AppDelegate::shared(); delegate && delegate->xmppHelper) {
    if (ChatStream* stream = delegate->xmppHelper->xmppStream()) host = stream->hostName();
  }
  return fmt::format("http://{}:5380", host);
}

Json RootChatController::createGroupMessage(const Json& node) {
  // Becomes a JSON null, which onMessage() refuses because it is not an object.
  if (node.is_null()) return nullptr;
  const std::string time = GameCommon::fieldText(node, "msgTime");
  // msg still holds the raw body here; onMessage() replaces it with the body's content. From
  // "u3@host/x" only "u3" is kept as sender.
  return Json{{"msg", GameCommon::fieldText(node, "body")},
              {"msgId", GameCommon::fieldText(node, "id")},
              {"msgType", GameCommon::fieldText(node, "msgtype")},
              {"sender", userPart(GameCommon::fieldText(node, "from"))},
              {"time", time.empty() ? GameCommon::getCurrentTime() : time},
              {"toId", userPart(GameCommon::fieldText(node, "to"))}};
}

bool RootChatController::onMessage(const Json& node, Json& row) {
  if (node.is_null() || !row.is_object()) return false;
  const std::string payload = GameCommon::fieldText(node, "payload");
  // The body {"content":"hi"} becomes "hi"; a body that is no JSON object or has no content
  // becomes "". This happens before the group check, so a row may be altered even when the result
  // is false.
  auto body = base::parseJson(GameCommon::fieldText(row, "msg"));
  if (body && body->is_object() && body->contains("content")) {
    row["msg"] = GameCommon::getNewStringWithId((*body)["content"]).value_or("");
  } else {
    row["msg"] = "";
  }
  if (!payload.empty()) row["payload"] = payload;
  const std::string groupId = GameCommon::fieldText(node, "groupid");
  // Only messages of the group asked for are stored: an answer cannot put lines into another
  // conversation.
  if (groupId.empty() || groupId != chatWithUser) return false;
  row["serialnumber"] = subMsgNumber(GameCommon::fieldText(row, "msgId"));
  row["groupId"] = groupId;
  row["sayHiType"] = "1";
  // Only a "teamchat" payload adds teamPosition; with a missing or unreadable payload the row is
  // stored without it.
  if (auto parsed = base::parseJson(payload);
      parsed && parsed->is_object() && GameCommon::fieldText(*parsed, "team") == "teamchat") {
    row["teamPosition"] = GameCommon::fieldText(*parsed, "teamPosition");
  }
  DataStoreManager::saveGroupHistoryMessage(row);
  return true;
}

void RootChatController::requestMoreMessage(const std::string& messageId, int64_t PageSize,
                                            HistorySuccess success, HistoryFailure failure) {
  // The session's token goes along: the service hands a group's lines only to its members, and
  // "uid" alone would let anyone name a member.
  const Json form = {{"msg_id", messageId},
                     {"size", std::to_string(PageSize)},
                     {"method", "query_group_msg"},
                     {"uid", userDefault("MyUserId")},
                     {"token", userDefault("MyToken")}};
  std::weak_ptr<RootChatController> weak = weakRoot();
  RequestForResultManager::singleton().requestResultPostDict(
      historyAddress(), form, nullptr,
      [weak, success](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        // If the screen is gone or the answer is no array, nothing is stored, yet success still
        // runs below.
        if (self && entity.is_array()) {
          for (const Json& element : entity) {
            const std::string text = GameCommon::fieldText(element, "item");
            const Json parsed = XmlToDictionaryParser::dictionaryForXMLString(text);
            const Json node =
                parsed.is_object() && parsed.contains("message") ? parsed["message"] : Json();
            // An element without a usable "message" goes on as null and is refused by onMessage(),
            // so one bad element does not stop the rest.
            Json row = self->createGroupMessage(node.is_object() ? node : Json());
            self->onMessage(node.is_object() ? node : Json(), row);
            base::log::debug(fmt::format("mmo -- >>{}", parsed.dump()));
          }
        }
        // Runs after the loop, when the accepted rows have been handed to the store. They are not
        // added to messages; showing them takes a page read such as loadMoreMessage().
        if (success) success(entity);
      },
      [failure](const io::HttpOperationRef&, const Json& error) {
        if (failure) failure(error);
      },
      "");
}

// Older rows brought in at the top of the chat table: one-to-one chats page through the store by
// offset; group chats by serial number, asking the chat server's history for the messages
// missing below the first row before the page is shown.

#include <cmath>
#include <cstdlib>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/ChatHistoryQueue.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/MessageSizeFactory.h"
#include "chat/transport/MessageService.h"
#include "store/DataStoreManager.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "widgets/MJDIYHeader.h"

namespace {

using base::Json;

// Goes through the field's text, so text that does not begin with a number counts as 0 rather than
// failing.
double serialOf(const Json& message) {
  return std::strtod(GameCommon::fieldText(message, "serialnumber").c_str(), nullptr);
}

// The whole seconds of a row's time text.
int64_t wholeSeconds(const std::string& time) {
  // Rounds down, so "12.9" gives 12; empty text gives 0. The group queries below take their time
  // bound in this form.
  return static_cast<int64_t>(std::floor(std::strtod(time.c_str(), nullptr)));
}

// Takes the page by value so that its rows can be moved out instead of copied. Anything but an
// array gives an empty list, which the callers treat as a page with nothing in it.
RootChatController::Rows rowsOf(Json page) {
  RootChatController::Rows rows;
  if (page.is_array()) {
    for (auto& row : page) rows.push_back(base::makeJsonRef(std::move(row)));
  }
  return rows;
}

}  // namespace

void KKChatController::loadMoreNormalChatMessages() { loadOlderRows(kPageSize, false); }

void KKChatController::loadMoreGroupChatMessages(int64_t pageSize) {
  loadMoreGroupChatMessages(pageSize, false);
}

// Pages by position. The offset and the chat's kind and name are read here and copied into the
// task, so the work on the history queue does not touch the controller; the result comes back to
// the main queue before any row is changed.
void KKChatController::loadOlderRows(int64_t pageSize, bool scrollToTop) {
  std::weak_ptr<KKChatController> weak = weakChat();
  // The history marker is a row of the table but not of the store, so it is left out of the
  // offset: 21 rows with the marker (historyMsg 1) ask the store from offset 20.
  const int64_t offset = static_cast<int64_t>(messages.size()) - historyMsg;
  const uint64_t generation = loadGeneration_;
  const std::string kind = type;
  const std::string chat = chatWithUser;
  chatHistoryQueue().async([weak, offset, pageSize, scrollToTop, generation, kind, chat] {
    std::optional<Rows> page = messagePage(kind, chat, offset, pageSize);
    base::Queue::main().async([weak, page = std::move(page), scrollToTop, generation]() mutable {
      auto self = weak.lock();
      // The offset was counted against the rows of one load. If loadGeneration_ has changed since,
      // the page no longer fits above the present rows and is dropped.
      if (!self || generation != self->loadGeneration_) return;
      self->initMoreMessage(std::move(page), scrollToTop);
    });
  });
}

// The table's first row is the anchor: its serial, type and time bound the store query and later
// tell needToRequest whether the page joins on without a gap.
void KKChatController::loadMoreGroupChatMessages(int64_t pageSize, bool scrollToTop) {
  std::string serial = "0";
  std::string firstType;
  std::string time;
  if (!messages.empty()) {
    const Json& first = *messages.front();
    serial = GameCommon::fieldText(first, "serialnumber");
    if (serial.empty()) serial = "0";
    firstType = GameCommon::fieldText(first, "msgType");
    time = GameCommon::fieldText(first, "time");
  }
  // With no rows, no serial, or a serial of 1 or less there is no lower serial to page by, so the
  // server is not asked and the store is paged by offset instead.
  if (base::integerValue(serial) <= 1) {
    loadGroupChatMoreMessagesScrollTotop(serial, time, pageSize, scrollToTop);
    return;
  }
  std::weak_ptr<KKChatController> weak = weakChat();
  const uint64_t generation = loadGeneration_;
  const std::string group = chatWithUser;
  chatHistoryQueue().async(
      [weak, generation, group, serial, firstType, time, pageSize, scrollToTop] {
        // The store is read on the history queue; the decision that follows compares the page with
        // messages, so it is made back on the main queue.
        Rows page = rowsOf(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(
            group, base::integerValue(serial), pageSize, wholeSeconds(time)));
        base::Queue::main().async([weak, generation, page = std::move(page), serial, firstType,
                                   time, pageSize, scrollToTop]() mutable {
          auto self = weak.lock();
          if (!self || generation != self->loadGeneration_) return;
          self->needToRequest(std::move(page), serial, firstType, pageSize, time, scrollToTop);
        });
      });
}

// Acts on the verdict of the const overload: a null request reads as count 0 and the page is shown
// as it is; otherwise the server is asked first and the page is read again from the store.
void KKChatController::needToRequest(Rows page, const std::string& lastsubMsgNumber,
                                     const std::string& lastLastMsgType, int64_t maxSize,
                                     const std::string& lastLastReceiveTime, bool scrollToTop) {
  const Json request =
      needToRequest(page, base::integerValue(lastsubMsgNumber), lastLastMsgType, maxSize);
  const std::string requestId = request.is_object() ? GameCommon::fieldText(request, "lastsubMsgId") : "";
  const int64_t count =
      request.is_object() ? base::integerValue(GameCommon::fieldText(request, "needRequestCount")) : 0;
  if (count <= 0) {
    base::log::debug("---不需要请求---:");
    initMoreMessage(std::move(page), scrollToTop);
    return;
  }
  base::log::debug("---需要请求---:requestId-->>" + requestId +
                  "--requestCount-->>" + std::to_string(count));
  std::weak_ptr<KKChatController> weak = weakChat();
  // The answer itself is only logged. The rows come from a second store read with the same serial
  // and time, so they pass through the same path as a local page. On an error the header stops and
  // no rows are inserted.
  requestMoreMessage(
      requestId, count,
      [weak, lastsubMsgNumber, lastLastReceiveTime, maxSize, scrollToTop](const Json& answer) {
        auto self = weak.lock();
        if (!self) return;
        if (self->refreshHeader_) self->refreshHeader_->endRefreshing();
        self->loadGroupChatMoreMessagesScrollTotop(lastsubMsgNumber, lastLastReceiveTime, maxSize,
                                                   scrollToTop);
        base::log::debug("success - - >>" + base::toJsonText(answer));
      },
      [weak](const Json& error) {
        auto self = weak.lock();
        if (self && self->refreshHeader_) self->refreshHeader_->endRefreshing();
        base::log::info("error - - >>" + base::toJsonText(error));
      });
}

// Returns null when the page can be shown as it stands, or else the request to send. The page runs
// from oldest to newest, so its last row is the one that has to meet the table's first row.
Json KKChatController::needToRequest(const Rows& page, int64_t lastMsgNumber,
                                     const std::string& lastMsgType, int64_t maxSize) const {
  if (page.empty()) return requestParam(lastMsgNumber, lastMsgType, maxSize);
  // With no rows on screen there is nothing for the page to join, so whatever the store gave is
  // accepted.
  if (messages.empty()) return nullptr;
  const Json& newest = *page.back();
  // The page can pass only if both meeting rows are group messages, it is full, and their serials
  // adjoin: a first row of 41 accepts a newest of 40 (difference 1), but 39 (difference 2) means
  // one is missing.
  if (lastMsgType == "groupchat" && GameCommon::fieldText(newest, "msgType") == "groupchat" &&
      lastMsgNumber - base::integerValue(GameCommon::fieldText(newest, "serialnumber")) < 2 &&
      static_cast<int64_t>(page.size()) >= maxSize) {
    // Walks from newest to oldest looking for a hole. For serials 5, 6, 8 it starts at 9: 8 is one
    // below and passes, then 6 is two below 8, so a request is made. Rows of other types are
    // skipped, and equal serials pass.
    double expected = serialOf(newest) + 1;
    for (auto it = page.rbegin(); it != page.rend(); ++it) {
      if (GameCommon::fieldText(**it, "msgType") != "groupchat") continue;
      const double serial = serialOf(**it);
      if (expected - serial > 1) return requestParam(lastMsgNumber, lastMsgType, maxSize);
      expected = serial;
    }
    return nullptr;
  }
  return requestParam(lastMsgNumber, lastMsgType, maxSize);
}

// When the first row is not a group message the look-up uses the serial one above its own: 40 asks
// for the id of 41, where a group message would ask for that of 40.
Json KKChatController::requestParam(int64_t serial, const std::string& lastMsgType,
                                    int64_t maxSize) const {
  return requestMsg(lastMsgType == "groupchat" ? serial : serial + 1, maxSize);
}

// The count is stored as text because the caller reads both fields back through fieldText.
Json KKChatController::requestMsg(int64_t serial, int64_t count) const {
  return Json{{"lastsubMsgId", DataStoreManager::getMsgId(chatWithUser, std::to_string(serial))},
              {"needRequestCount", std::to_string(count)}};
}

// Reads the store without asking the server. It is reached directly when there is no usable
// serial, and again after a successful request, when new rows may have been stored.
void KKChatController::loadGroupChatMoreMessagesScrollTotop(const std::string& serial,
                                                            const std::string& receiveTime,
                                                            int64_t maxSize, bool scrollToTop) {
  std::weak_ptr<KKChatController> weak = weakChat();
  const uint64_t generation = loadGeneration_;
  const std::string group = chatWithUser;
  // Computed before queueing, since messages belongs to the main queue; only the branch without a
  // usable serial uses it.
  const int64_t offset = static_cast<int64_t>(messages.size()) - historyMsg;
  chatHistoryQueue().async(
      [weak, generation, group, serial, receiveTime, maxSize, scrollToTop, offset] {
        std::optional<Rows> page;
        if (base::integerValue(serial) > 1) {
          page = rowsOf(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(
              group, base::integerValue(serial), maxSize, wholeSeconds(receiveTime)));
        } else {
          page = messagePage("group", group, offset, maxSize);
        }
        base::Queue::main().async(
            [weak, generation, page = std::move(page), scrollToTop]() mutable {
              auto self = weak.lock();
              if (!self || generation != self->loadGeneration_) return;
              self->initMoreMessage(std::move(page), scrollToTop);
            });
      });
}

// An absent page and an empty one are handled alike: the header stops and an empty list goes on
// through the same steps.
void KKChatController::initMoreMessage(std::optional<Rows> page, bool scrollToTop) {
  if ((!page || page->empty()) && refreshHeader_) refreshHeader_->endRefreshing();
  insertOldMessages(page.value_or(Rows()), scrollToTop);
}

void KKChatController::insertOldMessages(Rows page, bool scrollToTop) {
  // Filtering comes before the empty checks that follow, so a page made up of hidden rows alone
  // still ends the refresh there.
  removeHiddenRows(page);
  appendMessagesToTable(std::move(page), scrollToTop);
}

// Has two ways of showing a page: with scrollToTop the table is reloaded and moved to the top,
// otherwise the page is slipped in above while the rows in view stay still.
void KKChatController::appendMessagesToTable(Rows rows, bool scrollToTop) {
  if (scrollToTop) {
    insertOldMessagessss(std::move(rows));
    return;
  }
  if (rows.empty()) {
    if (refreshHeader_) refreshHeader_->endRefreshing();
    return;
  }
  Rows combined = rows;
  combined.insert(combined.end(), messages.begin(), messages.end());
  // Each row's layout object goes in at the index the row will have in messages. Counting upwards
  // keeps the page's order: three rows land at 0, 1 and 2, ahead of the former ones.
  for (size_t i = 0; i < rows.size(); ++i) {
    insertNewMessageObject(rows[i], static_cast<int64_t>(i),
                           MessageSizeFactory::cacuMsgSize(*rows[i]));
  }
  // The rows in view stay where they are: the former first row keeps its distance from the top
  // of the view, whether or not the table kept its first visible row in place by itself.
  const bool hadRows = tView && !messages.empty();
  // Must be measured before messages is replaced, while row 0 is still the former first row.
  const double firstRowFromTop =
      hadRows ? tView->rectForRow(ui::IndexPath::forRow(0, 0)).origin.y - tView->contentOffset().y
              : 0;
  // The table still shows the former rows, so the page goes in as an insertion alone: reloading
  // those rows first would lay out and fill every visible cell twice in the paging frame.
  if (tView) {
    // Stays off until the offset and the cells' rows are set, so the page does not slide in. The
    // call at the end of this block must be reached, or animations would remain off.
    ui::View::setAnimationsEnabled(false);
    tView->beginUpdates();
  }
  // The data changes between beginUpdates and endUpdates, so the table's row count and the
  // inserted paths agree when the update closes.
  messages = std::move(combined);
  initShowBigImageArray();
  if (tView) {
    std::vector<ui::IndexPath> paths;
    for (size_t i = 0; i < rows.size(); ++i)
      paths.push_back(ui::IndexPath::forRow(static_cast<int64_t>(i), 0));
    tView->insertRows(paths, ui::TableViewRowAnimation::None);
    tView->endUpdates();
    if (hadRows) {
      const double top =
          tView->rectForRow(ui::IndexPath::forRow(static_cast<int64_t>(rows.size()), 0)).origin.y;
      // With the former first row at 0 and an offset of 30, its distance is -30; if the page
      // pushes it down to 800, the new offset is 830 and it looks unmoved.
      tView->setContentOffset({tView->contentOffset().x, top - firstRowFromTop}, false);
    }
    // The cells in view moved down by the page without being filled again: each still carried
    // its former row, so a tap, a press or the failed mark would act on the message now there.
    // Each is told its new row (filling them again would cost the paging frame a second fill).
    for (const ui::IndexPath& path : tView->indexPathsForVisibleRows()) {
      if (auto cell = std::dynamic_pointer_cast<KKChatCell>(tView->cellForRow(path))) cell->moveToRow(path.row);
    }
    ui::View::setAnimationsEnabled(true);
  }
  if (refreshHeader_) refreshHeader_->endRefreshing();
}

// Unlike the path that keeps the view still, this one puts the history marker above the loaded
// rows and reloads the whole table.
void KKChatController::insertOldMessagessss(Rows rows) {
  if (rows.empty()) {
    if (refreshHeader_) refreshHeader_->endRefreshing();
    return;
  }
  Rows combined = rows;
  combined.insert(combined.end(), messages.begin(), messages.end());
  for (size_t i = 0; i < rows.size(); ++i) {
    insertNewMessageObject(rows[i], static_cast<int64_t>(i),
                           MessageSizeFactory::cacuMsgSize(*rows[i]));
  }
  messages = std::move(combined);
  initShowBigImageArray();
  // Has to run after messages is replaced and before the reload: it inserts at row 0, which is
  // then the row scrolled to.
  addGroupHistoryMsg();
  if (refreshHeader_) refreshHeader_->endRefreshing();
  if (!tView) return;
  tView->reloadData();
  tView->scrollToRow(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Bottom, true);
}

// Setting historyMsg makes later offsets leave the marker out. The marker is inserted at 0 in
// messages and again as a layout object, so the indexes of the two lists stay matched.
void KKChatController::addGroupHistoryMsg() {
  historyMsg = 1;
  base::JsonRef marker = base::makeJsonRef(MessageService::createMsgDictionarys(
      "以上是历史消息", GameCommon::getCurrentTime(), GameCommon::shareGameCommon().uuid(), "1",
      "you", chatWithUser, "groupchat"));
  (*marker)["groupId"] = chatWithUser;
  (*marker)["payload"] = MessageService::createPayLoadStr(std::string("historyMsg"));
  messages.insert(messages.begin(), marker);
  insertNewMessageObject(marker, 0);
}

// Jumps to the message of a stored mention. If the store has rows between the first row and the
// mention, they are loaded above the table; otherwise the mention is looked for among the rows
// already there.
void KKChatController::loadAiTerMessage() {
  const Json record = GameCommon::getDefaultsInfo("atterme_" + chatWithUser);
  const std::string mentionSerial = record.is_object() ? GameCommon::fieldText(record, "serialnumber") : "";
  const std::string mentionId = record.is_object() ? GameCommon::fieldText(record, "msgId") : "";
  std::string first;
  std::string firstType;
  std::string time;
  if (!messages.empty()) {
    first = GameCommon::fieldText(*messages.front(), "serialnumber");
    firstType = GameCommon::fieldText(*messages.front(), "msgType");
    time = GameCommon::fieldText(*messages.front(), "time");
  }
  Rows range = rowsOf(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTimeStartserialnumber(
      chatWithUser, base::integerValue(first), base::integerValue(mentionSerial)));
  base::log::debug("---->>" + std::to_string(range.size()));
  if (!range.empty()) {
    hideAiterMenu();
    const int64_t size = static_cast<int64_t>(range.size());
    // The size asked for is the range's own size, so the full-page test is met by itself; only the
    // types, the join with the first row or a hole in the serials can still cause a request.
    needToRequest(std::move(range), first, firstType, size, time, true);
    return;
  }
  // Already among the rows: shown. Nowhere to be found: the banner only goes.
  const int64_t row = getMsgRowWithId(mentionId);
  if (row >= 0 && tView) {
    tView->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::None, true);
  }
  hideAiterMenu();
}

// Daily news, other notices (character dynamics) and friend recommendations,
// each with its fixed row in the conversation list, and the about-me list of
// the friend circle.

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Stores incoming notices and keeps the conversation rows that announce them. Each save method
// reads its fields first, then writes the records and the raised row in one save, and finally lets
// afterIncomingSave call the handler's block. News and other notices are checked by message id, so
// a repeat writes nothing; recommendations are keyed by user instead, so a repeat writes over the
// same records. The remaining methods list, change or delete what was stored.
constexpr const char* kNews = "DSNewsMsgs";
constexpr const char* kNewsGames = "DSNewsGameList";
constexpr const char* kOther = "DSOtherMsgs";
constexpr const char* kRecommend = "DSRecommendList";

// These values are the keys the rows are looked up by, already present in users' databases. With a
// changed value the next notice would no longer find its old row and would start a second one.
constexpr const char* kNewsRow = "sys00000011";
constexpr const char* kOtherRow = "1";
constexpr const char* kRecommendRow = "12345";

// The game a news item belongs to: "gameid" of the item's JSON text, "" when it
// is not an object.
std::string gameIdOf(const std::string& title) {
  const auto item = base::parseJson(title, false);
  // A title that is plain text ends here, so its news is counted under the empty game id.
  if (!item || !item->is_object()) return "";
  return store::text(*item, "gameid");
}

// The first of comma-separated image ids.
std::string firstImageId(const std::string& images) { return images.substr(0, images.find(',')); }

// A notice row that gathers one kind of notice, with its count raised by one.
db::RecordPtr raiseNoticeRow(db::Context& context, const db::Predicate& key,
                             const std::string& sender, const std::string& nickname,
                             const std::string& senderType, const std::string& msgType,
                             const std::string& content, const std::string& msgId,
                             double sendTime) {
  // The fields callers look the row up by, sender and sayHiType, are both written below, so the
  // next notice finds this row again instead of making another.
  auto row = store::findOrCreate(context, store::kThumbMsgs, key);
  row->set("sender", sender);
  row->set("senderNickname", nickname);
  // Text, time and id are overwritten without comparing dates: the row shows the notice delivered
  // last, even if an earlier one was sent later. Only the unread count builds on the old value.
  row->set("msgContent", content);
  row->set("sendTime", sendTime);
  row->set("senderType", senderType);
  row->set("msgType", msgType);
  store::addUnread(*row);
  row->set("messageuuid", msgId);
  row->set("status", "1");
  row->set("sayHiType", "1");
  // conversationRows sorts by this field, newest first, so a raised row moves up the list by its
  // arrival and not by its send time.
  row->set("receiveTime", store::receiveTimeNow());
  // Handed back so that a caller can adjust fields within the same save, as the other two kinds of
  // notice do.
  return row;
}

// A notice whose id is stored already: delivered again because its receipt was
// lost. A notice without an id is never taken for one.
// The handlers send the receipt from the block: after a failed save it is not
// called, so the notice comes again instead of being acknowledged and lost.
void afterIncomingSave(bool stored, const DataStoreManager::SaveSuccess& saveSuccess,
                       const base::Json& argument, bool repeat = false) {
  // The repeat flag lets the handler tell a notice delivered again from a new one, although both
  // reach the block.
  if (stored && saveSuccess) saveSuccess(argument, repeat);
}

}  // namespace

// ---- Daily news ----

void DataStoreManager::saveDSNewsMsgs(const base::Json& message, SaveSuccess saveSuccess) {
  const std::string msg = store::text(message, "msg");
  const std::string msgType = store::text(message, "msgType");
  const std::string msgId = store::text(message, "msgId");
  const std::string title = store::text(message, "title");
  const double date = store::messageDate(store::text(message, "time"));
  const std::string gameId = gameIdOf(title);

  // Set inside the block and read after it, like the save's result. This relies on saveFresh
  // running the block before it returns; a deferred save could not capture these locals by
  // reference.
  bool repeat = false;
  const bool stored = store::saveFresh([&](db::Context& context) {
    // Has to come before the first write: a repeat would otherwise raise the row's count and the
    // game's count again and add a second copy of the item.
    repeat = store::alreadyStored(context, kNews, msgId);
    if (repeat) return;
    raiseNoticeRow(context, store::same("sender", kNewsRow), kNewsRow, "每日一闻", "dailynews",
                   msgType, msg, msgId, date);

    // Created without a lookup, since the check above has already ruled out a stored item with
    // this id.
    auto item = context.create(kNews);
    item->set("messageuuid", msgId);
    item->set("msgcontent", msg);
    item->set("msgtype", msgType);
    item->set("mytitle", title);
    item->set("gameid", gameId);
    item->set("sendtime", date);

    // One record per game sums up its news: the title of the latest item and a running count.
    auto game = store::findOrCreate(context, kNewsGames, store::same("gameid", gameId));
    // The count is kept as text, so it is converted both ways: "4" is read as 4 and written back
    // as "5".
    const int64_t count = store::unreadCount(game->text("msgnum"));
    game->set("gameid", gameId);
    game->set("mytitle", title);
    game->set("msgnum", std::to_string(count + 1));
    game->set("time", GameCommon::getCurrentTime());
  });
  // A repeat writes nothing, which the save reports as not saved.
  afterIncomingSave(stored || repeat, saveSuccess, message, repeat);
}

// ---- Other notices ----

void DataStoreManager::saveOtherMsgsWithData(const base::Json& message, SaveSuccess saveSuccess) {
  // Trimmed before both the repeat check and the store, so the same id with stray spaces around it
  // still counts as a repeat.
  const std::string msgId = store::trimmed(message, "msgId");
  const std::string msg = store::trimmed(message, "msg");
  const std::string msgType = store::trimmed(message, "msgType");
  const std::string title = store::trimmed(message, "title");
  const double date = store::messageDate(store::trimmed(message, "time"));
  // The row shows the title and time as the handler passed them.
  const std::string rowTitle = store::text(message, "title");
  const std::string rowTime = store::text(message, "time");

  bool repeat = false;
  const bool stored = store::saveFresh([&](db::Context& context) {
    repeat = store::alreadyStored(context, kOther, msgId);
    if (repeat) return;
    raiseNoticeRow(context, store::same("sender", kOtherRow), kOtherRow, rowTitle, "otherMessage",
                   msgType, msg, msgId, date)
        ->set("sendTimeStr", rowTime);

    auto notice = context.create(kOther);
    notice->set("messageuuid", msgId);
    notice->set("msgContent", msg);
    notice->set("msgType", msgType);
    notice->set("sendTime", date);
    notice->set("myTitle", title);
  });
  // A repeat writes nothing, which the save reports as not saved.
  afterIncomingSave(stored || repeat, saveSuccess, message, repeat);
}

base::Json DataStoreManager::queryAllOtherMsg() {
  base::Json list = base::Json::array();
  for (const auto& notice : store::findAll(kOther, db::Predicate::all(), {{"sendTime", false}})) {
    // Read as a raw value because the date may be unset. It is handed on as whole seconds without
    // decimals: 1400000000.6 becomes "1400000001", and an unset date becomes "0".
    const base::Json date = notice->value("sendTime");
    list.push_back(
        {{"messageuuid", notice->text("messageuuid")},
         {"msgContent", notice->text("msgContent")},
         {"msgType", notice->text("msgType")},
         {"myTitle", notice->text("myTitle")},
         {"sendTime", fmt::format("{:.0f}", date.is_number() ? date.get<double>() : 0.0)}});
  }
  return list;
}

void DataStoreManager::cleanOtherMsg(Completion completion) {
  store::saveLater(
      [](db::Context& context) {
        // Notices and row go in one save, so the row cannot stay behind announcing an empty list.
        // Its unread count goes with it.
        context.deleteAll(kOther, db::Predicate::all());
        context.deleteAll(store::kThumbMsgs, store::same("sender", kOtherRow));
      },
      std::move(completion));
}

void DataStoreManager::deleteOtherMsgWithUUID(const std::string& msgId, Completion completion) {
  store::saveLater(
      [msgId](db::Context& context) {
        // Compared with the stored, trimmed id, so pass the id as queryAllOtherMsg returned it.
        // The conversation row is not touched here.
        store::deleteFirst(context, kOther, store::same("messageuuid", msgId));
      },
      std::move(completion));
}

// ---- Friend recommendations ----

void DataStoreManager::saveRecommendWithData(const base::Json& persons, const base::Json& msgInfo,
                                             SaveSuccess saveSuccess) {
  const std::string msgType = store::text(msgInfo, "msgType");
  const std::string msgId = store::text(msgInfo, "msgId");
  const std::string content = store::text(msgInfo, "disStr");
  const double date = store::messageDate(store::text(msgInfo, "time"));

  // No check for a repeat is needed to keep the count right: it is set to "1" rather than added
  // up, and persons are found again by user id.
  const bool stored = store::saveFresh([&](db::Context& context) {
    // However many came before, the row shows one new recommendation.
    raiseNoticeRow(context, store::same("sender", kRecommendRow) && store::same("sayHiType", "1"),
                   kRecommendRow, "推荐好友", "recommendfriend", msgType, content, msgId, date)
        ->set("unRead", "1");

    // The row is already written at this point, so a message without a list of persons still shows
    // up and is still acknowledged.
    if (!persons.is_array()) return;
    for (const auto& person : persons) {
      const std::string userId = store::trimmed(person, "userid");
      auto record = store::findOrCreate(context, kRecommend, store::same("userid", userId));
      record->set("userName", store::trimmed(person, "username"));
      record->set("nickName", store::trimmed(person, "nickname"));
      // Goes back to "0" even for a person stored before, replacing whatever updateRecommendStatus
      // had set.
      record->set("state", "0");
      // An img of "12,15,9" is stored as "12"; a single id without a comma is kept whole.
      record->set("headImgID", firstImageId(store::trimmed(person, "img")));
      // Without a text in this message an existing record keeps its earlier fromStr, while
      // recommendMsg below is overwritten each time.
      if (person.is_object() && person.contains("recommendMsg") &&
          person["recommendMsg"].is_string())
        record->set("fromStr", person["recommendMsg"]);
      record->set("fromID", store::trimmed(person, "type"));
      record->set("userid", userId);
      record->set("recommendReason", store::trimmed(person, "recommendReason"));
      record->set("recommendMsg", store::trimmed(person, "recommendMsg"));
    }
  });
  afterIncomingSave(stored, saveSuccess, msgInfo);
}

base::Json DataStoreManager::queryAllRecommend() {
  base::Json list = base::Json::array();
  // No sort is given, so callers should not count on any order.
  for (const auto& record : store::findAll(kRecommend, db::Predicate::all(), {})) {
    base::Json entry = base::Json::object();
    for (const char* attribute : {"headImgID", "nickName", "userName", "state", "fromID", "fromStr", "userid",
                                  "recommendMsg", "recommendReason"}) {
      base::Json value = record->value(attribute);
      // Unset attributes are left out rather than returned as null or "", so a reader has to check
      // that a key exists.
      if (!value.is_null()) entry[attribute] = std::move(value);
    }
    list.push_back(std::move(entry));
  }
  return list;
}

void DataStoreManager::updateRecommendStatus(const std::string& state, const std::string& userId) {
  store::saveNow([&](db::Context& context) {
    // A user who was never recommended is skipped; no record is made for him.
    if (auto record = context.findFirst(kRecommend, store::same("userid", userId)))
      record->set("state", state);
  });
}

void DataStoreManager::updateRecommendImgAndNickNameWithUser(const std::string& userId,
                                                             const std::string& nickName,
                                                             const std::string& img) {
  store::saveLater([userId, nickName, img](db::Context& context) {
    if (auto record = context.findFirst(kRecommend, store::same("userid", userId))) {
      record->set("nickName", nickName);
      // Stored exactly as passed, without the cut to the first id that saveRecommendWithData
      // makes, so the caller passes a single image id.
      record->set("headImgID", img);
    }
  });
}

// ---- About-me notices of the friend circle ----

void DataStoreManager::deleteAllcomment() {
  // Empties the list only, leaving conversation rows alone. There is no completion, so the caller
  // is not told when the records are gone.
  store::saveLater(
      [](db::Context& context) { context.deleteAll("DSCircleWithMe", db::Predicate::all()); });
}

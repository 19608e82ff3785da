// Channels the user subscribes to, their articles, the channel directory, and the two
// conversation rows they feed: the subscribed-channels row and the channel about-me row.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Three kinds of record are kept apart here. A subscribed channel is keyed by "channelId", its
// articles point to it through "chlId", and the directory keys its own entries by "chlId".
constexpr const char* kChannel = "DSChannelInfo";
constexpr const char* kArticle = "DSChannelDetails";
constexpr const char* kDirectory = "DSChannelInfoList";
// The conversation row that gathers the channel news.
constexpr const char* kChannelRow = "sys00000200";
constexpr const char* kChannelRowName = "订阅游戏公众号";

// Server key -> attribute.
const store::Fields kChannelFields = {{"id", "channelId"}, {"name", "name"},
                                      {"img", "img"},      {"chlInfoCount", "chlInfoCount"},
                                      {"title", "title"},  {"releaseTime", "releaseTime"}};
// This table is used in both directions: saveChannelDetails reads the server's keys with it and
// getChannelDetails gives records out with it. A changed key therefore changes what is parsed and
// what screens receive. The article's own id is stored as "infoId", because "chlId" already names
// the channel.
const store::Fields kArticleFields = {{"author", "author"},   {"chlId", "chlId"},
                                      {"gameid", "gameid"},   {"chlImg", "chlImg"},
                                      {"chlName", "chlName"}, {"id", "infoId"},
                                      {"img", "img"},         {"introduction", "introduction"},
                                      {"title", "title"},     {"releaseTime", "releaseTime"},
                                      {"msgType", "msgType"}};
// The server's "id" is stored as "chlId" here, so in the directory that attribute is the entry's
// own key, not a reference as it is in an article.
const store::Fields kDirectoryFields = {{"author", "author"},
                                        {"createTime", "createTime"},
                                        {"gameid", "gameid"},
                                        {"id", "chlId"},
                                        {"img", "img"},
                                        {"infoState", "infoState"},
                                        {"introduction", "introduction"},
                                        {"isSubscri", "isSubscri"},
                                        {"name", "name"},
                                        {"ownUserId", "ownUserId"},
                                        {"superstar", "superstar"},
                                        {"theme", "theme"}};

// Exported key -> attribute of the channel list ("chilId" is the key its screens read).
const store::Fields kChannelDicFields = {{"chilId", "channelId"}, {"chlInfoCount", "chlInfoCount"},
                                         {"img", "img"},          {"name", "name"},
                                         {"title", "title"},      {"releaseTime", "releaseTime"}};

// updateChannelInfo reads "chlId" back from this text to learn which channel the row is showing,
// so the key must stay the same in both places.
std::string rowPayload(const std::string& id, const std::string& img, const std::string& name) {
  return base::Json{{"chlId", id}, {"img", img}, {"name", name}}.dump();
}

}  // namespace

// One save writes two records: the shared conversation row and the channel's own record. The
// values are read first and captured by copy, so the save does not depend on the caller's Json.
void DataStoreManager::saveChannelInfo(const base::Json& channel, Completion successcompletion) {
  const base::Json values = store::readFields(channel, kChannelFields);
  const std::string id = values["channelId"];
  const std::string title = values["title"];
  // The date is turned into a number here because the row stores "sendTime" as a number and the
  // check for the newest article compares the two.
  const double sendTime = store::messageDate(values["releaseTime"].get<std::string>());
  const std::string payload = rowPayload(id, values["img"], values["name"]);
  store::saveLater(
      [values, id, title, sendTime, payload](db::Context& context) {
        auto row = context.findFirst(store::kThumbMsgs, store::same("sender", kChannelRow));
        // Unread counts calls, not distinct articles: a row at 3 goes to 4, and a row that does
        // not exist yet starts at 1.
        const int64_t unread = row ? store::unreadCount(row->text("unRead")) + 1 : 1;
        // The row previews the newest article of all the accounts: news of an account that
        // comes later but is older (one just subscribed to) counts, and leaves the preview.
        const base::Json shownTime = row ? row->value("sendTime") : base::Json();
        // If the row shows time 1000, news of 900 leaves the preview alone, while news of 1000 or
        // later replaces it. A row without a numeric time takes whatever comes, which also covers
        // a row about to be created. This has to be worked out before the create below, while a
        // null row still means "none yet".
        const bool newest = !shownTime.is_number() || sendTime >= shownTime.get<double>();
        if (!row) row = context.create(store::kThumbMsgs);
        row->set("sender", kChannelRow);
        row->set("senderNickname", kChannelRowName);
        // Text, time and payload change together, since they must all describe the same article.
        // Setting only some of them would show one channel's title and open another's payload.
        if (newest) {
          row->set("msgContent", title);
          row->set("sendTime", sendTime);
          row->set("payLoad", payload);
        }
        row->set("senderType", "channel");
        row->set("msgType", "channel");
        row->set("unRead", std::to_string(unread));
        row->set("messageuuid", GameCommon::shareGameCommon().uuid());
        row->set("status", "1");
        row->set("sayHiType", "1");
        row->set("receiveTime", store::receiveTimeNow());

        // Looking the channel up by id makes a second delivery overwrite the same record. The
        // channel takes its title and time from this call even when they are too old for the row's
        // preview; the check above guards the row alone.
        auto record = store::findOrCreate(context, kChannel, store::same("channelId", id));
        store::setFields(*record, values);
        // These two attributes are not in kChannelFields, so setFields does not touch them. They
        // are blanked on every save, also on a record that already existed.
        record->set("gameid", "");
        record->set("infoList", "");
      },
      std::move(successcompletion));
}

// Changes the name and image of what is already stored and creates nothing: a channel without a
// record, or a missing row, is passed over.
void DataStoreManager::updateChannelInfo(const base::Json& channel, Completion successcompletion) {
  const std::string id = store::trimmed(channel, "id");
  const std::string img = store::trimmed(channel, "img");
  const std::string name = store::trimmed(channel, "name");
  store::saveLater(
      [id, img, name](db::Context& context) {
        if (auto record = context.findFirst(kChannel, store::same("channelId", id))) {
          record->set("channelId", id);
          record->set("name", name);
          record->set("img", img);
        }
        auto row = context.findFirst(store::kThumbMsgs, store::same("sender", kChannelRow));
        // Leaving here keeps the change made to the channel record above; only the row's part is
        // skipped.
        if (!row) return;
        const auto shown = base::parseJson(row->text("payLoad"), false);
        // The row has one payload for all channels, so only the channel it currently shows may
        // rewrite it. With "7" in the payload, an update of channel 7 replaces it and an update of
        // channel 8 leaves it. A payload that does not parse is handled as a null Json.
        if (store::trimmed(shown ? *shown : base::Json(), "chlId") == id)
          row->set("payLoad", rowPayload(id, img, name));
      },
      std::move(successcompletion));
}

// Resets the channel's own counter to "0" rather than adding to it. The unread number of the
// shared row is separate and stays as it is.
void DataStoreManager::changeChanelCount(const std::string& channelId,
                                         Completion successcompletion) {
  store::saveLater(
      [channelId](db::Context& context) {
        if (auto record = context.findFirst(kChannel, store::same("channelId", channelId)))
          record->set("chlInfoCount", "0");
      },
      std::move(successcompletion));
}

// Articles and channel go in the same save, so no article is left behind pointing to a removed
// channel. The shared conversation row is not touched, even if it previews this channel.
void DataStoreManager::deleteOneChannelWithChannelId(const std::string& channelId,
                                                     Completion successcompletion) {
  store::saveLater(
      [channelId](db::Context& context) {
        context.deleteAll(kArticle, store::same("chlId", channelId));
        store::deleteFirst(context, kChannel, store::same("channelId", channelId));
      },
      std::move(successcompletion));
}

// Unlike the removal of one channel, this also drops the shared conversation row. The directory
// entries stay, as they do not depend on a subscription.
void DataStoreManager::deleteAllChannelInfoSuccesscompletion(Completion successcompletion) {
  store::saveLater(
      [](db::Context& context) {
        context.deleteAll(kArticle, db::Predicate::all());
        context.deleteAll(kChannel, db::Predicate::all());
        store::deleteFirst(context, store::kThumbMsgs, store::same("sender", kChannelRow));
      },
      std::move(successcompletion));
}

void DataStoreManager::saveChannelDetails(const base::Json& item,
                                          RepeatCompletion successcompletion) {
  const base::Json values = store::readFields(item, kArticleFields);
  const std::string id = values["infoId"];
  // The flag is shared by the save and the completion. A plain local captured by reference would
  // be gone once this method has returned, and a copy in each lambda would not carry the answer
  // across.
  auto repeat = std::make_shared<bool>(false);
  store::saveLater(
      [values, id, repeat](db::Context& context) {
        // An article delivered again is the one kept: its id says so; an empty id never does.
        if (!id.empty() && context.findFirst(kArticle, store::same("infoId", id))) {
          *repeat = true;
          // The stored article keeps its earlier values. The completion still runs and gets the
          // repeat flag as true, apart from the result of the save itself.
          return;
        }
        // A plain create is enough because repeats have left above. Articles with an empty id are
        // not matched to each other, so two of them make two records.
        store::setFields(*context.create(kArticle), values);
      },
      [repeat, done = std::move(successcompletion)](bool saved, std::string error) {
        if (done) done(saved, std::move(error), *repeat);
      });
}

// Saving an entry whose id is already in the directory updates that record instead of adding a
// second one.
void DataStoreManager::saveChannelInfoList(const base::Json& entry, Completion successcompletion) {
  const base::Json values = store::readFields(entry, kDirectoryFields);
  store::saveLater(
      [values](db::Context& context) {
        auto record = store::findOrCreate(context, kDirectory,
                                          store::same("chlId", values["chlId"].get<std::string>()));
        store::setFields(*record, values);
      },
      std::move(successcompletion));
}

void DataStoreManager::saveChannelAboutMe(const base::Json& message, Completion successcompletion) {
  const std::string sender = store::trimmed(message, "sender");
  const std::string msgType = store::trimmed(message, "msgType");
  const std::string sayHiType = store::text(message, "sayHiType");
  const std::string content = store::text(message, "msg");
  const std::string msgId = store::text(message, "msgId");
  const std::string payload = store::text(message, "payload");
  const double sendTime = store::messageDate(store::text(message, "time"));
  std::string error;
  // The lambda captures by reference, which holds only because this save is finished when the call
  // returns; its result and error are used right below. Switching to saveLater would need copies.
  const bool saved = store::saveNow(
      [&](db::Context& context) {
        // The row is found by message type, not by sender, so there is one row for each type, and
        // a message from another sender takes it over.
        auto row = context.findFirst(store::kThumbMsgs, store::same("msgType", msgType));
        const int64_t unread = row ? store::unreadCount(row->text("unRead")) + 1 : 1;
        if (!row) row = context.create(store::kThumbMsgs);
        row->set("sender", sender);
        row->set("senderNickname", "");
        // There is no comparison of times as in saveChannelInfo: the message that arrives last is
        // the one shown, whatever its send time.
        row->set("msgContent", content);
        row->set("sendTime", sendTime);
        row->set("senderType", "commonUser");
        row->set("msgType", msgType);
        row->set("unRead", std::to_string(unread));
        row->set("messageuuid", msgId);
        row->set("status", "1");
        row->set("sayHiType", sayHiType);
        row->set("senderimg", "");
        row->set("receiveTime", store::receiveTimeNow());
        row->set("payLoad", payload);
      },
      &error);
  // Told once the notice is written (the handler acknowledges it from here).
  if (successcompletion) successcompletion(saved, std::move(error));
}

// The store does the ordering, on "releaseTime" as it is stored. Without channels the result is an
// empty array, not null.
base::Json DataStoreManager::getChannelList() {
  base::Json list = base::Json::array();
  for (const auto& channel :
       store::findAll(kChannel, db::Predicate::all(), {{"releaseTime", false}}))
    list.push_back(getChannelInfoDic(channel));
  return list;
}

// The channel's id comes out as "chilId" here, while queryChannelInfo gives the same record with
// "id". The two results cannot stand in for each other.
base::Json DataStoreManager::getChannelInfoDic(const db::RecordPtr& channel) {
  return channel ? store::fieldsOf(*channel, kChannelDicFields) : base::Json(nullptr);
}

base::Json DataStoreManager::qureyMoreRRSWithChannelID(const std::string& channelId,
                                                       int64_t fetchOffset, int64_t pageSize) {
  base::Json page = base::Json::array();
  // A negative offset or a page without room gives an empty array before the store is asked.
  if (fetchOffset < 0 || pageSize <= 0) return page;
  const auto records = store::findAll({kArticle,
                                       db::Predicate::equals("chlId", channelId),
                                       {{"releaseTime", false}},
                                       fetchOffset,
                                       pageSize});
  // The page is cut in the store's order and handed out backwards: offset 0 and size 3 select r0,
  // r1, r2 and return r2, r1, r0. The next offset is still counted in the store's order, so it is
  // 3.
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    page.push_back(getChannelDetails(*it));
  return page;
}

// The stored "infoId" goes out under the server's key "id". A null record gives a null Json, not
// an empty object.
base::Json DataStoreManager::getChannelDetails(const db::RecordPtr& article) {
  return article ? store::fieldsOf(*article, kArticleFields) : base::Json(nullptr);
}

base::Json DataStoreManager::getChannelDetailsDicWithChannelId(const std::string& channelId) {
  auto records = store::findAll(kArticle, store::same("chlId", channelId));
  // Times are compared as numbers, smaller first: as text, "10" would come before "9". Articles
  // with equal times keep the order in which the store returned them.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return store::integer64(a->text("releaseTime")) < store::integer64(b->text("releaseTime"));
  });
  base::Json list = base::Json::array();
  for (const auto& record : records) list.push_back(getChannelDetails(record));
  return list;
}

base::Json DataStoreManager::getChannelInfoList(const std::string& channelId) {
  // No matching entry leads to a null record, which channelInfoList turns into a null Json.
  return channelInfoList(store::findFirst(kDirectory, db::Predicate::equals("chlId", channelId)));
}

base::Json DataStoreManager::channelInfoList(const db::RecordPtr& entry) {
  return entry ? store::fieldsOf(*entry, kDirectoryFields) : base::Json(nullptr);
}

base::Json DataStoreManager::queryChannelInfo(const std::string& channelId) {
  const auto record = store::findFirst(kChannel, store::same("channelId", channelId));
  return record ? store::fieldsOf(*record, kChannelFields) : base::Json(nullptr);
}

// Returns the same articles as getChannelDetailsDicWithChannelId, but in the order the store gives
// them, without sorting by time.
base::Json DataStoreManager::queryChannelDetails(const std::string& channelId) {
  base::Json list = base::Json::array();
  for (const auto& record : store::findAll(kArticle, store::same("chlId", channelId)))
    list.push_back(getChannelDetails(record));
  return list;
}

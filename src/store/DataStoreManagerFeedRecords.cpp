// The records the news pulls keep: channels with their news items and their conversation row.

#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Stores news channels and their items as text fields and turns the records back into JSON for the
// queries. Saving a channel also rewrites one conversation row shared by all channels, within the
// same save. Items are saved separately and are tied to their channel only by chlId, which must
// equal the channel's channelId for queryChannelDetails to find them.
constexpr const char* kChannel = "DSChannelInfo";
constexpr const char* kChannelItem = "DSChannelDetails";
constexpr const char* kThumb = "DSThumbMsgs";
// The conversation row that gathers the channel news.
constexpr const char* kChannelRow = "sys00000200";

// Server key -> record field.
using Fields = std::vector<std::pair<const char*, const char*>>;

// Copies the fields as text (missing or null: ""), server key -> record field.
void copyTexts(db::Record& record, const base::Json& from, const Fields& fields) {
  // A key that is absent overwrites the field with empty text, so a partial object does not keep
  // the earlier values.
  for (const auto& [key, field] : fields) record.set(field, store::text(from, key));
}

// The record's fields back under the server's keys.
base::Json textsOf(const db::Record& record, const Fields& fields) {
  base::Json out = base::Json::object();
  for (const auto& [key, field] : fields) out[key] = record.text(field);
  return out;
}

const Fields kChannelFields = {
    {"id", "channelId"}, {"name", "name"},   {"img", "img"},
    {"chlInfoCount", "chlInfoCount"}, {"title", "title"}, {"releaseTime", "releaseTime"}};
const Fields kItemFields = {
    {"id", "infoId"},         {"chlId", "chlId"},   {"chlName", "chlName"},
    {"chlImg", "chlImg"},     {"title", "title"},   {"introduction", "introduction"},
    {"img", "img"},           {"author", "author"}, {"releaseTime", "releaseTime"},
    {"gameid", "gameid"},     {"msgType", "msgType"}};

}  // namespace

void DataStoreManager::saveChannelInfo(const base::Json& channel, Completion successcompletion) {
  const std::string channelId = store::text(channel, "id");
  // The payload names the channel id "chlId", as the news items do, not "id" as in the channel
  // object.
  base::Json payload = {{"chlId", channelId},
                        {"img", store::text(channel, "img")},
                        {"name", store::text(channel, "name")}};
  store::saveLater(
      [channel, channelId, payload = std::move(payload)](db::Context& context) {
        auto record = store::findOrCreate(context, kChannel, store::same("channelId", channelId));
        copyTexts(*record, channel, kChannelFields);
        // Both fields are emptied on each save. They are not in kChannelFields, so
        // queryChannelInfo does not return them.
        record->set("gameid", "");
        record->set("infoList", "");

        // The sender is a constant, so every channel lands on this one row: saving channel A and
        // then B leaves B's title, time and payload on it.
        auto row = store::findOrCreate(context, kThumb, store::same("sender", kChannelRow));
        row->set("sender", kChannelRow);
        row->set("senderType", "channel");
        row->set("msgType", "channel");
        row->set("msgContent", store::text(channel, "title"));
        row->set("sendTime", store::messageDate(store::text(channel, "releaseTime")));
        row->set("payLoad", payload.dump());
        row->set("status", "1");
        row->set("sayHiType", "1");
        row->set("receiveTime", store::receiveTimeNow());
        // Runs for each save, also when the channel itself was already stored.
        store::addUnread(*row);
      },
      std::move(successcompletion));
}

void DataStoreManager::saveChannelDetails(const base::Json& item, Completion successcompletion) {
  store::saveLater(
      [item](db::Context& context) {
        // An item saved again under the same id overwrites its record instead of adding a second
        // one.
        auto record = store::findOrCreate(context, kChannelItem,
                                          store::same("infoId", store::text(item, "id")));
        copyTexts(*record, item, kItemFields);
      },
      std::move(successcompletion));
}

// An unknown channel gives JSON null, whereas queryChannelDetails gives an empty array when it
// finds no items.
base::Json DataStoreManager::queryChannelInfo(const std::string& channelId) {
  const auto record = store::findFirst(kChannel, store::same("channelId", channelId));
  return record ? textsOf(*record, kChannelFields) : base::Json(nullptr);
}

base::Json DataStoreManager::queryChannelDetails(const std::string& channelId) {
  base::Json list = base::Json::array();
  for (const auto& record : store::findAll(kChannelItem, store::same("chlId", channelId)))
    list.push_back(textsOf(*record, kItemFields));
  return list;
}

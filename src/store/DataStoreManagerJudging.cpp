// Teammate-judging profiles (one per profile id) with their tags, which are only ever added or
// updated, and the chat messages about teammate cards (one per message id).

#include <algorithm>
#include <string>
#include <utility>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Keeps profiles and their tags in separate records and joins them only when a profile is read.
// Saving copies the incoming dictionary through a field table, writes the tags first and then
// finds or creates the profile by pigId. The profile lookups hand the record they find, or null,
// to createPigInfo, which fetches the tags by the ids stored in that profile. Teammate card
// messages share only the table-driven copying: they are kept by message id, and read and cleared
// by message type.
constexpr const char* kProfile = "DSPigInfo";
constexpr const char* kTag = "DSPigTags";
constexpr const char* kTeammateCard = "DSLolTeammateItemMsg";

// Profile key -> attribute.
const store::Fields kProfileFields = {{"charactername", "charactername"},
                                      {"gameid", "gameid"},
                                      {"id", "pigId"},
                                      {"img", "img"},
                                      {"judgeContent", "judgeContent"},
                                      {"level", "level"},
                                      {"maxWeight", "maxWeight"},
                                      {"realm", "realm"},
                                      {"voice", "voice"},
                                      {"weight", "weight"},
                                      {"characterId", "characterId"},
                                      {"userid", "userId"}};
// The table serves both directions: a tag's id "7" is stored as tagId "7" and goes out again as id
// "7". The ids of the tag's owner are not in it, so savePigTagInfo writes them separately and
// createPigTagInfo does not give them out.
const store::Fields kTagFields = {{"id", "tagId"}, {"name", "tagName"}};
// Message key -> attribute; "serialNumber" is never filled.
const store::Fields kTeammateCardFields = {{"msgId", "msgid"},     {"type", "type"},
                                   {"toId", "touserId"},   {"sender", "fromuserId"},
                                   {"msgType", "msgtype"}, {"time", "msgTime"},
                                   {"groupid", "groupid"}, {"server_id", "server_id"},
                                   {"number", "number"},   {"payload", "payload"},
                                   {"msg", "body"}};

// Fits profile records only: they spell the attribute gameid, while tag records spell it gameId.
db::Predicate profileOf(const std::string& characterId, const std::string& gameId) {
  return store::same("characterId", characterId) && store::same("gameid", gameId);
}

}  // namespace

void DataStoreManager::savePigInfo(const base::Json& profile, const std::string& /*characterId*/,
                                   Completion successcompletion) {
  base::Json values = store::readFields(profile, kProfileFields);
  // The profile's own tags value stays empty, since createPigInfo builds the list from the tag
  // records.
  values["tags"] = "";
  const base::Json tags =
      profile.is_object() && profile.contains("tags") ? profile["tags"] : base::Json(nullptr);
  // The tags are filed under the ids found in the profile itself, not under the characterId
  // argument, which is unused. They go through their own saves before the profile's save is
  // queued, so the completion comes after them and reports on the profile alone.
  savePigTagInfos(tags, values["characterId"], values["gameid"], values["pigId"]);
  store::saveLater(
      [values](db::Context& context) {
        auto record = store::findOrCreate(context, kProfile,
                                          store::same("pigId", values["pigId"].get<std::string>()));
        store::setFields(*record, values);
      },
      std::move(successcompletion));
}

void DataStoreManager::savePigTagInfos(const base::Json& tags, const std::string& characterId,
                                       const std::string& gameId, const std::string& pigId) {
  if (!tags.is_array()) return;
  for (const auto& tag : tags) savePigTagInfo(tag, characterId, gameId, pigId);
}

void DataStoreManager::savePigTagInfo(const base::Json& tag, const std::string& characterId,
                                      const std::string& gameId, const std::string& pigId) {
  const base::Json values = store::readFields(tag, kTagFields);
  store::saveNow([&](db::Context& context) {
    // A tag is identified by all four ids together: tag "7" of one profile and tag "7" of another
    // are two records, and saving the same tag again updates its name in place.
    auto record =
        store::findOrCreate(context, kTag,
                            store::same("characterId", characterId) &&
                                store::same("gameId", gameId) && store::same("pigId", pigId) &&
                                store::same("tagId", values["tagId"].get<std::string>()));
    store::setFields(*record, values);
    // The values carry only tagId and tagName. The search above and getPigTags both rely on these
    // three attributes to find the record again.
    record->set("pigId", pigId);
    record->set("gameId", gameId);
    record->set("characterId", characterId);
  });
}

base::Json DataStoreManager::getPigInfo(const std::string& pigId) {
  // An empty id answers null without a search, so it cannot pick up a record whose pigId is empty.
  if (GameCommon::isEmtity(pigId)) return nullptr;
  return createPigInfo(store::findFirst(kProfile, store::same("pigId", pigId)));
}

base::Json DataStoreManager::getPigInfo(const std::string& characterId, const std::string& gameId) {
  return createPigInfo(store::findFirst(kProfile, profileOf(characterId, gameId)));
}

base::Json DataStoreManager::getPigInfoByRealm(const std::string& characterName,
                                               const std::string& realm) {
  return createPigInfo(store::findFirst(
      kProfile, store::same("charactername", characterName) && store::same("realm", realm)));
}

base::Json DataStoreManager::getPigTags(const std::string& characterId, const std::string& gameId,
                                        const std::string& pigId) {
  auto records =
      store::findAll(kTag, store::same("characterId", characterId) &&
                               store::same("gameId", gameId) && store::same("pigId", pigId));
  // Tag ids are stored as text but compared as numbers: "9" comes before "10", which a text
  // comparison would reverse. Tags with equal numbers keep the order in which they were fetched.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return store::integer64(a->text("tagId")) < store::integer64(b->text("tagId"));
  });
  base::Json list = base::Json::array();
  for (const auto& record : records) list.push_back(createPigTagInfo(record));
  return list;
}

base::Json DataStoreManager::createPigInfo(const db::RecordPtr& profile) {
  if (!profile) return nullptr;
  base::Json out = store::fieldsOf(*profile, kProfileFields);
  out["tags"] =
      getPigTags(profile->text("characterId"), profile->text("gameid"), profile->text("pigId"));
  return out;
}

base::Json DataStoreManager::createPigTagInfo(const db::RecordPtr& tag) {
  return tag ? store::fieldsOf(*tag, kTagFields) : base::Json(nullptr);
}

// Removes one profile found by character and game, although profiles are saved by pigId. Its tag
// records stay, so a profile saved later with the same three ids shows them again.
void DataStoreManager::deletePigInfo(const std::string& characterId, const std::string& gameId) {
  store::saveNow([&](db::Context& context) {
    store::deleteFirst(context, kProfile, profileOf(characterId, gameId));
  });
}

void DataStoreManager::saveLolTeammateItemMsg(const base::Json& message,
                                              Completion successcompletion) {
  base::Json values = store::readFields(message, kTeammateCardFields);
  values["serialNumber"] = "";
  store::saveLater(
      [values](db::Context& context) {
        // A message that arrives again with a known msgid overwrites its record instead of adding
        // a second one.
        auto record = store::findOrCreate(context, kTeammateCard,
                                          store::same("msgid", values["msgid"].get<std::string>()));
        store::setFields(*record, values);
      },
      std::move(successcompletion));
}

base::Json DataStoreManager::getLolTemmateItemMessages(const std::string& msgType) {
  base::Json list = base::Json::array();
  for (const auto& record : store::findAll(kTeammateCard, store::same("msgtype", msgType)))
    list.push_back(createLolTemmateItemMessage(record));
  return list;
}

base::Json DataStoreManager::createLolTemmateItemMessage(const db::RecordPtr& message) {
  if (!message) return nullptr;
  base::Json out = store::fieldsOf(*message, kTeammateCardFields);
  // Added by hand because kTeammateCardFields has no entry for it.
  out["serialNumber"] = message->text("serialNumber");
  return out;
}

void DataStoreManager::clearLolTeammetItemMessages(const std::string& msgType,
                                                   Completion successcompletion) {
  store::saveLater(
      [msgType](db::Context& context) {
        context.deleteAll(kTeammateCard, store::same("msgtype", msgType));
      },
      std::move(successcompletion));
}

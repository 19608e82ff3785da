// The user's team-push preferences (one per game and preference id) and the characters with
// which users create teams (one per game and team character).

#include <string>
#include <utility>
#include <vector>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kPreference = "DSPreferenceInfo";
constexpr const char* kCreator = "DSCreateTeamUserInfo";

db::Predicate preferenceKey(const std::string& gameId, const std::string& preferenceId) {
  return store::same("gameId", gameId) && store::same("preferenceId", preferenceId);
}

// Preference key -> attribute, in the order the dictionary lists them.
const store::Fields kTopFields = {{"desc", "desc"},
                                  {"isOpen", "isOpen"},
                                  {"keyword", "keyword"},
                                  {"matchCount", "matchCount"},
                                  {"preferenceId", "preferenceId"},
                                  {"teamUserId", "teamUserId"},
                                  {"typeid", "typeId"},
                                  {"userid", "userid"},
                                  {"gameid", "gameId"},
                                  {"characterId", "characterId"},
                                  {"forGirls", "forGirls"},
                                  {"powerable", "powerable"},
                                  {"from", "fromTime"},
                                  {"to", "toTime"}};
// What the save reads from the preference itself ("typeId" goes in under that key).
const store::Fields kSavedTopFields = {{"desc", "desc"},
                                       {"isOpen", "isOpen"},
                                       {"keyword", "keyword"},
                                       {"matchCount", "matchCount"},
                                       {"preferenceId", "preferenceId"},
                                       {"teamUserId", "teamUserId"},
                                       {"typeId", "typeId"},
                                       {"userid", "userid"},
                                       {"forGirls", "forGirls"},
                                       {"powerable", "powerable"},
                                       {"from", "fromTime"},
                                       {"to", "toTime"}};
const store::Fields kPushTypeFields = {{"order", "typeOrder"},
                                   {"value", "typeValue"},
                                   {"mask", "typeMask"},
                                   {"type", "typeType"},
                                   {"constId", "typeConstId"}};
// "createTeamUser" key -> attribute.
const store::Fields kPushCharacterFields = {{"gameid", "gameId"},
                                        {"characterId", "characterId"},
                                        {"characterImg", "characterImg"},
                                        {"characterName", "characterName"},
                                        {"failedmsg", "failedmsg"},
                                        {"memberInfo", "memberInfo"},
                                        {"realm", "realm"}};
const store::Fields kCharacterExport = {{"failedmsg", "failedmsg"},
                                        {"memberInfo", "memberInfo"},
                                        {"userid", "userid"},
                                        {"teamUserId", "teamUserId"},
                                        {"characterName", "characterName"},
                                        {"realm", "realm"},
                                        {"characterId", "characterId"},
                                        {"gameid", "gameId"},
                                        {"characterImg", "characterImg"}};
const store::Fields kPushCreatorFields = {
    {"characterId", "characterId"},   {"characterName", "characterName"},
    {"characterImg", "characterImg"}, {"gameid", "gameid"},
    {"memberInfo", "memberInfo"},     {"realm", "realm"},
    {"teamUserId", "teamUserId"},     {"userid", "userid"}};

base::Json preferencesOf(const std::vector<db::RecordPtr>& records) {
  base::Json list = base::Json::array();
  for (const auto& record : records) list.push_back(DataStoreManager::queryPrefernce(record));
  return list;
}

}  // namespace

void DataStoreManager::savePreferenceArray(const base::Json& preferences,
                                           Completion successcompletion) {
  store::saveLater(
      [preferences](db::Context& context) {
        if (!preferences.is_array()) return;
        for (const auto& preference : preferences) savePreferenceInfo(preference, context);
      },
      std::move(successcompletion));
}

void DataStoreManager::savePreferenceInfo(const base::Json& preference,
                                          Completion successcompletion) {
  store::saveLater([preference](db::Context& context) { savePreferenceInfo(preference, context); },
                   std::move(successcompletion));
}

void DataStoreManager::savePreferenceInfo(const base::Json& preference, db::Context& loca) {
  base::Json values = store::readFields(preference, kSavedTopFields);
  values.update(store::readFields(store::nested(preference, "createTeamUser"), kPushCharacterFields));
  values.update(store::readFields(store::nested(preference, "type"), kPushTypeFields));
  auto record = store::findOrCreate(loca, kPreference,
                                    preferenceKey(values["gameId"], values["preferenceId"]));
  store::setFields(*record, values);
}

base::Json DataStoreManager::queryPreferenceInfos() {
  return preferencesOf(
      store::findAll(kPreference, db::Predicate::all(), {{"preferenceId", false}}));
}

base::Json DataStoreManager::queryPreferenceInfos(const std::string& isOpen) {
  return preferencesOf(store::findAll(kPreference, store::same("isOpen", isOpen)));
}

base::Json DataStoreManager::queryPreferenceInfo(const std::string& gameId,
                                                 const std::string& preferenceId) {
  return queryPrefernce(store::findFirst(kPreference, preferenceKey(gameId, preferenceId)));
}

base::Json DataStoreManager::queryPrefernce(const db::RecordPtr& preference) {
  if (!preference) return nullptr;
  base::Json out = store::fieldsOf(*preference, kTopFields);
  out["type"] = store::fieldsOf(*preference, kPushTypeFields);
  out["createTeamUser"] = store::fieldsOf(*preference, kCharacterExport);
  return out;
}

void DataStoreManager::deletePreferenceInfo(const std::string& gameId,
                                            const std::string& preferenceId,
                                            Completion successcompletion) {
  store::saveLater(
      [gameId, preferenceId](db::Context& context) {
        store::deleteFirst(context, kPreference, preferenceKey(gameId, preferenceId));
      },
      std::move(successcompletion));
}

void DataStoreManager::deletePreferenceInfoByCharacterId(const std::string& characterId,
                                                         Completion successcompletion) {
  store::saveLater(
      [characterId](db::Context& context) {
        context.deleteAll(kPreference, store::same("characterId", characterId));
      },
      std::move(successcompletion));
}

void DataStoreManager::clearferenceInfo(Completion successcompletion) {
  store::saveLater(
      [](db::Context& context) { context.deleteAll(kPreference, db::Predicate::all()); },
      std::move(successcompletion));
}

void DataStoreManager::changPreferenceInfo(const std::string& gameId,
                                           const std::string& preferenceId,
                                           const std::string& isOpen,
                                           Completion successcompletion) {
  const std::string open = GameCommon::getNewStringWithId(isOpen);
  store::saveLater(
      [gameId, preferenceId, open](db::Context& context) {
        if (auto record = context.findFirst(kPreference, preferenceKey(gameId, preferenceId)))
          record->set("isOpen", open);
      },
      std::move(successcompletion));
}

void DataStoreManager::changPreferenceInfo(const std::string& isOpen,
                                           Completion successcompletion) {
  const std::string open = GameCommon::getNewStringWithId(isOpen);
  store::saveLater(
      [open](db::Context& context) {
        for (const auto& record : context.findAll({kPreference})) record->set("isOpen", open);
      },
      std::move(successcompletion));
}

void DataStoreManager::changPreferenceInfo(const std::string& fromTime, const std::string& toTime,
                                           Completion successcompletion) {
  const std::string from = GameCommon::getNewStringWithId(fromTime);
  const std::string to = GameCommon::getNewStringWithId(toTime);
  store::saveLater(
      [from, to](db::Context& context) {
        for (const auto& record : context.findAll({kPreference})) {
          record->set("fromTime", from);
          record->set("toTime", to);
        }
      },
      std::move(successcompletion));
}

void DataStoreManager::saveCreateTeamUserInfo(const base::Json& creator,
                                              Completion successcompletion) {
  const base::Json values = store::readFields(creator, kPushCreatorFields);
  store::saveLater(
      [values](db::Context& context) {
        auto record = store::findOrCreate(
            context, kCreator,
            store::same("gameid", values["gameid"].get<std::string>()) &&
                store::same("teamUserId", values["teamUserId"].get<std::string>()));
        store::setFields(*record, values);
      },
      std::move(successcompletion));
}

base::Json DataStoreManager::queryCreateTeamUserInfo(const std::string& gameId,
                                                     const std::string& userId) {
  return queryCreateTeamUserInfo(
      store::findFirst(kCreator, store::same("gameid", gameId) && store::same("userid", userId)));
}

base::Json DataStoreManager::queryCreateTeamUserInfo(const db::RecordPtr& creator) {
  return creator ? store::fieldsOf(*creator, kPushCreatorFields) : base::Json(nullptr);
}

void DataStoreManager::deletePreferenceInfoByTeamUserId(const std::string& gameId,
                                                        const std::string& teamUserId,
                                                        Completion successcompletion) {
  store::saveLater(
      [gameId, teamUserId](db::Context& context) {
        store::deleteFirst(context, kCreator,
                           store::same("gameid", gameId) && store::same("teamUserId", teamUserId));
      },
      std::move(successcompletion));
}

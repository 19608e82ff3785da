// The game characters users have bound and the titles their characters hold, as the server
// reports them; screens read them from here instead of asking again.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// A character is keyed by its id and its user, a held title by "ids" and its user, but a title's
// definition by "titleId" alone. One definition therefore serves the titles of several users.
constexpr const char* kCharacter = "DSCharacters";
constexpr const char* kTitle = "DSTitle";
constexpr const char* kTitleObject = "DSTitleObject";

// What every save of a character writes ("sort" only the set save).
const store::Fields kCharacterFields = {{"auth", "auth"},
                                        {"failedmsg", "failedmsg"},
                                        {"gameid", "gameid"},
                                        {"id", "charactersId"},
                                        {"img", "img"},
                                        {"name", "name"},
                                        {"realm", "realm"},
                                        {"value1", "value1"},
                                        {"value2", "value2"},
                                        {"value3", "value3"},
                                        {"gameUsershipId", "gameUsershipId"}};

// Two ids meet here. The server's "id" is stored as "ids" and identifies the title held, while
// "titleid" is stored as "titleId" and leads to its definition.
const store::Fields kTitleFields = {{"characterid", "characterid"},
                                    {"charactername", "charactername"},
                                    {"clazz", "clazz"},
                                    {"gameid", "gameid"},
                                    {"hasDate", "hasDate"},
                                    {"hide", "hide"},
                                    {"titleid", "titleId"},
                                    {"realm", "realm"},
                                    {"sortnum", "sortnum"},
                                    {"id", "ids"},
                                    {"userid", "userid"},
                                    {"userimg", "userimg"}};

// The definition's own "id" is stored as "titleId", the same value a held title carries, which is
// how titleDictionary joins the two.
const store::Fields kTitleObjectFields = {{"createDate", "createDate"},
                                          {"evolution", "evolution"},
                                          {"gameid", "gameid"},
                                          {"icon", "icon"},
                                          {"id", "titleId"},
                                          {"img", "img"},
                                          {"rank", "rank"},
                                          {"ranktype", "ranktype"},
                                          {"rankvaltype", "rankvaltype"},
                                          {"rarememo", "rarememo"},
                                          {"rarenum", "rarenum"},
                                          {"remark", "remark"},
                                          {"remarkDetail", "remarkDetail"},
                                          {"simpletitle", "simpletitle"},
                                          {"sortnum", "sortnum"},
                                          {"title", "title"},
                                          {"titlekey", "titlekey"},
                                          {"titletype", "titletype"}};

// Both parts are needed: the same character id saved for two users makes two records, and neither
// save overwrites the other.
db::Predicate characterKey(const std::string& charactersId, const std::string& userId) {
  return store::same("charactersId", charactersId) && store::same("userid", userId);
}

// Upserts a character of the user from the values read (the user id is kept as given).
void writeCharacter(db::Context& context, const base::Json& values, const std::string& userId) {
  auto record = store::findOrCreate(
      context, kCharacter, characterKey(values["charactersId"].get<std::string>(), userId));
  // "userid" is not in kCharacterFields, so it is set by hand. A newly created record would
  // otherwise not be found by characterKey the next time.
  record->set("userid", userId);
  store::setFields(*record, values);
}

// "titleObj" as it stands: the value itself, or "" when missing or null.
base::Json titleObjectOf(const base::Json& title) {
  // This check comes first because the search for a key below is meant for objects only.
  if (!title.is_object()) return "";
  const auto found = title.find("titleObj");
  return found == title.end() || found->is_null() ? base::Json("") : *found;
}

// The user id comes from the title's own data, unlike writeCharacter, which is given it by the
// caller. The same title id under another user is another record.
void writeTitle(db::Context& context, const base::Json& values) {
  auto record = store::findOrCreate(context, kTitle,
                                    store::same("ids", values["ids"].get<std::string>()) &&
                                        store::same("userid", values["userid"].get<std::string>()));
  store::setFields(*record, values);
}

// No user is part of this key, so a definition that arrives with one user's title replaces the
// text shown with everyone else's title of that id.
void writeTitleObject(db::Context& context, const base::Json& values) {
  auto record = store::findOrCreate(context, kTitleObject,
                                    store::same("titleId", values["titleId"].get<std::string>()));
  store::setFields(*record, values);
}

// Builds the list of dictionaries of the records, ordered by an integer key, smaller first.
template <typename Key>
base::Json sortedBy(std::vector<db::RecordPtr> records, Key key,
                    base::Json (*dictionary)(const db::RecordPtr&)) {
  // The vector was taken by value, so sorting it leaves the caller's list alone. Keys 2, 10, 2
  // come out as 2, 2, 10, and the two equal ones keep the order they had from the store.
  std::stable_sort(
      records.begin(), records.end(),
      [&key](const db::RecordPtr& a, const db::RecordPtr& b) { return key(*a) < key(*b); });
  base::Json list = base::Json::array();
  for (const auto& record : records) list.push_back(dictionary(record));
  return list;
}

// Each title costs one more lookup for its definition, so a list of 20 titles makes 20 queries on
// top of the one that found them.
base::Json titleDictionary(const db::RecordPtr& record) {
  base::Json title = store::fieldsOf(*record, kTitleFields);
  // The definition's id is given out as "titleId" (the server sends "titleid").
  title.erase("titleid");
  title["titleId"] = record->text("titleId");
  // When no definition is stored, this is an empty object, so readers can look up keys in it
  // without a null check.
  title["titleObj"] = DataStoreManager::queryDSTitleObject(record->text("titleId"));
  return title;
}

}  // namespace

// ---- Characters ----

void DataStoreManager::saveDSCharacters(const base::Json& character, const std::string& userId) {
  // "sort" is not among the values read, so a character already stored keeps its place in the list
  // when it is saved this way.
  const base::Json values = store::readFields(character, kCharacterFields);
  store::saveLater(
      [values, userId](db::Context& context) { writeCharacter(context, values, userId); });
}

// Replaces the user's whole set within one save: characters missing from the new list are gone
// afterwards, and other users' characters are not touched.
void DataStoreManager::saveDSCharacters2(const base::Json& characters, const std::string& userId,
                                         Completion successCompletion) {
  store::saveLater(
      [characters, userId](db::Context& context) {
        // The delete runs before the check of the type, so a value that is not an array leaves the
        // user without characters.
        context.deleteAll(kCharacter, store::same("userid", userId));
        if (!characters.is_array()) return;
        for (const auto& character : characters) saveCharacter(character, userId, context);
      },
      std::move(successCompletion));
}

// Writes into the context it is given and starts no save of its own, so it has to be called from
// within one, as saveDSCharacters2 does.
void DataStoreManager::saveCharacter(const base::Json& character, const std::string& userId,
                                     db::Context& loco) {
  base::Json values = store::readFields(character, kCharacterFields);
  // Added to the values before they are written, so setFields stores the position along with the
  // other attributes. queryCharacters orders its list by it.
  values["sort"] = store::trimmed(character, "sort");
  writeCharacter(loco, values, userId);
}

// Looks for the character id without a user and removes the first match only. This overload queues
// the save and reports through the completion.
void DataStoreManager::deleteDSCharactersByCharactersId(const std::string& charactersId,
                                                        Completion successCompletion) {
  store::saveLater(
      [charactersId](db::Context& context) {
        store::deleteFirst(context, kCharacter, store::same("charactersId", charactersId));
      },
      std::move(successCompletion));
}

// Without a completion the same removal is done by saveNow instead, so a caller that reads right
// after the call should use this overload.
void DataStoreManager::deleteDSCharactersByCharactersId(const std::string& charactersId) {
  store::saveNow([&charactersId](db::Context& context) {
    store::deleteFirst(context, kCharacter, store::same("charactersId", charactersId));
  });
}

// The stored position is text and is compared as an integer, so "2" comes before "10".
base::Json DataStoreManager::queryCharacters(const std::string& userId) {
  return sortedBy(
      store::findAll(kCharacter, store::same("userid", userId)),
      [](const db::Record& record) { return store::integer32(record.text("sort")); },
      &DataStoreManager::getCharacter);
}

// Narrowed to one game, the list is in the store's order; "sort" is given out with each character
// but not applied.
base::Json DataStoreManager::queryCharacters(const std::string& userId, const std::string& gameid) {
  base::Json list = base::Json::array();
  for (const auto& record :
       store::findAll(kCharacter, store::same("userid", userId) && store::same("gameid", gameid)))
    list.push_back(getCharacter(record));
  return list;
}

base::Json DataStoreManager::queryCharacter(const std::string& charactersId,
                                            const std::string& gameId, const std::string& userId) {
  // The game has to match as well as the character and user. If one of the three differs, the
  // result is null, not an empty object.
  return getCharacter(store::findFirst(
      kCharacter, characterKey(charactersId, userId) && store::same("gameid", gameId)));
}

base::Json DataStoreManager::queryCharacter(const std::string& charactersId,
                                            const std::string& gameId) {
  // The user is the one kept in the defaults. If none is stored, the search runs with an empty
  // user id instead of matching characters of whatever user.
  return queryCharacter(charactersId, gameId,
                        base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));
}

base::Json DataStoreManager::queryCharacter(const std::string& charactersId) {
  // With the id alone, the first match counts, whichever user it belongs to. Callers that need a
  // certain user's character should use an overload that takes or supplies the user.
  return getCharacter(store::findFirst(kCharacter, store::same("charactersId", charactersId)));
}

base::Json DataStoreManager::getCharacter(const db::RecordPtr& character) {
  if (!character) return nullptr;
  // The dictionary starts from the server's keys, then differs in two ways: "realm" is given out
  // as "simpleRealm", and "sort" is added because the table leaves it out.
  base::Json dictionary = store::fieldsOf(*character, kCharacterFields);
  dictionary.erase("realm");
  dictionary["simpleRealm"] = character->text("realm");
  dictionary["sort"] = character->text("sort");
  return dictionary;
}

// ---- Titles ----

void DataStoreManager::saveDSTitle(const base::Json& title) {
  const base::Json values = store::readFields(title, kTitleFields);
  // The definition and the title go into two separate saves, so one can be stored without the
  // other. saveTitle, by contrast, writes the pair within a single save.
  saveDSTitleObject(titleObjectOf(title));
  store::saveLater([values](db::Context& context) { writeTitle(context, values); });
}

void DataStoreManager::saveDSTitleObject(const base::Json& titleObject) {
  const base::Json values = store::readFields(titleObject, kTitleObjectFields);
  store::saveLater([values](db::Context& context) { writeTitleObject(context, values); });
}

// Adds or updates the titles of the list in one save. Titles that are not in the list stay, so a
// caller who wants a full replacement has to delete first. A value that is not an array changes
// nothing.
void DataStoreManager::saveDSTitle2(const base::Json& titles, Completion successCompletion) {
  store::saveLater(
      [titles](db::Context& context) {
        if (!titles.is_array()) return;
        for (const auto& title : titles) saveTitle(title, context);
      },
      std::move(successCompletion));
}

// Works inside the caller's save, like saveCharacter, so a title and its definition are kept or
// lost together.
void DataStoreManager::saveTitle(const base::Json& title, db::Context& loco) {
  writeTitle(loco, store::readFields(title, kTitleFields));
  saveTitleObject(titleObjectOf(title), loco);
}

void DataStoreManager::saveTitleObject(const base::Json& titleObject, db::Context& loco) {
  writeTitleObject(loco, store::readFields(titleObject, kTitleObjectFields));
}

// Only the held titles go. Their definitions stay, since titles of other users may refer to them.
void DataStoreManager::deleteAllDSTitle(const std::string& userId) {
  store::saveLater(
      [userId](db::Context& context) { context.deleteAll(kTitle, store::same("userid", userId)); });
}

// Both conditions must hold, so the user's titles with another "hide" value remain.
void DataStoreManager::deleteDSTitleByType(const std::string& hide, const std::string& userId) {
  store::saveLater([hide, userId](db::Context& context) {
    context.deleteAll(kTitle, store::same("hide", hide) && store::same("userid", userId));
  });
}

// Removes the titles of the character whoever the user is, and does so before returning. The
// overload with a completion queues the same removal.
void DataStoreManager::deleteDSTitleByCharactersId(const std::string& characterId) {
  store::saveNow([&characterId](db::Context& context) {
    context.deleteAll(kTitle, store::same("characterid", characterId));
  });
}

void DataStoreManager::deleteDSTitleByCharactersId(const std::string& characterId,
                                                   Completion successCompletion) {
  store::saveLater(
      [characterId](db::Context& context) {
        context.deleteAll(kTitle, store::same("characterid", characterId));
      },
      std::move(successCompletion));
}

void DataStoreManager::changTitleHideState(const std::string& ids, const std::string& hide,
                                           Completion successCompletion) {
  store::saveLater(
      [ids, hide](db::Context& context) {
        // Changes the first title with this id, without looking at the user. An unknown id creates
        // no record.
        if (auto title = context.findFirst(kTitle, store::same("ids", ids)))
          title->set("hide", hide);
      },
      std::move(successCompletion));
}

// Gives only the titles with the wanted "hide" value, ordered by "sortnum" as a number.
base::Json DataStoreManager::queryTitle(const std::string& userId, const std::string& hide) {
  return sortedBy(
      store::findAll(kTitle, store::same("userid", userId) && store::same("hide", hide)),
      [](const db::Record& record) { return store::integer64(record.text("sortnum")); },
      &titleDictionary);
}

// Takes the user's titles whatever their "hide" value and orders them by their own id as a number,
// not by "sortnum" as queryTitle does.
base::Json DataStoreManager::queryTitlesByUserId(const std::string& userId) {
  return sortedBy(
      store::findAll(kTitle, store::same("userid", userId)),
      [](const db::Record& record) { return store::integer32(record.text("ids")); },
      &titleDictionary);
}

base::Json DataStoreManager::queryDSTitleObject(const std::string& titleId) {
  const auto record = store::findFirst(kTitleObject, store::same("titleId", titleId));
  // A missing definition gives an empty object, whereas a missing character gives null;
  // titleDictionary puts this result straight into "titleObj".
  return record ? store::fieldsOf(*record, kTitleObjectFields) : base::Json::object();
}

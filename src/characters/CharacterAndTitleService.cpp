/*
 * Keeps characters and titles on the device in step with the server's replies and remembers which
 * character is selected. Replies go from getCharacterInfo and getTitleInfo into the save methods,
 * which write through DataStoreManager and in the main paths post a notification from the
 * completion. The selection lives outside the database, in a defaults entry named after the
 * signed-in user's id, so the methods that save, choose or delete characters have to look after it
 * themselves.
 */
#include "characters/CharacterAndTitleService.h"

#include <cstdlib>
#include <mutex>

#include "app/GameCommon.h"
#include "app/screen/ActivityManager.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {

// Read afresh at every call, so it follows a change of account; with no id stored it is the empty
// text.
std::string characterServiceMyUserId() {
  return base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

// The leading integer of a text as the platform reads it ("12abc" 12, "x" 0).
int64_t characterServiceInteger(const base::Json& value) {
  // Going through text lets the number 1 and the text "1" read alike. A value that yields no text
  // reads as 0.
  const std::string text = GameCommon::getNewStringWithId(value).value_or("");
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Made at first use, so a hook can be set while other static objects are still being constructed.
std::mutex& removalHookMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read and replaced only with removalHookMutex held.
CharacterAndTitleService::RemovalHook& connectedRemovalHook() {
  static CharacterAndTitleService::RemovalHook hook;
  return hook;
}

}  // namespace

// Holds one hook at a time: a new one replaces the last, and an empty one disconnects it.
void CharacterAndTitleService::setRemovalHook(RemovalHook hook) {
  std::lock_guard lock(removalHookMutex());
  connectedRemovalHook() = std::move(hook);
}

CharacterAndTitleService& CharacterAndTitleService::singleton() {
  static CharacterAndTitleService service;
  return service;
}

std::string CharacterAndTitleService::selectionName() {
  // For user id 42 the name is selectCharacterInfosssMM_42, so accounts on one device keep
  // separate selections. Changing the prefix would lose sight of the selections already stored.
  return "selectCharacterInfosssMM_" + characterServiceMyUserId();
}

base::Json CharacterAndTitleService::selectedCharacter() {
  base::Json stored = GameCommon::getDefaultsInfo(selectionName());
  // A missing entry, one that is no object and an empty object all come out as null, so callers
  // have a single test for "nothing selected".
  if (!stored.is_object() || stored.empty()) return nullptr;
  return stored;
}

// ---- Characters ----

void CharacterAndTitleService::getCharacterInfo(const std::string& userId) {
  // The user id travels with the handler, so the reply is filed under the user it was asked for. A
  // failed request or a reply that is no list leaves the stored characters alone.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}}, RequestCode::kCharacters202,
      [userId](const io::HttpOperationRef&, const base::Json& entity) {
        if (entity.is_array()) singleton().saveCharachers(entity, userId);
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

void CharacterAndTitleService::saveCharachers(const base::Json& characters,
                                              const std::string& userId) {
  saveCharachers(characters, userId, nullptr);
}

void CharacterAndTitleService::saveCharachers(const base::Json& characters,
                                              const std::string& userId,
                                              SaveCompletion successCompletion) {
  if (characters.is_array() && characters.size() == 1) {
    GameCommon::saveDefaultsInfo(characters[0], selectionName());
  } else if (characters.is_array() && !characters.empty() && userId == characterServiceMyUserId()) {
    // A character he no longer holds (another player certified it his) stays no one's selection:
    // the next screen with a title strip picks one of those he has.
    const std::string selectedId = GameCommon::fieldText(selectedCharacter(), "id");
    // Starts as true when nothing is selected, as there is then nothing to remove. With "7"
    // selected and a list of ids 3 and 9 it ends as false and the selection goes.
    bool held = selectedId.empty();
    for (const auto& character : characters)
      held = held || GameCommon::fieldText(character, "id") == selectedId;
    if (!held) GameCommon::removeDefaultsInfo(selectionName());
  }
  // Anything that is no list is passed on as an empty one, so the completion still runs for the
  // caller.
  const base::Json list = characters.is_array() ? characters : base::Json::array();
  DataStoreManager::saveDSCharacters2(
      list, userId,
      [list, successCompletion = std::move(successCompletion)](bool saved, std::string error) {
        // The handler keeps its own copy of the list for the observers, who are told before the
        // caller's completion runs.
        base::NotificationCenter::defaultCenter().post("characterInfo", &list);
        if (successCompletion) successCompletion(saved, error);
      });
}

void CharacterAndTitleService::saveCharacterArray(const base::Json& characters,
                                                  const std::string& userId) {
  if (!characters.is_array()) return;
  for (const auto& character : characters) DataStoreManager::saveDSCharacters(character, userId);
  // The test for an empty id keeps a signed-out state, where both ids are empty, from counting as
  // the user's own list. The test for an empty list protects characters[0] below.
  if (userId.empty() || userId != characterServiceMyUserId() || characters.empty()) return;
  for (const auto& character : characters) {
    // The first character of game "2" is preferred, and without one the first of the list is
    // taken. Games 1, 2, 2 give the second entry.
    if (GameCommon::fieldText(character, "gameid") == "2") {
      singleton().setFirstCharacter(character);
      return;
    }
  }
  singleton().setFirstCharacter(characters[0]);
}

void CharacterAndTitleService::setFirstCharacter(const base::Json& character) {
  // An existing selection is left as it is, so callers may offer a character at any time.
  if (!selectedCharacter().is_null()) return;
  // Saved first and then read back: a character that does not come back as a filled object
  // triggers no activity request.
  GameCommon::saveDefaultsInfo(character, selectionName());
  // The activity is asked for by the selected character's game: a user whose first character is
  // picked only now (a new home, a first sign-in on this device) was asked for none yet.
  if (!selectedCharacter().is_null()) ActivityManager::sharedActivityManager().getActivity();
}

void CharacterAndTitleService::deleteCharacher(const std::string& characterId) {
  // Every owner's record of the id goes, not only the first one found.
  store::saveLater(
      [characterId](db::Context& context) {
        context.deleteAll("DSCharacters", store::same("charactersId", characterId));
      },
      [characterId](bool, std::string) {
        // The titles and the selection are cleared before the notification and the hook, so those
        // who react to them and call selectedCharacter() no longer find the removed character.
        auto& service = singleton();
        service.deleteTitle(characterId);
        service.deleteCurrentSelectCharacter(characterId);
        base::NotificationCenter::defaultCenter().post("roleRemoveNotify", nullptr,
                                                       base::Json{{"characterId", characterId}});
        // Copied under the lock and called outside it: std::mutex is not recursive, so a hook that
        // called setRemovalHook while it was held would deadlock.
        RemovalHook hook;
        {
          std::lock_guard lock(removalHookMutex());
          hook = connectedRemovalHook();
        }
        if (hook) hook(characterId);
      });
}

void CharacterAndTitleService::deleteCurrentSelectCharacter(const std::string& characterId) {
  const base::Json stored = GameCommon::getDefaultsInfo(selectionName());
  // Compares ids first, so removing one character leaves the selection of another in place.
  if (characterId == GameCommon::fieldText(stored, "id"))
    GameCommon::removeDefaultsInfo(selectionName());
}

void CharacterAndTitleService::deleteTitle(const std::string& characterId) {
  DataStoreManager::deleteDSTitleByCharactersId(characterId);
}

// ---- Titles ----

void CharacterAndTitleService::getTitleInfo(const std::string& userId, const std::string& type) {
  if (userId.empty()) return;
  base::Json params = {{"userid", userId}};
  // Any non-empty type limits the request to the titles with hide 0; the text of the type itself
  // is not sent.
  if (!type.empty()) params["hide"] = "0";
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kTitles,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_object()) return;
        const std::string myUserId = characterServiceMyUserId();
        // The reply groups the titles under the keys "0" and "1". Each group is saved on its own,
        // and one missing from the reply keeps its stored titles.
        for (const char* hide : {"0", "1"}) {
          const auto found = entity.find(hide);
          // A null list counts as the empty text: not a list, so nothing changes.
          if (found != entity.end()) saveTitleInfo(myUserId, *found, hide);
        }
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

void CharacterAndTitleService::saveTitleInfo(const std::string& userId, const base::Json& titles,
                                             const std::string& type) {
  // Has to stand before the deletion, or a reply that is no list would wipe the stored titles.
  if (!titles.is_array()) return;
  // Replaces what was stored: an empty type clears all of the user's titles, while "0" or "1"
  // clears that group and leaves the other.
  if (type.empty())
    DataStoreManager::deleteAllDSTitle(userId);
  else
    DataStoreManager::deleteDSTitleByType(type, userId);
  // An empty list ends here, with the old titles deleted and no notification posted.
  if (titles.empty()) return;
  // The handler takes a copy, because the caller's list may be gone by the time the save
  // completes.
  DataStoreManager::saveDSTitle2(titles, [titles](bool, std::string) {
    base::NotificationCenter::defaultCenter().post("ritleInfo", &titles);
  });
}

void CharacterAndTitleService::saveTitleArray(const base::Json& titles,
                                              const std::string& /*userId*/) {
  if (!titles.is_array() || titles.empty()) return;
  // Saves title by title without deleting anything first and posts no notification, unlike
  // saveTitleInfo.
  for (const auto& title : titles) DataStoreManager::saveDSTitle(title);
}

void CharacterAndTitleService::saveTitlesOrdered(const base::Json& titles,
                                                 const std::string& userId) {
  // The empty type makes this a replacement of all the user's titles, hidden and shown alike.
  saveTitleInfo(userId, titles, "");
}

base::Json CharacterAndTitleService::getTitlesOrderdFromDBWithUserId(const std::string& userId) {
  return DataStoreManager::queryTitlesByUserId(userId);
}

void CharacterAndTitleService::changTitleHideState(const std::string& titleId,
                                                   const std::string& hide,
                                                   SaveCompletion successCompletion) {
  DataStoreManager::changTitleHideState(
      titleId, hide, [successCompletion = std::move(successCompletion)](bool saved, std::string error) {
        // Wrapped so that callers may pass an empty completion.
        if (successCompletion) successCompletion(saved, error);
      });
}

// A title counts as shown unless its hide field reads as a number other than 0. So "0", null, a
// missing field and even a title that is no object are shown, and 1 or "1" is hidden.
bool CharacterAndTitleService::isShowTitleByDict(const base::Json& title) {
  if (!title.is_object()) return true;
  const auto hide = title.find("hide");
  if (hide == title.end() || hide->is_null()) return true;
  return characterServiceInteger(*hide) == 0;
}

// Gives the index of the first shown title: hide values 1, 1, 0 give 2. When all are hidden it
// gives the list's size, one past the last entry, so the result must be checked before it is used
// as an index.
int64_t CharacterAndTitleService::getLightRowFromTitles(const base::Json& titles) {
  if (!titles.is_array()) return 0;
  for (size_t i = 0; i < titles.size(); ++i)
    if (isShowTitleByDict(titles[i])) return static_cast<int64_t>(i);
  return static_cast<int64_t>(titles.size());
}

// Picks the title getLightRowFromTitles points at, but answers null when none is shown.
base::Json CharacterAndTitleService::getShowTitle(const base::Json& titles) {
  if (!titles.is_array()) return nullptr;
  for (const auto& title : titles)
    if (isShowTitleByDict(title)) return title;
  return nullptr;
}

base::Json CharacterAndTitleService::characters(const std::string& userId) {
  return DataStoreManager::queryCharacters(userId);
}

// Runs the same query as getTitlesOrderdFromDBWithUserId.
base::Json CharacterAndTitleService::titles(const std::string& userId) {
  return DataStoreManager::queryTitlesByUserId(userId);
}

#include "characters/CharacterAndTitleService.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

CharacterAndTitleService& CharacterAndTitleService::singleton() {
  static CharacterAndTitleService service;
  return service;
}

void CharacterAndTitleService::saveCharacterArray(const base::Json& characters,
                                                  const std::string& userId) {
  if (!characters.is_array()) return;
  for (const auto& character : characters) DataStoreManager::saveDSCharacters(character, userId);
  auto& service = singleton();
  if (userId != base::UserDefaults::standard().stringForKey("MyUserId").value_or("")) return;
  for (const auto& character : characters) {
    if (GameCommon::fieldText(character, "gameid") == "2") {
      service.setFirstCharacter(character);
      return;
    }
  }
}

void CharacterAndTitleService::saveTitleArray(const base::Json& titles,
                                              const std::string& /*userId*/) {
  if (!titles.is_array() || titles.empty()) return;
  for (const auto& title : titles) DataStoreManager::saveDSTitle(title);
}

base::Json CharacterAndTitleService::characters(const std::string& userId) {
  return DataStoreManager::queryCharacters(userId);
}

base::Json CharacterAndTitleService::titles(const std::string& userId) {
  return DataStoreManager::queryTitlesByUserId(userId);
}

base::Json CharacterAndTitleService::firstCharacter() {
  std::lock_guard lock(mutex_);
  return firstCharacter_;
}

void CharacterAndTitleService::setFirstCharacter(const base::Json& character) {
  std::lock_guard lock(mutex_);
  firstCharacter_ = character;
}

void CharacterAndTitleService::getTitleInfo(const std::string& userId, const std::string& type) {
  if (userId.empty()) return;
  base::Json params = {{"userid", userId}};
  if (!type.empty()) params["hide"] = "0";
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kTitles,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_object()) return;
        const std::string myUserId =
            base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
        for (const char* hide : {"0", "1"}) {
          const auto found = entity.find(hide);
          if (found != entity.end()) saveTitleInfo(myUserId, *found, hide);
        }
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

void CharacterAndTitleService::saveTitleInfo(const std::string& userId, const base::Json& titles,
                                             const std::string& type) {
  if (!titles.is_array()) return;
  if (type.empty())
    DataStoreManager::deleteAllDSTitle(userId);
  else
    DataStoreManager::deleteDSTitleByType(type, userId);
  if (titles.empty()) return;
  DataStoreManager::saveDSTitle2(titles, [titles](bool, std::string) {
    base::NotificationCenter::defaultCenter().post("ritleInfo", &titles);
  });
}

base::Json CharacterAndTitleService::getShowTitle(const base::Json& titles) const {
  if (!titles.is_array()) return nullptr;
  for (const base::Json& title : titles) {
    if (!title.is_object()) continue;
    const auto hide = title.find("hide");
    if (hide == title.end() || hide->is_null() ||
        base::integerValue(GameCommon::getNewStringWithId(*hide).value_or("")) == 0)
      return title;
  }
  return nullptr;
}

#include "characters/CharacterAndTitleService.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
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

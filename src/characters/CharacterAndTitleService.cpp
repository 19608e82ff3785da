#include "characters/CharacterAndTitleService.h"

#include "app/GameCommon.h"
#include "base/UserDefaults.h"

CharacterAndTitleService& CharacterAndTitleService::singleton() {
  static CharacterAndTitleService service;
  return service;
}

void CharacterAndTitleService::saveCharacterArray(const base::Json& characters,
                                                  const std::string& userId) {
  if (!characters.is_array()) return;
  auto& service = singleton();
  {
    std::lock_guard lock(service.mutex_);
    service.characters_[userId] = characters;
  }
  if (userId != base::UserDefaults::standard().stringForKey("MyUserId").value_or("")) return;
  for (const auto& character : characters) {
    if (GameCommon::fieldText(character, "gameid") == "2") {
      service.setFirstCharacter(character);
      return;
    }
  }
}

void CharacterAndTitleService::saveTitleArray(const base::Json& titles, const std::string& userId) {
  if (!titles.is_array() || titles.empty()) return;
  auto& service = singleton();
  std::lock_guard lock(service.mutex_);
  service.titles_[userId] = titles;
}

base::Json CharacterAndTitleService::characters(const std::string& userId) {
  std::lock_guard lock(mutex_);
  const auto found = characters_.find(userId);
  return found == characters_.end() ? base::Json::array() : found->second;
}

base::Json CharacterAndTitleService::titles(const std::string& userId) {
  std::lock_guard lock(mutex_);
  const auto found = titles_.find(userId);
  return found == titles_.end() ? base::Json::array() : found->second;
}

base::Json CharacterAndTitleService::firstCharacter() {
  std::lock_guard lock(mutex_);
  return firstCharacter_;
}

void CharacterAndTitleService::setFirstCharacter(const base::Json& character) {
  std::lock_guard lock(mutex_);
  firstCharacter_ = character;
}

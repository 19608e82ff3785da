#include "wiring/ServiceConnections.h"

#include "characters/CharacterAndTitleService.h"
#include "net/UserManager.h"
#include "store/UserDirectory.h"

void ServiceConnections::connectAll() {
  UserDirectory::setLookup([](const std::string& userId) { return UserManager::singleton().getUser(userId); });
  UserManager::setCharacterAndTitleSaver(
      [](const base::Json& titles, const base::Json& characters, const std::string& userId) {
        CharacterAndTitleService::saveTitleArray(titles, userId);
        CharacterAndTitleService::saveCharacterArray(characters, userId);
      });
}

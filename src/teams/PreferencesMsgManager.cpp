#include "teams/PreferencesMsgManager.h"

#include "store/DataStoreManager.h"

void PreferencesMsgManager::deletePreferences(const std::string& characterId) {
  DataStoreManager::deletePreferenceInfoByCharacterId(characterId, nullptr);
}

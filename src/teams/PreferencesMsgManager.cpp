#include "teams/PreferencesMsgManager.h"

#include "store/DataStoreManager.h"

void PreferencesMsgManager::updatePreferenceMsg(const std::string& gameId, const std::string& roomId,
                                                const std::string& memberCount,
                                                const std::string& maxVol,
                                                Completion successcompletion) {
  DataStoreManager::updatePreferenceMsg(
      gameId, roomId, memberCount, maxVol,
      [successcompletion = std::move(successcompletion)](bool, const std::string&) {
        if (successcompletion) successcompletion();
      });
}

void PreferencesMsgManager::deletePreferences(const std::string& characterId) {
  DataStoreManager::deletePreferenceInfoByCharacterId(characterId, nullptr);
}

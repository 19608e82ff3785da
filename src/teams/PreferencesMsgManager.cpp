#include "teams/PreferencesMsgManager.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

using PreferencesMsgOp = io::HttpOperationRef;

std::string preferencesMsgText(const std::string& value) {
  return GameCommon::getNewStringWithId(value);
}

// The leading whole number of a text (blanks first allowed, then a sign and digits); 0 when
// there is none, as a count read from text.
int64_t preferencesMsgInteger(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    if (value > 100000000000000000LL) break;
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

RequestForResultManager::FailureBlock preferencesMsgFailure(PreferencesMsgManager::Failure failure) {
  return [failure = std::move(failure)](const PreferencesMsgOp&, const base::Json& error) {
    if (failure) failure(error);
  };
}

DataStoreManager::Completion preferencesMsgStoreCompletion(
    PreferencesMsgManager::Completion completion) {
  return [completion = std::move(completion)](bool saved, const std::string& error) {
    if (completion) completion(saved, error);
  };
}

base::Json preferencesMsgNested(const base::Json& container, const char* key) {
  if (!container.is_object()) return nullptr;
  const auto found = container.find(key);
  return found == container.end() ? base::Json(nullptr) : *found;
}

}  // namespace

PreferencesMsgManager& PreferencesMsgManager::singleton() {
  // Made once, under the lock of a function-local static.
  static PreferencesMsgManager* instance = new PreferencesMsgManager();
  return *instance;
}

// ---- Requests ----

void PreferencesMsgManager::getPreferencesWithNet(const std::string&, Success reSuccess,
                                                  Failure reError) {
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kTeamPushPreferences,
      [this, reSuccess = std::move(reSuccess), reError](const PreferencesMsgOp&,
                                                        const base::Json& entity) {
        if (!entity.is_array()) {
          // No list: the stored preferences stay, and the caller hears of the answer.
          if (reError) reError(entity);
          return;
        }
        clearferenceInfo([entity, reSuccess](bool, const std::string&) {
          DataStoreManager::savePreferenceArray(
              entity, [entity, reSuccess](bool, const std::string&) {
                if (reSuccess) reSuccess(entity);
              });
        });
      },
      preferencesMsgFailure(reError));
}

void PreferencesMsgManager::preferenceMainSwitch(const std::string& isOpen, Success reSuccess,
                                                 Failure refailure) {
  const std::string open = preferencesMsgText(isOpen);
  RequestForResultManager::singleton().requestResult(
      base::Json{{"isOpen", open}}, RequestCode::kTeamPushMainSwitch,
      [this, open, reSuccess = std::move(reSuccess)](const PreferencesMsgOp&,
                                                     const base::Json& entity) {
        changPreferenceInfo(open, [entity, reSuccess](bool, const std::string&) {
          if (reSuccess) reSuccess(entity);
        });
      },
      preferencesMsgFailure(std::move(refailure)));
}

void PreferencesMsgManager::savePushTimeWithSwith(const std::string& isOpen,
                                                  const std::string& fromTime,
                                                  const std::string& toTime, Success reSuccess,
                                                  Failure refailure) {
  const std::string open = preferencesMsgText(isOpen);
  const std::string from = preferencesMsgText(fromTime);
  const std::string to = preferencesMsgText(toTime);
  RequestForResultManager::singleton().requestResult(
      base::Json{{"isOpen", open}, {"from", from}, {"to", to}}, RequestCode::kTeamPushTimeWindow,
      [this, open, from, to, reSuccess = std::move(reSuccess)](const PreferencesMsgOp&,
                                                               const base::Json& entity) {
        changPreferenceInfo(open, [this, from, to, entity, reSuccess](bool, const std::string&) {
          changPreferenceInfo(from, to, [entity, reSuccess](bool, const std::string&) {
            if (reSuccess) reSuccess(entity);
          });
        });
      },
      preferencesMsgFailure(std::move(refailure)));
}

void PreferencesMsgManager::preferenceBranchSwitch(const std::string& isOpen,
                                                   const std::string& gameId,
                                                   const std::string& preferenceId,
                                                   Success reSuccess, Failure refailure) {
  const std::string open = preferencesMsgText(isOpen);
  const std::string game = preferencesMsgText(gameId);
  const std::string preference = preferencesMsgText(preferenceId);
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", game}, {"preferenceId", preference}, {"isOpen", open}},
      RequestCode::kSwitchTeamPushPreference,
      [this, open, game, preference, reSuccess = std::move(reSuccess)](const PreferencesMsgOp&,
                                                                       const base::Json& entity) {
        changPreferenceInfo(game, preference, open, [entity, reSuccess](bool, const std::string&) {
          if (reSuccess) reSuccess(entity);
        });
      },
      preferencesMsgFailure(std::move(refailure)));
}

void PreferencesMsgManager::deletePreference(const std::string& gameId,
                                             const std::string& preferenceId, Success reSuccess,
                                             Failure refailure) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"preferenceId", preferenceId}},
      RequestCode::kDeleteTeamPushPreference,
      [this, gameId, preferenceId, reSuccess = std::move(reSuccess)](const PreferencesMsgOp&,
                                                                     const base::Json& entity) {
        deletePreferences(gameId, preferenceId, [entity, reSuccess](bool, const std::string&) {
          if (reSuccess) reSuccess(entity);
        });
      },
      preferencesMsgFailure(std::move(refailure)));
}

// ---- Stored preferences ----

base::Json PreferencesMsgManager::getPreferencesWithLoca() const {
  return DataStoreManager::queryPreferenceInfos();
}

base::Json PreferencesMsgManager::getPreferencesWithLoca(const std::string& isOpen) const {
  return DataStoreManager::queryPreferenceInfos(isOpen);
}

base::Json PreferencesMsgManager::queryPreferenceInfo(const std::string& gameId,
                                                      const std::string& preferenceId) const {
  return DataStoreManager::queryPreferenceInfo(gameId, preferenceId);
}

void PreferencesMsgManager::savePreferences(const base::Json& preference,
                                            Completion successcompletion) {
  DataStoreManager::savePreferenceInfo(preference,
                                       preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::savePreferencesArray(const base::Json& preferences,
                                                 Completion successcompletion) {
  clearferenceInfo([preferences, successcompletion = std::move(successcompletion)](
                       bool, const std::string&) {
    DataStoreManager::savePreferenceArray(preferences,
                                          preferencesMsgStoreCompletion(successcompletion));
  });
}

void PreferencesMsgManager::clearferenceInfo(Completion successcompletion) {
  DataStoreManager::clearferenceInfo(preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::deletePreferences(const std::string& gameId,
                                              const std::string& preferenceId,
                                              Completion completion) {
  DataStoreManager::deletePreferenceInfo(
      gameId, preferenceId,
      [this, gameId, preferenceId, completion = std::move(completion)](bool saved,
                                                                       const std::string& error) {
        removePreferenceState(gameId, preferenceId);
        if (completion) completion(saved, error);
      });
}

void PreferencesMsgManager::deletePreferences(const std::string& characterId,
                                              Completion completion) {
  DataStoreManager::deletePreferenceInfoByCharacterId(
      characterId, preferencesMsgStoreCompletion(std::move(completion)));
}

void PreferencesMsgManager::deletePreferences(const std::string& characterId) {
  deletePreferences(characterId, Completion());
}

void PreferencesMsgManager::changPreferenceInfo(const std::string& gameId,
                                                const std::string& preferenceId,
                                                const std::string& isOpen,
                                                Completion successcompletion) {
  DataStoreManager::changPreferenceInfo(gameId, preferenceId, preferencesMsgText(isOpen),
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::changPreferenceInfo(const std::string& isOpen,
                                                Completion successcompletion) {
  DataStoreManager::changPreferenceInfo(preferencesMsgText(isOpen),
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::changPreferenceInfo(const std::string& fromTime,
                                                const std::string& toTime,
                                                Completion successcompletion) {
  DataStoreManager::changPreferenceInfo(preferencesMsgText(fromTime), preferencesMsgText(toTime),
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

// ---- Team recommendations ----

base::Json PreferencesMsgManager::getPreferenceMsgs() const {
  return DataStoreManager::getPrefernceMsgs();
}

base::Json PreferencesMsgManager::getPreferenceMsgs(int64_t fetchOffset, int64_t pageSize) const {
  return DataStoreManager::getPrefernceMsgs(fetchOffset, pageSize);
}

base::Json PreferencesMsgManager::getPreferenceMsg(const std::string& gameId,
                                                   const std::string& preferenceId) const {
  return DataStoreManager::getPreferenceMsg(gameId, preferenceId);
}

void PreferencesMsgManager::deletePreferenceMsg(const std::string& gameId,
                                                const std::string& preferenceId,
                                                Completion successcompletion) {
  DataStoreManager::deletePreferenceMsg(gameId, preferenceId,
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::deletePreferenceMsgByGameIdRoomId(const std::string& gameId,
                                                              const std::string& roomId,
                                                              Completion successcompletion) {
  DataStoreManager::deletePreferenceMsgByGameIdRoomId(
      gameId, roomId, preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::deletePreferenceMsg(const std::string& msgId,
                                                Completion successcompletion) {
  DataStoreManager::deletePreferenceMsg(msgId,
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::updatePreferenceMsg(const std::string& gameId,
                                                const std::string& preferenceId,
                                                Completion successcompletion) {
  DataStoreManager::updatePreferenceMsg(gameId, preferenceId,
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::updatePreferenceMsg(const std::string& msgId,
                                                Completion successcompletion) {
  DataStoreManager::updatePreferenceMsg(msgId,
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::updatePreferenceMsg(const std::string& gameId,
                                                const std::string& roomId,
                                                const std::string& memberCount,
                                                const std::string& maxVol,
                                                Completion successcompletion) {
  DataStoreManager::updatePreferenceMsg(gameId, roomId, memberCount, maxVol,
                                        preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::clearPreferenceMsgWithTime(Completion successcompletion) {
  DataStoreManager::clearPreferenceWithTime(
      preferencesMsgStoreCompletion(std::move(successcompletion)));
}

void PreferencesMsgManager::clearPreferenceMsg(Completion successcompletion) {
  DataStoreManager::clearPreference(preferencesMsgStoreCompletion(std::move(successcompletion)));
}

// ---- Open states and unread totals ----

std::string PreferencesMsgManager::stateKey(const std::string& gameId,
                                            const std::string& preferenceId) {
  return preferencesMsgText(preferenceId) + "_" + preferencesMsgText(gameId);
}

int PreferencesMsgManager::getPreferenceState(const std::string& gameId,
                                              const std::string& preferenceId) {
  const auto stored = base::UserDefaults::standard().objectForKey(stateKey(gameId, preferenceId));
  const std::string text =
      stored ? GameCommon::getNewStringWithId(*stored).value_or(std::string()) : std::string();
  if (GameCommon::isEmtity(text)) {
    setPreferenceState(gameId, preferenceId, 1);
    return 1;
  }
  return static_cast<int>(preferencesMsgInteger(text));
}

void PreferencesMsgManager::setPreferenceState(const std::string& gameId,
                                               const std::string& preferenceId, int state) {
  base::UserDefaults::standard().setString(stateKey(gameId, preferenceId), std::to_string(state));
}

void PreferencesMsgManager::removePreferenceState(const std::string& gameId,
                                                  const std::string& preferenceId) {
  base::UserDefaults::standard().removeObjectForKey(stateKey(gameId, preferenceId));
}

int PreferencesMsgManager::stateCounted(const std::string& gameId, const std::string& preferenceId,
                                        const base::Json& recommendation) {
  const int state = getPreferenceState(gameId, preferenceId);
  if (state != 1 && state != 3) return 0;
  return static_cast<int>(preferencesMsgInteger(GameCommon::fieldText(recommendation, "msgCount")));
}

int PreferencesMsgManager::getNoreadMsgCount(const base::Json& recommendations) {
  // A signed 32-bit sum, wrapping rather than overflowing.
  uint32_t total = 0;
  if (!recommendations.is_array()) return 0;
  for (const auto& entry : recommendations) {
    const std::string gameId =
        GameCommon::fieldText(preferencesMsgNested(entry, "createTeamUser"), "gameid");
    const std::string preferenceId = GameCommon::fieldText(entry, "preferenceId");
    total += static_cast<uint32_t>(stateCounted(gameId, preferenceId, entry));
  }
  return static_cast<int32_t>(total);
}

int PreferencesMsgManager::getNoreadMsgCount2() {
  uint32_t total = 0;
  const base::Json recommendations = getPreferenceMsgs();
  if (!recommendations.is_array()) return 0;
  for (const auto& entry : recommendations) {
    total += static_cast<uint32_t>(stateCounted(GameCommon::fieldText(entry, "gameid"),
                                                GameCommon::fieldText(entry, "preferenceId"), entry));
  }
  return static_cast<int32_t>(total);
}

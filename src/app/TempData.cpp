/*
 * Holds the session values in one instance, created on first use and filled by initThis.
 * setCharacterInfo updates the character record and the game id together, so a change made to
 * either field directly leaves them out of step.
 */
#include "app/TempData.h"

#include "app/AppConfig.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"

TempData& TempData::sharedInstance() {
  static TempData instance;
  return instance;
}

TempData::TempData() { initThis(); }

void TempData::initThis() {
  gameid.clear();
  currentCharacterInfo = nullptr;
  qiniuUrl = AppConfig::defaultCloudDownloadUrl();
  isBindingRoles = true;
  mustUpload = false;
  registerNeedMsg = true;
  passBindingRole = false;
  latitude_ = 0;
  longitude_ = 0;
}

// The answer comes from the stored keys, so running initThis again does not sign the user out.
bool TempData::isHaveLogin() const {
  const auto& defaults = base::UserDefaults::standard();
  return defaults.hasKey("MyUserId") && defaults.hasKey("MyToken");
}

void TempData::setCharacterInfo(base::JsonRef value) {
  base::Json newGameId = "";
  if (value && value->is_object()) {
    auto it = value->find("gameid");
    if (it != value->end() && !it->is_null()) newGameId = *it;
  }
  // The game id has been copied out by now, since this move gives the record away. No record, or a
  // missing or null "gameid", leaves the id as "".
  currentCharacterInfo = std::move(value);
  gameid = GameCommon::getNewStringWithId(newGameId).value_or(std::string());
}

void TempData::setQiniuBaseUrl(const base::Json& url) {
  if (GameCommon::isEmtity(url))
    qiniuUrl = AppConfig::defaultCloudDownloadUrl();
  else
    qiniuUrl = url.is_string() ? url.get<std::string>() : GameCommon::getNewStringWithId(url).value_or("");
}

void TempData::setLat(double lat, double lon) {
  latitude_ = lat;
  longitude_ = lon;
}

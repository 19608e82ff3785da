#include "teams/ItemManager.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"

ItemManager& ItemManager::singleton() {
  static ItemManager instance;
  return instance;
}

bool ItemManager::isAnswer(const base::Json& error) {
  return error.is_object() && (error.contains("failErrorCode") || error.contains("failMessage"));
}

void ItemManager::dissoTeam(const std::string& roomId, const std::string& gameId, Prepare prepare, Success success,
                            Failure failure, const std::string& classObject, const std::string& flag) {
  base::Json params{{"roomId", roomId}, {"gameid", gameId}};
  if (!GameCommon::isEmtity(flag)) params["flag"] = flag;
  RequestForResultManager::singleton().requestResult(
      params, std::move(prepare), RequestCode::kTeams270,
      [success = std::move(success)](const io::HttpOperationRef&, const base::Json& entity) {
        base::NotificationCenter::defaultCenter().post("refreshTeamList_tq", nullptr, nullptr);
        if (success) success(entity);
      },
      [failure = std::move(failure)](const io::HttpOperationRef&, const base::Json& error) {
        if (failure) failure(error);
      },
      classObject);
}

/*
 * Sends the request and passes an object answer through two store steps in turn before posting it,
 * so listeners are notified after both have called back.
 */
#include "channels/ChannelManager.h"

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

ChannelManager& ChannelManager::singleton() {
  static ChannelManager instance;
  return instance;
}

void ChannelManager::requestChannelInfo(const std::string& chlId) {
  // With no stored user id the request still goes out, with an empty one.
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}, {"chlId", chlId}}, RequestCode::kPublicAccounts356,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_object()) return;
        // The callbacks' results are ignored, so the next step follows whatever they report. Each
        // callback holds its own copy of the answer.
        DataStoreManager::saveChannelInfoList(entity, [entity](bool, std::string) {
          DataStoreManager::updateChannelInfo(entity, [entity](bool, std::string) {
            base::NotificationCenter::defaultCenter().post("updatechannel", nullptr, entity);
          });
        });
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

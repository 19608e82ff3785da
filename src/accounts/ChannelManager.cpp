/*
 * Serves channel details from the local store and asks the server when they are absent. An answer
 * is saved first and then announced as "updatechannel", so a caller that got null should listen
 * for that notification and not wait on the call.
 */
#include "accounts/ChannelManager.h"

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
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  // A failed request does nothing, so no notification follows it.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}, {"chlId", chlId}}, RequestCode::kPublicAccounts356,
      [](const io::HttpOperationRef&, const base::Json& entity) { storeChannelInfo(entity); },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

base::Json ChannelManager::getChannelInfo(const std::string& chlId) {
  base::Json stored = DataStoreManager::getChannelInfoList(chlId);
  if (stored.is_object()) return stored;
  requestChannelInfo(chlId);
  return nullptr;
}

void ChannelManager::storeChannelInfo(const base::Json& entity) {
  if (!entity.is_object()) return;
  // Nested so that observers are told only after both store steps have called back.
  DataStoreManager::saveChannelInfoList(entity, [entity](bool, std::string) {
    DataStoreManager::updateChannelInfo(entity, [entity](bool, std::string) {
      base::NotificationCenter::defaultCenter().post("updatechannel", nullptr, entity);
    });
  });
}

void ChannelManager::deleteChannelLocally(const std::string& chlId, std::function<void()> done) {
  DataStoreManager::deleteOneChannelWithChannelId(chlId, [done](bool, std::string) {
    const base::Json left = DataStoreManager::getChannelList();
    // The channels' shared row goes only when the list is an empty array; a result that is no
    // array leaves it in place.
    if (left.is_array() && left.empty())
      DataStoreManager::deleteThumbMsgWithSender(kChannelsRow, [](bool, std::string) {});
    if (done) done();
  });
}

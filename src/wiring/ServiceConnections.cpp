/*
 * Supplies the callbacks through which lower services reach higher ones without including them.
 * Each callback that needs a singleton looks it up when it runs, not while connecting, so it holds
 * no pointer of its own. The two helpers serve these callbacks: one narrows a request's answer to
 * its JSON, the other tells open screens that a session ended.
 */
#include "wiring/ServiceConnections.h"

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommonServices.h"
#include "app/GameListManager.h"
#include "app/screen/BaseScrollerController.h"
#include "app/screen/InitAppService.h"
#include "characters/CharacterAndTitleService.h"
#include "chat/dispatch/MessageHandlerFactory.h"
#include "chat/transport/XMPPHelper.h"
#include "groups/GroupManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/CacheDraftManager.h"
#include "store/DataStoreManager.h"
#include "store/UserDirectory.h"
#include "teams/PreferencesMsgManager.h"
#include "teams/TeamManager.h"
#include "ui/NavigationController.h"

namespace {

// A request of the request service whose answer goes to the blocks as a bare value.
void requestEntity(const base::Json& params, const char* code, std::function<void(const base::Json&)> success,
                   std::function<void(const base::Json&)> error) {
  // The operation handle is dropped here, so callers cannot reach the request through these
  // blocks. Both blocks are copied into the lambdas and must be set, since calling an empty
  // std::function throws.
  RequestForResultManager::singleton().requestResult(
      params, code, [success](const io::HttpOperationRef&, const base::Json& entity) { success(entity); },
      [error](const io::HttpOperationRef&, const base::Json& failure) { error(failure); });
}

// The tabs' screens showed the character of the user whose session ended.
void endTabCharacters() {
  // Walks each tab's whole stack, so screens covered by later ones are told too, not just the top
  // one.
  for (const auto& stack : Custom_tabbar::showTabBar().viewControllers()) {
    // A tab that is not a navigation controller is skipped, as is a screen that is no
    // BaseScrollerController.
    auto* navigation = dynamic_cast<ui::NavigationController*>(stack.get());
    if (!navigation) continue;
    for (const auto& screen : navigation->viewControllers())
      if (auto* scroller = dynamic_cast<BaseScrollerController*>(screen.get())) scroller->characterSessionEnded();
  }
}

}  // namespace

void ServiceConnections::connectAll() {
  UserDirectory::setLookup([](const std::string& userId) { return UserManager::singleton().getUser(userId); });
  UserManager::setCharacterAndTitleSaver(
      [](const base::Json& titles, const base::Json& characters, const std::string& userId) {
        CharacterAndTitleService::saveTitleArray(titles, userId);
        CharacterAndTitleService::saveCharacterArray(characters, userId);
      });
  CharacterAndTitleService::setRemovalHook(
      [](const std::string& characterId) { PreferencesMsgManager::singleton().deletePreferences(characterId); });
  GroupManager::setTeamMessageClearer(
      [](const std::string& groupId) { TeamManager::singleton().clearTeamMessage(groupId); });
  XMPPHelper::setMessageDispatch(&MessageHandlerFactory::dispatchMessage);
  // Designated initializers must follow the order in which the struct declares its members, or C++
  // rejects them.
  GameCommonServices::connect({
      .storedUser = [](const std::string& userId) { return DataStoreManager::getUserInfoFromDbByUserid(userId); },
      .teamNoticeCount =
          [](const std::string& groupId) { return DataStoreManager::getDSTeamNotificationMsgCount(groupId); },
      .endSession =
          [] {
            CacheDraftManager::singleton().clearForUserChange();
            endTabCharacters();
            // Either the delegate or its helper may be absent; then only the disconnect is
            // skipped, with drafts and tab characters already handled.
            if (AppDelegate* delegate = AppDelegate::shared(); delegate && delegate->xmppHelper)
              delegate->xmppHelper->disconnect();
          },
  });
  GameListManager::connectServer({
      .fetchCatalogue =
          [](GameListManager::EntityBlock success, GameListManager::ErrorBlock error) {
            // The catalogue request has no parameters, so nullptr becomes a JSON null.
            requestEntity(nullptr, RequestCode::kGamesCatalogue, std::move(success), std::move(error));
          },
      .fetchGameInfo =
          [](const base::Json& params, GameListManager::EntityBlock success, GameListManager::ErrorBlock error) {
            requestEntity(params, RequestCode::kGameInformation, std::move(success), std::move(error));
          },
      .catalogueFetched =
          [](const base::Json& answer) { InitAppService::singleton().openSuccessWithInfo(answer, "gameListOpen"); },
  });
}

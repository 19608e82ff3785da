/*
 * Loads a user's channels through one request that serves both refresh directions. Pulling from
 * the top clears the cursor, pulling from the bottom takes it from the last row, and handlerResult
 * reads that same cursor to choose between starting over and adding on. userId must be set before
 * the view loads, because without it nothing is requested.
 */
#include "channels/MyChannelListController.h"

#include "app/GameCommon.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"

std::weak_ptr<MyChannelListController> MyChannelListController::weakList() {
  return std::static_pointer_cast<MyChannelListController>(shared_from_this());
}

void MyChannelListController::viewDidLoad() {
  BaseChannelListController::viewDidLoad();
  addFootView(m_tableView_);
  addheadView(m_tableView_);
  requestChannelList();
}

void MyChannelListController::headerRefreshing() {
  lastResultId.clear();
  requestChannelList();
}

void MyChannelListController::footerRefreshing() {
  // With an empty list the cursor is empty as well, so the pull-up asks for the first page.
  lastResultId = m_resultArray.empty() ? "" : GameCommon::fieldText(m_resultArray.back(), "prop");
  requestChannelList();
}

void MyChannelListController::requestChannelList() {
  if (GameCommon::isEmtity(userId)) return;
  base::Json params{{"userid", userId}};
  if (!GameCommon::isEmtity(lastResultId)) params["lastResultId"] = lastResultId;
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto screen = weak.lock()) screen->showfriendlyLoadingText();
      },
      RequestCode::kChannels780,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hidefriendlyLoadingText();
        // Either end of the list may have started the request, so both indicators are stopped, and
        // before the answer's shape is checked.
        screen->endFooterFreshing(*screen->m_tableView_);
        screen->endHeaderFreshing(*screen->m_tableView_);
        if (!entity.is_object()) return;
        // An answer without channels is passed on as null, which handlerResult takes as the end of
        // the list when a cursor is set.
        screen->handlerResult(entity.contains("channels") ? entity["channels"] : base::Json());
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->errorfriendlyLoadingText();
        screen->endFooterFreshing(*screen->m_tableView_);
        screen->endHeaderFreshing(*screen->m_tableView_);
        screen->showErrorMsg(error);
      },
      "");
}

void MyChannelListController::handlerResult(const base::Json& list) {
  if (GameCommon::isEmtity(lastResultId)) {
    m_resultArray = base::Json::array();
  } else if (!list.is_array()) {
    showMessageWithContent("没有更多频道了");
  }
  BaseChannelListController::handlerResult(list);
}

/*
 * Sends one request for a group's members and routes the answer back to the screen that asked. The
 * screen is held weakly by the callbacks, so they do not keep it in memory while the request runs.
 */
#include "groups/GroupMemberSections.h"

#include "app/screen/BaseViewController.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/ProgressHUD.h"

void requestGroupMemberSections(const std::shared_ptr<BaseViewController>& page, const std::string& groupId,
                                bool showOverlay, std::function<void(const base::Json& sections)> sections) {
  if (!page) return;
  std::weak_ptr<BaseViewController> weak = page;
  RequestForResultManager::Prepare prepare;
  // Without the overlay `prepare` stays an empty function.
  if (showOverlay) {
    prepare = [weak] {
      auto screen = weak.lock();
      if (!screen || !screen->hud) return;
      screen->hud->setLabelText("正在请求...");
      screen->hud->show(true);
    };
  }
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}, {"type", "members"}}, prepare, RequestCode::kGroupInfo238,
      [weak, sections = std::move(sections)](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        // An answer that is not an array only hides the overlay; `sections` is not called and no
        // error is shown.
        if (entity.is_array() && sections) sections(entity);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->hud) screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      page->className());
}

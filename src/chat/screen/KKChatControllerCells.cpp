// What the long-press menu and the sheets of the chat table do.

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "store/DataStoreManager.h"
#include "ui/ActionSheet.h"
#include "ui/Pasteboard.h"
#include "ui/TableView.h"

void KKChatController::copyMsg() { ui::Pasteboard::general().setString(tempStr); }

void KKChatController::deleteMsg() {
  if (readyIndex < 0 || readyIndex >= static_cast<int64_t>(messages.size())) return;
  const std::string msgId =
      GameCommon::fieldText(*messages[static_cast<size_t>(readyIndex)], "messageuuid");
  if (type == "normal") {
    DataStoreManager::deleteMsgInCommentWithUUid(msgId);
  } else if (type == "group") {
    DataStoreManager::deleteGroupMsgInCommentWithUUid(msgId);
  }
  deleteFinalMsg(readyIndex);
  initShowBigImageArray();
  if (tView) tView->reloadData();
}

void KKChatController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (sheet.tag() == kBackgroundSheetTag && buttonIndex == 1) {
    std::error_code ignored;
    std::filesystem::remove(backgroundFile(), ignored);
    setBgImage();
  }
}

bool KKChatController::canPerformAction(const std::string& action, const void*) const {
  return action == "transferMsg" || action == "copyMsg" || action == "deleteMsg";
}

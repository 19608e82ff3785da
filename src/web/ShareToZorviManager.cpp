/*
 * Carries a prepared card through two screens and then sends it. The card must be set with
 * configurationShareMessage before shareToZorvi starts the chooser; the chosen user is stored in
 * didSelectUser and read again when the panel's confirmation reaches shareToFriend. Through self_
 * the object owns itself in between.
 */
#include "web/ShareToZorviManager.h"

#include "app/GameCommon.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "web/ShareDynamicMsgService.h"

namespace {

ui::Window* shareToZorviWindow() {
  if (ui::Window* key = ui::Window::keyWindow()) return key;
  const auto windows = ui::Window::windows();
  return windows.empty() ? nullptr : windows.front();
}

}  // namespace

void ShareToZorviManager::configurationShareMessage(const std::string& title, const std::string& content,
                                                    const std::string& pictureId, const std::string& payload) {
  title_ = title;
  content_ = content;
  pictureId_ = pictureId;
  payload_ = payload;
}

void ShareToZorviManager::shareToZorvi() {
  ui::Window* window = shareToZorviWindow();
  // Leaving before self_ is set means there is no self-reference to undo.
  if (!window || !window->rootViewController()) return;
  // The panel keeps only a raw delegate pointer, so this reference must last until the
  // confirmation.
  self_ = shared_from_this();
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  window->rootViewController()->presentViewController(picker, true);
}

void ShareToZorviManager::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  shareUserDic_ = userInfo;
  ui::Window* window = shareToZorviWindow();
  if (!window) {
    self_.reset();
    return;
  }
  shareView_ = std::make_shared<ShareDynamicView>(window->bounds());
  shareView_->setShareDelegate(this);
  shareView_->setTextToView(title_, content_, GameCommon::fieldText(userInfo, "nickname"), pictureId_);
  window->addSubview(shareView_);
}

void ShareToZorviManager::shareToFriend(ShareDynamicView&) {
  ShareDynamicMsgService::singleton().sendToFriend2(
      title_, GameCommon::fieldText(shareUserDic_, "userid"), [] {}, ShareDynamicMsgService::Failure([](const std::string&) {}),
      payload_);
  // This may destroy the manager, so no member may be touched afterwards.
  self_.reset();
}

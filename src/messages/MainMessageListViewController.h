#pragma once
// The messages tab's root screen: hosts the conversation list, decides when it listens to the
// chat and list notifications, shows the chat connection as a thin bar under the top bar and a
// warning over the list, and pushes the screens a row opens.

#include <memory>

#include "app/screen/BaseScrollerController.h"
#include "base/Json.h"
#include "messages/MessageView.h"

namespace ui {
class IndeterminateProgressView;
}

class MainMessageListViewController : public BaseScrollerController, public MessageViewDelegate {
 public:
  static constexpr const char* kTitle = "消息";
  static constexpr double kTabBarHeight = 50;
  static constexpr double kProgressHeight = 3;

  MainMessageListViewController();
  ~MainMessageListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  const std::shared_ptr<MessageView>& messageView() const { return messageView_; }
  const std::shared_ptr<ui::IndeterminateProgressView>& progressView() const { return progressView_; }
  const base::Json& characterInfo() const { return characterInfo_; }

  // The list's notifications, and stopping them (all but "clearNo" and "addNo").
  void addNotification();
  void removeNotification();
  void showConnectProgress();
  void hideConnectProgress();
  void addContact();

  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;

  // MessageViewDelegate
  void clearNotificationMethod() override;
  void messageViewOnClick(MessageView& view, std::shared_ptr<ui::ViewController> controller, bool present) override;

 private:
  void startUI();
  void XMPPNotification();
  // The connection as last heard, shown on the list that has just been built.
  void showConnection();
  // Stops the bar and shows the warning over the list.
  void connectionFailed();
  void clearMsgNotification();
  void addMsgNotification();

  std::shared_ptr<MessageView> messageView_;
  base::Json characterInfo_ = base::Json::object();
  std::shared_ptr<ui::IndeterminateProgressView> progressView_;
  // Between "startConnect" and the connection's outcome: the bar shown later only while it holds.
  bool connecting_ = false;
  // What the connection's notifications last said, heard from the screen's creation on, so that
  // the list shows the connection as it is when the tab is first opened.
  enum class Connection { Unknown, Trying, Failed, SignedIn, Lost };
  Connection connection_ = Connection::Unknown;
  // Owners of the registrations, so each group can be dropped on its own.
  char listObservers_ = 0;
  char clearNoObserver_ = 0;
  char addNoObserver_ = 0;
  char connectionObservers_ = 0;
};

#pragma once
// Shares a prepared card to a friend in the app from anywhere: it presents the friend chooser over
// the key window's root screen, shows the confirmation panel over the window for the chosen
// friend, and sends the kept card when the user confirms.

#include <memory>
#include <string>

#include "base/Json.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

class ShareToZorviManager : public SelectUserControllerDelegate,
                            public ShareDynamicDelegate,
                            public std::enable_shared_from_this<ShareToZorviManager> {
 public:
  // Keeps the card's title, body text, picture key and payload (JSON text).
  void configurationShareMessage(const std::string& title, const std::string& content, const std::string& pictureId,
                                 const std::string& payload);
  // Presents the friend chooser modally from the key window's (else the first window's) root.
  void shareToZorvi();

  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  void shareToFriend(ShareDynamicView& panel) override;

  const base::Json& shareUserDic() const { return shareUserDic_; }
  const std::shared_ptr<ShareDynamicView>& shareView() const { return shareView_; }

 private:
  std::string title_;
  std::string content_;
  std::string pictureId_;
  std::string payload_;
  base::Json shareUserDic_;
  std::shared_ptr<ShareDynamicView> shareView_;
  // Held while the chooser or the panel is up, so that the manager outlives its caller's hold.
  std::shared_ptr<ShareToZorviManager> self_;
};

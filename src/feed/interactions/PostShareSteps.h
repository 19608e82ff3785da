#pragma once
// The steps every post screen takes to share a post: the share menu of eight entries, the
// outside services behind its entries, and the way to a friend inside the application — the
// friend picker, the confirmation panel once the picker has gone, and the card sent as a chat
// message. A screen owns one and tells it where the shared post comes from; the post is read
// anew at every step.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"
#include "web/SelectUserController.h"
#include "web/ShareDynamicView.h"

class BaseViewController;

class PostShareSteps : public SelectUserControllerDelegate, public ShareDynamicDelegate {
 public:
  // What a screen shares, as it holds it now.
  struct Source {
    // {"id", "title", "msg", "img"} of the post.
    base::Json post = base::Json::object();
    // The author's nickname.
    std::string nickname;
    // The picture the panel shows and the card's thumbnail key.
    std::string panelPicture;
    std::string thumb;
    // The card's title (also the chat message's text).
    std::string cardTitle;
    // A post without id sends nothing and says "网络异常，请检查网络".
    bool needsId = true;
  };
  using SourceReader = std::function<Source()>;
  // The source of a post dictionary as the post lists keep it (author under "user"), with the
  // thumbnail the list kept: the card titled "分享了<author>的动态" when the post has no title.
  static Source listPost(const base::Json& post, const std::string& thumb, bool needsId);

  // `screen` owns these steps and outlives them.
  PostShareSteps(BaseViewController& screen, SourceReader source);
  ~PostShareSteps() override;
  PostShareSteps(const PostShareSteps&) = delete;
  PostShareSteps& operator=(const PostShareSteps&) = delete;

  // Builds the eight entries anew and opens the share sheet over the window.
  void showMenu();
  const base::Json& menu() const { return menu_; }
  // A tapped entry of the menu: 0 opens the friend picker, 3, 5 and 6 the outside services
  // (WeChat moments, Qzone, Weibo); greyed and other entries do nothing.
  void tapEntry(int64_t entry);
  // The outside service of a menu entry (1 Weibo, 2 Qzone, 3 WeChat moments), 0 for none.
  static int64_t serviceOfEntry(int64_t entry);
  // Shares the post to an outside service by its index.
  void shareOutside(int64_t service);

  // The friend picker, presented over the screen.
  void pickFriend();
  void didSelectUser(SelectUserController& picker, const base::Json& userInfo) override;
  // Called by the screen when it has appeared: a panel waiting for the picker to go shows now.
  void screenAppeared();
  // The confirmation panel for the chosen friend.
  void showPanel();
  void shareToFriend(ShareDynamicView& panel) override;
  // Sends the card of the post to the chosen friend.
  void sendCard();

  // The chosen friend ({"userid", "nickname", …}); replaced by the next choice.
  const base::Json& friendInfo() const { return friend_; }
  const std::shared_ptr<ShareDynamicView>& panel() const { return panel_; }

 private:
  BaseViewController& screen_;
  SourceReader source_;
  base::Json menu_ = base::Json::array();
  base::Json friend_ = base::Json::object();
  std::shared_ptr<ShareDynamicView> panel_;
  bool panelWaits_ = false;
};

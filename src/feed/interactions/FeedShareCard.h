#pragma once
// What the post screens share of forwarding a post to a friend: the titles of the confirmation
// panel and of the card, and the card sent as a one-to-one chat message, with the screen's
// notice of the outcome.

#include <memory>
#include <string>

#include "base/Json.h"

class BaseViewController;

class FeedShareCard {
 public:
  // The post author's nickname ("" when the post has no author).
  static std::string authorName(const base::Json& post);
  // The post's title, else "分享<name>的动态".
  static std::string panelTitle(const base::Json& post, const std::string& name);
  // The post's title, else "分享了<name>的动态".
  static std::string cardTitle(const base::Json& post, const std::string& name);
  // Sends the card of the post (thumbnail, title, id, text) to the friend; the screen, while it
  // is there, shows "发送成功" or "发送失败".
  static void send(const std::weak_ptr<BaseViewController>& screen, const base::Json& post, const std::string& thumb,
                   const std::string& title, const base::Json& friendInfo);
};

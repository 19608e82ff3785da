/*
 * Builds the texts of a forwarded post and hands them to the chat transport. The two titles use
 * the post's own title and fall back to a sentence around the author's name when it counts as
 * empty. The send step packs the card first, then passes it on with the title and two callbacks.
 * No state is kept, so everything about a share travels in the arguments.
 */
#include "feed/interactions/FeedShareCard.h"

#include "app/screen/BaseViewController.h"
#include "app/GameCommon.h"
#include "chat/transport/MessageService.h"
#include "web/ShareDynamicMsgService.h"

std::string FeedShareCard::authorName(const base::Json& post) {
  const base::Json user = post.is_object() && post.contains("user") ? post["user"] : base::Json();
  return GameCommon::fieldText(user, "nickname");
}

std::string FeedShareCard::panelTitle(const base::Json& post, const std::string& name) {
  const std::string title = GameCommon::getNewStringWithId(GameCommon::fieldText(post, "title"));
  return GameCommon::isEmtity(title) ? "分享" + name + "的动态" : title;
}

std::string FeedShareCard::cardTitle(const base::Json& post, const std::string& name) {
  const std::string title = GameCommon::getNewStringWithId(GameCommon::fieldText(post, "title"));
  return GameCommon::isEmtity(title) ? "分享了" + name + "的动态" : title;
}

void FeedShareCard::send(const std::weak_ptr<BaseViewController>& screen, const base::Json& post,
                         const std::string& thumb, const std::string& title, const base::Json& friendInfo) {
  // Turns a text that isEmtity accepts into "", so such a value goes out as empty rather than as
  // it stands.
  auto trimmed = [](const std::string& text) {
    const std::string value = GameCommon::getNewStringWithId(text);
    return GameCommon::isEmtity(value) ? std::string() : value;
  };
  const std::string card = MessageService::createPayLoadStr(trimmed(thumb), title, "1",
                                                            trimmed(GameCommon::fieldText(post, "id")),
                                                            trimmed(GameCommon::fieldText(post, "msg")), "3", "0");
  // The callbacks hold the screen weakly and lock it when they run, so a pending send does not
  // keep a closed screen alive.
  ShareDynamicMsgService::singleton().sendToFriend2(
      title, trimmed(GameCommon::fieldText(friendInfo, "userid")),
      [screen] {
        if (auto shown = screen.lock()) shown->showMessageWindowWithContent("发送成功", 0);
      },
      [screen] {
        if (auto shown = screen.lock()) shown->showMessageWindowWithContent("发送失败", 0);
      },
      card);
}

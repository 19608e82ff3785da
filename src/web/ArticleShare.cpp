/*
 * Shares an article from its JSON details to a target picked by number, or to a chosen friend.
 * share maps the number to an in-app page, the ShareToOther singleton, the pasteboard or a
 * callback. The friend path has two steps: showShareView puts up a panel that reports to its
 * delegate, and sendToFriend sends the message and shows the outcome on the page. These functions
 * keep no article state between calls, so each takes the details anew.
 */
#include "web/ArticleShare.h"

#include "app/screen/BaseViewController.h"
#include "app/GameCommon.h"
#include "base/Text.h"
#include "chat/transport/MessageService.h"
#include "net/ImageService.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/View.h"
#include "web/ChannelSendCircleController.h"
#include "web/ShareDynamicMsgService.h"
#include "web/ShareDynamicView.h"
#include "web/ShareToOther.h"

// The limit counts UTF-16 units, not characters. If the last unit kept is the first half of a
// surrogate pair, the cut moves back by one, so an emoji lying across the limit is dropped whole
// and the result is one unit shorter than the limit.
std::string ArticleShare::limitedTitle(const std::string& title) {
  if (base::utf16Length(title) <= kTitleLimit) return title;
  size_t cut = kTitleLimit;
  const char16_t last = base::utf16At(title, cut - 1);
  if (last >= 0xD800 && last <= 0xDBFF) --cut;
  return base::utf16SubstringTo(title, cut);
}

void ArticleShare::share(BaseViewController& page, const base::Json& details, int64_t shareType,
                         const std::function<void()>& toFriend) {
  const auto field = [&](const char* key) { return GameCommon::fieldText(details, key); };
  const std::string title = field("title");
  const std::string introduction = field("introduction");
  const std::string link = field("url_link");
  // Only the ShareToOther targets get the link with the suffix; the circle page and the pasteboard
  // take the plain one.
  const std::string shareLink = link + kShareSuffix;
  const std::string img = field("img");
  auto& sharer = ShareToOther::singleton();
  switch (shareType) {
    case 0:
      // The caller supplies the friend step; an empty function makes this choice do nothing.
      if (toFriend) toFriend();
      break;
    case 1: {
      auto circle = std::make_shared<ChannelSendCircleController>();
      circle->setIChannelContent(title);
      circle->setIChannelImg(img);
      circle->setIChannelUrlLink(link);
      circle->setIChannelId(field("chlId"));
      circle->setITitle(title);
      // On a page without a navigation controller nothing is pushed, and the new controller is
      // released at the end of the case.
      if (auto* navigation = page.navigationController()) navigation->pushViewController(circle, true);
      break;
    }
    case 2:
    case 3:
      // The scene is set on the shared singleton, so it has to be chosen before the send on each
      // path; type 2 uses scene 0 and type 3 scene 1.
      sharer.changeScene(shareType == 2 ? 0 : 1);
      sharer.sendAppExtendContent_friendWithImageId(img, limitedTitle(GameCommon::isEmtity(title) ? introduction : title),
                                                    introduction, shareLink);
      break;
    case 4:
    case 5: {
      const std::string qqTitle =
          GameCommon::isEmtity(title) ? "分享自" + field("ownUserNickName") + "的动态" : title;
      // Types 4 and 5 differ only in the last argument of the share call, which is true for 5.
      sharer.changeScene(0);
      sharer.onShareToQQPreviewImageURL(limitedTitle(qqTitle), introduction, shareLink,
                                        ImageService::getImageString(img).value_or(""), shareType == 5);
      break;
    }
    case 6: {
      // The title marks are added before limitedTitle runs, so they count towards the limit.
      const std::string weiboTitle = GameCommon::isEmtity(title) ? introduction : "《" + title + "》";
      sharer.shareTosinassWithImageId(img, limitedTitle(weiboTitle), introduction, shareLink);
      break;
    }
    case 7:
      ui::Pasteboard::general().setString(link);
      page.showMessageWindowWithContent("已复制", 0);
      break;
    default:
      break;
  }
}

// The panel is added to the page's view and also returned, so the caller can keep hold of it. The
// friend's nickname takes part in the heading only when the article has no title.
std::shared_ptr<ShareDynamicView> ArticleShare::showShareView(BaseViewController& page, ShareDynamicDelegate* delegate,
                                                              const base::Json& details,
                                                              const base::Json& chosenFriend) {
  const std::string nickname = GameCommon::fieldText(chosenFriend, "nickname");
  const std::string title = GameCommon::fieldText(details, "title");
  auto panel = std::make_shared<ShareDynamicView>(page.view()->frame());
  panel->setShareDelegate(delegate);
  page.view()->addSubview(panel);
  panel->setTextToView(GameCommon::isEmtity(title) ? "分享" + nickname + "的动态" : title,
                       GameCommon::fieldText(details, "introduction"), nickname,
                       ImageService::getImageOneId(GameCommon::fieldText(details, "chlImg")).value_or(""));
  return panel;
}

void ArticleShare::sendToFriend(const std::shared_ptr<BaseViewController>& page, const base::Json& details,
                                const base::Json& chosenFriend) {
  const auto field = [&](const char* key) { return GameCommon::fieldText(details, key); };
  const std::string itemId = field("id");
  // Without an id there is nothing for the message to refer to, so the call ends here with a
  // notice and neither callback runs.
  if (!details.is_object() || details.empty() || GameCommon::isEmtity(itemId)) {
    page->showMessageWithContent(kNetworkText, ui::Point{});
    return;
  }
  const std::string title = field("title");
  const std::string payload = MessageService::createPayLoadStr(
      ImageService::getImageOneId(field("chlImg")).value_or(""), title, "1", itemId, field("introduction"), "3", "1");
  // The callbacks hold the page weakly: a pending send does not keep a closed page alive, and a
  // result that arrives after it is gone shows nothing.
  const std::weak_ptr<BaseViewController> weak = page;
  ShareDynamicMsgService::singleton().sendToFriend2(
      title, GameCommon::fieldText(chosenFriend, "userid"),
      [weak] {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送成功", 0);
      },
      [weak](const std::string&) {
        if (auto self = weak.lock()) self->showMessageWindowWithContent("发送失败", 0);
      },
      payload);
}

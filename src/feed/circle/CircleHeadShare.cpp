// The friend circle's share of a post: the sheet of eight entries, a friend inside the
// application (the picker, the card to confirm, the chat message) and the outside services.

#include "app/GameCommon.h"
#include "base/PercentEscape.h"
#include "base/Text.h"
#include "feed/CircleHeadViewController.h"
#include "feed/interactions/FeedShareCard.h"
#include "feed/interactions/PostShareSteps.h"
#include "app/MImageCache.h"
#include "net/AppServer.h"
#include "net/ImageService.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "web/ShareDynamicMsgService.h"
#include "widgets/ShareMenuController.h"
#include "web/ShareToOther.h"

namespace {

using Json = base::Json;

// Counted in UTF-16 units, not bytes: a Chinese character of the basic plane counts as one.
constexpr size_t kShareTitleLimit = 100;

// A field of the copied post or the chosen friend: the value when there is one, else "".
std::string shareField(const Json& dict, const char* key) { return GameCommon::fieldText(dict, key); }

std::string shareAuthorName(const Json& post) { return FeedShareCard::authorName(post); }

// A text of exactly 100 units passes unchanged; one of 120 keeps its first 100.
std::string shareCut(const std::string& title) {
  return base::utf16Length(title) > kShareTitleLimit ? base::utf16SubstringTo(title, kShareTitleLimit) : title;
}

// The first picture of the post as the cache holds it, else the application's own.
std::shared_ptr<ui::Image> sharePicture(const std::string& pictures) {
  // Asks the image cache only, so a first picture that is not cached gives way to the icon.
  const std::string first = GameCommon::getHeardImgId(pictures);
  if (!first.empty()) {
    if (auto cached = MImageCache::sharedImageCache().imageFromKey(ImageService::getImgUrl(Json(first)))) return cached;
  }
  return ui::Image::named("icon");
}

}  // namespace

// The menu is kept because clickShareBtn checks each click against the entries shown here.
void CircleHeadViewController::ShowShareControl() {
  shareMenu_ = createMenu();
  showShareAlertView(shareMenu_);
}

Json CircleHeadViewController::createMenuDict(const std::string& image, const std::string& name,
                                               const std::string& isOnClick, const ui::Color& textColoc) {
  // The colour as the sheet reads it; "title" and "tag" name the entry for the sheet as well.
  Json entry = ShareMenuController::createDefaultMenuDict(image, name, isOnClick, textColoc);
  // Set after the default entry is made, so the name given here is what "title" holds.
  entry["title"] = name;
  return entry;
}

// Builds the eight entries anew at each opening, so the installed services are those found at that
// moment. Only entries 3, 5 and 6 depend on a service; entry 0 is always on, and 1, 2, 4 and 7 are
// always off.
Json CircleHeadViewController::createMenu() {
  const bool weChat = sdk::WeChat::shared().isInstalled();
  const bool qq = sdk::QQ::shared().isInstalled();
  const bool weibo = sdk::Weibo::shared().isInstalled();
  const ui::Color on = ui::Color::rgb255(153, 153, 153);
  const ui::Color off = ui::Color::rgb255(153, 153, 153, 0.5);
  // A disabled entry differs in three ways: its icon name gains a "B" ("1501share3" becomes
  // "1501share3B"), its flag is "0" and its colour is half transparent.
  auto entry = [&](int index, const char* name, bool enabled, const std::string& icon) {
    Json item = createMenuDict(enabled ? icon : icon + "B", name, enabled ? "1" : "0", enabled ? on : off);
    item["tag"] = index;
    return item;
  };
  Json menu = Json::array();
  // The position in the array must equal the index given to the entry: clickShareBtn uses the
  // share type as an array position and again as its case number.
  menu.push_back(entry(0, "Zorvi好友", true, "1501share0"));
  menu.push_back(entry(1, "Zorvi朋友圈", false, "1501share1"));
  menu.push_back(entry(2, "微信好友", false, "1501share2"));
  menu.push_back(entry(3, "微信朋友圈", weChat, "1501share3"));
  menu.push_back(entry(4, "QQ好友", false, "1501share4"));
  menu.push_back(entry(5, "QQ说说", qq, "1501share5"));
  menu.push_back(entry(6, "新浪微博", weibo, "1501share6"));
  menu.push_back(entry(7, "复制链接", false, "1501share7"));
  return menu;
}

// The range check also covers a click before any menu was built, when shareMenu_ is not yet an
// array.
void CircleHeadViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  // A greyed entry does nothing.
  if (!shareMenu_.is_array() || shareType < 0 || shareType >= static_cast<int64_t>(shareMenu_.size())) return;
  if (shareField(shareMenu_[static_cast<size_t>(shareType)], "isOnCLick") != "1") return;
  // The sheet's numbers are not those of shareToOther: entry 3 (WeChat Moments) goes there as 3,
  // entry 5 (QQ) as 2 and entry 6 (Weibo) as 1.
  switch (shareType) {
    case 0:
      intentToSelectFriendPage();
      break;
    case 3:
      shareToOther(3);
      break;
    case 5:
      shareToOther(2);
      break;
    case 6:
      shareToOther(1);
      break;
    default:
      break;
  }
}

// Works on copyDic, which must already hold the post being shared. Each branch picks its own
// title: Weibo puts the title in book marks or falls back to the message, QQ falls back to a line
// naming the author, and WeChat falls back to the plain message. An index other than 1, 2 or 3
// shares nothing.
void CircleHeadViewController::shareToOther(int index) {
  const std::string id = shareField(copyDic, "id");
  const std::string title = shareField(copyDic, "title");
  const std::string msg = shareField(copyDic, "msg");
  const std::string pictures = shareField(copyDic, "img");
  const std::string page = AppServer::address() + "/zorvi/releasemsg.html?" + "id=" + id;
  auto& sharer = ShareToOther::singleton();
  if (index == 1) {
    const std::string shown = shareCut(GameCommon::isEmtity(title) ? msg : "《" + title + "》");
    // The page address is joined on after the cut, so a long title can never shorten the link.
    sharer.shareTosinassWithImage(sharePicture(pictures), shown + page, "", page);
  } else if (index == 2) {
    const std::string shown = shareCut(GameCommon::isEmtity(title) ? "分享自" + shareAuthorName(copyDic) + "的动态" : title);
    const std::string first = GameCommon::getHeardImgId(pictures);
    // Only the QQ calls get the escaped address; Weibo and WeChat are given it as built.
    const std::string escaped = base::percentEscapeAddress(page);
    // A post with a picture passes the picture's address; one without passes the icon's PNG bytes,
    // or an empty string if the icon cannot be loaded.
    if (!first.empty()) {
      sharer.onTShareImage(ImageService::getImgUrl(Json(first)), shown, msg, escaped);
    } else {
      auto icon = ui::Image::named("icon");
      sharer.onShareToQQ(shown, msg, escaped, icon ? icon->pngData() : "", true);
    }
  } else if (index == 3) {
    const std::string shown = shareCut(GameCommon::isEmtity(title) ? msg : title);
    // Scene 1 is the Moments timeline in WeChat's SDK. It is set on the shared sharer, so it has
    // to come before the send.
    sharer.changeScene(1);
    sharer.sendAppExtendContent_friend(sharePicture(pictures), shown, msg, page);
  }
}

// This and the four members below only forward to shareSteps_, which holds the state of sharing
// with a friend and must be set before any of them runs.
void CircleHeadViewController::intentToSelectFriendPage() { shareSteps_->pickFriend(); }

void CircleHeadViewController::setShareView() { shareSteps_->showPanel(); }

void CircleHeadViewController::sendDynamicToFriend() { shareSteps_->sendCard(); }

const Json& CircleHeadViewController::shareUserDic() const { return shareSteps_->friendInfo(); }

const std::shared_ptr<ShareDynamicView>& CircleHeadViewController::shareView() const { return shareSteps_->panel(); }

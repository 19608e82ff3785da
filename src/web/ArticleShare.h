#pragma once
// The share steps the public-account pages have in common. A page hands over the details of the
// article or content item it shows ("title", "introduction", "url_link", "img", "chlId",
// "chlImg", "id", "ownUserNickName"); these carry them to one of the share menu's targets, fill
// the panel of a share to one friend and send the share card.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Json.h"

class BaseViewController;
class ShareDynamicDelegate;
class ShareDynamicView;

class ArticleShare {
 public:
  // Titles for the outside services are cut to this many UTF-16 units.
  static constexpr size_t kTitleLimit = 100;
  static constexpr const char* kShareSuffix = "&toshare=share";
  static constexpr const char* kNetworkText = "网络异常，请检查网络";

  // The title cut to 100 UTF-16 units, never inside a character.
  static std::string limitedTitle(const std::string& title);

  // Carries out one target of the share menu for the page: 0 calls toFriend, 1 opens the
  // friend-circle composer, 2 to 6 go to the outside services, 7 copies the link; any other
  // type does nothing.
  static void share(BaseViewController& page, const base::Json& details, int64_t shareType,
                    const std::function<void()>& toFriend);
  // The panel of a share to the chosen friend, over the page's view.
  static std::shared_ptr<ShareDynamicView> showShareView(BaseViewController& page, ShareDynamicDelegate* delegate,
                                                         const base::Json& details, const base::Json& chosenFriend);
  // Sends the share card to the chosen friend; without the item's id nothing goes out and the
  // page says the network failed.
  static void sendToFriend(const std::shared_ptr<BaseViewController>& page, const base::Json& details,
                           const base::Json& chosenFriend);
};

#include "boards/MMoGirlView.h"

#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "store/DataStoreManager.h"

MMoGirlView::MMoGirlView(const ui::Rect& frame) : BaseView(frame) {}

void MMoGirlView::cellIsClicked(const base::Json& entry) {
  const std::string tag = GameCommon::fieldText(entry, "tagName");
  if (tag == "friendCircle") {
    // The friends' new posts are seen once the circle opens.
    const std::string me = GameCommon::myUserId();
    DataStoreManager::clearFriendCircleCountWithUserid(me);
    auto circle = std::make_shared<CircleHeadViewController>();
    circle->setUserId(me);
    if (delegate_) delegate_->didEnterNextPageWithController(circle);
  }
}

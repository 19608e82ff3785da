/*
 * Narrows the shared relation list to fans: it requests relation "3", keeps users whose relation
 * becomes "1" or "3", and forwards taps to the delegate.
 */
#include "profile/relations/FansView.h"

#include "app/GameCommon.h"
#include "net/PullMsgManager.h"

std::shared_ptr<FansView> FansView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<FansView>(frame);
  // Runs after make_shared because loadPage calls weak_from_this, which is still empty inside the
  // constructor.
  view->buildView(frame);
  return view;
}

FansView::FansView(const ui::Rect& frame) : RelationListView(frame, "3", {"1", "3"}, kEmptyText) {}

void FansView::pageAnswered() {
  if (newCount <= 0) return;
  PullMsgManager::singleton().requestUserShipTypeNumber();
  // Zeroed so that later pages do not ask again until the host sets a new count.
  newCount = 0;
}

std::string FansView::nameOf(const base::Json& record) const {
  return GameCommon::fieldText(record, "nickname");
}

void FansView::userTapped(const std::string& userId) {
  if (delegate) delegate->jumpToPersonPageWithUserId(userId);
}

#include "profile/relations/AttentionView.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"

std::shared_ptr<AttentionView> AttentionView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<AttentionView>(frame);
  view->buildView(frame);
  // A remark given on a user page opened from here names the row as the page does; the list's
  // observers end with it.
  AttentionView* list = view.get();
  base::NotificationCenter::defaultCenter().addObserver(
      list, "changeRemarkName", nullptr, [list](const base::Notification& note) {
        list->userFieldChanged(GameCommon::fieldText(note.userInfo, "userId"), "alias",
                               GameCommon::fieldText(note.userInfo, "remarkName"));
      });
  return view;
}

AttentionView::AttentionView(const ui::Rect& frame)
    : RelationListView(frame, "2", {"1", "2"}, kEmptyText) {}

std::string AttentionView::nameOf(const base::Json& record) const {
  const std::string alias = GameCommon::fieldText(record, "alias");
  if (alias.empty() || alias == " ") return GameCommon::fieldText(record, "nickname");
  return alias;
}

void AttentionView::userTapped(const std::string& userId) {
  if (delegate) delegate->didAttentionCellWithUserID(userId);
}

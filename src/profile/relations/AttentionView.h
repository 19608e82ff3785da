#pragma once
// The list of the users the signed-in user follows: pages of "336" with relation "2", each row
// named by the remark name the user gave, else by the nickname; a remark given while the list is
// open ("changeRemarkName") renames the user's row.

#include <memory>
#include <string>

#include "profile/relations/RelationListView.h"

class AttentionViewDelegate {
 public:
  virtual ~AttentionViewDelegate() = default;
  virtual void didAttentionCellWithUserID(const std::string& userId) {}
};

class AttentionView : public RelationListView {
 public:
  static constexpr const char* kEmptyText = "您还没有关注任何人，快去关注吧!";

  // Creates the view and loads its first page.
  static std::shared_ptr<AttentionView> initWithFrame(const ui::Rect& frame);
  explicit AttentionView(const ui::Rect& frame);

  // Loads the page of the current page index.
  void getInfoFromNet() { loadPage(); }
  void changeShiptype(const base::Json& userInfo) { relationChanged(userInfo); }

  // Not retained.
  AttentionViewDelegate* delegate = nullptr;

 protected:
  std::string nameOf(const base::Json& record) const override;
  void userTapped(const std::string& userId) override;
};

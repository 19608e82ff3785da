#pragma once
// The list of the users who follow the signed-in user (fans): pages of "336" with relation "3";
// the first answer refreshes the relation counters once when the host knew of new fans.

#include <cstdint>
#include <memory>
#include <string>

#include "profile/relations/RelationListView.h"

class FansViewDelegate {
 public:
  virtual ~FansViewDelegate() = default;
  virtual void jumpToPersonPageWithUserId(const std::string& userId) {}
};

class FansView : public RelationListView {
 public:
  static constexpr const char* kEmptyText = "您还没有粉丝!";

  // Creates the view and loads its first page.
  static std::shared_ptr<FansView> initWithFrame(const ui::Rect& frame);
  explicit FansView(const ui::Rect& frame);

  // Loads the page of the current page index (the flag is not used).
  void getFansBySort(bool sort) { loadPage(); }
  void changeFriendState(const base::Json& userInfo) { relationChanged(userInfo); }

  int64_t newCount = 0;
  // Not retained.
  FansViewDelegate* delegate = nullptr;

 protected:
  void pageAnswered() override;
  std::string nameOf(const base::Json& record) const override;
  void userTapped(const std::string& userId) override;
};

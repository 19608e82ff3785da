#pragma once
// The channels of one user ("780"), page by page, under the title "频道": the profile page opens
// it for a user with more channels than it shows. Rows show the type icon, never a count.

#include <string>

#include "channels/BaseChannelListController.h"

class MyChannelListController : public BaseChannelListController {
 public:
  void viewDidLoad() override;

  void requestChannelList();
  // A first page (no cursor) replaces the list; a further page without a list tells the user
  // there are no more.
  void handlerResult(const base::Json& list) override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override { headerRefreshing(); }

  std::string userId;

 private:
  std::weak_ptr<MyChannelListController> weakList();
};

#pragma once
// "订阅游戏公众号": the subscribed public accounts as the store keeps them, latest article first,
// each with its unread count. A row opens the account's articles, its head the account's detail;
// a swipe removes the account from the list (locally). 更多, at the right of the top bar, opens the
// directory of the current game's accounts, where more are found and subscribed.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "accounts/RSSChannelCell.h"
#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

class RSSChannelViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public RSSChannelCellDelegate {
 public:
  static constexpr const char* kTitle = "订阅游戏公众号";
  static constexpr const char* kMoreTitle = "更多";

  ~RSSChannelViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void getDataFromDB();
  // The directory of the current game's public accounts.
  void openDirectory();
  void onChannelInfosMessage();
  void clickHeadImage(RSSChannelCell& cell) override;
  // Takes the deleted account's row out of the list (wherever it stands by now).
  void deleteMsgObTable(const std::string& chilId);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView&, const ui::IndexPath&) override { return RSSChannelCell::kRowHeight; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView&, const ui::IndexPath&) override { return true; }
  std::string titleForDeleteConfirmationButton(ui::TableView&, const ui::IndexPath&) override { return "删除"; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

  // ---- State, read by tests ----
  const base::Json& m_array() const { return m_array_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return m_tabView_; }

 private:
  std::weak_ptr<RSSChannelViewController> weakList();

  base::Json m_array_ = base::Json::array();
  std::shared_ptr<ui::TableView> m_tabView_;
  // Accounts without a name already asked for while the screen lives: an answer that still
  // leaves the name empty must not make the list ask again without end.
  std::set<std::string> askedForName_;
};

#pragma once
// The stored entries of one subscribed public account, laid out like a conversation: the newest
// at the bottom, three older ones more with each pull down. Articles are cards that open the
// article page; the account's messages are bubbles whose head opens the account's detail.

#include <cstdint>
#include <memory>
#include <string>

#include "accounts/RSSListCellDetegate.h"
#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "ui/TableView.h"

class RSSChannelListController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public RSSListCellDetegate,
                                 public KKChatCellDelegate {
 public:
  static constexpr int64_t kPageSize = 3;
  // A later page is handed over this long after it was asked for.
  static constexpr double kLaterPageDelay = 1.0;
  static constexpr double kCardHeight = 290;
  static constexpr const char* kAllShownText = "在历史信息中查看所有文章";

  ~RSSChannelListController() override;

  const std::string& channelId() const { return channelId_; }
  void setChannelId(std::string value) { channelId_ = std::move(value); }
  const std::string& channelName() const { return channelName_; }
  void setChannelName(std::string value) { channelName_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void headerRefreshing() override;

  void getInfoFromLocol();
  void appendMessagesToTable(const base::Json& page);
  void moreButtonClick();
  void didCellActionWith(RSSListCell& cell) override;
  void chatUserHeadImgClicked(KKChatCell& cell) override;
  std::string getMessageTime(const std::string& time) const;
  // An article card (msgType empty or "channelDetails") or a message bubble.
  static bool isCard(const base::Json& entry);
  double rowHeight(const base::Json& entry) const;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool shouldHighlightRow(ui::TableView&, const ui::IndexPath&) override { return false; }

  // ---- State, read by tests ----
  const base::Json& m_array() const { return m_array_; }
  int64_t m_currentPage() const { return m_currentPage_; }
  bool dateIsNull() const { return dateIsNull_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return m_myTableView_; }

 private:
  std::weak_ptr<RSSChannelListController> weakList();
  void pageRead(int64_t page, const base::Json& entries);

  std::string channelId_;
  std::string channelName_;
  base::Json m_array_ = base::Json::array();
  int64_t m_currentPage_ = 0;
  bool dateIsNull_ = false;
  std::shared_ptr<ui::TableView> m_myTableView_;
};

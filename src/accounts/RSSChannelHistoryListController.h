/*
 * Declares a screen that serves as its table's data source and delegate and as its cards'
 * delegate. The first load, the base's reload and the foot's refresh share one request path, told
 * apart by m_currentPage_ and infoId_.
 */
#pragma once
// "历史信息": the articles one public account has published, as the server lists them ("360"),
// ten a page, paged by the id of the last article shown. A card opens the article page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "accounts/RSSListCellDetegate.h"
#include "base/Json.h"
#include "ui/TableView.h"
#include "channels/base/BaseChannelContentController.h"

// Instances must be owned by a shared_ptr, because the network callbacks get their weak pointer
// from shared_from_this.
class RSSChannelHistoryListController : public BaseChannelContentController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public RSSListCellDetegate {
 public:
  static constexpr const char* kTitle = "历史信息";
  static constexpr const char* kEmptyText = "暂无文章";
  static constexpr double kRowHeight = 300;
  static constexpr double kCardInset = 15;
  // With the inset of 15 the card ends at 297.5, which leaves 2.5 of the 300 row below it.
  // Changing one of the three numbers means checking this sum again.
  static constexpr double kCardHeight = 282.5;

  ~RSSChannelHistoryListController() override;

  const std::string& rss_channelId() const { return rss_channelId_; }
  void setRss_channelId(std::string value) { rss_channelId_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void getInfoFromNet();
  // After a failed request this asks for the same page again, since a failure does not advance the
  // paging.
  void baseViewReloadData() override { getInfoFromNet(); }
  void footerRefreshing() override { getInfoFromNet(); }
  void didCellActionWith(RSSListCell& cell) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- State, read by tests ----
  const base::Json& m_array() const { return m_array_; }
  int64_t m_currentPage() const { return m_currentPage_; }
  const std::optional<std::string>& infoId() const { return infoId_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return m_myTableView_; }

 private:
  std::weak_ptr<RSSChannelHistoryListController> weakHistory();
  void pageArrived(const base::Json& entity);

  std::string rss_channelId_;
  base::Json m_array_ = base::Json::array();
  // Number of pages received so far, so 0 means that none has come yet.
  int64_t m_currentPage_ = 0;
  // Has no value until a reply has left at least one article in the list.
  std::optional<std::string> infoId_;
  std::shared_ptr<ui::TableView> m_myTableView_;
};

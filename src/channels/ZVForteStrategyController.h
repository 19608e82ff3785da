#pragma once
// The strategy articles of a channel, page by page ("760"): each row its title, time, picture,
// summary and, for a video, its play time; a tap opens the article or the video. Nobody publishes
// here; a moderator deletes an article ("768") from the menu of a long press.

#include <cstdint>
#include <memory>
#include <string>

#include "app/PageCursor.h"
#include "base/Json.h"
#include "ui/TableView.h"
#include "channels/base/BaseChannelContentController.h"

class ZVForteStategyCell;

class ZVForteStrategyController : public BaseChannelContentController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  ~ZVForteStrategyController() override;

  void viewWillAppear(bool animated) override;
  void viewDidLoad() override;
  void anayze();
  void headerRefreshing() override;
  void footerRefreshing() override;
  // A tap on the failed load's "轻触屏幕重新加载" asks for the same page again.
  void baseViewReloadData() override { anayze(); }
  void referBottomView() override;
  void longPressToDo(ui::GestureRecognizer& recognizer);
  void onLongClickContext(ZVForteStategyCell& cell);
  void deleteAction();
  void channelInfoDeleteContent(const base::Json& article);
  void addChannelCommentNotification(const base::Json& comment);
  void rssZanSuccessfulNotification(const base::Json& praise);

  int64_t numberOfSections(ui::TableView& tableView) override { return 1; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 0; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const base::Json& m_dataArray() const { return m_dataArray_; }
  const std::string& m_LastcontentId() const { return pages_.lastId(); }
  int64_t handlerIndex() const { return handlerIndex_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  std::weak_ptr<ZVForteStrategyController> weakStrategy();

  base::Json m_dataArray_ = base::Json::array();
  PageCursor pages_{"contentId"};
  int64_t handlerIndex_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ZVForteStategyCell> sizingCell_;
};

#pragma once
// The base of the full-screen channel lists (followed channels, one user's channels): the rows
// of channels under the top bar "频道", the empty view, the loading and progress overlays, and
// opening a tapped channel by its type. It sends no request: each subclass fetches its pages
// and hands them to handlerResult.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}

class BaseChannelListController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 60;
  static constexpr const char* kEmptyText = "没有频道真可怕\r\n你可以在“聊游戏”内关注你感兴趣的";

  ~BaseChannelListController() override;

  void viewDidLoad() override;

  // Appends the page's channels in order and reloads.
  virtual void handlerResult(const base::Json& list);
  // Opens the channel's screen, or tells the user this version cannot show it.
  void actionChannelInfo(const base::Json& channelInfo);
  void createEmtyView();
  void detailEmtyView();

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The paging cursor, meant by each subclass in its own way.
  std::string lastResultId;
  base::Json m_resultArray = base::Json::array();
  bool isShowContentCount = false;

  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  const std::shared_ptr<ui::View>& eView() const { return eView_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }

 protected:
  std::shared_ptr<ui::TableView> m_tableView_;

 private:
  std::shared_ptr<ui::View> eView_;
  std::shared_ptr<ui::Label> msgLabel_;
};

#pragma once
// What the pages of the channel notices share: the list of notices the server hands out in
// pages ("msgList", the next page after the last "aboutMeid"), pull down and pull up, a tap on a
// row that opens the noticed content item, and a tap on a head that opens that user's page. The
// comment, like and vote pages differ in their request code, row and row height.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseScrollerTableVIew.h"
#include "base/Json.h"
#include "channels/ChannelNotifyCell.h"
#include "ui/TableView.h"

class ChannelNotifyBaseView;
namespace ui {
class ViewController;
}

// The owning screen: shows a screen a page hands over.
class ChannelNotifyPageDelegate {
 public:
  virtual ~ChannelNotifyPageDelegate() = default;
  virtual void tagOnClick(ChannelNotifyBaseView& page, const std::shared_ptr<ui::ViewController>& viewController,
                          bool present) {}
};
using ChannelNotifyCommentDelegate = ChannelNotifyPageDelegate;
using ChannelNotifyPraiseDelegate = ChannelNotifyPageDelegate;
using ChannelNotifyVoteDelegate = ChannelNotifyPageDelegate;

class ChannelNotifyBaseView : public BaseScrollerTableVIew,
                              public ui::TableViewDataSource,
                              public ChannelNotifyCellDelegate {
 public:
  ChannelNotifyBaseView(const ui::Rect& frame, std::string requestCode, std::string userPageClassName);
  ~ChannelNotifyBaseView() override;

  // Not retained.
  ChannelNotifyPageDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelNotifyPageDelegate* delegate) { delegate_ = delegate; }

  void changCharacter(const base::Json& characterInfo) override;
  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void requestNotifyAboutMe();
  // Loads one item ("764") and opens its page.
  void channelDetailLoadSingleContent(const std::string& contentId);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void userHeadImageOnClick(ChannelNotifyCell& cell) override;

  const base::Json& m_resultArray() const { return m_resultArray_; }
  const std::optional<std::string>& requestLastId() const { return requestLastId_; }
  const std::string& requestCode() const { return requestCode_; }

 protected:
  // Builds the table, its pull controls, the loading view and the progress overlay.
  void startUI();
  virtual std::shared_ptr<ChannelNotifyCell> makeCell() const = 0;
  // After a head tap opened the user's page.
  virtual void didOpenUser(int64_t row) {}
  // The notice of a row, null when there is none.
  base::Json noticeAt(int64_t row) const;

 private:
  void answered(const base::Json& entity, bool replace);
  void failed(const base::Json& error);

  std::string requestCode_;
  std::string userPageClassName_;
  base::Json m_resultArray_ = base::Json::array();
  std::optional<std::string> requestLastId_;
  ChannelNotifyPageDelegate* delegate_ = nullptr;
};

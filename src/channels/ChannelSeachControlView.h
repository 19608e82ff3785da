#pragma once
// The keyword search for channels, laid over its host while the user searches: the search strip
// on top and the results under it. It asks the server ("758") at every change of the typed text,
// pages on when pulled up, and reports a tapped result or the cancel button to the host. An
// answer that comes for a keyword the user has since changed is dropped.

#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}
class ChannelSearchView;
class ChannelSeachControlView;

class channelControlDelegate {
 public:
  virtual ~channelControlDelegate() = default;
  // The user closed the search.
  virtual void cancelSearchView(ChannelSeachControlView& view) {}
  // A found channel was chosen.
  virtual void didSelectSearchCell(ChannelSeachControlView& view, const base::Json& channelInfo) {}
};

class ChannelSeachControlView : public BaseView,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::SearchBarDelegate {
 public:
  static constexpr double kStripHeight = 45;
  static constexpr double kSlide = 0.2;
  static constexpr const char* kNoKeywordText = "输入关键字搜索更多频道";

  // Builds the panel and brings it up with the keyboard.
  static std::shared_ptr<ChannelSeachControlView> initWithFrame(const ui::Rect& frame);
  explicit ChannelSeachControlView(const ui::Rect& frame);
  ~ChannelSeachControlView() override;

  // Not retained.
  channelControlDelegate* delegate() const { return delegate_; }
  void setDelegate(channelControlDelegate* delegate) { delegate_ = delegate; }

  // Hides the tab bar, takes the keyboard and slides the panel up under the status bar.
  void showKeyBorad();
  // Empties keyword and results, brings the tab bar back and slides the panel away.
  void hideKeyBoard();
  // Marks the shown result of the same "id" as followed.
  void attentionChannelNotification(const base::Json& channelInfo);
  // One search request; with isRefer the results stay visible while it runs.
  void searchChannelList(const std::string& keyword, bool isRefer);
  void loadMoreChannel();
  void headerRefreshing() override;
  void footerRefreshing() override;
  void createEmtyView();
  void detailEmtyView();

  bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
  bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override { return true; }
  void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
  void searchButtonClicked(ui::SearchBar& searchBar) override;
  void cancelButtonClicked(ui::SearchBar& searchBar) override;

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return 60; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;

  const base::Json& results() const { return m_resultArray_; }
  const std::string& m_lastResultId() const { return m_lastResultId_; }
  const std::string& tempKeyWord() const { return tempKeyWord_; }
  const std::shared_ptr<ChannelSearchView>& searchView() const { return searchView_; }
  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  const std::shared_ptr<ui::View>& eView() const { return eView_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }

 private:
  void startUI();
  std::weak_ptr<ChannelSeachControlView> weakPanel();
  void emptyResults();

  std::shared_ptr<ChannelSearchView> searchView_;
  std::shared_ptr<ui::TableView> m_tableView_;
  base::Json m_resultArray_ = base::Json::array();
  std::string m_lastResultId_;
  std::string tempKeyWord_;
  std::shared_ptr<ui::View> eView_;
  std::shared_ptr<ui::Label> msgLabel_;
  channelControlDelegate* delegate_ = nullptr;
};

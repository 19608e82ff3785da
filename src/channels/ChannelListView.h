#pragma once
// The channel list of the channels tab for the current game character, in one table: the search
// strip, the game's banners, the followed-channels row, "推荐频道" and "更新频道" (which pages on
// when pulled up). It loads from the application server ("799", "773", banners "809"), keeps
// current through the notifications of the channel screens (a channel followed or left is asked
// for again, so that the followed-channels row counts it), and opens channels and banner targets
// by handing the new screen to its host.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "channels/BannerCell.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Label;
class ViewController;
}  // namespace ui

class ChannelListView;
class ChannelSearchView;

class ChannelListViewDelegate {
 public:
  virtual ~ChannelListViewDelegate() = default;
  // Asks the host to push a screen.
  virtual void didJumpPageWithControllerView(ChannelListView& view,
                                             std::shared_ptr<ui::ViewController> controller) {}
  // A channel was followed (the notification's channel dictionary).
  virtual void attentionChannel(ChannelListView& view, const base::Json& channelInfo) {}
  // Asks the host to open the channel search.
  virtual void doSearchAction(ChannelListView& view) {}
};

class ChannelListView : public BaseView,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public BannerCellDelegate {
 public:
  static constexpr double kRowHeight = 60;
  static constexpr double kSearchHeight = 44;
  static constexpr double kHeaderHeight = 25;
  static constexpr const char* kEmptyText = "没有频道真可怕\r\n点击右上创建自己的专属频道";

  // Builds the list (observers, table, search strip, empty state, overlay, refresh controls and,
  // the first time on the device, the channel guide).
  static std::shared_ptr<ChannelListView> initWithFrame(const ui::Rect& frame);
  explicit ChannelListView(const ui::Rect& frame);
  ~ChannelListView() override;

  // Not retained.
  ChannelListViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelListViewDelegate* delegate) { delegate_ = delegate; }

  // Loads banners and list for the character's "gameid" and "id", the search row tucked away.
  void selectCharacter(const base::Json& character);
  void requestChannelList(const std::string& gameId, const std::string& characterId);
  void requestChannelList(const std::string& gameId, const std::string& characterId, bool isRefer);
  // Applies a "799" answer.
  void handlerChannelList(const base::Json& answer, bool isRefer);
  // "773": the next page of further channels.
  void loadMoreChannel();
  void requestBanner(const std::string& gameId);
  void resetBanner(const base::Json& banners);
  // Marks the channel read ("contentTotal" "0") and opens its screen, or tells the user that
  // this version cannot show it.
  void actionChannelInfo(base::Json& channelInfo);
  void actionChannelInfo(const base::Json& channelInfo);
  // Opens what a banner points to.
  void actionBannerInfo(const base::Json& bannerInfo);
  // Removes the channel from the recommended and further lists.
  void removeChannelFromList(const std::string& channelId);
  void detailEmtyView();
  // Hands a screen to the host.
  void jumpController(std::shared_ptr<ui::ViewController> controller);
  void searchResultShow();

  // The host tells whether the list is on screen: a list that leaves takes its toast with it,
  // and a toast it asked for just before leaving does not show over the next screen.
  void setShowing(bool showing);
  bool isShowing() const { return showing_; }

  void headerRefreshing() override;
  void footerRefreshing() override;
  void baseViewReloadData() override;

  void onClickBannerWithIndex(BannerCell& cell, const base::Json& bannerInfo) override;

  int64_t numberOfSections(ui::TableView& tableView) override { return 4; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  const std::shared_ptr<ChannelSearchView>& searchView() const { return searchView_; }
  const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
  const std::shared_ptr<ui::View>& eView() const { return eView_; }
  const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
  const base::Json& banners() const { return banners_; }
  const base::Json& attentionDict() const { return attentionDict_; }
  const base::Json& m_resultArray() const { return m_resultArray_; }
  const base::Json& m_resultArray2() const { return m_resultArray2_; }

  // Fills a channel row from a channel dictionary (the rule every list of the main tab uses).
  static void fillChannelCell(class ChannelListCell& cell, const base::Json& channel);

 private:
  void setUp();
  std::weak_ptr<ChannelListView> weakList();
  void applyChannelInfo(const base::Json& object, bool edited);
  // The list of the selected character asked for again, as a pull asks: the followed-channels
  // row the server describes changes only with a list answer.
  void requestListAgain();
  // The toast at the end of the further channels: shown after the usual delay, and only when the
  // list has stayed on screen since it asked.
  void showNoMoreChannels();

  ChannelListViewDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::TableView> m_tableView_;
  std::shared_ptr<ChannelSearchView> searchView_;
  std::shared_ptr<ui::Button> searchButton_;
  std::shared_ptr<ui::View> eView_;
  std::shared_ptr<ui::Label> msgLabel_;
  base::Json banners_ = base::Json::array();
  base::Json attentionDict_ = base::Json::object();
  base::Json m_resultArray_ = base::Json::array();
  base::Json m_resultArray2_ = base::Json::array();
  bool showing_ = true;
  // Counts the times the list left the screen.
  uint64_t leaves_ = 0;
};

#pragma once
// The content screen of a text, picture-and-text or vote channel. In its list mode it shows the
// channel's items page by page ("760", the first page kept per user and shown at once on the
// next opening) under the channel's banners, with the head, the information button and the bottom
// bar with publishing and following; in its single-item mode (mmType 100) it shows one item
// ("764") with its whole text. A row's actions: vote ("783"), praise ("767"), delete or report
// ("768"), comments, the whole text, the author's page and the picture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "app/PageCursor.h"
#include "base/Json.h"
#include "channels/BannerCell.h"
#include "channels/ChannelDetailTableViewCell.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"
#include "channels/views/ChannelContentBottomView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class LinkTextLabel;
}  // namespace ui

class OptionStateView;

class ChannelDetailViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ChannelDetailTableViewCellDelegate,
                                    public ChannelContentBottomViewDelegate,
                                    public BannerCellDelegate,
                                    public ui::ActionSheetDelegate {
 public:
  // The mode of one item shown alone.
  static constexpr int32_t kSingleItemMode = 100;
  static constexpr const char* kCacheKeyPrefix = "channelContentListCache_";
  static constexpr const char* kEmptyText = "没有发现任何内容\r\n要不我先来一发";
  // A row's text is cut at these heights, without and with a picture; a row tap opens the whole
  // text above 150 and 60.
  static constexpr double kTextLimit = 150;
  static constexpr double kTextLimitWithPicture = 70;
  static constexpr double kTapLimitWithPicture = 60;
  static constexpr int64_t kDeleteSheetTag = 100;
  static constexpr int64_t kReportSheetTag = 110;
  // How long after a praise's answer its success box shows.
  static constexpr double kPraiseMessageDelay = 0.3;

  ~ChannelDetailViewController() override;

  void viewDidLoad() override;
  void startUI();
  void initTitleMsg();
  void channelInfoViewLoadData();
  void reInitChannelInfo(const base::Json& info);
  void createBottom();
  void referBottomView();
  void attentionChannel();
  void backToChannelDetail();
  void channelDetailLoadData();
  void channelDetailLoadSingleContent();
  void detailEmtyView();
  void createEmtyView();
  void registeredNotification();
  void requestBanner();
  void requestBanner(const std::string& gameId, const std::string& channelId);
  void actionBannerInfo(const base::Json& bannerInfo);

  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  void rightButtonAction();
  void backButtonClick(ui::Control* sender) override;
  void backTolastPage(ui::GestureRecognizer* sender) override;
  void ceshi() override;

  // ---- The notifications of list mode ----
  void contentListRefresh(const base::Json& item);
  void deleteChannelCommentNotification(const base::Json& comment);
  void addChannelCommentNotification(const base::Json& comment);
  void optopnActionNotification(const base::Json& vote);
  void cancelAttentionChannelSuccessfulNotification(const std::string& channelId);

  // ---- Row actions ----
  void lookForComments(ChannelDetailTableViewCell& cell) override;
  void deleteOrReport(ChannelDetailTableViewCell& cell) override;
  void praseContent(ChannelDetailTableViewCell& cell) override;
  void lookBigImage(ChannelDetailTableViewCell& cell) override;
  void spreadContent(ChannelDetailTableViewCell& cell) override;
  void lookUserInfo(ChannelDetailTableViewCell& cell) override;
  void optionAction(OptionStateView& option);
  void channelInfoDeleteContent();
  void channelDetailReport();
  void channelDetailPrase(const std::string& contentId);
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;

  void channelDetailCreateContent(ChannelContentBottomView& bottomView) override;
  void channelDetailAttentionChannel(ChannelContentBottomView& bottomView) override;
  void onClickBannerWithIndex(BannerCell& cell, const base::Json& bannerInfo) override;

  // ---- Table ----
  int64_t numberOfSections(ui::TableView& tableView) override { return 2; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 0; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- The row's measures ----
  struct DisplaySize {
    double width = 0;
    double height = 0;
  };
  // A picture of w × h pixels fitted into a square of the screen's width, never enlarged.
  static DisplaySize handlerImageSize(double imgwidth, double imgheight);
  // The text's height at the screen's width less 20, by one shared measuring label.
  static double heightForEmojiText(const std::string& text);
  // The height of an item's row in a screen of the type and mode; `last`: the list's last row.
  static double contentRowHeight(const base::Json& item, int64_t type, int32_t mmType, bool last);
  // Fills the cell from the item for a screen of the type and mode; the vote bars report to the
  // screen when there is one.
  void fillContentCell(ChannelDetailTableViewCell& cell, base::Json& item, const ui::IndexPath& indexPath);

  int64_t type = 0;
  std::string channelId;
  std::string channelName;
  int64_t subscriberTotal = 0;
  std::string memberNickName;
  std::string comparison;
  std::string isGuanZhu;
  std::string ownerUserId;
  int32_t mmType = 0;
  std::string contentId;

  const std::vector<base::JsonRef>& m_dataArray() const { return m_dataArray_; }
  const std::string& m_LastcontentId() const { return pages_.lastId(); }
  const base::JsonRef& m_currentDataDic() const { return m_currentDataDic_; }
  const base::Json& banners() const { return banners_; }
  const base::Json& channelInfoDict() const { return channelInfoDict_; }
  const std::shared_ptr<ui::View>& eView() const { return eView_; }
  const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }
  const std::shared_ptr<ChannelContentBottomView>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
  const std::shared_ptr<ui::Button>& infoButton() const { return rightButton_; }

 private:
  std::weak_ptr<ChannelDetailViewController> weakDetail();
  bool isSingleItem() const { return mmType == kSingleItemMode; }
  std::string cacheKey() const { return kCacheKeyPrefix + channelId; }
  base::JsonRef itemAt(int64_t row) const;
  base::JsonRef itemOfCell(const ChannelDetailTableViewCell& cell) const;
  // Opens the item alone, with its whole text.
  void openSingleItem(const base::JsonRef& item);
  // The item whose "contentId" is the id, or none.
  base::JsonRef findItem(const std::string& id) const;
  void setItems(const base::Json& list, bool append);

  std::vector<base::JsonRef> m_dataArray_;
  PageCursor pages_{"contentId"};
  base::JsonRef m_currentDataDic_;
  base::Json banners_;
  base::Json channelInfoDict_;
  std::shared_ptr<ui::View> eView_;
  std::shared_ptr<ui::Label> emptyLabel_;
  std::shared_ptr<ChannelContentBottomView> bottomView_;
  std::shared_ptr<ui::TableView> m_tableView_;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::ActionSheet> sheet_;
};

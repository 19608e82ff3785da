#pragma once
// "我的动态": one user's own posts, newest first, twenty a page, as a dated list under his cover,
// nickname and head picture. A row opens its post (or the article it shares); on the signed-in
// user's own list a long press deletes a post and a button opens the about-me notices, and the
// first row is kept as his latest post. A post sent meanwhile reloads the first page.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "feed/cells/MyCircleCell.h"
#include "ui/TableView.h"
#include "web/ChannelSendCircleController.h"

namespace ui {
class ImageView;
class Label;
class Button;
}

class MyCircleViewController : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public MyCircleCellDelegate,
                               public TableViewDatasourceDidChange {
 public:
  static constexpr const char* kPageSize = "20";
  static constexpr size_t kFullPage = 20;

  MyCircleViewController();
  ~MyCircleViewController() override;

  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& value) { userId_ = value; }
  const std::string& nickNmaeStr() const { return nickNmaeStr_; }
  void setNickNmaeStr(const std::string& value) { nickNmaeStr_ = value; }
  const std::string& imageStr() const { return imageStr_; }
  void setImageStr(const std::string& value) { imageStr_ = value; }

  void viewDidLoad() override;

  // ---- Pages ----
  void getInfoFromNet(bool quiet);
  void refreshDynamic();
  void headerRefreshing() override;
  void footerRefreshing() override { getInfoFromNet(true); }
  // The post screen opened from a row tells of a post it deleted or added.
  void dynamicListDeleteOneDynamic(const base::Json& post) override;
  void dynamicListAddOneDynamic(const base::Json& post) override;
  void setLastDy(base::Json post);

  // ---- Rows ----
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void onClickContext(MyCircleCell& cell) override;
  void onLongClickContext(MyCircleCell& cell) override;
  void deleteAction();
  void delCellWithMsgId(const std::string& msgId);
  void deleteMyCircle(const std::string& msgId);
  void publishInfo();
  void enterPersonPage();

  // The day ("dd"), the month with the calendar year ("MMM,yyyy" in English) and the time
  // ("HH:mm") of a time in milliseconds; a value of nine digits or fewer comes back as it is.
  static std::string getDataWithTimeDataInterval(const std::string& time);
  static std::string getDataWithTimeInterval(const std::string& time);
  static std::string getDataWithTimeMiaoInterval(const std::string& time);
  // The pictures of a post's "img" (a trailing empty or blank piece dropped).
  static std::vector<std::string> picturesOf(const std::string& img);

  const base::Json& dataArray() const { return dataArray_; }
  const std::string& aboutOthersId() const { return aboutOthersId_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::Button>& aboutMeButton() const { return aboutMeButton_; }
  int64_t detailIndex = -1;

 private:
  std::shared_ptr<MyCircleViewController> strongSelf();
  bool isOwnList() const;
  void openPost(const base::Json& post, bool withPoster);

  std::string userId_;
  std::string nickNmaeStr_;
  std::string imageStr_;
  base::Json dataArray_ = base::Json::array();
  std::string aboutOthersId_;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::ImageView> topImgaeView_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Button> aboutMeButton_;
};

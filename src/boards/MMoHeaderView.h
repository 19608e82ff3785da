#pragma once
// The header of the board's wall: a small table of discover entries (team finding, nearby
// players, players of the same realm, the gag wall) chosen by the current game, its team support
// and the selected character, with reminder texts from the server ("264", "801"), and the board
// row whose button lets a female user post a photo and shows others the day's board.

#include <memory>
#include <string>

#include "base/Json.h"
#include "boards/MMoGirlDDCell.h"
#include "ui/CollectionReusableView.h"
#include "ui/TableView.h"

class mmoHeaderViewDelegate {
 public:
  virtual ~mmoHeaderViewDelegate() = default;
  // A tapped entry {"tagName", "icon", "title"}.
  virtual void cellIsClicked(const base::Json& entry) {}
  virtual void mmoHeaderTakePhotos() {}
};

class MMoHeaderView : public ui::CollectionReusableView,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public MMoGirlDDCellDelegate {
 public:
  static constexpr double kRowHeight = 40;
  static constexpr double kSectionGap = 10;

  static std::shared_ptr<MMoHeaderView> initWithFrame(const ui::Rect& frame);
  ~MMoHeaderView() override;

  static base::Json createDict(const std::string& tagName, const std::string& iconName,
                               const std::string& titmeName);
  // Builds the entry table for the current game and character (nothing before sign-in).
  void updateUI();
  // The reminder text of the team entry ("264") and of the nearby entry ("801").
  void loadNewGoupInfo(const std::string& characterId, const std::string& gameId);
  void loadNewNearByInfo();
  void takePhotos() override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return kSectionGap; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Not owned: the wall sets itself and clears it before it goes.
  mmoHeaderViewDelegate* delegate() const { return delegate_; }
  void setDelegate(mmoHeaderViewDelegate* delegate) { delegate_ = delegate; }

  const base::Json& groupDic() const { return groupDic_; }
  const base::Json& nearByDic() const { return nearByDic_; }
  const base::Json& dataArray() const { return dataArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 private:
  explicit MMoHeaderView(const ui::Rect& frame);

  base::Json groupDic_;
  base::Json nearByDic_;
  std::shared_ptr<ui::TableView> tableView_;
  base::Json dataArray_ = base::Json::array();
  mmoHeaderViewDelegate* delegate_ = nullptr;
};

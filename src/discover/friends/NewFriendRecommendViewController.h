#pragma once
// The people the system recommends (the stored recommendations, newest first), ticked to be
// followed together ("292"); the heads of the ticked people line up in a strip at the bottom,
// ended by a fixed mark. A row opens the person's page.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "discover/friends/NewRecommendCell.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class CollectionView;
class Label;
}  // namespace ui

class NewFriendRecommendViewController : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegateFlowLayout,
                                         public RecommendCellDelegate {
 public:
  static constexpr const char* kTitle = "添加成员";
  static constexpr const char* kEndMark = "find_billboard";
  // Over the empty list, once every recommendation is followed or none came.
  static constexpr const char* kEmptyText = "暂无推荐好友";
  static constexpr double kRowHeight = 60;
  static constexpr double kBarHeight = 50;
  static constexpr double kItemSize = 34;
  static constexpr double kItemSpacing = 15;
  static constexpr double kScrollDuration = 0.3;
  static constexpr int64_t kHeadWidth = 80;

  ~NewFriendRecommendViewController() override;

  void viewDidLoad() override;
  // Reads the stored recommendations again; the ticked ones join the strip.
  void getInfo();
  void buildAddMembersScroll();
  void didClickChooseAll(ui::Button& button);
  void chooseWithCell(NewRecommendCell& cell) override;
  // Follows the ticked people.
  void addMembers(ui::Button& button);
  void updataInfoWithId(const base::Json& items);
  static std::shared_ptr<ui::Image> headPlaceholderImage(const std::string& gender);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  const std::vector<base::JsonRef>& m_dataArray() const { return m_dataArray_; }
  const std::vector<base::JsonRef>& addMemArray() const { return addMemArray_; }
  bool isChoose() const { return isChoose_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::CollectionView>& m_customCollView() const { return m_customCollView_; }
  const std::shared_ptr<ui::Button>& m_button() const { return m_button_; }
  const std::shared_ptr<ui::Button>& chooseAllButton() const { return chooseAllButton_; }
  const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }
  // Where the strip rests: its end, so that the end mark stays in view.
  double stripRestOffset() const;

 private:
  std::weak_ptr<NewFriendRecommendViewController> weakRecommend();
  void resetStrip();
  void insertBeforeEndMark(const base::JsonRef& entry);
  void setButtonTitle();
  // The choose-all button and the empty note follow the list; the follow button is live only
  // with someone ticked.
  void showState();
  void scrollStrip(bool animated);
  void reloadAll();
  void followed();
  // Takes a player just put on the black list out of the list and the strip of those ticked.
  void removeBlackListed(const std::string& userId);

  std::vector<base::JsonRef> m_dataArray_;
  std::vector<base::JsonRef> addMemArray_;
  base::JsonRef endMark_ = base::makeJsonRef(base::Json{{"headImgID", kEndMark}});
  bool isChoose_ = true;
  std::shared_ptr<ui::TableView> m_myTableView_;
  std::shared_ptr<ui::CollectionView> m_customCollView_;
  std::shared_ptr<ui::CollectionViewFlowLayout> m_layout_;
  std::shared_ptr<ui::Button> m_button_;
  std::shared_ptr<ui::Button> chooseAllButton_;
  std::shared_ptr<ui::Label> emptyLabel_;
};

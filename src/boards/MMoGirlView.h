#pragma once
// The board's photo wall: a two-column waterfall of the photos female players posted for the
// selected character's game, loaded page by page ("380"), refreshed on a pull, extended near the
// end, liked and unliked ("381", kept for later without a network) with a flying heart, and topped
// by the header of discover entries. A newly posted photo ("sendNewMGirlPhoto") goes first; a
// like or a comment made on a photo's post page counts on its card.
// The channel's copy of the wall (ZVMoGirlView) is the same wall without the header.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "boards/MMoHeaderView.h"
#include "boards/WaterFCell.h"
#include "widgets/WaterFLayout.h"

namespace base {
struct Notification;
}
namespace ui {
class CollectionView;
class ImageView;
class LoadMoreFooterView;
class ViewController;
}  // namespace ui

// The wall's owner; every operation is optional.
class NewMoGirlViewDelegate {
 public:
  virtual ~NewMoGirlViewDelegate() = default;
  // A screen the wall opens; the owner shows it.
  virtual void didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) {}
  // The post behind a tapped photo.
  virtual void lookBigImage(const std::string& messageId) {}
  // Scrolled down / up far from the top.
  virtual void changeTitle() {}
  virtual void toptitle() {}
  // The header's board button of a female user: the posting check.
  virtual void rightBtnOnClick2222() {}
};

class MMoGirlView : public BaseView,
                    public ui::CollectionViewDataSource,
                    public WaterFLayoutDelegate,
                    public WaterFCellDelegate,
                    public mmoHeaderViewDelegate {
 public:
  static constexpr const char* kNewPhotoNotification = "sendNewMGirlPhoto";
  static constexpr const char* kCellIdentifier = "cell";
  static constexpr const char* kHeaderIdentifier = "header";
  static constexpr const char* kEmptyText = "暂无数据!";
  static constexpr int64_t kPageSize = 20;
  static constexpr int64_t kFirstPageSize = 4;
  // A cell's tag is its item's index plus this.
  static constexpr int64_t kTagBase = 1000;
  static constexpr double kFlyDuration = 0.7;

  static std::shared_ptr<MMoGirlView> initWithFrame(const ui::Rect& frame);
  ~MMoGirlView() override;

  // The wall of the character's game, from its first page of kFirstPageSize.
  void changCharacter(const base::Json& characterDic);
  void getInfoFromNetWithCount(int64_t count, bool isRefer);
  // Skips `count` photos; a load while another is in flight is dropped.
  void getInfoFromNetWithCount(int64_t count, bool isRefer, int64_t maxSize);
  void baseViewReloadData() override;
  void headerRefreshing() override;
  void footerRefreshing() override;
  // A photo just posted: first in the list.
  void sendNEWMogirlPhoto(const base::Notification& notification);
  // A like or a comment given or taken back on a photo's post, on the screens opened from the
  // wall: its card counts it as the post page does.
  void takePostChange(const base::Notification& notification);
  // Appends the items and reloads.
  void setDataArray(const base::Json& items);
  // The load-more footer under the photos.
  ui::LoadMoreFooterView* footer() const;

  // ---- Sizes ----
  // The picture's size of an item on a screen of the width: w = width / 2 − 15 and the item's
  // proportions (a missing or zero size gives a square).
  static ui::Size getImageHeight(const base::Json& item, double screenWidth);
  // The item's size: the picture and the 60 points of its poster line (67 for a very tall or wide
  // picture).
  static ui::Size itemSize(const base::Json& item, double screenWidth);
  // The room of the header of discover entries for the selected character and the current game.
  static double headerHeight();

  // ---- Collection view ----
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& collectionView,
                                                                          const std::string& kind,
                                                                          const ui::IndexPath& indexPath) override;
  bool shouldHighlightItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override {
    return false;
  }
  ui::Size sizeForItemAtIndexPath(ui::CollectionView& collectionView, WaterFLayout& layout,
                                  const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::CollectionView& collectionView, WaterFLayout& layout,
                                                 int64_t section) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // ---- Cells and header ----
  void didZanBtnWithCell(WaterFCell& cell) override;
  void didImageAction(WaterFCell& cell) override;
  void didUserHeadImgAndNameLB(WaterFCell& cell) override;
  void cellIsClicked(const base::Json& entry) override;
  void mmoHeaderTakePhotos() override;

  // ---- Likes ----
  void zanAction(const std::string& photoId);
  void didZanActionWithGirlId(const std::string& photoId);
  void zanOrCancelZanWithCell(WaterFCell& cell);
  void flyAnnimitation(WaterFCell& cell);

  // Not owned: the owner clears it before it goes.
  NewMoGirlViewDelegate* delegate() const { return delegate_; }
  void setDelegate(NewMoGirlViewDelegate* delegate) { delegate_ = delegate; }

  const base::Json& m_array() const { return m_array_; }
  const std::shared_ptr<ui::CollectionView>& cView() const { return cView_; }
  const std::shared_ptr<WaterFLayout>& flowLayout() const { return flowLayout_; }
  const std::shared_ptr<MMoHeaderView>& header() const { return header_; }
  const std::shared_ptr<ui::ImageView>& flyAnimatation() const { return flyAnimatation_; }
  bool isLoading() const { return isLoading_; }
  const std::string& gameid() const { return gameid_; }
  const std::string& characterId() const { return characterId_; }
  int64_t didNumber() const { return didNumber_; }

 protected:
  // How a copy of the wall differs.
  struct Style {
    // The header of discover entries, the back-to-top title and the progress overlay.
    bool withHeader = true;
    // The opener's name the user page gets, and the owner of the list requests.
    const char* className = "MMoGirlView";
    double loadingX = 0;
  };

  MMoGirlView(const ui::Rect& frame, Style style);
  void buildView();

 private:
  // The item of a cell's tag, or nullptr outside the list.
  base::Json* itemOfCell(const WaterFCell& cell);
  void listArrived(int64_t count, const base::Json& entity);
  void listFailed(const base::Json& error);
  void endRefreshing();
  // Reloads the photos and puts the load-more footer after their end.
  void reloadWall();

  Style style_;
  base::Json m_array_ = base::Json::array();
  std::shared_ptr<WaterFLayout> flowLayout_;
  int64_t didNumber_ = 0;
  std::shared_ptr<MMoHeaderView> header_;
  std::shared_ptr<ui::ImageView> flyAnimatation_;
  bool isLoading_ = false;
  double contentOffsetY_ = 0;
  std::string gameid_;
  std::string characterId_;
  std::shared_ptr<ui::CollectionView> cView_;
  NewMoGirlViewDelegate* delegate_ = nullptr;
};

#pragma once
// The photo picker: a full-screen grid of the photo library's photos, album by album, from
// which the user picks one photo (nMaxCount 1 or less, other than -1: a tap delivers it) or
// several (up to nMaxCount, or any number for -1, delivered with OK in the order chosen). It
// hands its delegate the full pictures (nResultType 0) or the library's item handles, or tells
// it the user closed it; the delegate dismisses it. The photo library is read through
// PhotoLibraryHelper; the newest photo comes first.
//
// Background work (grid thumbnails, preparing the chosen photos) reads the photo list it was
// started on, never one a re-read replaced; a thumbnail that comes after its cell was reused
// is dropped.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/CollectionView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class PhotoPickerControllerDelegate;
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressHUD;
}  // namespace ui

class PhotoPickerController : public ui::ViewController,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
 public:
  static constexpr double kTopBarHeight = 64;
  static constexpr const char* kTitle = "相册";
  static constexpr double kBottomMenuHeight = 50;
  static constexpr double kAlbumRowHeight = 50;
  static constexpr double kAlbumListMostHeight = 200;
  static constexpr double kMenuAnimation = 0.2;
  static constexpr const char* kProcessingText = "处理中...";

  // What the selection holds for a row: its order number, and when it was chosen (for photos
  // of equal order numbers).
  struct Choice {
    uint64_t order = 0;
    uint64_t sequence = 0;
  };

  PhotoPickerController();
  ~PhotoPickerController() override;

  std::weak_ptr<PhotoPickerControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PhotoPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  int64_t nResultType() const { return nResultType_; }
  void setNResultType(int64_t type) { nResultType_ = type; }
  int64_t nMaxCount() const { return nMaxCount_; }
  void setNMaxCount(int64_t count) { nMaxCount_ = count; }
  int64_t nColumnCount() const { return nColumnCount_; }
  void setNColumnCount(int64_t count) { nColumnCount_ = count < 1 ? 1 : count; }
  // Whether more than one photo may be chosen.
  bool isMultiPick() const { return nMaxCount_ > 1 || nMaxCount_ == -1; }

  const std::map<int64_t, Choice>& dSelected() const { return dSelected_; }
  bool menuIsShow() const { return menuIsShow_; }
  const std::shared_ptr<ui::CollectionView>& cvPhotoList() const { return cvPhotoList_; }
  const std::shared_ptr<ui::TableView>& tvAlbumList() const { return tvAlbumList_; }
  const std::shared_ptr<ui::View>& vDimmed() const { return vDimmed_; }
  const std::shared_ptr<ui::View>& vBottomMenu() const { return vBottomMenu_; }
  const std::shared_ptr<ui::Button>& btSelectAlbum() const { return btSelectAlbum_; }
  const std::shared_ptr<ui::Label>& lbSelectCount() const { return lbSelectCount_; }
  const std::shared_ptr<ui::ImageView>& ivShowMark() const { return ivShowMark_; }
  const std::shared_ptr<ui::Button>& btOK() const { return btOK_; }
  const std::shared_ptr<ui::Button>& btCancle() const { return btCancle_; }
  const std::shared_ptr<ui::ImageView>& ivLine1() const { return ivLine1_; }
  const std::shared_ptr<ui::ImageView>& ivLine2() const { return ivLine2_; }
  const std::shared_ptr<ui::Label>& lbTitle() const { return lbTitle_; }
  const std::shared_ptr<ui::Button>& btBack() const { return btBack_; }
  const std::shared_ptr<ui::Button>& btUp() const { return btUp_; }
  const std::shared_ptr<ui::Button>& btDown() const { return btDown_; }
  const std::shared_ptr<ui::ProgressHUD>& hud() const { return hud_; }

  void viewDidLoad() override;
  // The status bar is hidden while the picker is shown, and comes back as it was.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void readAlbumList();
  void showPhotosInGroup(int64_t index);
  void onSelectAlbum();
  void onSelectPhoto();
  void onCancel();
  // The back keys close an open album list first, then the picker as its close button does.
  void navigateBack() override;
  void onUp();
  void onDown();

  // The grid.
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  // The album list.
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Either: the grid's scroll shows and hides the scroll buttons.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

 private:
  void initBottomMenu();
  void initTopBar();
  void updateCounter();
  void showMenu(bool show);
  void updateScrollButtons(bool animated);
  double itemSide() const;

  std::weak_ptr<PhotoPickerControllerDelegate> delegate_;
  int64_t nResultType_ = 0;
  int64_t nMaxCount_ = 9;
  int64_t nColumnCount_ = 3;
  std::map<int64_t, Choice> dSelected_;
  uint64_t choices_ = 0;
  bool menuIsShow_ = false;
  int64_t shownAlbum_ = 0;
  std::shared_ptr<ui::ProgressHUD> hud_;
  std::shared_ptr<ui::CollectionView> cvPhotoList_;
  std::shared_ptr<ui::TableView> tvAlbumList_;
  std::shared_ptr<ui::View> vDimmed_;
  std::shared_ptr<ui::View> vBottomMenu_;
  std::shared_ptr<ui::Button> btSelectAlbum_;
  std::shared_ptr<ui::Label> lbSelectCount_;
  std::shared_ptr<ui::ImageView> ivShowMark_;
  std::shared_ptr<ui::Button> btOK_;
  std::shared_ptr<ui::Button> btCancle_;
  std::shared_ptr<ui::View> vTopBar_;
  std::shared_ptr<ui::Label> lbTitle_;
  std::shared_ptr<ui::Button> btBack_;
  std::shared_ptr<ui::ImageView> ivLine1_;
  std::shared_ptr<ui::ImageView> ivLine2_;
  std::shared_ptr<ui::Button> btUp_;
  std::shared_ptr<ui::Button> btDown_;
  std::optional<base::NotificationCenter::Token> foregroundToken_;
  // The status bar's state before the picker hid it; none while it is not shown.
  std::optional<bool> statusBarWasHidden_;
};

/*
 * Runs the photo picking screen: a grid of one album's photos, a slide-up album list, and a bottom
 * bar that confirms or cancels. Albums and photos live in the shared PhotoLibraryHelper; the grid
 * and the table ask it for counts and contents, so each list change is followed by a reload.
 * Reading the albums leads to showing album 0, and choosing a row leads to showing another. Chosen
 * photos are kept by row number, which has meaning only within the album shown. Pictures are
 * decoded on a background queue for thumbnails and for multi-pick results, then handed back on the
 * main queue.
 */
#include "media/PhotoPickerController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "media/HandleImage.h"
#include "media/PhotoAlbumCell.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerCell.h"
#include "media/PhotoPickerControllerDelegate.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

PhotoPickerController::PhotoPickerController() = default;

// The grid and the table were given this object as a plain pointer, so both are detached in case a
// view outlives the screen. The observer is still registered here only if viewDidDisappear has not
// removed it already.
PhotoPickerController::~PhotoPickerController() {
  if (foregroundToken_) base::NotificationCenter::defaultCenter().removeObserver(*foregroundToken_);
  if (cvPhotoList_) {
    cvPhotoList_->setDataSource(nullptr);
    cvPhotoList_->setDelegate(nullptr);
  }
  if (tvAlbumList_) {
    tvAlbumList_->setDataSource(nullptr);
    tvAlbumList_->setDelegate(nullptr);
  }
}

// The one-unit gaps between columns are taken off before dividing, to match the spacing of 1 set
// on the layout. With a width of 320 and 3 columns, (320 - 2) / 3 gives 106.
double PhotoPickerController::itemSide() const {
  const double width = ui::Screen::main().size().width;
  return (width - static_cast<double>(nColumnCount_ - 1)) / static_cast<double>(nColumnCount_);
}

void PhotoPickerController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  const double H = screen.height;
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto* self = this;  // controls and recognisers below live in this screen's views

  // 1. The grid.
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  // Item size and spacing belong together: itemSide() assumes gaps of exactly 1, so a change to
  // the spacing must be made there too.
  layout->setItemSize({itemSide(), itemSide()});
  layout->setMinimumInteritemSpacing(1);
  layout->setMinimumLineSpacing(1);
  cvPhotoList_ = std::make_shared<ui::CollectionView>(ui::Rect::make(0, kTopBarHeight, W, H - kTopBarHeight), layout);
  cvPhotoList_->setBackgroundColor(ui::Color::whiteColor());
  cvPhotoList_->registerCellClass(PhotoPickerCell::kIdentifier, [] { return std::make_shared<PhotoPickerCell>(); });
  cvPhotoList_->setDataSource(this);
  cvPhotoList_->setDelegate(this);
  // The bottom bar lies over the grid's foot: the last row scrolls up above it.
  cvPhotoList_->setContentInset(ui::EdgeInsets{0, 0, kBottomMenuHeight, 0});
  view()->addSubview(cvPhotoList_);

  // 2. The dimming layer.
  vDimmed_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, H));
  vDimmed_->setBackgroundColor(ui::Color::black());
  vDimmed_->setAlpha(0);
  auto dimmedTap = std::make_shared<ui::TapGestureRecognizer>();
  dimmedTap->addTarget([self](ui::GestureRecognizer& tap) {
    if (tap.state() == ui::GestureRecognizerState::Ended) self->showMenu(false);
  });
  vDimmed_->addGestureRecognizer(dimmedTap);
  view()->addSubview(vDimmed_);

  // 3. The album list.
  tvAlbumList_ = std::make_shared<ui::TableView>(ui::Rect::make(0, 0, W, H));
  tvAlbumList_->setBackgroundColor(ui::Color::rgb255(27, 29, 35));
  tvAlbumList_->setAlpha(0);
  tvAlbumList_->setRowHeight(kAlbumRowHeight);
  // The first pass makes the thin line above the rows, the second the one below them. Each needs
  // its own view, since a view can sit in only one place.
  for (int edge = 0; edge < 2; ++edge) {
    auto line = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0.5));
    line->setBackgroundColor(ui::Color::rgb255(57, 185, 238));
    if (edge == 0) {
      tvAlbumList_->setTableHeaderView(line);
    } else {
      tvAlbumList_->setTableFooterView(line);
    }
  }
  tvAlbumList_->setDataSource(this);
  tvAlbumList_->setDelegate(this);
  view()->addSubview(tvAlbumList_);

  // 4, 5. The bottom bar.
  initBottomMenu();

  // 6. The scroll buttons.
  const auto makeRound = [&](const char* icon, double y) {
    auto button = std::make_shared<ui::Button>(ui::Rect::make(W - 50, y, 40, 40));
    button->setImage(ui::Image::named(icon), ui::ControlState::Normal);
    button->setBackgroundColor(ui::Color::rgb255(24, 27, 30, 0.9));
    button->layer()->setCornerRadius(40.0 / 2 - 1);
    button->setClipsToBounds(true);
    view()->addSubview(button);
    return button;
  };
  btUp_ = makeRound("up", kTopBarHeight + 10);
  btUp_->addTarget([self](ui::Control&) { self->onUp(); }, ui::ControlEvents::TouchUpInside);
  btDown_ = makeRound("down", H - 100);
  btDown_->addTarget([self](ui::Control&) { self->onDown(); }, ui::ControlEvents::TouchUpInside);

  // The top bar: where the picker is, and the way back out of it.
  initTopBar();

  // 7. The album list waits behind the bottom bar.
  tvAlbumList_->setFrame(ui::Rect::make(0, vBottomMenu_->frame().origin.y, W, H));
  // The bar has to stay in front of the list, which slides up from behind it and back again.
  view()->bringSubviewToFront(vBottomMenu_.get());

  // 8. The albums, the overlay, the order, the return to the foreground.
  readAlbumList();
  hud_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud_);
  PhotoLibraryHelper::sharedPhotoLibraryHelper().setBReverse(true);
  // The notification centre keeps the callback, so it holds the picker weakly; a strong reference
  // there would keep the picker alive for as long as it stays registered.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foregroundToken_ = base::NotificationCenter::defaultCenter().addObserver(
      this, ui::Application::kDidBecomeActiveNotification, nullptr, [weak](const base::Notification&) {
        if (auto picker = std::static_pointer_cast<PhotoPickerController>(weak.lock())) picker->readAlbumList();
      });
}

void PhotoPickerController::initTopBar() {
  const double W = ui::Screen::main().size().width;
  // The bar takes its colour from the "gameid" field of the stored selected character.
  const base::Json character = GameCommon::getDefaultsInfo(GameCommon::selectedCharacterKey());
  vTopBar_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, kTopBarHeight));
  vTopBar_->setBackgroundColor(GameCommon::getGameTheamColor(GameCommon::fieldText(character, "gameid"), 1));
  lbTitle_ = std::make_shared<ui::Label>(ui::Rect::make(50, kTopBarHeight - 44, W - 100, 44));
  lbTitle_->setTextColor(ui::Color::whiteColor());
  lbTitle_->setBackgroundColor(ui::Color::clear());
  lbTitle_->setTextAlignment(ui::TextAlignment::Center);
  lbTitle_->setFont(ui::Font::boldSystemFont(20));
  lbTitle_->setText(kTitle);
  vTopBar_->addSubview(lbTitle_);
  btBack_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, kTopBarHeight - 44, 40, 44));
  btBack_->setImage(ui::Image::named("backButton"), ui::ControlState::Normal);
  btBack_->setImage(ui::Image::named("backButton_click"), ui::ControlState::Highlighted);
  btBack_->setBackgroundColor(ui::Color::clear());
  auto* self = this;
  btBack_->addTarget([self](ui::Control&) { self->navigateBack(); }, ui::ControlEvents::TouchUpInside);
  vTopBar_->addSubview(btBack_);
  view()->addSubview(vTopBar_);
}

void PhotoPickerController::initBottomMenu() {
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  auto* self = this;
  vBottomMenu_ = std::make_shared<ui::View>(ui::Rect::make(0, screen.height - kBottomMenuHeight, W, kBottomMenuHeight));
  vBottomMenu_->setBackgroundColor(ui::Color::rgb255(40, 44, 50));
  view()->addSubview(vBottomMenu_);

  btSelectAlbum_ = std::make_shared<ui::Button>(ui::Rect::make(0, 0, W - 127, 50));
  btSelectAlbum_->setBackgroundColor(ui::Color::clear());
  btSelectAlbum_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  btSelectAlbum_->setTitleColor(ui::Color::gray(), ui::ControlState::Highlighted);
  btSelectAlbum_->setTitleColor(ui::Color::gray(), ui::ControlState::Disabled);
  btSelectAlbum_->addTarget([self](ui::Control&) { self->onSelectAlbum(); }, ui::ControlEvents::TouchUpInside);
  vBottomMenu_->addSubview(btSelectAlbum_);
  ivShowMark_ = std::make_shared<ui::ImageView>(ui::Image::named("down_dark_normal.png"));
  ivShowMark_->setFrame(ui::Rect::make(5, 17, 15, 15));
  btSelectAlbum_->addSubview(ivShowMark_);
  lbSelectCount_ = std::make_shared<ui::Label>(ui::Rect::make(W - 177, 0, 50, 50));
  lbSelectCount_->setTextAlignment(ui::TextAlignment::Right);
  lbSelectCount_->setTextColor(ui::Color::whiteColor());
  btSelectAlbum_->addSubview(lbSelectCount_);

  ivLine1_ = std::make_shared<ui::ImageView>(ui::Image::named("team_line_1"));
  ivLine1_->setFrame(ui::Rect::make(W - 122, 0, 1, 50));
  vBottomMenu_->addSubview(ivLine1_);
  btOK_ = std::make_shared<ui::Button>(ui::Rect::make(W - 121, 0, 60, 50));
  btOK_->setImage(ui::Image::named("check"), ui::ControlState::Normal);
  btOK_->addTarget([self](ui::Control&) { self->onSelectPhoto(); }, ui::ControlEvents::TouchUpInside);
  vBottomMenu_->addSubview(btOK_);
  ivLine2_ = std::make_shared<ui::ImageView>(ui::Image::named("team_line_1"));
  ivLine2_->setFrame(ui::Rect::make(W - 61, 0, 1, 50));
  vBottomMenu_->addSubview(ivLine2_);
  btCancle_ = std::make_shared<ui::Button>(ui::Rect::make(W - 60, 0, 60, 50));
  btCancle_->setImage(ui::Image::named("close"), ui::ControlState::Normal);
  btCancle_->addTarget([self](ui::Control&) { self->onCancel(); }, ui::ControlEvents::TouchUpInside);
  vBottomMenu_->addSubview(btCancle_);

  // An album's name (its folder's, of any length) stays between the arrow and the counter.
  const double arrowEnd = ivShowMark_->frame().maxX();
  // The starting texts match what updateCounter writes for zero choices. When one photo is picked
  // directly there is nothing to confirm or count, so the OK button, its line and the counter are
  // hidden and the album button grows by 60, the width of the OK button.
  if (nMaxCount_ == -1) {
    lbSelectCount_->setText("(0)");
  } else if (nMaxCount_ > 1) {
    lbSelectCount_->setText(fmt::format("(0/{})", nMaxCount_));
  } else {
    btOK_->setHidden(true);
    ivLine1_->setHidden(true);
    lbSelectCount_->setHidden(true);
    btSelectAlbum_->setFrame(ui::Rect::make(0, 0, W - 127 + 60, 50));
  }
  // Worked out after the branch above, which decides the button's width and whether the counter
  // shows. With the counter visible the right inset is (W - 127) - (W - 177) = 50; without it both
  // insets are 20, the arrow's end (5 + 15), which keeps the name centred.
  const double counterRoom =
      lbSelectCount_->isHidden() ? arrowEnd : btSelectAlbum_->bounds().width() - lbSelectCount_->frame().x();
  btSelectAlbum_->setContentEdgeInsets(ui::EdgeInsets{0, arrowEnd, 0, counterRoom});
}

// Called on loading and on each return to the foreground. A delivery with albums always goes back
// to album 0, and in multi-pick showPhotosInGroup then drops the choices made so far.
void PhotoPickerController::readAlbumList() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupList([weak](const std::vector<PhotoLibraryHelper::Group>& groups) {
    auto picker = std::static_pointer_cast<PhotoPickerController>(weak.lock());
    if (!picker) return;
    // Set before the reload, because cellForRow compares each row with it to mark the album shown.
    picker->shownAlbum_ = 0;
    picker->tvAlbumList_->reloadData();
    if (groups.empty()) return;  // nothing to show: the list and the grid stay empty
    picker->tvAlbumList_->selectRow(ui::IndexPath::forRow(0, 0), false, ui::TableViewScrollPosition::None);
    picker->btSelectAlbum_->setTitle(PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupNameAndCount(0).name,
                                     ui::ControlState::Normal);
    picker->showPhotosInGroup(0);
    // Only the height changes: one row per album, up to kAlbumListMostHeight, beyond which the
    // rows scroll. showMenu reads this height to decide how far up the list must slide.
    ui::Rect frame = picker->tvAlbumList_->frame();
    frame.size.height = std::min(kAlbumListMostHeight, kAlbumRowHeight * static_cast<double>(groups.size()));
    picker->tvAlbumList_->setFrame(frame);
  });
}

// Shows the album at the given index. The photo list arrives through a callback, so the grid is
// reloaded there and not on return from this method.
void PhotoPickerController::showPhotosInGroup(int64_t index) {
  shownAlbum_ = index;
  if (isMultiPick()) {
    // Choices are row numbers of the previous album; kept, they would point at different photos in
    // the new one.
    dSelected_.clear();
    updateCounter();
  }
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().getPhotoListOfGroupByIndex(
      index, [weak](const std::vector<PhotoLibraryHelper::Asset>& photos) {
        auto picker = std::static_pointer_cast<PhotoPickerController>(weak.lock());
        if (!picker) return;
        picker->cvPhotoList_->reloadData();
        // An empty album has no item 0 to scroll to.
        if (!photos.empty()) {
          picker->cvPhotoList_->scrollToItem(ui::IndexPath::forItem(0, 0), ui::CollectionViewScrollPosition::Top,
                                             false);
        }
        // The grid now stands at its top, so there is nowhere to go up to.
        picker->btUp_->setAlpha(0);
        picker->btUp_->setUserInteractionEnabled(false);
        // Whether the down button is needed depends on the height of the new content, so this
        // waits for a later turn of the main queue and forces the layout before measuring. Content
        // 500 high in a grid 600 high hides the button, 700 shows it. From the first scroll on,
        // updateScrollButtons decides.
        base::Queue::main().async([weak] {
          auto later = std::static_pointer_cast<PhotoPickerController>(weak.lock());
          if (!later) return;
          later->cvPhotoList_->layoutIfNeeded();
          const bool shorter = later->cvPhotoList_->contentSize().height < later->cvPhotoList_->bounds().size.height;
          later->btDown_->setAlpha(shorter ? 0 : 1);
          later->btDown_->setUserInteractionEnabled(!shorter);
        });
      });
}

// With a limit of 5 and two photos chosen the text is "(2/5)", without a limit "(2)". In the
// remaining case the label is hidden and is left alone.
void PhotoPickerController::updateCounter() {
  if (nMaxCount_ == -1) {
    lbSelectCount_->setText(fmt::format("({})", dSelected_.size()));
  } else if (nMaxCount_ > 1) {
    lbSelectCount_->setText(fmt::format("({}/{})", dSelected_.size(), nMaxCount_));
  }
}

void PhotoPickerController::onSelectAlbum() { showMenu(!menuIsShow_); }

// Opens or closes the album list. A call for the state it already has returns at once, so callers
// may ask for a close without checking first.
void PhotoPickerController::showMenu(bool show) {
  if (show == menuIsShow_) return;
  menuIsShow_ = show;
  const double barTop = vBottomMenu_->frame().origin.y;
  // The animations capture the views themselves and not the picker, so they stay valid if the
  // picker goes away meanwhile.
  auto list = tvAlbumList_;
  auto dimmed = vDimmed_;
  auto mark = ivShowMark_;
  if (show) {
    ui::View::animate(kMenuAnimation, [list, dimmed, mark, barTop] {
      dimmed->setAlpha(0.7);
      ui::Rect frame = list->frame();
      // Puts the list's bottom edge on the bar's top edge: with the bar at 518 and a list 240
      // high, the list ends up at 278.
      frame.origin.y = barTop - frame.size.height;
      list->setFrame(frame);
      list->setAlpha(1);
      mark->setTransform(ui::AffineTransform::rotation(std::numbers::pi));
    });
    return;
  }
  ui::View::animate(kMenuAnimation, [list, dimmed, mark, barTop] {
    dimmed->setAlpha(0);
    ui::Rect frame = list->frame();
    frame.origin.y = barTop;
    list->setFrame(frame);
    mark->setTransform(ui::AffineTransform::identity());
  });
  // The fade is an animation of its own, separate from the slide, so the list stays visible as it
  // starts to move behind the bar.
  ui::View::animate(kMenuAnimation, 0.1, ui::ViewAnimationOptions{}, [list] { list->setAlpha(0); });
}

int64_t PhotoPickerController::numberOfItems(ui::CollectionView&, int64_t) {
  return PhotoLibraryHelper::sharedPhotoLibraryHelper().getPhotoCountOfCurrentGroup();
}

std::shared_ptr<ui::CollectionViewCell> PhotoPickerController::cellForItem(ui::CollectionView& collectionView,
                                                                          const ui::IndexPath& indexPath) {
  // The static cast holds because PhotoPickerCell is the only class registered under this
  // identifier.
  auto cell = std::static_pointer_cast<PhotoPickerCell>(
      collectionView.dequeueReusableCell(PhotoPickerCell::kIdentifier, indexPath));
  const int64_t row = indexPath.item();
  cell->setSelectMode(dSelected_.count(row) != 0);
  // A reused cell still carries its previous photo, which would otherwise show until the new
  // thumbnail arrives.
  cell->ivPhoto()->setImage(nullptr);
  // The thumbnail comes from the list of this fill, drawn off the main thread; a cell filled
  // again by then drops it.
  const uint64_t fill = cell->beginFill();
  const auto list = PhotoLibraryHelper::sharedPhotoLibraryHelper().photoList();
  // The thumbnail is fitted to twice the cell's side, so 106 becomes 212. It is computed here so
  // that the background work needs nothing from the picker.
  const double side = itemSide() * 2;
  std::weak_ptr<PhotoPickerCell> weakCell = cell;
  base::Queue::global().async([list, row, side, fill, weakCell] {
    auto thumbnail = PhotoLibraryHelper::getImageFromAsset(PhotoLibraryHelper::assetAt(list, row),
                                                           PhotoLibraryHelper::kThumbnail);
    auto fitted = HandleImage::image(thumbnail, {side, side});
    base::Queue::main().async([weakCell, fill, fitted] {
      auto target = weakCell.lock();
      // Both beginFill and this check run on the main thread, so the number needs no lock. If the
      // cell was filled for row 3 and then for row 40, the late picture of row 3 carries the older
      // number and is dropped.
      if (!target || target->fillNumber() != fill) return;
      target->ivPhoto()->setImage(fitted);
    });
  });
  return cell;
}

// In multi-pick a tap only toggles the choice, and delivery waits for onSelectPhoto. Otherwise the
// tap itself delivers the photo to the delegate.
void PhotoPickerController::didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  const int64_t row = indexPath.item();
  if (isMultiPick()) {
    auto cell = std::dynamic_pointer_cast<PhotoPickerCell>(collectionView.cellForItem(indexPath));
    // -1 is no limit.
    const uint64_t most = nMaxCount_ == -1 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(nMaxCount_);
    // A tap on a chosen photo removes it. A tap on an unchosen one when the limit is reached also
    // goes to the else branch, where the erase finds nothing and the cell stays unmarked: with a
    // limit of 3, a fourth photo is simply not taken.
    if (dSelected_.count(row) == 0 && dSelected_.size() < most) {
      // The right side is evaluated before dSelected_[row] inserts the entry, so the size does not
      // count the new photo: the first choice gets order 0, the second order 1. The second value
      // grows with each choice and is never reused within the picker.
      dSelected_[row] = Choice{dSelected_.size(), ++choices_};
      if (cell) cell->setSelectMode(true);
    } else {
      dSelected_.erase(row);
      if (cell) cell->setSelectMode(false);
    }
    updateCounter();
    return;
  }
  auto delegate = delegate_.lock();
  // Result type 0 hands over the decoded picture, any other value the library's asset. A photo
  // that yields neither is not reported.
  if (nResultType_ == 0) {
    auto picture = PhotoLibraryHelper::sharedPhotoLibraryHelper().getImageAtIndex(row, PhotoLibraryHelper::kFullResolution);
    if (picture && delegate) delegate->didSelectPhotosFromPhotoPickerController(*this, {picture});
    return;
  }
  auto asset = PhotoLibraryHelper::sharedPhotoLibraryHelper().getAssetAtIndex(row);
  if (delegate && asset) delegate->didSelectAssetsFromPhotoPickerController(*this, {asset});
}

// Collects the chosen photos in the background and delivers them in one call. Confirming with
// nothing chosen still calls the delegate, with an empty list.
void PhotoPickerController::onSelectPhoto() {
  hud_->setLabelText(kProcessingText);
  hud_->show(true);
  std::vector<std::pair<Choice, int64_t>> chosen;
  for (const auto& [row, choice] : dSelected_) chosen.emplace_back(choice, row);
  // Orders can repeat once a choice is undone, and the sequence then decides. Choose A, B and C
  // (orders 0, 1, 2), drop A and choose D: two remain, so D also gets order 2. C has sequence 3
  // and D has 4, which gives B, C, D.
  std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
    return a.first.order != b.first.order ? a.first.order < b.first.order : a.first.sequence < b.first.sequence;
  });
  std::vector<int64_t> rows;
  for (const auto& entry : chosen) rows.push_back(entry.second);
  // The rows are resolved against the list as it is now; viewDidDisappear may clear the helper's
  // list while the work runs, but this snapshot stays whole.
  const auto list = PhotoLibraryHelper::sharedPhotoLibraryHelper().photoList();
  // Taking a shared pointer to itself requires that the picker is owned by one.
  auto self = std::static_pointer_cast<PhotoPickerController>(shared_from_this());  // alive until delivered
  const int64_t type = nResultType_;
  base::Queue::global().async([self, rows, list, type] {
    std::vector<std::shared_ptr<ui::Image>> pictures;
    std::vector<std::shared_ptr<device::PhotoAsset>> assets;
    for (const int64_t row : rows) {
      auto asset = PhotoLibraryHelper::assetAt(list, row);
      if (type == 0) {
        // A photo that cannot be decoded is left out, so the delegate may receive fewer pictures
        // than were chosen.
        if (auto picture = PhotoLibraryHelper::getImageFromAsset(asset, PhotoLibraryHelper::kFullResolution)) {
          pictures.push_back(std::move(picture));
        }
      } else if (asset) {
        assets.push_back(std::move(asset));
      }
    }
    base::Queue::main().async([self, type, pictures = std::move(pictures), assets = std::move(assets)] {
      // The delegate is looked up only at delivery; if it has gone by then, the result is dropped.
      auto delegate = self->delegate_.lock();
      if (!delegate) return;
      if (type == 0) {
        delegate->didSelectPhotosFromPhotoPickerController(*self, pictures);
      } else {
        delegate->didSelectAssetsFromPhotoPickerController(*self, assets);
      }
    });
  });
}

// With a delegate present the picker does not dismiss itself: taking it off the screen is left to
// the delegate.
void PhotoPickerController::onCancel() {
  if (auto delegate = delegate_.lock()) {
    delegate->didCancelPhotoPickerController();
    return;
  }
  // No one is left to take the picker away (its opener went): it goes by itself.
  if (ui::ViewController* presenting = presentingViewController()) presenting->dismissViewController(true);
}

// While the album list is open, back closes only that list; the next press leaves the picker.
void PhotoPickerController::navigateBack() {
  if (menuIsShow_) {
    showMenu(false);
    return;
  }
  onCancel();
}

void PhotoPickerController::onUp() {
  cvPhotoList_->setContentOffset({0, 0}, true);
}

void PhotoPickerController::onDown() {
  // The count is checked because an empty album would ask for item -1.
  const int64_t count = PhotoLibraryHelper::sharedPhotoLibraryHelper().getPhotoCountOfCurrentGroup();
  if (count > 0) {
    cvPhotoList_->scrollToItem(ui::IndexPath::forItem(count - 1, 0), ui::CollectionViewScrollPosition::Bottom, true);
  }
}

void PhotoPickerController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto& application = ui::Application::shared();
  // Saved only if nothing is saved yet. A second appearance without a disappearance between would
  // otherwise record the hidden state set below, and the bar would never come back.
  if (!statusBarWasHidden_) statusBarWasHidden_ = application.isStatusBarHidden();
  application.setStatusBarHidden(true);
}

void PhotoPickerController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  if (statusBarWasHidden_) ui::Application::shared().setStatusBarHidden(*statusBarWasHidden_);
  statusBarWasHidden_.reset();
}

void PhotoPickerController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // Pictures handed over no longer need the lists, so they are released for result type 0; for
  // assets they stay in the helper.
  if (nResultType_ == 0) PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  if (foregroundToken_) {
    base::NotificationCenter::defaultCenter().removeObserver(*foregroundToken_);
    // Emptying the token keeps the destructor from removing the same observer again.
    foregroundToken_.reset();
  }
}

int64_t PhotoPickerController::numberOfRows(ui::TableView&, int64_t) {
  return PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupCount();
}

std::shared_ptr<ui::TableViewCell> PhotoPickerController::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<PhotoAlbumCell>(tableView.dequeueReusableCell(PhotoAlbumCell::kIdentifier));
  // Until there is a cell to reuse, a new one is made.
  if (!cell) cell = std::make_shared<PhotoAlbumCell>();
  const auto info = PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupNameAndCount(indexPath.row);
  // Name and count share the second label, for example "Trip (12)", and the first is emptied.
  cell->lbAlbumName()->setText("");
  cell->lbCount()->setText(fmt::format("{} ({})", info.name, info.count));
  cell->setChosen(indexPath.row == shownAlbum_);
  return cell;
}

void PhotoPickerController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const int64_t index = indexPath.row;
  // Runs before the reload below because it sets shownAlbum_, by which cellForRow moves the mark
  // to the new row. The row is selected again after the reload, as in readAlbumList.
  showPhotosInGroup(index);
  btSelectAlbum_->setTitle(PhotoLibraryHelper::sharedPhotoLibraryHelper().getGroupNameAndCount(index).name,
                           ui::ControlState::Normal);
  tableView.reloadData();
  tableView.selectRow(indexPath, false, ui::TableViewScrollPosition::None);
  showMenu(false);
}

void PhotoPickerController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The album table has this object as its delegate too, and its scrolling must not affect the
  // grid's buttons.
  if (&scrollView != static_cast<ui::ScrollView*>(cvPhotoList_.get())) return;
  updateScrollButtons(true);
}

void PhotoPickerController::updateScrollButtons(bool animated) {
  const double offset = cvPhotoList_->contentOffset().y;
  const bool showUp = offset > 50;
  // The inset under the bottom bar counts as scrollable room. With content 1000, inset 50 and a
  // grid 500 high, the down button goes once the offset reaches 550.
  const double end = cvPhotoList_->contentSize().height + cvPhotoList_->contentInset().bottom;
  const bool showDown = offset + cvPhotoList_->bounds().size.height < end;
  auto up = btUp_;
  auto down = btDown_;
  // Touches switch at once and only the fade is animated, so a button on its way out no longer
  // reacts.
  up->setUserInteractionEnabled(showUp);
  down->setUserInteractionEnabled(showDown);
  const auto apply = [up, down, showUp, showDown] {
    up->setAlpha(showUp ? 1 : 0);
    down->setAlpha(showDown ? 1 : 0);
  };
  if (animated) {
    ui::View::animate(kMenuAnimation, apply);
  } else {
    apply();
  }
}

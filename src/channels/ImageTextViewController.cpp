/*
 * Shows a channel's contents as a picture grid, loaded page by page. viewDidLoad() builds the grid
 * and asks for the first page; each answer is added to dataArray_ through pages_, after which the
 * grid reloads and the footer moves to the new end. Pulling the footer moves pages_ on and sends
 * the next request. Cell sizes and the frames inside the cells come from the same two functions,
 * itemSize() and pictureHeight(), so they must be changed together.
 */
#include "channels/ImageTextViewController.h"

#include <cmath>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "channels/CollectionViewCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/LoadMoreFooterView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// Reads the number at the start of a text, so "120px" gives 120. Text without a number, or one out
// of range, makes stod throw and gives 0, which pictureHeight() takes as a missing size.
double imageTextNumber(const std::string& text) {
  try {
    size_t used = 0;
    const double value = std::stod(text, &used);
    return used ? value : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

ImageTextViewController::~ImageTextViewController() {
  // The grid is null if the view never loaded. It holds plain pointers to this screen and is
  // shared, so they are cleared before the screen goes.
  if (myCollectionView_) {
    myCollectionView_->setDataSource(nullptr);
    myCollectionView_->setDelegate(nullptr);
  }
}

std::weak_ptr<ImageTextViewController> ImageTextViewController::weakGrid() {
  return std::static_pointer_cast<ImageTextViewController>(shared_from_this());
}

void ImageTextViewController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  dataArray_ = base::Json::array();
  isAllowPublish = false;
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setSectionInset(ui::EdgeInsets{10, 10, 10, 10});
  // The grid fills the space between the top bar and the bottom bar; referBottomView() later works
  // out the same height again.
  myCollectionView_ = std::make_shared<ui::CollectionView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - ChannelContentBottomView::kHeight), layout);
  myCollectionView_->setAlwaysBounceVertical(true);
  myCollectionView_->setBackgroundColor(ui::Color::clear());
  myCollectionView_->setDataSource(this);
  myCollectionView_->setDelegate(this);
  view()->addSubview(myCollectionView_);
  addFootView(myCollectionView_);
  createTopBarView();
  // Takes the grid's frame, so the grid must exist by now.
  baseViewAddFriendlyLoadingView(myCollectionView_->frame());
  showfriendlyLoadingText();
  // The name must match the one cellForItem() asks for, and it is registered before the first
  // answer can reload the grid.
  myCollectionView_->registerCellClass("myCell", [] { return std::make_shared<CollectionViewCell>(); });
  channelInfoViewLoadData(true);
  requestData();
}

void ImageTextViewController::requestData() {
  const base::Json params = pages_.addedTo(base::Json{{"channelId", channelId}});
  auto weak = weakGrid();
  RequestForResultManager::singleton().requestResult(
      params, RequestCode::kChannels760,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->endFooterFreshing(*screen->myCollectionView_);
        screen->hidefriendlyLoadingText();
        // Anything but an array under "contentList" is treated as an empty page, so the steps
        // below need no further checks.
        const base::Json list = entity.is_object() && entity.contains("contentList") && entity["contentList"].is_array()
                                    ? entity["contentList"]
                                    : base::Json::array();
        if (list.empty()) screen->showMessageWithContent("没有更多的数据");
        // The order matters: the data source reads dataArray_ during the reload, and the footer
        // can be placed once the grid has its new content.
        screen->pages_.take(screen->dataArray_, list);
        screen->myCollectionView_->reloadData();
        screen->placeFooter();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // A failed page ends the footer's refresh as well, while the items already loaded stay in
        // place.
        screen->endFooterFreshing(*screen->myCollectionView_);
        screen->errorfriendlyLoadingText();
        screen->showErrorMsg(error);
      });
}

void ImageTextViewController::placeFooter() {
  // The load-more footer follows the grid's end as the grid grows.
  myCollectionView_->layoutIfNeeded();
  // Read after the forced layout, as the height could otherwise still be that of the grid before
  // the reload.
  const double end = myCollectionView_->contentSize().height;
  for (const auto& view : myCollectionView_->subviews()) {
    // The footer is found by its type among the grid's subviews, and the cells are passed over.
    if (!dynamic_cast<ui::LoadMoreFooterView*>(view.get())) continue;
    const ui::Rect frame = view->frame();
    view->setFrame(ui::Rect::make(frame.x(), end, frame.width(), frame.height()));
  }
}

void ImageTextViewController::footerRefreshing() {
  // On success this has already moved pages_ on, so the request below asks for the following page.
  if (!pages_.moveAfterLastOf(dataArray_)) {
    // Nothing to page after: the footer ends at once instead of spinning until another answer.
    endFooterFreshing(*myCollectionView_);
    return;
  }
  requestData();
}

void ImageTextViewController::referBottomView() {
  BaseChannelContentController::referBottomView();
  // The grid is null until viewDidLoad() has built it, and the base class's part comes first
  // either way.
  if (!myCollectionView_) return;
  const ui::Size screen = ui::Screen::main().bounds().size;
  double height = screen.height - startX - ChannelContentBottomView::kHeight;
  // When isGuanZhu is 1 and publishing is not allowed, the bottom bar is hidden and the grid takes
  // over its height.
  if (!isAllowPublish && base::integerValue(isGuanZhu) == 1) {
    if (bottomView()) bottomView()->setHidden(true);
    height = screen.height - startX;
  }
  myCollectionView_->setFrame(ui::Rect::make(0, startX, screen.width, height));
}

// ---- Grid ----

std::string ImageTextViewController::notRounding(double price, int afterPoint) {
  // Cuts instead of rounding: 93.3333 with two places becomes 9333 and then "93.33". Rounding up
  // could make three columns wider than the row: 3 * 93.34 is 280.02, where a 320-point screen
  // leaves 280.
  const double scale = std::pow(10.0, afterPoint);
  // A hair over the value guards against 93.33 coming out of the division as 93.329999...
  const double cut = std::floor(price * scale + 1e-9) / scale;
  return fmt::format("{:.{}f}", cut, afterPoint);
}

double ImageTextViewController::pictureHeight(const base::Json& item) {
  const double W = ui::Screen::main().bounds().width();
  // A third of the width left after 40 points of margins, 20 of them the section's insets at the
  // sides.
  const double c = (W - 40) / 3;
  const double width = imageTextNumber(GameCommon::fieldText(item, "width"));
  // Without a width the picture shows square.
  if (width <= 0) return static_cast<float>(c);
  // Scales the height to the column's width. On a 320-point screen c is 93.33, so a 640 x 480
  // picture gets 480 * 93.33 / 640 = 70. A missing height gives 0 and leaves room for the caption
  // alone.
  return static_cast<float>(imageTextNumber(GameCommon::fieldText(item, "height")) * c / width);
}

ui::Size ImageTextViewController::itemSize(const base::Json& item) {
  const double W = ui::Screen::main().bounds().width();
  const double width = imageTextNumber(notRounding((W - 40) / 3, 2));
  // The 27.5 points hold the caption: a gap of 7.5 and a label of 20, as laid out in
  // cellForItem(). The 640 x 480 picture above makes an item of 93.33 x 97.5.
  return ui::Size{width, pictureHeight(item) + 27.5};
}

int64_t ImageTextViewController::numberOfItems(ui::CollectionView&, int64_t) {
  return static_cast<int64_t>(dataArray_.size());
}

ui::Size ImageTextViewController::sizeForItem(ui::CollectionView&, ui::CollectionViewLayout&,
                                              const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the end is measured as an empty item instead of reading outside the array.
  return itemSize(row < dataArray_.size() ? dataArray_[row] : base::Json());
}

std::shared_ptr<ui::CollectionViewCell> ImageTextViewController::cellForItem(ui::CollectionView& collectionView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CollectionViewCell>(collectionView.dequeueReusableCell("myCell", indexPath));
  if (!cell) cell = std::make_shared<CollectionViewCell>();
  const auto row = static_cast<size_t>(indexPath.row);
  // The cell is returned without being filled, since the grid still needs one for a row that has
  // no data.
  if (row >= dataArray_.size()) return cell;
  const base::Json& item = dataArray_[row];
  // The cell takes the item's size from the layout; its width is the item's.
  const double width = itemSize(item).width;
  // Cells are reused for pictures of other heights, so both frames are set anew each time.
  const double h = pictureHeight(item);
  cell->imageview()->setFrame(ui::Rect::make(0, 0, width, h));
  cell->title()->setFrame(ui::Rect::make(0, h + 7.5, width, 20));
  cell->title()->setText(GameCommon::fieldText(item, "body"));
  // Asks for the picture at twice its size in points, with fractions dropped: 93.33 x 70 becomes
  // 186 x 140.
  UIImageViewNetImage::setImageWithURL(
      *cell->imageview(),
      ImageService::getImageUrl(GameCommon::fieldText(item, "img"), static_cast<int64_t>(width * 2),
                                static_cast<int64_t>(h * 2)),
      nullptr);
  return cell;
}

void ImageTextViewController::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= dataArray_.size()) return;
  base::log::debug(fmt::format("点击了{}", indexPath.row));
  const base::Json& item = dataArray_[row];
  // The page is made by its registered name and gets its values by key, so this screen does not
  // depend on its class. The keys must match what that page expects; "ownerId", for one, is filled
  // from "ownUserId".
  auto page = ScreenRegistry::make("MoviewWebViewController",
                                   base::Json{{"uRL_LINK", GameCommon::fieldText(item, "linkUrl")},
                                              {"contentId", GameCommon::fieldText(item, "contentId")},
                                              {"commentCount", GameCommon::fieldText(item, "commentCount")},
                                              {"zanCount", GameCommon::fieldText(item, "zanCount")},
                                              {"isZan", GameCommon::fieldText(item, "isZan")},
                                              {"ownerId", GameCommon::fieldText(item, "ownUserId")},
                                              {"infoId", GameCommon::fieldText(item, "infoId")}});
  // Without a page from the registry the tap has no further effect.
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

// The zooming photo-group browser over the stand-in cloud storage: what it is made of, opening
// at the tapped thumbnail with the neighbouring pages loaded, zoom only once the full picture
// came (or failed), the loading ring, closing by tap or by drag, and the share sheet of a long
// press.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempData.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "device/DeviceInfo.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/PhotoGroupCell.h"
#include "media/PhotoGroupItem.h"
#include "media/PhotoGroupView.h"
#include "media/UIImageViewNetImage.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ActivityViewController.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/PageControl.h"
#include "ui/ShapeLayer.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace photo_group_view_test {

namespace {

namespace fs = std::filesystem;

constexpr double kWidth = 320;
constexpr double kHeight = 568;

class PhotoGroupViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Folders::ensure(stateFolder_);
    store_.emplace(stateFolder_);
    cloud_.emplace(*store_);
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    TempData::sharedInstance().qiniuUrl = cloud_->downloadUrl();
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(cloud_->put("p" + std::to_string(i) + ".png",
                              ui::Image::solidColor(ui::Color::rgb(0.2 * i, 0.5, 0.9), {300, 400}, 1)->pngData()));
    }
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    for (int i = 0; i < 5; ++i) {
      auto thumb = std::make_shared<ui::ImageView>(ui::Rect::make(10 + 60 * i, 100, 50, 50));
      thumb->setImage(ui::Image::solidColor(ui::Color::rgb(0.9, 0.1 * i, 0.1), {30, 40}, 1));
      screen_->view()->addSubview(thumb);
      thumbs_.push_back(thumb);
    }
  }
  void TearDown() override {
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) {
      if (dynamic_cast<PhotoGroupView*>(view.get())) view->removeFromSuperview();
    }
    if (screen_->presentedViewController()) screen_->dismissViewController(false);
    driver_.wait(2);
    window_->setHidden(true);
    ui::Application::shared().setStatusBarHidden(false);
    TempData::sharedInstance().qiniuUrl = previousBase_;
    MImageCache::sharedImageCache().clearMemory();
    cloud_.reset();
    store_.reset();
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
    fs::remove_all(base::Folders::caches() / "images", ignored);
  }

  std::string url(int i) const { return cloud_->downloadUrl() + "p" + std::to_string(i) + ".png"; }
  std::vector<std::string> urls(int count) const {
    std::vector<std::string> all;
    for (int i = 0; i < count; ++i) all.push_back(url(i));
    return all;
  }
  std::vector<std::shared_ptr<ui::View>> thumbViews(int count) const {
    return {thumbs_.begin(), thumbs_.begin() + count};
  }
  PhotoGroupView* browserOn(ui::View& container) const {
    for (const auto& view : container.subviews()) {
      if (auto* browser = dynamic_cast<PhotoGroupView*>(view.get())) return browser;
    }
    return nullptr;
  }
  // Opens over the key window from thumbnail `index` and lets the zoom-in end.
  PhotoGroupView* open(int count, int index) {
    PhotoGroupView::showImagesWithUrl(urls(count), thumbViews(count), index);
    PhotoGroupView* browser = browserOn(*window_);
    driver_.wait(1);
    return browser;
  }
  // Pumps until the cell's load has ended.
  static bool loaded(PhotoGroupCell& cell) {
    return test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*cell.imageView()); });
  }

  fs::path stateFolder_ = base::Folders::temporary() / "photo-group-cloud";
  std::optional<serving::ServingStore> store_;
  std::optional<serving::CloudStorage> cloud_;
  std::string previousBase_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, kWidth, kHeight));
  std::shared_ptr<ui::ViewController> screen_ = std::make_shared<ui::ViewController>();
  std::vector<std::shared_ptr<ui::ImageView>> thumbs_;
  ui::TouchDriver touches_{window_};
  ui::UiTestDriver driver_;
};

TEST_F(PhotoGroupViewTest, MadeOfPagesTwentyPointsApartWithAnIndicatorOnlyForSeveralPictures) {
  EXPECT_EQ(PhotoGroupView::initWithGroupItems({}), nullptr);
  struct Case {
    size_t count;
    bool pagerHidden;
    bool bounces;
  };
  for (const Case& c : {Case{1, true, false}, Case{3, false, true}}) {
    SCOPED_TRACE(c.count);
    auto browser = PhotoGroupView::initWithGroupItems(std::vector<PhotoGroupItem>(c.count));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->groupItems().size(), c.count);
    EXPECT_EQ(browser->pager()->isHidden(), c.pagerHidden);
    EXPECT_EQ(browser->scrollView()->bounces(), c.bounces);
    EXPECT_EQ(browser->scrollView()->frame(), ui::Rect::make(-10, 0, kWidth + 20, kHeight));
    EXPECT_TRUE(browser->scrollView()->isPagingEnabled());
    EXPECT_EQ(browser->pager()->frame(), ui::Rect::make(18, kHeight - 23, kWidth - 36, 10));
  }
  // The cover is blurred except on the older devices of the table.
  const std::string model = device::DeviceInfo::shared().machineModel();
  for (const auto& [machine, blurred] : std::vector<std::pair<std::string, bool>>{
           {"iPhone4,1", false}, {"iPad3,3", false}, {"iPhone5,2", true}, {"x86_64", true}}) {
    device::DeviceInfo::shared().setMachineModel(machine);
    EXPECT_EQ(PhotoGroupView::initWithGroupItems(std::vector<PhotoGroupItem>(1))->blurEffectBackground(), blurred)
        << machine;
  }
  device::DeviceInfo::shared().setMachineModel(model);
}

TEST_F(PhotoGroupViewTest, OpensAtTheTappedThumbnailAndFillsItAndItsNeighbours) {
  PhotoGroupView::showImagesWithUrl(urls(5), thumbViews(5), 2);
  PhotoGroupView* browser = browserOn(*window_);
  ASSERT_NE(browser, nullptr);
  // Held here: closing takes it off the window, and it is still looked at after that.
  const std::shared_ptr<ui::View> held = browser->shared_from_this();
  EXPECT_FALSE(browser->blurEffectBackground());
  EXPECT_EQ(browser->fromItemIndex(), 2);
  EXPECT_EQ(browser->fromView(), thumbs_[2].get());
  EXPECT_FALSE(thumbs_[2]->isHidden());  // hidden only for the snapshot
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_EQ(browser->scrollView()->contentOffset().x, 2 * (kWidth + 20));
  EXPECT_EQ(browser->currentPage(), 2);
  EXPECT_EQ(browser->pager()->numberOfPages(), 5);
  EXPECT_EQ(browser->pager()->currentPage(), 2);
  // Zooming in: the page shows the thumbnail and loads nothing yet.
  EXPECT_FALSE(browser->isPresented());
  PhotoGroupCell* cell = browser->cellForPage(2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->imageView()->image(), thumbs_[2]->image());
  EXPECT_FALSE(cell->item());
  EXPECT_FALSE(browser->scrollView()->isUserInteractionEnabled());

  driver_.wait(1);
  EXPECT_TRUE(browser->isPresented());
  EXPECT_TRUE(browser->scrollView()->isUserInteractionEnabled());
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    PhotoGroupCell* shown = browser->cellForPage(page);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->frame().origin.x, (kWidth + 20) * page + 10);
    ASSERT_TRUE(shown->item());
    EXPECT_EQ(shown->item()->largeImageURL, url(page));
    ASSERT_TRUE(loaded(*shown));
    EXPECT_TRUE(shown->itemDidLoad());
    EXPECT_EQ(shown->imageView()->image()->size(), (ui::Size{300, 400}));
    EXPECT_EQ(shown->maximumZoomScale(), PhotoGroupCell::kMaximumZoomScale);
  }
  EXPECT_EQ(browser->cellForPage(0), nullptr);
  EXPECT_EQ(browser->cellForPage(4), nullptr);
  // The indicator fades out after a pause.
  EXPECT_EQ(browser->pager()->alpha(), 0);

  // Paging to the last picture frees the far page and fills the new neighbour.
  browser->scrollView()->setContentOffset({4 * (kWidth + 20), 0});
  EXPECT_EQ(browser->cellForPage(1), nullptr);
  ASSERT_NE(browser->cellForPage(4), nullptr);
  EXPECT_TRUE(browser->cellForPage(4)->item());
  EXPECT_LE(browser->cells().size(), 4u);

  // A tap closes once the double tap's interval has passed, into the fifth thumbnail, with the
  // third one back in the picture behind.
  touches_.tap({kWidth / 2, kHeight / 2});
  EXPECT_EQ(browserOn(*window_), browser);
  driver_.wait(1);
  EXPECT_EQ(browserOn(*window_), nullptr);
  EXPECT_EQ(browser->background()->image(), browser->snapshotImage());
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());

  // Opened again, the picture kept in memory shows at once instead of the thumbnail.
  PhotoGroupView::showImagesWithUrl(urls(5), thumbViews(5), 2);
  PhotoGroupView* again = browserOn(*window_);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->isPresented());
  ASSERT_NE(again->cellForPage(2), nullptr);
  EXPECT_TRUE(again->cellForPage(2)->item());
  EXPECT_FALSE(again->cellForPage(1)->item());
  again->dismissAnimated(false, nullptr);
  driver_.wait(1);
}

TEST_F(PhotoGroupViewTest, AThumbnailShowingOnlyItsPicturesTopGrowsTheWholePageFromItsWidth) {
  // What an item tells of its thumbnail.
  struct Case {
    std::string name;
    std::shared_ptr<ui::View> view;
    bool hasImage;
    bool clipped;
  };
  // A tall picture whose square thumbnail shows its top third, as the feed's grid crops one.
  auto tallTop = std::make_shared<ui::ImageView>(ui::Rect::make(10, 300, 60, 60));
  tallTop->setImage(ui::Image::solidColor(ui::Color::gray(), {60, 180}, 1));
  tallTop->setContentMode(ui::ContentMode::ScaleToFill);
  tallTop->layer()->setContentsRect(ui::Rect::make(0, 0, 1, 0.33));
  auto tallFill = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 60, 60));
  tallFill->setImage(tallTop->image());
  tallFill->setContentMode(ui::ContentMode::ScaleAspectFill);
  tallFill->setClipsToBounds(true);
  // Pinned to the top and clipped, but with the whole picture as its contents.
  auto pinned = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 60, 60));
  pinned->setImage(tallTop->image());
  pinned->setContentMode(ui::ContentMode::Top);
  pinned->setClipsToBounds(true);
  const std::vector<Case> cases = {
      {"the top of a tall picture", tallTop, true, true},
      {"a tall picture filled", tallFill, true, false},
      {"a picture pinned to the top", pinned, true, false},
      {"a picture filling its view", thumbs_[0], true, false},
      {"a plain view", std::make_shared<ui::View>(), false, false},
      {"no view", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoGroupItem item;
    item.thumbView = c.view;
    EXPECT_EQ(item.thumbImage() != nullptr, c.hasImage);
    EXPECT_EQ(item.thumbClippedToTop(), c.clipped);
  }
  EXPECT_TRUE(PhotoGroupItem::shouldClipToTop({100, 300}, tallTop.get()));
  EXPECT_FALSE(PhotoGroupItem::shouldClipToTop({300, 100}, tallTop.get()));
  EXPECT_FALSE(PhotoGroupItem::shouldClipToTop({0.5, 300}, tallTop.get()));

  screen_->view()->addSubview(tallTop);
  std::vector<PhotoGroupItem> items(1);
  items[0].thumbView = tallTop;
  items[0].largeImageURL = url(0);
  // Even with the full picture in memory, the page grows from the thumbnail's own picture.
  MImageCache::sharedImageCache().storeImage(url(0), ui::Image::solidColor(ui::Color::gray(), {300, 400}, 1));
  auto browser = PhotoGroupView::initWithGroupItems(items);
  browser->setBlurEffectBackground(false);
  browser->presentFromImageView(tallTop, window_.get(), true, nullptr);
  PhotoGroupCell* cell = browser->cellForPage(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->item());
  EXPECT_EQ(cell->imageView()->image(), tallTop->image());
  driver_.wait(1);
  EXPECT_TRUE(browser->isPresented());
  EXPECT_EQ(cell->imageContainerView()->transform(), ui::AffineTransform::identity());
  EXPECT_EQ(cell->imageContainerView()->frame().size.width, kWidth);
  // Closing shrinks it back onto the thumbnail's top edge.
  browser->dismissAnimated(true, nullptr);
  EXPECT_EQ(cell->imageContainerView()->layer()->anchorPoint(), (ui::Point{0.5, 0}));
  EXPECT_EQ(cell->contentOffset(), (ui::Point{0, 0}));
  driver_.wait(1);
  EXPECT_EQ(browserOn(*window_), nullptr);
  EXPECT_EQ(cell->imageContainerView()->layer()->anchorPoint(), (ui::Point{0.5, 0.5}));
}

TEST_F(PhotoGroupViewTest, ZoomWaitsForTheFullPictureOrItsFailure) {
  PhotoGroupView::showImagesWithUrl({cloud_->downloadUrl() + "missing.png", url(1)}, thumbViews(2), 0);
  PhotoGroupView* browser = browserOn(*window_);
  ASSERT_NE(browser, nullptr);
  driver_.wait(1);
  PhotoGroupCell* failed = browser->cellForPage(0);
  ASSERT_NE(failed, nullptr);
  ASSERT_TRUE(failed->item());
  // Given its item again after it was freed, the page loads anew: no zoom while it loads.
  const PhotoGroupItem item = *failed->item();
  failed->setItem(std::nullopt);
  failed->setItem(item);
  EXPECT_TRUE(UIImageViewNetImage::isLoading(*failed->imageView()));
  EXPECT_EQ(failed->maximumZoomScale(), 1);
  ASSERT_TRUE(loaded(*failed));
  EXPECT_FALSE(failed->itemDidLoad());
  EXPECT_EQ(failed->maximumZoomScale(), PhotoGroupCell::kMaximumZoomScale);
  EXPECT_EQ(failed->imageView()->image(), thumbs_[0]->image());
  EXPECT_TRUE(failed->progressLayer()->isHidden());

  // A double tap zooms the thumbnail three times around the tap, a second one back.
  touches_.doubleTap({kWidth / 2, kHeight / 2});
  driver_.wait(1);
  EXPECT_EQ(failed->zoomScale(), 3);
  touches_.doubleTap({kWidth / 2, kHeight / 2});
  driver_.wait(1);
  EXPECT_EQ(failed->zoomScale(), 1);
  EXPECT_EQ(browserOn(*window_), browser);

  // Giving the cell the item it shows does not start over.
  PhotoGroupCell* other = browser->cellForPage(1);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(loaded(*other));
  ASSERT_TRUE(other->itemDidLoad());
  other->setItem(*other->item());
  EXPECT_TRUE(other->itemDidLoad());
  EXPECT_FALSE(UIImageViewNetImage::isLoading(*other->imageView()));
  // Freeing it clears the picture.
  other->setItem(std::nullopt);
  EXPECT_EQ(other->imageView()->image(), nullptr);
  EXPECT_EQ(other->maximumZoomScale(), 1);
}

TEST_F(PhotoGroupViewTest, TheThumbnailDissolvesIntoTheFullPicture) {
  PhotoGroupView* browser = open(1, 0);
  ASSERT_NE(browser, nullptr);
  PhotoGroupCell* cell = browser->cellForPage(0);
  ASSERT_NE(cell, nullptr);
  // Loaded anew from the memory cache: the picture comes with its fade.
  const PhotoGroupItem item = *cell->item();
  ASSERT_TRUE(loaded(*cell));
  MImageCache::sharedImageCache().clearMemory();
  std::error_code ignored;
  fs::remove_all(base::Folders::caches() / "images", ignored);
  cell->setItem(std::nullopt);
  cell->setItem(item);
  EXPECT_EQ(cell->imageView()->image(), thumbs_[0]->image()) << "the thumbnail stands in meanwhile";
  ASSERT_TRUE(loaded(*cell));
  ASSERT_TRUE(cell->itemDidLoad());
  ASSERT_TRUE(cell->imageView()->layer()->animationForKey(PhotoGroupCell::kFadeAnimationKey));
  // At its start the page shows the thumbnail, fully opaque, and the full picture not yet.
  const auto shown = cell->imageView()->layer()->presentationLayer();
  EXPECT_EQ(shown->opacity(), 1);
  ASSERT_TRUE(shown->outgoingContents().has_value());
  EXPECT_EQ(shown->outgoingContents()->image, thumbs_[0]->image());
  EXPECT_NEAR(shown->outgoingContentsOpacity(), 1, 1e-6);
  driver_.wait(PhotoGroupCell::kFadeDuration * 2);
  EXPECT_FALSE(cell->imageView()->layer()->animationForKey(PhotoGroupCell::kFadeAnimationKey));
  EXPECT_FALSE(cell->imageView()->layer()->presentationLayer()->outgoingContents().has_value());
}

TEST_F(PhotoGroupViewTest, AnEarlierItemsLateReportLeavesTheNextItemUnzoomable) {
  // The next item's picture is held back until the page has moved on.
  auto movedOn = std::make_shared<test::AnswerGate>();
  test::LoopbackHttpServer slow([movedOn](const test::HttpRequestRecord&) {
    test::HttpAnswer answer;
    answer.contentType = "image/png";
    answer.body = ui::Image::solidColor(ui::Color::gray(), {300, 400}, 1)->pngData();
    answer.gate = movedOn;
    return answer;
  });
  auto page = std::make_shared<PhotoGroupCell>();
  PhotoGroupCell& cell = *page;
  PhotoGroupItem noAddress;
  noAddress.thumbView = thumbs_[0];
  PhotoGroupItem next;
  next.thumbView = thumbs_[1];
  next.largeImageURL = slow.baseUrl() + "/p.png";
  // An item without an address reports its empty load later, on the main queue; by then the
  // page shows the next item, still loading.
  cell.setItem(noAddress);
  cell.setItem(next);
  base::RunLoop::main().runOnce();
  base::RunLoop::main().runOnce();
  EXPECT_TRUE(UIImageViewNetImage::isLoading(*cell.imageView()));
  EXPECT_EQ(cell.maximumZoomScale(), 1) << "no zoom before the next item's picture came";
  cell.setItem(std::nullopt);
  movedOn->open();
}

TEST_F(PhotoGroupViewTest, TheRingShowsTheShareOfBytesWithinOneAndAHundredPercent) {
  struct Case {
    int64_t received;
    int64_t expected;
    double ring;
  };
  const std::vector<Case> cases = {
      {500, -1, 0.01},   // the size is not known: the least ring
      {0, 0, 0},         // nothing of nothing: an empty ring
      {3, 1000, 0.01},   // below one percent
      {250, 1000, 0.25},
      {1500, 1000, 1},   // more came than announced
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(PhotoGroupCell::ringProgress(c.received, c.expected), c.ring, 1e-6)
        << c.received << " of " << c.expected;
  }
  // The ring of a real load ends hidden and full-width fitted.
  PhotoGroupCell cell;
  EXPECT_TRUE(cell.progressLayer()->isHidden());
  EXPECT_EQ(cell.progressLayer()->bounds().size, (ui::Size{40, 40}));
  EXPECT_EQ(cell.progressLayer()->strokeEnd(), 0);
}

TEST_F(PhotoGroupViewTest, PicturesAreFittedToTheWidth) {
  struct Case {
    std::string name;
    ui::Size picture;
    double height;
    double y;
    bool bounces;
  };
  const std::vector<Case> cases = {
      {"panorama", {1000, 250}, 80, (kHeight - 80) / 2, false},
      {"very tall", {100, 1000}, 3200, 0, true},
      // Fitted 568.8 high: within a point of the page, so exactly the page.
      {"a fraction taller", {100, 177.75}, kHeight, 0, false},
      {"none", {0, 0}, kHeight, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cell = std::make_shared<PhotoGroupCell>();
    cell->imageView()->setImage(c.picture.width > 0 ? ui::Image::solidColor(ui::Color::black(), c.picture, 1) : nullptr);
    cell->resizeSubviewSize();
    EXPECT_EQ(cell->imageContainerView()->frame().size.height, c.height);
    EXPECT_EQ(cell->imageContainerView()->frame().origin.y, c.y);
    EXPECT_EQ(cell->imageView()->frame(), cell->imageContainerView()->bounds());
    EXPECT_EQ(cell->alwaysBounceVertical(), c.bounces);
    EXPECT_EQ(cell->contentSize().height, std::max(c.height, kHeight));
  }
}

TEST_F(PhotoGroupViewTest, ADragSpringsBackOrClosesUpOrDownAsFlung) {
  struct Case {
    std::string name;
    double distance;
    double seconds;
    bool closes;
    double endY;  // where the pages go
  };
  // The drag counts from where the pan began, some 13 points after the finger came down.
  const std::vector<Case> cases = {
      {"slow 100 points down", 113, 1.0, false, 0},
      {"130 points down", 143, 1.0, true, kHeight},
      {"130 points up", -143, 1.0, true, -kHeight},
      {"a quick flick up", -60, 0.05, true, -kHeight},
      {"a quick flick down", 60, 0.05, true, kHeight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoGroupView* browser = open(1, 0);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->isPresented());
    const ui::Point from{kWidth / 2, kHeight / 2};
    touches_.drag(from, {from.x, from.y + c.distance}, 10, c.seconds);
    EXPECT_EQ(browser->scrollView()->frame().origin.y, c.endY);
    // Gone within 0.3 s of the release.
    driver_.wait(0.31);
    EXPECT_EQ(browserOn(*window_) == nullptr, c.closes);
    EXPECT_EQ(ui::Application::shared().isStatusBarHidden(), !c.closes);
    if (!c.closes) {
      EXPECT_EQ(browser->blurBackground()->alpha(), 1);
      browser->dismissAnimated(false, nullptr);
      driver_.wait(1);
    }
    EXPECT_EQ(browserOn(*window_), nullptr);
  }
}

TEST_F(PhotoGroupViewTest, ADragBeforeThePresentationEndedIsIgnored) {
  PhotoGroupView::showImagesWithUrl(urls(1), thumbViews(1), 0);
  PhotoGroupView* browser = browserOn(*window_);
  ASSERT_NE(browser, nullptr);
  ASSERT_FALSE(browser->isPresented());
  touches_.down({kWidth / 2, 300});
  driver_.wait(0.5);
  touches_.move({kWidth / 2, 350});
  touches_.move({kWidth / 2, 500});
  touches_.up({kWidth / 2, 500});
  EXPECT_EQ(browser->scrollView()->frame().origin.y, 0);
  driver_.wait(1);
  EXPECT_EQ(browserOn(*window_), browser);
}

TEST_F(PhotoGroupViewTest, ALongPressOffersThePictureFromAScreenButNotFromAWindow) {
  // Into the screen's view: the screen presents the sheet with the bytes as they came.
  auto items = std::vector<PhotoGroupItem>(1);
  items[0].largeImageURL = url(3);
  items[0].thumbView = thumbs_[3];
  auto browser = PhotoGroupView::initWithGroupItems(items);
  browser->setBlurEffectBackground(false);
  browser->presentFromImageView(thumbs_[3], screen_->view().get(), true, nullptr);
  driver_.wait(1);
  ASSERT_TRUE(loaded(*browser->cellForPage(0)));
  touches_.longPress({kWidth / 2, kHeight / 2});
  driver_.finishTransitions();
  auto* sheet = dynamic_cast<ui::ActivityViewController*>(screen_->presentedViewController());
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->activityItems().size(), 1u);
  EXPECT_EQ(sheet->activityItems()[0].data,
            base::readFile(MImageDownloader::cacheFileForURL(url(3))).value_or("none"));
  EXPECT_EQ(sheet->activities().size(), 2u);
  sheet->cancel();
  driver_.wait(1);
  browser->dismissAnimated(false, nullptr);
  driver_.wait(1);

  // Into the window: no screen owns it, nothing is shown.
  PhotoGroupView* overWindow = open(1, 0);
  ASSERT_NE(overWindow, nullptr);
  ASSERT_TRUE(loaded(*overWindow->cellForPage(0)));
  touches_.longPress({kWidth / 2, kHeight / 2});
  driver_.finishTransitions();
  EXPECT_EQ(screen_->presentedViewController(), nullptr);
}

TEST_F(PhotoGroupViewTest, EntryPointsTakeIdsOrAddressesAndTheViewAtTheIndex) {
  struct Case {
    std::string name;
    std::function<void()> show;
    std::vector<std::optional<std::string>> addresses;
    int64_t fromIndex;
    bool fromThumb;
  };
  const std::vector<Case> cases = {
      {"ids", [&] { PhotoGroupView::showImages(std::vector<std::string>{"p0.png", "p1.png"}, thumbViews(2), 1); },
       {url(0), url(1)}, 1, true},
      {"one address", [&] { PhotoGroupView::showImagesWithUrl(url(2), thumbs_[2], 0); }, {url(2)}, 0, true},
      {"an address that cannot be read", [&] { PhotoGroupView::showImagesWithUrl({"not an address", url(1)}, thumbViews(2), 0); },
       {std::nullopt, url(1)}, 0, true},
      // The index has no view: the browser opens at the first page without a thumbnail.
      {"fewer views than ids", [&] { PhotoGroupView::showImages(std::vector<std::string>{"p0.png", "p1.png"}, thumbViews(1), 1); },
       {url(0), url(1)}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    PhotoGroupView* browser = browserOn(*window_);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->groupItems().size(), c.addresses.size());
    for (size_t i = 0; i < c.addresses.size(); ++i) EXPECT_EQ(browser->groupItems()[i].largeImageURL, c.addresses[i]);
    EXPECT_EQ(browser->fromView() != nullptr, c.fromThumb);
    EXPECT_EQ(browser->fromItemIndex(), c.fromIndex);
    browser->dismissAnimated(false, nullptr);
    driver_.wait(1);
    EXPECT_EQ(browserOn(*window_), nullptr);
  }
  // No pictures: nothing opens.
  PhotoGroupView::showImages(std::vector<std::string>{}, thumbViews(2), 0);
  EXPECT_EQ(browserOn(*window_), nullptr);
}

}  // namespace

}  // namespace photo_group_view_test

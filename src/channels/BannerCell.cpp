/*
 * Feeds banner records to a looping, self-advancing scroller and sizes it to the screen's width.
 * setBannerImages stores the records and derives addresses, captions and height from them; a tap
 * comes back as an index into that stored array and leaves as a record through the delegate.
 * rowHeight is static, so a table can ask for the height before a cell exists.
 */
#include "channels/BannerCell.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/BannerScrollView.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

namespace {

double bannerCellRatio(const base::Json& record) {
  return base::doubleValue(GameCommon::fieldText(record, "ratio"));
}

}  // namespace

BannerCell::BannerCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  scrollView_ = std::make_shared<ui::BannerScrollView>(ui::Rect::make(0, 0, W, 0));
  scrollView_->setInfiniteLoop(true);
  scrollView_->setAutoScroll(true);
  scrollView_->setShowsTitles(false);
  scrollView_->setCurrentPageDotColor(ui::Color::rgb255(33, 159, 255));
  scrollView_->setPlaceholderImage(nullptr);
  scrollView_->setImageLoader([](ui::ImageView& view, const std::string& address) {
    UIImageViewNetImage::setImageWithURL(view, address);
  });
  scrollView_->setTapAction([this](int64_t index) { didSelectItemAtIndex(index); });
  contentView()->addSubview(scrollView_);
}

double BannerCell::rowHeight(const base::Json& banners) {
  if (!banners.is_array() || banners.empty()) return 0;
  return ui::Screen::main().bounds().width() * bannerCellRatio(banners[0]);
}

void BannerCell::setBannerImages(const base::Json& bannerImages) {
  // Anything but an array is stored as an empty one; the scroller then gets empty groups and
  // height 0.
  bannerImages_ = bannerImages.is_array() ? bannerImages : base::Json::array();
  const double W = ui::Screen::main().bounds().width();
  std::vector<std::string> addresses;
  std::vector<std::string> captions;
  double ratio = 0;
  for (const auto& record : bannerImages_) {
    // With W 320 and ratio 0.5 the picture is requested at 640 by 320, and if this is the last
    // record the scroller becomes 320 by 160 points.
    ratio = bannerCellRatio(record);
    addresses.push_back(ImageService::getImageUrlString(GameCommon::fieldText(record, "img"),
                                                        static_cast<int64_t>(W * 2),
                                                        static_cast<int64_t>(W * 2 * ratio)));
    captions.push_back(GameCommon::fieldText(record, "msg"));
  }
  scrollView_->setTitlesGroup(std::move(captions));
  scrollView_->setImageURLStringsGroup(std::move(addresses));
  scrollView_->setFrame(ui::Rect::make(0, 0, W, W * ratio));
}

void BannerCell::didSelectItemAtIndex(int64_t index) {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= bannerImages_.size() || !delegate_) return;
  delegate_->onClickBannerWithIndex(*this, bannerImages_[static_cast<size_t>(index)]);
}

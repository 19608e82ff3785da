#pragma once
// The banner row of the channel lists: the banners' pictures running across as a carousel. A tap
// reports the tapped banner record to the delegate.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class BannerScrollView;
}

class BannerCell;

class BannerCellDelegate {
 public:
  virtual ~BannerCellDelegate() = default;
  virtual void onClickBannerWithIndex(BannerCell& cell, const base::Json& bannerInfo) = 0;
};

class BannerCell : public ui::TableViewCell {
 public:
  BannerCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Shows the records' pictures (at twice the point size) in order; the scroller takes the
  // height of the last record's ratio.
  void setBannerImages(const base::Json& bannerImages);
  const base::Json& bannerImages() const { return bannerImages_; }
  // Not retained.
  BannerCellDelegate* delegate() const { return delegate_; }
  void setDelegate(BannerCellDelegate* delegate) { delegate_ = delegate; }

  // Reports record `index` to the delegate.
  void didSelectItemAtIndex(int64_t index);

  // The banner row's height on a screen of width W: W times the first record's "ratio", 0 without
  // records.
  static double rowHeight(const base::Json& banners);

  const std::shared_ptr<ui::BannerScrollView>& scrollView() const { return scrollView_; }

 private:
  std::shared_ptr<ui::BannerScrollView> scrollView_;
  base::Json bannerImages_ = base::Json::array();
  BannerCellDelegate* delegate_ = nullptr;
};

#pragma once
// A cloud of same-realm tags: tag buttons in wrapped rows, the cloud as high as its rows; a
// tapped tag goes to the delegate with its record.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

class SameRealmTagVIew;
class TabCloudView;

class TabCloudViewDelegate {
 public:
  virtual ~TabCloudViewDelegate() = default;
  virtual void tagOnClick(TabCloudView& cloud, SameRealmTagVIew& tagView, const base::Json& tagInfo) {}
};

class TabCloudView : public ui::View {
 public:
  static constexpr double kDefaultTagHeight = 25;
  static constexpr double kDefaultMargin = 8;

  explicit TabCloudView(const ui::Rect& frame);

  void setTags(const base::Json& tags);
  void setTags(const base::Json& tags, double tagH, double tagMargin);
  // Lays out the first maxSize records and sets the cloud's height to the rows.
  void setTags(const base::Json& tags, double tagH, double tagMargin, int64_t maxSize);
  // The room a tag of the text takes when deciding whether the next still fits: text width + 25.
  static double tagWidth(const std::string& text, double tagHeight);
  void onClick(SameRealmTagVIew& tagView);

  // Not owned.
  TabCloudViewDelegate* delegate() const { return delegate_; }
  void setDelegate(TabCloudViewDelegate* delegate) { delegate_ = delegate; }

 private:
  TabCloudViewDelegate* delegate_ = nullptr;
};

/*
 * Lays records out as tappable tag buttons, left to right in wrapped rows. The shorter setTags
 * calls fill in defaults and end in the four-argument one, which drops the old tags, builds the
 * new ones and then sets the view's own height. A tap runs through onClick to the delegate, if one
 * is set.
 */
#include "discover/samerealm/TabCloudView.h"

#include <vector>

#include "app/GameCommon.h"
#include "discover/samerealm/SameRealmTagVIew.h"
#include "discover/samerealm/TagColorManager.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

TabCloudView::TabCloudView(const ui::Rect& frame) : ui::View(frame) {}

void TabCloudView::setTags(const base::Json& tags) { setTags(tags, kDefaultTagHeight, kDefaultMargin); }

void TabCloudView::setTags(const base::Json& tags, double tagH, double tagMargin) {
  setTags(tags, tagH, tagMargin, tags.is_array() ? static_cast<int64_t>(tags.size()) : 0);
}

double TabCloudView::tagWidth(const std::string& text, double tagHeight) {
  return ui::TextLayout::measure(text, ui::Font::systemFont(12), {ui::TextLayout::kUnlimited, tagHeight}).width + 20 +
         5;
}

void TabCloudView::setTags(const base::Json& tags, double tagH, double tagMargin, int64_t maxSize) {
  // Walks a copy, because removing a subview changes the list.
  for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(subviews())) subview->removeFromSuperview();
  base::Json shown = base::Json::array();
  if (tags.is_array()) {
    for (size_t i = 0; i < tags.size() && static_cast<int64_t>(i) < maxSize; ++i) shown.push_back(tags[i]);
  }
  double x = 0;
  double y = 0;
  const double width = frame().width();
  for (size_t i = 0; i < shown.size(); ++i) {
    auto tag = std::make_shared<SameRealmTagVIew>(ui::Rect::make(x, y, 100, tagH));
    tag->setUserInteractionEnabled(true);
    SameRealmTagVIew* raw = tag.get();
    tag->addTarget([this, raw](ui::Control&) { onClick(*raw); }, ui::ControlEvents::TouchUpInside);
    tag->setTagInfo(shown[i]);
    tag->setBackgroundColor(TagColorManager::singleton().getTagColor(tag->tagId()));
    addSubview(tag);
    const double next =
        i + 1 < shown.size() ? tagWidth(GameCommon::fieldText(shown[i + 1], "tagName"), tagH) : 0;
    const double candidate = x + tag->frame().width() + tagMargin;
    // The margin cancels out, so the test is x + this tag + the next one's estimate against the
    // width. With width 300, x 0, a tag 100 wide, margin 8 and next 190, the sum is 290 and the
    // next tag starts at 108; with next 210 it is 310 and a new row begins.
    if (candidate + next - tagMargin > width) {
      x = 0;
      y = y + tagH + tagMargin;
    } else {
      x = candidate;
    }
  }
  ui::Rect own = frame();
  // y is the top of the last row, so one tagH completes the height; without records the cloud is
  // still one tag high.
  own.size.height = tagH + y;
  setFrame(own);
}

void TabCloudView::onClick(SameRealmTagVIew& tagView) {
  if (delegate_ != nullptr) delegate_->tagOnClick(*this, tagView, tagView.tagDict());
}

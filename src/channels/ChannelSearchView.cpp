/*
 * Builds the strip from the screen's width, not from the given frame. The line is added before the
 * bar and so lies beneath it, ending at 43.5 + 0.5 = 44, the strip's height.
 */
#include "channels/ChannelSearchView.h"

#include "ui/Color.h"
#include "ui/Screen.h"
#include "widgets/MySearchBar.h"

ChannelSearchView::ChannelSearchView(const ui::Rect& frame) : BaseView(frame) {
  const double W = ui::Screen::main().bounds().width();
  setBackgroundColor(ui::Color::rgb255(230, 231, 232));
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 43.5, W, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
  auto bar = std::make_shared<MySearchBar>(ui::Rect::make(0, 0, W, kHeight));
  bar->setPlaceholder("搜索你感兴趣的频道");
  bar->setShowsCancelButton(false);
  bar->sizeToFit();
  setSearchBar(std::move(bar));
}

void ChannelSearchView::setSearchBar(std::shared_ptr<MySearchBar> searchBar) {
  // The old bar leaves the view first, or two bars would lie over each other; null leaves the
  // strip without one.
  if (searchBar_) searchBar_->removeFromSuperview();
  searchBar_ = std::move(searchBar);
  if (searchBar_) addSubview(searchBar_);
}

#pragma once
// The 44-point search strip at the top of the channel list and of the channel search: a light
// grey band with the styled search bar "搜索你感兴趣的频道" and a line at its bottom.

#include <memory>

#include "app/screen/BaseView.h"

class MySearchBar;

class ChannelSearchView : public BaseView {
 public:
  static constexpr double kHeight = 44;

  explicit ChannelSearchView(const ui::Rect& frame);

  const std::shared_ptr<MySearchBar>& searchBar() const { return searchBar_; }
  void setSearchBar(std::shared_ptr<MySearchBar> searchBar);

 private:
  std::shared_ptr<MySearchBar> searchBar_;
};

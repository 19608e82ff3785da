#include "channels/ChannelSeachControlView.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "ui/Color.h"

ChannelSeachControlView::ChannelSeachControlView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  setHidden(true);
}

void ChannelSeachControlView::showKeyBorad() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  setHidden(false);
}

void ChannelSeachControlView::attentionChannelNotification(const base::Json& channelInfo) {
  const std::string id = GameCommon::fieldText(channelInfo, "id");
  for (auto& result : results_) {
    if (result.is_object() && GameCommon::fieldText(result, "id") == id) result["isGuanZhu"] = "1";
  }
}

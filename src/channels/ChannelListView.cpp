#include "channels/ChannelListView.h"

#include "channels/ChannelContentControllFactory.h"
#include "ui/Color.h"

ChannelListView::ChannelListView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
}

void ChannelListView::selectCharacter(const base::Json& character) { character_ = character; }

void ChannelListView::actionChannelInfo(const base::Json& channelInfo) {
  base::Json channel = channelInfo.is_object() ? channelInfo : base::Json::object();
  channel["contentTotal"] = "0";
  auto screen = ChannelContentControllFactory::bubbleChannelContrntController(channel);
  if (!screen) {
    showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.",
                           "知道啦");
    return;
  }
  if (delegate_) delegate_->didJumpPageWithControllerView(*this, std::move(screen));
}

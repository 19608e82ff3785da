#pragma once
// The one-time notice of the nickname step of creating a channel: owners and members can now be
// given nicknames of the channel's own. A dimmed cover with a white card; "确定" removes it.

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}

class ChannelNewView : public ui::View {
 public:
  explicit ChannelNewView(const ui::Rect& frame);

  void buttonClicked();
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

 private:
  std::shared_ptr<ui::Button> okButton_;
};

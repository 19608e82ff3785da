#pragma once
// The one-time notice of the nickname step of creating a channel: owners and members can now be
// given nicknames of the channel's own. A dimmed cover with a white card; "确定" removes it, and so
// does a back key, before the step beneath goes back.

#include <memory>

#include "ui/BackDismissible.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class ChannelNewView : public ui::View, public ui::BackDismissible {
 public:
  explicit ChannelNewView(const ui::Rect& frame);

  void buttonClicked();

  bool dismissForBackKey() override;
  Layer backLayer() const override { return Layer::Cover; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

 private:
  std::shared_ptr<ui::Button> okButton_;
};

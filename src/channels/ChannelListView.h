#pragma once
// The channel list of a game character: the channels of the character's game, opened by handing
// the channel's screen to the host. For now it keeps the character and opens channels through
// the channel screens' factory; the list itself comes with the channel screens.

#include <memory>

#include "app/BaseView.h"
#include "base/Json.h"

namespace ui {
class ViewController;
}

class ChannelListView;

class ChannelListViewDelegate {
 public:
  virtual ~ChannelListViewDelegate() = default;
  // Asks the host to push a screen.
  virtual void didJumpPageWithControllerView(ChannelListView& view,
                                             std::shared_ptr<ui::ViewController> controller) {}
  // A channel was followed.
  virtual void attentionChannel(ChannelListView& view, const base::Json& channelInfo) {}
  // Asks the host to open the channel search.
  virtual void doSearchAction(ChannelListView& view) {}
};

class ChannelListView : public BaseView {
 public:
  explicit ChannelListView(const ui::Rect& frame);

  // Not retained.
  ChannelListViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelListViewDelegate* delegate) { delegate_ = delegate; }

  // Loads the channels of the character's game and character ("gameid" and "id").
  void selectCharacter(const base::Json& character);
  const base::Json& character() const { return character_; }
  // Marks the channel read ("contentTotal" "0") and opens its content screen, or tells the user
  // that this version cannot open it.
  void actionChannelInfo(const base::Json& channelInfo);

 private:
  ChannelListViewDelegate* delegate_ = nullptr;
  base::Json character_;
};

#pragma once
// The keyword search for channels laid over its host screen. For now it is the panel with its
// show and close steps; searching comes with the channel screens.

#include "app/BaseView.h"
#include "base/Json.h"

class ChannelSeachControlView;

class channelControlDelegate {
 public:
  virtual ~channelControlDelegate() = default;
  // The user closed the search.
  virtual void cancelSearchView(ChannelSeachControlView& view) {}
  // A found channel was chosen.
  virtual void didSelectSearchCell(ChannelSeachControlView& view, const base::Json& channelInfo) {}
};

class ChannelSeachControlView : public BaseView {
 public:
  explicit ChannelSeachControlView(const ui::Rect& frame);

  // Not retained.
  channelControlDelegate* delegate() const { return delegate_; }
  void setDelegate(channelControlDelegate* delegate) { delegate_ = delegate; }

  // Hides the tab bar and shows the panel.
  void showKeyBorad();
  // Marks the shown result of the same "id" as followed.
  void attentionChannelNotification(const base::Json& channelInfo);
  const base::Json& results() const { return results_; }

 private:
  channelControlDelegate* delegate_ = nullptr;
  base::Json results_ = base::Json::array();
};

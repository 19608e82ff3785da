#pragma once
// The team-finding page of the board's "team" entry: for League of Legends characters the
// channel list under "聊游戏", for the other games the team list under "组队"; its top-bar button
// leads to creating a channel or a team. It decides once, when built, which page it is.

#include <memory>

#include "app/screen/BaseViewController.h"
#include "channels/ChannelListView.h"
#include "channels/ChannelSeachControlView.h"
#include "teams/TeamView.h"

namespace ui {
class Button;
}

class SearchTeamViewController : public BaseViewController,
                                 public ChannelListViewDelegate,
                                 public channelControlDelegate,
                                 public TeamViewDelegate {
 public:
  static constexpr double kSearchSlide = 0.2;

  ~SearchTeamViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void rightButtonClick();
  void searchResultShow();

  // ---- The channel list, the search and the team list ----
  void doSearchAction(ChannelListView& view) override;
  void didJumpPageWithControllerView(ChannelListView& view,
                                     std::shared_ptr<ui::ViewController> controller) override;
  void attentionChannel(ChannelListView& view, const base::Json& channelInfo) override;
  void cancelSearchView(ChannelSeachControlView& view) override;
  void didSelectSearchCell(ChannelSeachControlView& view, const base::Json& channelInfo) override;
  void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) override;

  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
  const std::shared_ptr<ChannelListView>& channelListView() const { return channelListView_; }
  const std::shared_ptr<TeamView>& teamView() const { return teamView_; }
  const std::shared_ptr<ChannelSeachControlView>& m_searchControl() const { return m_searchControl_; }

 private:
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ChannelListView> channelListView_;
  std::shared_ptr<TeamView> teamView_;
  std::shared_ptr<ChannelSeachControlView> m_searchControl_;
};

#pragma once
// The channels tab's root screen. What it shows follows the selected game character: for League
// of Legends (game "2") the page of teams titled "组队"; for every other game the channel list
// titled "聊游戏", with the channel search sliding over it from the list's search row. The
// button at the right of the top bar creates a team or a channel accordingly.

#include <memory>
#include <string>

#include "app/screen/BaseScrollerController.h"
#include "channels/ChannelListView.h"
#include "channels/ChannelSeachControlView.h"
#include "teams/TeamView.h"

namespace ui {
class Button;
}

class ChannelListViewController : public BaseScrollerController,
                                  public TeamViewDelegate,
                                  public ChannelListViewDelegate,
                                  public channelControlDelegate {
 public:
  static constexpr const char* kTitle = "聊游戏";
  static constexpr const char* kTeamTitle = "组队";
  static constexpr double kSearchSlide = 0.2;

  ~ChannelListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // The character chooser (or the appearance's character check) chose a character.
  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;
  // The create button: for game "2" a new team, unless the user leads one already; for other
  // games the conditions page of a new channel.
  void rightButtonAction();
  void didClickTableViewCellEnterNextPageWithController(
      std::shared_ptr<ui::ViewController> controller) override;

  void didJumpPageWithControllerView(ChannelListView& view,
                                     std::shared_ptr<ui::ViewController> controller) override;
  void attentionChannel(ChannelListView& view, const base::Json& channelInfo) override;
  void doSearchAction(ChannelListView& view) override;
  void didSelectSearchCell(ChannelSeachControlView& view, const base::Json& channelInfo) override;
  void cancelSearchView(ChannelSeachControlView& view) override;
  // Shows the search panel (made on first use).
  void searchResultShow();

  const std::shared_ptr<TeamView>& teamView() const { return teamView_; }
  const std::shared_ptr<ChannelListView>& channelListView() const { return channelListView_; }
  const std::shared_ptr<ChannelSeachControlView>& m_searchControl() const { return m_searchControl_; }
  const std::shared_ptr<ui::Button>& createButton() const { return rightButton_; }

 private:
  void pushPage(std::shared_ptr<ui::ViewController> controller);

  std::shared_ptr<TeamView> teamView_;
  std::shared_ptr<ChannelListView> channelListView_;
  std::shared_ptr<ChannelSeachControlView> m_searchControl_;
  std::shared_ptr<ui::Button> rightButton_;
};

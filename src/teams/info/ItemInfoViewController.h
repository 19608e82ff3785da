#pragma once
// The team information page: one team of a game with its head (captain, description), members,
// pending applications and reserved places; by the user's role a top-bar button to dissolve,
// quit or withdraw, or a join bar to apply with one of his characters; the captain's member
// actions and settings entry; and the floating bar of the user's own team.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "teams/EditInfoViewController.h"
#include "teams/TeamMessageView.h"
#include "teams/info/TeamInfoUserCell.h"
#include "ui/TableView.h"

namespace ui {
class AlertView;
class Button;
class View;
}  // namespace ui

class BottomView;
class TeamInfoHeadView;

class ItemInfoViewController : public BaseViewController,
                               public TeamMessageViewDelagate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public editInfoDelegate,
                               public TeamInfoUserCellDelegate {
 public:
  // Alert tags.
  static constexpr int64_t kDissolveShownTag = 10000001;
  static constexpr int64_t kQuitShownTag = 10000002;
  static constexpr int64_t kWithdrawTag = 10000003;
  static constexpr int64_t kTeamGoneTag = 10000006;
  static constexpr int64_t kJoinRefusedTag = 10212;
  static constexpr int64_t kDissolveOwnTag = 20000001;
  static constexpr int64_t kQuitOwnTag = 20000002;
  static constexpr int64_t kForgetOwnTag = 29999;
  static constexpr int64_t kNoticeTag = 9999;
  // Heights: rows, section headers, the head for a one-line description, the join bar.
  static constexpr double kRowHeight = 80;
  static constexpr double kSectionHeaderHeight = 29;
  static constexpr double kHeadHeight = 144;
  static constexpr double kBarHeight = 50;
  // The head's height for a description text of the given height: 144 up to one of 15 points,
  // then taller by what the text needs beyond 15.
  static double headHeightForDescription(double descriptionHeight);
  static constexpr const char* kNoNetworkText = "网络异常，请检查网络";
  static constexpr const char* kDissolvedText = "我的亲娘，您的队伍解散咯";
  static constexpr const char* kNotInTeamText = "很抱歉，您已经不在队伍里";
  static constexpr const char* kCannotShowCharacterText = "无法获取角色详情数据,由于角色不存在或暂不支持";

  ItemInfoViewController();
  ~ItemInfoViewController() override;

  // ---- Set by the opener ----
  const std::string& itemId() const { return itemId_; }
  void setItemId(std::string roomId) { itemId_ = std::move(roomId); }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameId) { gameid_ = std::move(gameId); }
  // The character to apply with (a copy of the current one unless the opener set one).
  const base::Json& infoDict() const { return infoDict_; }
  void setInfoDict(base::Json character) { infoDict_ = std::move(character); }

  void viewDidLoad() override;

  // ---- Loading and the bars ----
  void GETInfoWithNet(bool quiet);
  void setRightBtn(const std::string& role);
  void setBottomRightBtnTitleLabel(const std::string& requested);
  void buildbelowbutotnWithArray();
  void showBottomView();
  void hideBottomView();
  void viewWillApear();
  void end(const std::string& groupId, const std::string& roomId);

  // ---- Actions and alerts ----
  void didClickShareItem();
  void onClickViewAction(TeamMessageView& bar) override;
  void onClickOutAction(TeamMessageView& bar) override;
  void handlerTeam(int64_t role);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void refreshMyTeamInfoWithViewController(EditInfoViewController& controller) override;
  void showAlertDialog(const base::Json& error);
  // The captain's entry to the team's settings; nothing for other roles.
  void changeInfo1();

  // ---- The member table ----
  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::string titleForDeleteConfirmationButton(ui::TableView& tableView,
                                               const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  void headImgClick(TeamInfoUserCell& cell) override;
  void agreedClick(TeamInfoUserCell& cell) override;

  void toH5CharacterDetailPage(const std::string& userId, const std::string& gameId,
                               const std::string& failMsg, const std::string& characterId,
                               const std::string& realm, const std::string& characterName);
  void toUserInfoPage(const std::string& userId);
  void removeItemer(int64_t row);
  void removeClaimed(int64_t row);
  void deleteMenberFromList(const std::string& roomId, const std::string& gameId, const std::string& memberId,
                            const std::string& memberTeamUserId);
  void deleteMember(const std::string& memberId, const std::string& gameId, const std::string& roomId,
                    const std::string& memberTeamUserId);
  void onAgreeClick(const base::Json& application);
  void onDisAgreeClick2(const base::Json& application);
  void onDisAgreeClick(const base::Json& team);
  void changState(const std::string& groupId, const std::string& userId, const std::string& state);
  void updateMemberList();

  // ---- Joining ----
  void setCharacterInfo(const base::Json& character);
  void chooseRoles();
  using BaseViewController::selectCharacter;
  void selectCharacter(CharacterView& view, const base::Json& characterInfo) override;
  void joinInItem();
  void JoinInThisItemWithNet();
  void showErrorDialog(const base::Json& error);

  // ---- State read by the tests and the openers ----
  const base::Json& m_mainDict() const { return m_mainDict_; }
  const base::Json& memberList() const { return memberList_; }
  const base::Json& claimedList() const { return claimedList_; }
  const base::Json& requestList() const { return requestList_; }
  const std::shared_ptr<ui::TableView>& m_myTableView() const { return m_myTableView_; }
  const std::shared_ptr<ui::Button>& m_getOutBtn() const { return m_getOutBtn_; }
  const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
  const std::shared_ptr<ui::AlertView>& backAlert() const { return backAlert_; }
  const std::shared_ptr<ui::AlertView>& popAlertView() const { return popAlertView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<BottomView>& bView() const { return bView_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  bool shenQing() const { return shenQing_; }
  const std::shared_ptr<TeamInfoHeadView>& teamInfoHeadView() const { return teamInfoHeadView_; }
  const std::shared_ptr<TeamMessageView>& teamMessageView() const { return teamMessageView_; }

 private:
  std::weak_ptr<ItemInfoViewController> weakPage();
  void takeAnswer(const base::Json& answer);
  void joinTeamChatRoomNotifacation(const base::Json& room);
  void exitTeamChatRoomNotifacation(const base::Json& exit);
  void joinTeamReceived(const base::Json& message);
  void teamMessageReceived(const base::Json& message);
  void meJoinTeam(const base::Json& member);
  std::shared_ptr<ui::AlertView> showTaggedAlert(int64_t tag, const std::string& message,
                                                 const std::string& cancel, const std::string& other);
  // The exit announcement of the shown team, and of the user's own team.
  base::Json shownExit() const;
  base::Json ownExit() const;
  void dissolveShown();
  void quitShown();
  void dissolveOwn();
  void quitOwn();
  void forgetOwn();
  void slideBarOut();
  // After a dissolve or quit of the shown team: the outcome's message, then back to the root.
  void leaveToRootWithMessage(const std::string& text, int64_t imageType);
  // Marks the shown team gone (1) or left (2): stored for its room, and on the bar when the bar
  // shows that team.
  void markShownTeam(int64_t available);
  void updateEditButton();
  std::string role() const;

  std::string itemId_;
  std::string gameid_;
  base::Json infoDict_;
  std::shared_ptr<ui::TableView> m_myTableView_;
  base::Json m_mainDict_ = base::Json::object();
  base::Json memberList_ = base::Json::array();
  base::Json claimedList_ = base::Json::array();
  base::Json requestList_ = base::Json::array();
  std::shared_ptr<ui::Button> m_getOutBtn_;
  std::shared_ptr<ui::Button> editButton_;
  std::shared_ptr<ui::AlertView> backAlert_;
  std::shared_ptr<ui::AlertView> popAlertView_;
  std::shared_ptr<ui::AlertView> alert_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<BottomView> bView_;
  std::shared_ptr<ui::Button> button_;
  bool shenQing_ = false;
  // Set once a dissolve or quit of the shown team succeeded: the page is on its way out.
  bool leaving_ = false;
  // The first load found the team's fetch running elsewhere: its stored answer is taken.
  bool awaitingFetch_ = false;
  std::shared_ptr<TeamInfoHeadView> teamInfoHeadView_;
  std::shared_ptr<TeamMessageView> teamMessageView_;
};

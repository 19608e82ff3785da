#pragma once
// What the two information pages of a group share: the header (the picture of the group's type,
// the head picture and the group number), the group loaded ("346") and kept for the next visit,
// the rows both show (the introduction with its photos, what members play, the creation date),
// where the shared rows lead (the search by type, the guild's members, the level page, the
// members list, what members play) and the bottom bar's actions (the group's chat or the join
// form, withdrawing an application). Each page builds its own bar and its own rows around these.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "groups/GroupInfomationJsCell.h"
#include "ui/TableView.h"

class GroupMembersArePlayingCell;

namespace ui {
class AlertView;
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

class GroupInfoPage : public BaseViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public GroupInfoCellDelegate {
 public:
  static constexpr int64_t kWithdrawAlertTag = 777;
  // Bottom bar kinds: enter the chat, withdraw the application, apply to join.
  static constexpr int64_t kBarChat = 1;
  static constexpr int64_t kBarWithdraw = 2;
  static constexpr int64_t kBarApply = 3;

  ~GroupInfoPage() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t count) { shiptypeCount_ = count; }

  void viewWillAppear(bool animated) override;

  // The header picture by group type ("0" to "4"); the head picture and "群ID:" with the number.
  void setBackgroundImage(const std::string& groupType);
  void setGroupImage(const std::string& imageKey, const std::string& groupId);
  // The bar of the user's role (0 owner, 1 manager, 2 member, anything else an outsider), and
  // the bar of a kind.
  virtual void initBottomView(int64_t shipType) = 0;
  virtual void buildbelowbutotnWithArray(int64_t kind) = 0;

  // The bar's actions: a member enters the group's chat, anybody else the join form; asking to
  // withdraw the application (tag kWithdrawAlertTag), then withdrawing it.
  void didClickGroup(ui::Control* sender);
  void chexiaoGroup(ui::Control* sender);
  void chexiaogroup();
  void enterMembersPage(ui::Control* sender);
  // The withdrawing alert's answer; any other alert as every screen answers it.
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  // The introduction's photos, from the tapped one.
  void bigImgWithCircle(GroupInfomationJsCell& cell, int32_t index) override;

  // What the page shows, for its owner and its tests.
  const base::Json& groupDict() const { return groupDict_; }
  const base::Json& playingList() const { return playingList_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::ImageView>& headerImageView() const { return headerView_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& groupNumberLabel() const { return groupNumberLabel_; }
  // The bottom bar and the control a tap on it reaches; null before the first bar is built.
  const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<ui::Button>& bottomButton() const { return bottomButton_; }
  int64_t bottomKind() const { return bottomKind_; }
  const std::string& headerImageName() const { return headerImageName_; }

 protected:
  // `introductionPhotoGap`: the room between the introduction's text and its photos.
  explicit GroupInfoPage(double introductionPhotoGap);

  // The group of the last visit, the table, the header, the title and the back button.
  void buildPage();
  // The group of the last visit shown in the title and header; false when there is none.
  bool showCachedGroup();
  // Asks for the group ("346"); its answer reaches showGroup.
  void loadGroup();
  // Keeps and shows the group: stored, its title, header, rows and head; then the bar of the
  // user's role, or the withdrawing bar while an application waits.
  void showGroup(const base::Json& group);
  // What a page shows of the group beside the shared parts, before its bar is built.
  virtual void showOwnParts() {}

  // The first section's rows have a guild row only when the group has a guild.
  bool hasGuild() const;
  // The kind of the first section's row: the row, counted as if the guild row were there.
  int64_t rowKind(int64_t row) const;

  // The shared rows, made or reused from the table.
  std::shared_ptr<GroupInfomationJsCell> introductionCell(ui::TableView& tableView);
  double introductionHeight();
  std::shared_ptr<GroupMembersArePlayingCell> playingCell(ui::TableView& tableView);
  std::shared_ptr<ui::TableViewCell> creationCell(ui::TableView& tableView);
  // The grey strip between sections.
  static std::shared_ptr<ui::View> sectionStrip();

  // Where the shared rows lead.
  void openSearchByType();
  void openGuildMembers();
  void openLevelPage();
  void openMembersList();
  void openPlaying();

  std::string groupId_;
  int64_t shiptypeCount_ = 0;
  base::Json groupDict_ = base::Json::object();
  base::Json playingList_ = base::Json::array();
  std::string headerImageName_;
  int64_t bottomKind_ = 0;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ImageView> headerView_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> groupNumberLabel_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> bottomButton_;
  std::shared_ptr<ui::AlertView> withdrawAlert_;

 private:
  std::weak_ptr<GroupInfoPage> weakPage();
  void fillIntroduction(GroupInfomationJsCell& cell);

  double introductionPhotoGap_;
};

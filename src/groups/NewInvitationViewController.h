#pragma once
// "邀请好友": the user picks people among his stored friends and followed users, listed by index
// letter, ticks any number of them one by one or all at once, sees the ticked ones as a strip of
// heads with a counter on the confirm button, and invites them into the group ("258"). The
// contact dictionaries are shared by the letter lists, the full list and the ticked list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "groups/AddGroupMemberCell.h"
#include "ui/CollectionView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class NewInvitationViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate,
                                    public addGroupMemberDelegate {
 public:
  static constexpr double kStripHeight = 44;

  ~NewInvitationViewController() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  // Kept for the opener; read nowhere.
  const std::string& realmStr() const { return realmStr_; }
  void setRealmStr(std::string realm) { realmStr_ = std::move(realm); }

  void viewDidLoad() override;

  void getInfo();
  // Asks the server for the friend list ("335"), which stores the friends not stored yet, and
  // lists the friends the store did not have (a device where the friends page was never opened).
  void getFriendsFromNet();
  void addFriends(const base::Json& friends);
  // Asks the server for the group's members ("238") and takes them off the list: a member is
  // never offered for an invitation into his own group.
  void getMembersFromNet();
  void dropMembers(const base::Json& sections);
  void didClickChooseAll(ui::Control* sender);
  void addMembers(ui::Control* sender);
  // Every id followed by ",".
  static std::string getImageIdsStr(const std::vector<std::string>& ids);
  void updataInfoWithId(const std::string& userids);
  void changeRemarkName(const base::Notification& note);
  void enterMembersInfoPageWithCell(AddGroupMemberCell& cell) override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::optional<std::string> titleForHeader(ui::TableView& tableView, int64_t section) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::vector<std::string> sectionIndexTitles(ui::TableView& tableView) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  const std::vector<std::string>& keyArr() const { return keyArr_; }
  const std::vector<base::JsonRef>& addMemArray() const { return addMemArray_; }
  const std::vector<base::JsonRef>& m_rArray() const { return m_rArray_; }
  // The contacts under a letter.
  std::vector<base::JsonRef> contactsOf(const std::string& letter) const;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::CollectionView>& headsView() const { return headsView_; }
  const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
  const std::shared_ptr<ui::Button>& chooseAllButton() const { return chooseAllButton_; }

 private:
  using Letters = std::vector<std::pair<std::string, std::vector<base::JsonRef>>>;
  std::vector<base::JsonRef>* listOf(const std::string& letter);
  base::JsonRef contactAt(const ui::IndexPath& indexPath) const;
  int64_t tickedCount() const { return static_cast<int64_t>(addMemArray_.size()) - 1; }
  void removeTicked(const base::JsonRef& contact);
  bool isEndItem(const base::JsonRef& item) const;
  void setConfirmCount(int64_t count);
  void reloadAll();

  std::string groupId_;
  std::string realmStr_;
  std::vector<std::string> keyArr_;
  // letter → contacts (resultArray, also result1).
  Letters resultArray_;
  std::vector<base::JsonRef> m_rArray_;
  std::vector<base::JsonRef> addMemArray_;
  // The group's members, once the server named them: never listed.
  std::vector<std::string> members_;
  base::NotificationCenter::Token remarkToken_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::CollectionView> headsView_;
  std::shared_ptr<ui::Button> confirmButton_;
  std::shared_ptr<ui::Button> chooseAllButton_;
};

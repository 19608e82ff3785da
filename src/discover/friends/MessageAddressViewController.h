#pragma once
// "新的朋友": the address book matched against the system's users. The contacts (one per number,
// dashes removed) are read off the main thread, sent with "162", and listed as the users who
// joined (with their relation and an add button, "109") and the contacts who did not (with an
// invite by text message). The last answer is kept per signed-in user and shown at once on the
// next visit; a search bar filters both lists by name.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "device/MessageComposer.h"
#include "discover/friends/InDoduAddressTableViewCell.h"
#include "discover/friends/OutDodeAddressTableViewCell.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"

namespace base {
class Queue;
}  // namespace base
class MySearchBar;

class MessageAddressViewController : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::SearchBarDelegate,
                                     public ui::SearchDisplayDelegate,
                                     public DoduAddressDetailDelegate,
                                     public DodeAddressCellDelegate,
                                     public device::MessageComposerDelegate {
 public:
  static constexpr const char* kTitle = "新的朋友";
  static constexpr const char* kOutTitle = "尚未加入Zorvi的好友";
  static constexpr const char* kReadQueueLabel = "com.lunaro.game.MessageAddressViewController";
  // Without a book: where this desktop's book comes from, followed by the file's path.
  static constexpr const char* kNoBookText = "未找到通讯录:这台电脑上的通讯录是Zorvi主目录中的contacts.json文件";
  static constexpr const char* kEmptyBookText = "未发现您的通讯录,您可以直接返回";
  static constexpr int64_t kNoBookAlertTag = 1601;
  static constexpr double kRowHeight = 60;

  MessageAddressViewController();
  ~MessageAddressViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Reads the address book off the main thread, then lists and sends what it read.
  void setLocalAddressBook();
  // The contacts of the address book; nothing when no book could be opened or access was refused.
  static std::optional<std::vector<base::Json>> getAddressBook();
  void getKeys();
  void uploadContacts(const std::optional<std::vector<base::Json>>& contacts);
  // The contacts whose number is no joined user's; a joined user takes the later matching name.
  static std::vector<base::Json> detail(const std::vector<base::Json>& contacts, std::vector<base::Json>& joined);
  void filterContentForSearchText(const std::string& text);
  void reloadTableView(const std::string& userId);
  void reloadUserState(const std::string& userId, const std::string& shipType);
  void toUserInfoAction(const std::string& userId);
  void showErrorMsg(const base::Json& failure) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  void DodeAddressCellTouchButtonWithIndexPath(const ui::IndexPath& indexPath, bool isSearch) override;
  void OutDodeAddressCellTouchButtonWithIndexPath(const ui::IndexPath& indexPath, bool isSearch) override;
  void messageComposeDidFinish(device::MessageComposer& composer, device::MessageComposeResult result) override;

  int64_t numberOfSections(ui::TableView& tableView) override;
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool searchBarShouldEndEditing(ui::SearchBar& searchBar) override;
  bool shouldReloadTableForSearchString(ui::SearchDisplay& display, const std::string& searchString) override;
  bool shouldReloadTableForSearchScope(ui::SearchDisplay& display, int64_t scope) override;

  bool systemAllowGetAddress() const { return systemAllowGetAddress_; }
  bool appAllowGetAddress() const { return appAllowGetAddress_; }
  const std::vector<base::Json>& addressArray() const { return addressArray_; }
  const std::optional<std::vector<base::Json>>& outAddressArray() const { return outAddressArray_; }
  const std::vector<base::Json>& searchAddressArray() const { return searchAddressArray_; }
  const std::vector<base::Json>& searchOutAddressArray() const { return searchOutAddressArray_; }
  const std::vector<std::string>& keysAddressArray() const { return keysAddressArray_; }
  const std::vector<std::string>& keysOutAddressArray() const { return keysOutAddressArray_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<MySearchBar>& mSearchBar() const { return mSearchBar_; }
  ui::SearchDisplay* searchController() const { return searchController_.get(); }
  const std::shared_ptr<device::MessageComposer>& composer() const { return composer_; }

 private:
  std::weak_ptr<MessageAddressViewController> weakAddress();
  bool isResultsTable(const ui::TableView& tableView) const;
  void reloadResults();
  void answered(const base::Json& entity, const std::vector<base::Json>& sent);
  // Sets "iCare" of the entries of the user in both joined lists.
  void markCare(const std::string& userId, const std::string& care);

  bool systemAllowGetAddress_ = false;
  bool appAllowGetAddress_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<MySearchBar> mSearchBar_;
  std::unique_ptr<ui::SearchDisplay> searchController_;
  std::vector<base::Json> addressArray_;
  std::optional<std::vector<base::Json>> outAddressArray_;
  std::vector<base::Json> searchAddressArray_;
  std::vector<base::Json> searchOutAddressArray_;
  std::vector<std::string> keysAddressArray_;
  std::vector<std::string> keysOutAddressArray_;
  std::vector<std::shared_ptr<base::Queue>> readQueues_;
  std::shared_ptr<device::MessageComposer> composer_;
  // A change of relations came while the finder was out of sight.
  bool readWhenShown_ = false;
};

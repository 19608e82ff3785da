#pragma once
// The channels the user follows in the current game ("800"), each with its count of new
// content. A pull-down reloads; a swipe leaves a channel ("757"): someone else's at once, the
// user's own only after he types "我要删除" (for the owner the server deletes the channel). The
// list follows the follows, unfollows and edits other screens announce.

#include <optional>
#include <string>

#include "channels/BaseChannelListController.h"
#include "ui/IndexPath.h"

class AttentionChannelListViewController : public BaseChannelListController {
 public:
  static constexpr int64_t kDeleteAlertTag = 999;
  static constexpr const char* kDeleteWord = "我要删除";

  ~AttentionChannelListViewController() override;

  void viewDidLoad() override;

  void requestChannelList();
  void headerRefreshing() override { requestChannelList(); }
  void baseViewReloadData() override { requestChannelList(); }
  // Every answer replaces the list.
  void handlerResult(const base::Json& list) override;
  // "757" and, on success, the rows go.
  void removeChannel(const std::string& channelId);
  void removeChannelByChannelId(const std::string& channelId,
                                std::function<void(const base::Json& answer)> success);
  void removeChannelFromList(const std::string& channelId);

  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // Whether a typed text is the confirmation word (letter case aside, digit runs by value).
  static bool isDeleteWord(const std::string& text);

 private:
  std::weak_ptr<AttentionChannelListViewController> weakList();
  void observe();

  std::optional<ui::IndexPath> handlerIndexPath_;
};

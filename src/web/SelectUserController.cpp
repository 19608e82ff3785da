#include "web/SelectUserController.h"

#include <set>

#include "app/GameCommon.h"
#include "store/DataStoreManager.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

SelectUserController::~SelectUserController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void SelectUserController::viewDidLoad() {
  LeastScreenController::viewDidLoad();
  std::set<std::string> seen;
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1")) {
    if (GameCommon::fieldText(row, "msgType") != "normalchat") continue;
    const std::string userId = GameCommon::fieldText(row, "senderId");
    if (userId.empty() || !seen.insert(userId).second) continue;
    const base::Json user = DataStoreManager::getUserInfoFromDbByUserid(userId);
    std::string nickname = GameCommon::fieldText(user, "nickname");
    if (nickname.empty()) nickname = GameCommon::fieldText(row, "senderNickname");
    users_.push_back({{"userid", userId},
                      {"alias", GameCommon::fieldText(user, "alias")},
                      {"nickname", nickname.empty() ? userId : nickname}});
  }
  const ui::Rect bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX));
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);
}

int64_t SelectUserController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(users_.size()); }

std::shared_ptr<ui::TableViewCell> SelectUserController::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("user");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "user");
  cell->textLabel()->setText(GameCommon::fieldText(users_[static_cast<size_t>(indexPath.row)], "nickname"));
  return cell;
}

void SelectUserController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(users_.size())) return;
  pickUser(users_[static_cast<size_t>(indexPath.row)]);
}

void SelectUserController::pickUser(const base::Json& userInfo) {
  auto keep = shared_from_this();
  dismissViewController(true);
  if (delegate_) delegate_->didSelectUser(*this, userInfo);
}

void SelectUserController::backButtonClick(ui::Control*) { dismissViewController(true); }

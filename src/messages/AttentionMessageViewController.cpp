/*
 * Shows the stored conversations of type "2" as table rows and titles the screen with their count.
 * initTableList() copies the rows from the store into dataArray_, and the table callbacks index
 * that vector by row. It runs at load, on "uploadSayHiType" and after a deletion, so the list
 * follows the store and is not edited in place. A row's senderId is the key for the rest: it finds
 * the user's name and picture, opens the chat and names the conversation to delete.
 */
#include "messages/AttentionMessageViewController.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "messages/AttentionMsgCell.h"
#include "net/ImageService.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
}  // namespace

AttentionMessageViewController::AttentionMessageViewController() = default;

// The observers capture a bare this and the table holds this as data source and delegate. The
// table is shared with the view tree and m_myTableView(), so it may outlive the controller and
// must be cut loose here.
AttentionMessageViewController::~AttentionMessageViewController() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

void AttentionMessageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto& center = base::NotificationCenter::defaultCenter();
  // Names and pictures are looked up by senderId in cellForRow, not kept in the rows, so a redraw
  // is enough and the store is not read again.
  center.addObserver(this, "userInfoUpdatedSuccess", nullptr, [this](const base::Notification&) {
    if (m_myTableView_) m_myTableView_->reloadData();
  });
  center.addObserver(this, "uploadSayHiType", nullptr, [this](const base::Notification&) { initTableList(); });
  setTopViewWithTitle("", true);
  view()->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  const ui::Size screen = ui::Screen::main().bounds().size;
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_myTableView_->setRowHeight(70);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
  initTableList();
}

// A result that is not an array leaves the list empty with a count of 0. The table is reloaded
// after dataArray_ has changed, so numberOfRows and cellForRow see the same rows.
void AttentionMessageViewController::initTableList() {
  base::Json rows = DataStoreManager::qureyAllThumbMessagesWithType("2");
  dataArray_.clear();
  if (rows.is_array()) {
    for (auto& row : rows) dataArray_.push_back(base::makeJsonRef(std::move(row)));
  }
  setTitleText("打招呼(" + std::to_string(dataArray_.size()) + ")");
  if (m_myTableView_) m_myTableView_->reloadData();
}

int64_t AttentionMessageViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> AttentionMessageViewController::cellForRow(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<AttentionMsgCell>(tableView.dequeueReusableCell("userCell"));
  if (!cell) cell = std::make_shared<AttentionMsgCell>(ui::TableViewCellStyle::Default, "userCell");
  const double width = ui::Screen::main().bounds().width();
  cell->lineLabel1->setHidden(false);
  // The line starts at 70 and is 0.5 high, so it ends exactly at kRowHeight, 70.5.
  cell->lineLabel1->setFrame(ui::Rect::make(0, 70, width, 0.5));
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size()) return cell;
  base::Json& row = *dataArray_[static_cast<size_t>(indexPath.row)];
  const std::string sender = GameCommon::fieldText(row, "senderId");
  // The payload is JSON text inside the row. Text that does not parse, or parses to something
  // other than an object, becomes an empty object, and the row is then shown without a tag.
  const base::Json parsed = base::parseJson(GameCommon::fieldText(row, "payload")).value_or(base::Json());
  const base::Json payload = parsed.is_object() ? parsed : base::Json::object();

  // Only an addFriend payload gets a tag: shiptype "3" gives sh_attention.png, "1" gives
  // sh_friend.png, and any other value leaves it empty.
  std::string tag;
  if (GameCommon::fieldText(payload, "type") == "addFriend") {
    const std::string ship = GameCommon::fieldText(payload, "shiptype");
    if (ship == "3") tag = "sh_attention.png";
    if (ship == "1") tag = "sh_friend.png";
  }
  // Both branches set visibility and frame because a reused cell keeps those of its former row.
  // The text's right edge stays at width - 27: at width 320 it runs from 65 for 228 points or from
  // 115 for 178, ending at 293 either way.
  if (tag.empty()) {
    cell->tagImage->setHidden(true);
    cell->contentLabel->setFrame(ui::Rect::make(65, 28, width - 92, 40));
  } else {
    cell->tagImage->setHidden(false);
    cell->tagImage->setImage(MImageCache::sharedImageCache().imageFromKey(tag));
    cell->contentLabel->setFrame(ui::Rect::make(115, 28, width - 142, 40));
  }
  cell->settingState->setHidden(true);

  const base::Json user = UserManager::singleton().getUser(sender);
  UIImageViewNetImage::setImageWithURL(*cell->headImageV, ImageService::getImageStr(GameCommon::fieldText(user, "img"), 80),
                                       MImageCache::sharedImageCache().imageFromKey("people_man.png"));
  cell->nameLabel->setText(GameCommon::fieldText(user, "nickname"));
  cell->contentLabel->setText(GameCommon::fieldText(row, "msgContent"));
  // The time text is worked out once and written back through the reference into dataArray_, so
  // later draws reuse it. initTableList() replaces the rows and with them this text.
  std::string times = GameCommon::fieldText(row, "mTimes");
  if (times.empty()) {
    times = DateTimeManager::singleton().compareMessageTime(GameCommon::fieldText(row, "sendTime"), true);
    row["mTimes"] = times;
  }
  cell->timeLabel->setText(times);
  return cell;
}

void AttentionMessageViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size()) return;
  auto chat = ScreenRegistry::make(
      "KKChatController",
      base::Json{{"chatWithUser", GameCommon::fieldText(*dataArray_[static_cast<size_t>(indexPath.row)], "senderId")},
                 {"type", "normal"}});
  if (auto* navigation = navigationController(); navigation && chat) navigation->pushViewController(chat, true);
}

void AttentionMessageViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                        const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size()) return;
  // The deletion reports back through a callback that may run after the screen is gone, hence the
  // weak pointer. The list is read again whatever the result, so a row that could not be deleted
  // stays as the store has it.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  DataStoreManager::deleteThumbMsgWithSender(GameCommon::fieldText(*dataArray_[static_cast<size_t>(indexPath.row)], "senderId"),
                                             [weak](bool, std::string) {
                                               auto self = std::static_pointer_cast<AttentionMessageViewController>(weak.lock());
                                               if (self) self->initTableList();
                                             });
}

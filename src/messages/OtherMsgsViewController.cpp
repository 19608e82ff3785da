/*
 * Shows the role messages kept in the local store, one per row. viewDidLoad copies them into
 * m_tableData_, and the table callbacks read that copy by row number. A record's msgType picks the
 * icon in cellForRow and the page in didSelectRow, while the details come from its msgContent,
 * which body unpacks. To delete a row, the store is asked first and its callback then updates the
 * copy and the table together. The clear button asks for confirmation, has the store emptied and
 * leaves the screen.
 */
#include "messages/OtherMsgsViewController.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NumberText.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "messages/MessageScreens.h"
#include "messages/ZVRoleTrendCell.h"
#include "net/ImageService.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
// msgContent is JSON held as text inside the record, so it needs a parse of its own. Text that
// can't be parsed, or that holds something other than an object, such as "[1]", gives an empty
// object, so callers can look up fields without testing the result.
base::Json body(const base::Json& notice) {
  base::Json parsed = base::parseJson(GameCommon::fieldText(notice, "msgContent")).value_or(base::Json());
  return parsed.is_object() ? parsed : base::Json::object();
}
}  // namespace

OtherMsgsViewController::OtherMsgsViewController() = default;

// The table was given plain pointers to this screen; clearing them keeps a table that lives longer
// from calling a destroyed object. There is no table if viewDidLoad did not run.
OtherMsgsViewController::~OtherMsgsViewController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Builds an image key from the number in the text: "3" gives "rarenum_3".
std::string OtherMsgsViewController::getTitleHeardImgWithID(const std::string& rarity) {
  return "rarenum_" + std::to_string(base::integerValue(rarity));
}

std::string OtherMsgsViewController::getPveScoreHeardWithID(const std::string& classId) {
  const int64_t value = base::integerValue(classId);
  // Values 1 to 11 have a key of their own, so "7" gives "clazz_7"; 0, 12 or a negative value
  // falls back to the shared key.
  return value >= 1 && value <= 11 ? "clazz_" + std::to_string(value) : "clazz_0.png";
}

// Compares the text itself and not its number, so "01" is not taken for "1" and gives an empty
// key.
std::string OtherMsgsViewController::getCharacterHeardWithID(const std::string& gameId) {
  if (gameId == "1") return "wow";
  if (gameId == "2") return "lol";
  return "";
}

void OtherMsgsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("角色动态", true);
  view()->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  // Filled before the table is made, because numberOfRows answers from it. A result that is not an
  // array becomes an empty one, so that size and access by row number hold in the callbacks.
  m_tableData_ = DataStoreManager::queryAllOtherMsg();
  if (!m_tableData_.is_array()) m_tableData_ = base::Json::array();
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto clear = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(screen.width - 65, 20, 65, 44));
  clear->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("deleteButton"), ui::ControlState::Normal);
  clear->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("deleteButton2"), ui::ControlState::Highlighted);
  clear->addTarget([this](ui::Control&) { deleteButtonClick(); }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(clear);
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_myTableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  GameCommon::setExtraCellLineHidden(*m_myTableView_);
  view()->addSubview(m_myTableView_);
}

// Decides both the row height and the label height, so the two agree. It parses the record and
// measures again on each call; as nothing is cached, deleting a row leaves no stale result behind.
// A row outside the list counts as one line.
bool OtherMsgsViewController::isOneLine(int64_t row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_tableData_.size()) return true;
  // The same width as contentLabel gets in cellForRow, 228 points on a 320 point screen. If the
  // two differed, a message could wrap on screen but count as one line here.
  const double width = ui::Screen::main().bounds().width() - 92;
  const std::string msg = GameCommon::fieldText(body(m_tableData_[static_cast<size_t>(row)]), "msg");
  // One line of this font is what "under 15 points" measured on the phone; our fonts' line is a
  // little taller, so the test is against one line of the font itself.
  const ui::Font font = ui::Font::systemFont(12);
  // A single character can't wrap, so its height is that of one line. If that is 14, a message
  // that wraps to 28 fails the test and gets the taller row.
  const double oneLine = NSStringStringFrame::boundingRectWithSize("一", {width, 0}, font).height;
  return NSStringStringFrame::boundingRectWithSize(msg, {width, 0}, font).height <= oneLine;
}

int64_t OtherMsgsViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_tableData_.size());
}

double OtherMsgsViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return isOneLine(indexPath.row) ? kOneLineHeight : kTwoLineHeight;
}

std::shared_ptr<ui::TableViewCell> OtherMsgsViewController::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZVRoleTrendCell>(tableView.dequeueReusableCell("userCell"));
  if (!cell) cell = std::make_shared<ZVRoleTrendCell>(ui::TableViewCellStyle::Default, "userCell");
  BaseViewController::cellLIne(*cell, tableView);
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_tableData_.size()) return cell;
  const base::Json& notice = m_tableData_[static_cast<size_t>(indexPath.row)];
  const base::Json content = body(notice);
  const std::string kind = GameCommon::fieldText(notice, "msgType");
  if (kind == "character") {
    UIImageViewNetImage::setImageWithURL(
        *cell->headImageV, ImageService::getImageUrl4(GameCommon::putoutgameIconWithGameId(GameCommon::fieldText(content, "gameid"))));
  } else if (kind == "title") {
    // A reused cell may still be loading the net image of its former row. Without the cancel, that
    // image could arrive late and replace the one set here; the next branch cancels for the same
    // reason.
    UIImageViewNetImage::cancelCurrentImageLoad(*cell->headImageV);
    cell->headImageV->setImage(MImageCache::sharedImageCache().imageFromKey(getTitleHeardImgWithID(GameCommon::fieldText(content, "rarenum"))));
  } else if (kind == "pveScore") {
    UIImageViewNetImage::cancelCurrentImageLoad(*cell->headImageV);
    cell->headImageV->setImage(MImageCache::sharedImageCache().imageFromKey(getPveScoreHeardWithID(GameCommon::fieldText(content, "classid"))));
  }
  // Set for the other kinds too, since a reused cell would otherwise keep the level colour of a
  // title it showed before.
  cell->nameLabel->setTextColor(
      kind == "title"
          ? GameCommon::getAchievementColorWithLevel(static_cast<uint64_t>(base::integerValue(GameCommon::fieldText(content, "rarenum"))))
          : ui::Color::rgb255(78, 78, 78));

  const double width = ui::Screen::main().bounds().width() - 92;
  ui::AttributedString message(GameCommon::fieldText(content, "msg"));
  message.setLineSpacing(kContentLineSpacing);
  cell->contentLabel->setAttributedText(std::move(message));
  // Text that doesn't fit the frame set below is cut at its end. The frame is 14 high for one line
  // and 33 otherwise, so a long message doesn't make the row grow further.
  cell->contentLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  cell->contentLabel->setFrame(ui::Rect::make(57, 40, width, isOneLine(indexPath.row) ? 14 : 33));
  cell->nameLabel->setText(GameCommon::fieldText(notice, "myTitle"));
  cell->timeLabel->setText(DateTimeManager::singleton().compareMessageTime(GameCommon::fieldText(notice, "sendTime"), true));
  return cell;
}

void OtherMsgsViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_tableData_.size()) return;
  const base::Json& notice = m_tableData_[static_cast<size_t>(indexPath.row)];
  const std::string kind = GameCommon::fieldText(notice, "msgType");
  // Stays null for a msgType not handled below, and the tap then does no more than deselect the
  // row.
  std::shared_ptr<ui::ViewController> page;
  if (kind == "character") {
    page = MessageScreens::make("CharacterListController", base::Json{{"isFromMeet", false}});
  } else if (kind == "title") {
    page = MessageScreens::make("MyTitleObjViewController");
  } else if (kind == "pveScore") {
    const base::Json content = body(notice);
    const std::string characterId = GameCommon::fieldText(content, "characterid");
    const std::string gameId = GameCommon::fieldText(content, "gameid");
    // The message supplies just the two ids; the name and the realm come from the character kept
    // in the local store.
    const base::Json character = DataStoreManager::queryCharacter(characterId);
    const std::string name = GameCommon::fieldText(character, "name");
    const std::string realm = GameCommon::fieldText(character, "simpleRealm");
    // Game "2" has its own page and other ids share the second one. The two pages take the game id
    // under different keys, "gameID" here and "gameId" below, so one argument object can't serve
    // both.
    if (gameId == "2") {
      page = MessageScreens::make("ViewController", base::Json{{"characterName", name},
                                                               {"isSwitch", false},
                                                               {"isbtn", true},
                                                               {"realm", realm},
                                                               {"gameID", gameId},
                                                               {"characterId", characterId}});
    } else {
      page = MessageScreens::make("H5CharacterDetailsViewController", base::Json{{"characterId", characterId},
                                                                                 {"gameId", gameId},
                                                                                 {"characterName", name},
                                                                                 {"myViewType", 1},
                                                                                 {"realm", realm}});
    }
  }
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

void OtherMsgsViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_tableData_.size()) return;
  // The store answers through a callback, so the row is removed there and not here. The weak
  // pointer lets the screen go away in the meantime, in which case the callback does nothing.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto removeRow = [weak, indexPath](bool, std::string) {
    auto self = std::static_pointer_cast<OtherMsgsViewController>(weak.lock());
    // The list may have become shorter by the time the store answers, so the row number is tested
    // again before it is used.
    if (!self || indexPath.row >= static_cast<int64_t>(self->m_tableData_.size())) return;
    // The record goes first, so that numberOfRows already gives the smaller count when the table
    // drops the row: with 5 records it answers 4 by then.
    self->m_tableData_.erase(self->m_tableData_.begin() + indexPath.row);
    self->m_myTableView_->deleteRows({indexPath}, ui::TableViewRowAnimation::Right);
  };
  // The last record is removed by emptying the store, the others by their messageuuid. Both ways
  // end in the same callback, so the row leaves the list alike.
  if (m_tableData_.size() == 1) {
    DataStoreManager::cleanOtherMsg(removeRow);
  } else {
    DataStoreManager::deleteOtherMsgWithUUID(GameCommon::fieldText(m_tableData_[static_cast<size_t>(indexPath.row)], "messageuuid"),
                                             removeRow);
  }
}

void OtherMsgsViewController::deleteButtonClick() {
  // shared_from_this gives a pointer to the view controller, but the alert needs an
  // AlertViewDelegate. This form of the constructor shares the screen's ownership count while
  // pointing at its delegate part.
  std::shared_ptr<ui::AlertViewDelegate> self(shared_from_this(), static_cast<ui::AlertViewDelegate*>(this));
  clearAlert_ = std::make_shared<ui::AlertView>("提示", "您确认要清除吗？", self, std::string("取消"),
                                                std::vector<std::string>{"确认"});
  // The tag must be set before the alert is shown, because clickedButtonAtIndex knows this alert
  // by it.
  clearAlert_->setTag(kClearAlertTag);
  clearAlert_->show();
}

// An alert with another tag is passed on to the base class, so a new alert on this screen needs
// its own tag and a branch here.
void OtherMsgsViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kClearAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  // Cancelling leaves the stored messages and the list as they are.
  if (buttonIndex == alert.cancelButtonIndex()) return;
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // The screen is popped once the store has answered, so m_tableData_ is not emptied and the table
  // is not reloaded. If the screen is already gone by then, there is nothing left to pop.
  DataStoreManager::cleanOtherMsg([weak](bool, std::string) {
    auto self = weak.lock();
    if (!self) return;
    if (auto* navigation = self->navigationController()) navigation->popViewController(true);
  });
}

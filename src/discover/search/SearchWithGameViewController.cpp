/*
 * Lists the characters of a search answer that the caller has put into dataDic before the view
 * loads. viewDidLoad copies the array out once, and the table callbacks then read only that copy.
 * A record with a "user" object counts as bound: its row shows the user and a tap opens his page.
 * Other records show as unbound and open a character page chosen by the game id.
 */
#include "discover/search/SearchWithGameViewController.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "discover/search/RoleCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

SearchWithGameViewController::~SearchWithGameViewController() {
  // The table holds plain pointers to this screen and may outlive it if someone else still owns
  // it. It is null when the view never loaded.
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Needs a shared_ptr to own the screen already, so it cannot be called from the constructor.
std::weak_ptr<SearchWithGameViewController> SearchWithGameViewController::weakResults() {
  return std::static_pointer_cast<SearchWithGameViewController>(shared_from_this());
}

void SearchWithGameViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  const double w = screen.width;
  // A dataDic that is no object, or whose "characters" is missing or no array, gives an empty
  // list. m_dataArray_ is thus an array in every case, and its size can serve as the row count.
  // Changing dataDic after this point does not alter the rows.
  const auto characters = dataDic.is_object() ? dataDic.find("characters") : dataDic.end();
  m_dataArray_ = dataDic.is_object() && characters != dataDic.end() && characters->is_array() ? *characters
                                                                                              : base::Json::array();

  helpLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, screen.height - 30, w, 30));
  helpLabel_->setBackgroundColor(ui::Color::white(247.0 / 255));
  helpLabel_->setTextColor(ui::Color::rgb255(41, 164, 246));
  helpLabel_->setFont(ui::Font::systemFont(12));
  helpLabel_->setTextAlignment(ui::TextAlignment::Center);
  helpLabel_->setText("查不到角色？");
  // The label has to accept touches, or the tap recognizer added next would not fire.
  helpLabel_->setUserInteractionEnabled(true);
  auto weak = weakResults();
  helpLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    // Acts only on the end of the tap, so other states of the gesture do not open the help page.
    if (tap.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->enterToHelpPage();
  }));
  view()->addSubview(helpLabel_);

  // Fills the space between the top bar and the help label. With a height of 568 and startX 64 it
  // is 474 high and ends at 538, just where the label begins.
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, w, screen.height - 30 - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setRowHeight(kRowHeight);
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTableView_->setBackgroundColor(ui::Color::white(243.0 / 255));
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  setExtraCellLineHidden(*m_myTableView_);

  // The total comes as text or as a number; it is shown as it came.
  const std::string total = GameCommon::fieldText(dataDic, "characterTotalNum");
  // The text is parsed only for the comparison: "50" brings no banner, "51" does. Text that is no
  // number parses as 0 and brings none.
  if (std::atoll(total.c_str()) > kMostWithoutBanner) {
    auto banner = std::make_shared<ui::Label>(ui::Rect::make(0, 0, w, 20));
    banner->setBackgroundColor(ui::Color::rgb255(69, 92, 168));
    banner->setTextColor(ui::Color::whiteColor());
    banner->setFont(ui::Font::systemFont(12));
    banner->setTextAlignment(ui::TextAlignment::Center);
    banner->setText("查询到" + total + "条,建议输入更精确的信息");
    // As the table's header the banner scrolls away with the rows and takes no room from the
    // table's frame.
    m_myTableView_->setTableHeaderView(banner);
  }
  view()->addSubview(m_myTableView_);
  setTopViewWithTitle("查询结果", true);
}

// Calls ui::ViewController directly, so any override in BaseViewController is bypassed.
void SearchWithGameViewController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }

// Returns an image name and sets nothing. Only "0" gives the boy; an empty or other value gives
// the girl, as in headPlaceholderImage.
std::string SearchWithGameViewController::setGenderImg(const std::string& gender) {
  return gender == "0" ? "boyboy" : "girlgirl";
}

std::string SearchWithGameViewController::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

int64_t SearchWithGameViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> SearchWithGameViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  // Cells are reused, so what one branch below sets the other must set too. Otherwise a row would
  // keep the colour, frame or picture of the record it showed before.
  auto cell = std::dynamic_pointer_cast<RoleCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<RoleCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  const size_t index = static_cast<size_t>(indexPath.row);
  // A row outside the list gets an empty object and shows as unbound. A negative row turns into a
  // huge index and is caught by the same test.
  const base::Json record = index < m_dataArray_.size() ? m_dataArray_[index] : base::Json::object();
  const double w = ui::Screen::main().bounds().width();

  cell->lineLabel1->setHidden(false);
  const std::string placeholder = std::atoll(gameid_.c_str()) == 2 ? "clazz_icon" : "clazz_0";
  UIImageViewNetImage::setImageWithURL(*cell->glazzImgView,
                                       ImageService::getImageStr(base::Json(GameCommon::fieldText(record, "img")), 80),
                                       ui::Image::named(placeholder));
  cell->roleLabel->setText(GameCommon::fieldText(record, "name"));
  // record is const, so the key is checked before it is read. A missing, null or non-object user
  // leads to the unbound branch.
  const base::Json user = record.is_object() && record.contains("user") ? record["user"] : base::Json();
  if (user.is_object()) {
    const std::string gender = GameCommon::getNewStringWithId(GameCommon::fieldText(user, "gender"));
    cell->genderImgView->setHidden(false);
    cell->genderImgView->setImage(ui::Image::named(setGenderImg(gender)));
    cell->roleLabel->setTextColor(ui::Color::rgb255(0, 188, 251));
    cell->nickNameLabel->setText(GameCommon::fieldText(user, "nickname"));
    // The nickname moves with the branch, since the bound and unbound layouts start it at
    // different x positions.
    cell->nickNameLabel->setFrame(ui::Rect::make(RoleCell::kBoundNickX, 28, w - 150, 30));
    cell->headImgBtn->setHidden(false);
    UIImageViewNetImage::setImageWithURL(*cell->headImgBtn,
                                         ImageService::getImageStr(base::Json(GameCommon::fieldText(user, "img")), 80),
                                         ui::Image::named(headPlaceholderImage(gender)));
  } else {
    cell->roleLabel->setTextColor(ui::Color::black());
    UIImageViewNetImage::setImageWithURL(*cell->headImgBtn, std::nullopt);
    // Clears the head picture, so a reused row does not show the previous user's face beside an
    // unbound character.
    cell->headImgBtn->setImage(nullptr);
    cell->genderImgView->setHidden(true);
    cell->nickNameLabel->setFrame(ui::Rect::make(RoleCell::kUnboundNickX, 28, w - 150, 30));
    cell->nickNameLabel->setText("未绑定");
  }
  return cell;
}

void SearchWithGameViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const size_t index = static_cast<size_t>(indexPath.row);
  // The sign is tested apart from the size, because m_infoNum_ below must only ever take a valid
  // row.
  if (indexPath.row < 0 || index >= m_dataArray_.size()) return;
  m_infoNum_ = indexPath.row;
  const base::Json& record = m_dataArray_[index];
  const base::Json user = record.is_object() && record.contains("user") ? record["user"] : base::Json();
  if (user.is_object()) {
    // Returns even if the userid is empty: toUserInfoAction then opens nothing, and the tap does
    // not fall through to the character page.
    toUserInfoAction(GameCommon::fieldText(user, "userid"));
    return;
  }
  auto* navigation = navigationController();
  if (!navigation) return;
  // Captures record by reference, which is fine only while the lambda stays inside this call.
  auto text = [&record](const char* key) { return GameCommon::getNewStringWithId(GameCommon::fieldText(record, key)); };
  // The two pages take different keys: this one reads the game from "gameID", the one below from
  // "gameId". Keep the spelling when changing either.
  if (gameid_ == "2") {
    auto page = ScreenRegistry::make("ViewController", base::Json{{"characterName", text("name")},
                                                                  {"isSwitch", true},
                                                                  {"isAdd", true},
                                                                  {"isbtn", true},
                                                                  {"gameID", gameid_},
                                                                  {"characterId", text("id")},
                                                                  {"realm", text("realm")}});
    if (page) navigation->pushViewController(page, true);
    return;
  }
  auto page = ScreenRegistry::make("H5CharacterDetailsViewController", base::Json{{"characterId", text("id")},
                                                                                  {"gameId", gameid_},
                                                                                  {"characterName", text("name")},
                                                                                  {"realm", text("realm")},
                                                                                  {"canBandCharacter", true}});
  if (page) navigation->pushViewController(page, true);
}

void SearchWithGameViewController::toUserInfoAction(const std::string& userId) {
  if (GameCommon::isEmtity(userId)) return;
  auto page = ScreenRegistry::make(
      "NewUserInfoController",
      base::Json{{"className", className()}, {"userId", GameCommon::getNewStringWithId(userId)}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

// Game 1 has its own help address; every other id, also one that is no number and parses as 0,
// gets the second.
void SearchWithGameViewController::enterToHelpPage() {
  auto help = ScreenRegistry::make(
      "HelpViewController", base::Json{{"myUrl", std::atoll(gameid_.c_str()) == 1 ? "content.html?5" : "content.html?8"}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

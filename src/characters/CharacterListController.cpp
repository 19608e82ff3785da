/*
 * Shows the user's game characters and lets them be reordered, deleted, certified, bound again or
 * opened. The local store is shown first; each appearance then asks the server, saves the reply
 * and reads the rows back from the store. All row methods work on m_characterArray, whose order is
 * also the order sent to the server. Edit mode moves rows in that array alone, and the order is
 * sent when editing is finished with the button. Network callbacks hold the screen weakly and do
 * nothing once it is gone.
 */
#include "characters/CharacterListController.h"

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "characters/CharacterAndTitleService.h"
#include "characters/H5CharacterDetailsViewController.h"
#include "characters/ViewController.h"
#include "characters/binding/AddCharacterViewController.h"
#include "characters/binding/AuthViewController.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

// The table has raw pointers to this controller and may be held elsewhere, so they are cleared
// before the controller goes.
CharacterListController::~CharacterListController() {
  if (m_myTabelView) {
    m_myTabelView->setDataSource(nullptr);
    m_myTabelView->setDelegate(nullptr);
  }
}

// Needs a controller already owned by a shared pointer, so it cannot be used from the constructor.
std::weak_ptr<CharacterListController> CharacterListController::weakList() {
  return std::static_pointer_cast<CharacterListController>(shared_from_this());
}

void CharacterListController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  m_myTabelView = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  m_myTabelView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_myTabelView->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_myTabelView->setDataSource(this);
  m_myTabelView->setDelegate(this);
  setExtraCellLineHidden(*m_myTabelView);
  view()->addSubview(m_myTabelView);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("获取中...");
  view()->addSubview(hud);

  // The button hangs in this controller's own view, so a strong pointer in its handler would keep
  // the controller alive in a cycle.
  auto weak = weakList();
  editInfoBtn = rightButton(ui::Image::named("edit01"), ui::Image::named("edit02"),
                            ui::Rect::make(screen.width - 65, marginTop, 65, 44), [weak](ui::Control&) {
                              if (auto screen = weak.lock()) screen->didEditBtnAction();
                            });
  view()->addSubview(editInfoBtn);
  // Comes last because it reloads the table made above; the stored rows are visible while the
  // server is still being asked.
  showStoredCharacters();
}

void CharacterListController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Runs on every appearance, so the list is also refreshed on return from the add or certify
  // screen. False allows the follow-up that sends a first order.
  getCharacterByNet(false);
}

void CharacterListController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  if (!m_myTabelView) return;
  // Leaving the screen ends edit mode without sending the order; didEditBtnAction is what sends
  // it. The pictures are reset with it so that the button matches the table's state.
  m_myTabelView->setEditing(false, false);
  setEditImages(false);
}

void CharacterListController::showStoredCharacters() {
  const base::Json stored = DataStoreManager::queryCharacters(GameCommon::defaultsText("MyUserId"));
  // Anything but an array becomes an empty one, so the row methods can rely on size and index.
  m_characterArray = stored.is_array() ? stored : base::Json::array();
  m_myTabelView->reloadData();
}

void CharacterListController::setEditImages(bool editing) {
  if (!editInfoBtn) return;
  // In the place the top bar's button was made with them: one picture shows at a time.
  editInfoBtn->setBackgroundImage(ui::Image::named(editing ? "finish_btn_icon_normal" : "edit01"),
                                  ui::ControlState::Normal);
  editInfoBtn->setBackgroundImage(ui::Image::named(editing ? "finish_btn_icon_click" : "edit02"),
                                  ui::ControlState::Highlighted);
}

// ---- The server ----

void CharacterListController::getCharacterByNet(bool skipOrderCheck) {
  // Editing is blocked until the reply is handled, since the reply replaces the array the user
  // would be reordering. Each path that finishes with the screen alive must enable the button
  // again.
  editInfoBtn->setEnabled(false);
  // Captured by the callback, so the reply is saved under the user it was requested for, even if
  // the stored id has changed meanwhile.
  const std::string userId = GameCommon::defaultsText("MyUserId");
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}}, nullptr, RequestCode::kCharacters202,
      [weak, skipOrderCheck, userId](const io::HttpOperationRef&, const base::Json& entity) {
        auto screen = weak.lock();
        if (!screen) return;
        // A reply that is not a list empties the screen but leaves the store as it is.
        if (!entity.is_array()) {
          screen->editInfoBtn->setEnabled(true);
          screen->m_characterArray = base::Json::array();
          screen->m_myTabelView->reloadData();
          return;
        }
        // The rows are read back from the store after saving, not taken from the reply. The
        // callback ignores the save's result, so the screen shows whatever the store then holds.
        CharacterAndTitleService::singleton().saveCharachers(
            entity, userId, [weak, skipOrderCheck](bool, const std::string&) {
              auto screen = weak.lock();
              if (!screen) return;
              screen->showStoredCharacters();
              screen->editInfoBtn->setEnabled(true);
              // Stops a loop: an unordered list leads to changeCharacterSorting, whose success
              // fetches again with true. Without this return, a server still answering "0" would
              // be sent the order endlessly.
              if (skipOrderCheck) return;
              const auto& rows = screen->m_characterArray;
              // Without an order of the user's own the server gives every sort "0": it gets the
              // order shown.
              if (rows.size() >= 2 && GameCommon::fieldText(rows.back(), "sort") == "0")
                screen->changeCharacterSorting();
            });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // After an error the rows already shown stay.
        screen->editInfoBtn->setEnabled(true);
        screen->showErrorMsg(error);
      },
      className());
}

// Joins the ids in the order shown, which is how the order reaches the server: rows 11, 12 and 13
// give "11,12,13". An empty list gives an empty string.
std::string CharacterListController::getCharacterUserShipIds() const {
  if (!m_characterArray.is_array() || m_characterArray.empty()) return "";
  std::string ids;
  for (size_t i = 0; i < m_characterArray.size(); ++i) {
    if (i > 0) ids += ",";
    ids += GameCommon::fieldText(m_characterArray[i], "gameUsershipId");
  }
  return ids;
}

void CharacterListController::changeCharacterSorting() {
  const std::string ids = getCharacterUserShipIds();
  // With no ids there is no order to send, and the button has not been disabled yet.
  if (GameCommon::isEmtity(ids)) return;
  editInfoBtn->setEnabled(false);
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameUsershipIds", ids}},
      [weak] {
        if (auto screen = weak.lock()) screen->hud->show(true);
      },
      RequestCode::kCharacters354,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->editInfoBtn->setEnabled(true);
        // Fetches the list again so that the store takes over the server's new order; true keeps
        // this from sending another order.
        screen->getCharacterByNet(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->editInfoBtn->setEnabled(true);
        screen->showErrorMsg(error);
      },
      className());
}

// Nothing is removed locally until the server has confirmed, so after an error the row is still
// there.
void CharacterListController::deleteCharacter(const std::string& gameId, const std::string& characterId) {
  auto weak = weakList();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameid", gameId}, {"characterid", characterId}},
      [weak] {
        if (auto screen = weak.lock()) {
          screen->hud->setLabelText("操作中...");
          screen->hud->show(true);
        }
      },
      RequestCode::kDeleteCharacter,
      [weak, gameId, characterId](const io::HttpOperationRef&, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        // The row must go before containsGameId is asked, or the deleted character would itself
        // count as one of that game. With two characters of game "1", deleting one keeps the game
        // id; deleting the second removes it.
        screen->deleteCharacterById(characterId);
        if (!screen->containsGameId(gameId)) UserManager::singleton().removeGameId(gameId);
        // The store is updated too, otherwise showStoredCharacters would bring the character back.
        CharacterAndTitleService::singleton().deleteCharacher(characterId);
        base::NotificationCenter::defaultCenter().post("kUpdataUserInfoFromNet");
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->hud->hide(true);
        screen->showErrorMsg(error);
      },
      className());
}

// Builds a new array from the rows with another id. Rows sharing the id all go, and an unknown id
// leaves the list unchanged.
void CharacterListController::deleteCharacterById(const std::string& characterId) {
  base::Json kept = base::Json::array();
  for (const auto& row : m_characterArray)
    if (GameCommon::fieldText(row, "id") != characterId) kept.push_back(row);
  m_characterArray = std::move(kept);
  m_myTabelView->reloadData();
}

// Tells deleteCharacter whether another character of the game is left.
bool CharacterListController::containsGameId(const std::string& gameId) const {
  for (const auto& row : m_characterArray)
    if (GameCommon::fieldText(row, "gameid") == gameId) return true;
  return false;
}

// ---- Edit mode ----

void CharacterListController::didEditBtnAction() {
  if (!m_myTabelView->isEditing()) {
    // Starting edit mode does not reload the rows, so buttons already on screen are hidden by
    // hand; rows made later are covered by the isEditing check in cellForRow.
    buttonHide();
    setEditImages(true);
    m_myTabelView->setEditing(true, true);
    return;
  }
  // Finishing sends the order even if no row was moved. The ids are read from the array, which
  // moveRow has kept current.
  changeCharacterSorting();
  setEditImages(false);
  m_myTabelView->reloadData();
  m_myTabelView->setEditing(false, true);
}

void CharacterListController::buttonHide() {
  for (const auto& cell : m_myTabelView->visibleCells())
    if (auto* row = dynamic_cast<CharacterListCell*>(cell.get())) row->authBtn->setHidden(true);
}

// The target index counts after the removal. Moving row 0 of A, B, C to 2 leaves B, C, and 2 is
// then the end, so A is appended: B, C, A. Moving row 2 to 0 gives C, A, B. A negative target
// counts as 0.
void CharacterListController::moveRow(ui::TableView&, const ui::IndexPath& from, const ui::IndexPath& to) {
  const size_t source = static_cast<size_t>(from.row);
  if (source >= m_characterArray.size()) return;
  base::Json moved = m_characterArray[source];
  m_characterArray.erase(m_characterArray.begin() + static_cast<std::ptrdiff_t>(source));
  const size_t target = static_cast<size_t>(std::max<int64_t>(0, to.row));
  if (target >= m_characterArray.size()) {
    m_characterArray.push_back(std::move(moved));
  } else {
    m_characterArray.insert(m_characterArray.begin() + static_cast<std::ptrdiff_t>(target), std::move(moved));
  }
}

void CharacterListController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= m_characterArray.size()) return;
  const base::Json record = m_characterArray[row];
  // The last character cannot be deleted: the user gets a notice and no request is sent.
  if (m_characterArray.size() == 1) {
    auto alert = std::make_shared<ui::AlertView>("提示", kOnlyOneText, std::weak_ptr<ui::AlertViewDelegate>(), "确定");
    alert->show();
    return;
  }
  // Only the request starts here; the row disappears in its success callback.
  deleteCharacter(GameCommon::fieldText(record, "gameid"), GameCommon::fieldText(record, "id"));
}

// ---- Rows ----

int64_t CharacterListController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_characterArray.size());
}

std::shared_ptr<ui::TableViewCell> CharacterListController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CharacterListCell>(tableView.dequeueReusableCell(CharacterListCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<CharacterListCell>(ui::TableViewCellStyle::Default, CharacterListCell::kReuseIdentifier);
  const size_t r = static_cast<size_t>(indexPath.row);
  const base::Json record = r < m_characterArray.size() ? m_characterArray[r] : base::Json();
  // Cells are reused, so each branch below has to set or undo what an earlier record left,
  // starting with a badge hidden by noBadge.
  cell->authBg->setHidden(false);
  // The button's tag is the row plus 100, the cell's own tag the plain row: row 2 gives 102 and 2.
  // authButtonClick reads the cell's.
  cell->authBtn->setTag(indexPath.row + 100);
  cell->myDelegate = this;
  cell->setTag(indexPath.row);
  cell->realmLabel->setText(GameCommon::fieldText(record, "simpleRealm") + " " + GameCommon::fieldText(record, "value1"));

  const std::string failed = GameCommon::fieldText(record, "failedmsg");
  const std::string gameId = GameCommon::fieldText(record, "gameid");
  const std::string auth = GameCommon::fieldText(record, "auth");
  const std::string img = GameCommon::fieldText(record, "img");
  // Without a picture in the record the default icon is set directly, which also replaces a reused
  // cell's old picture.
  auto headPicture = [&cell, &img] {
    if (GameCommon::isEmtity(img)) {
      cell->heardImg->setImage(ui::Image::named("clazz_icon.png"));
    } else {
      UIImageViewNetImage::setImageWithURL(*cell->heardImg, ImageService::getImageUrl3(base::Json(img), 80),
                                           ui::Image::named("clazz_icon.png"));
    }
  };
  // Puts back the certify pictures in case the reused cell last showed the bind-again ones.
  auto certifyImages = [&cell] {
    cell->authBtn->setImage(ui::Image::named("renzheng01A"), ui::ControlState::Normal);
    cell->authBtn->setImage(ui::Image::named("renzheng02B"), ui::ControlState::Highlighted);
  };
  auto noBadge = [&cell] {
    cell->authBg->setImage(nullptr);
    cell->authBg->setHidden(true);
    cell->authBtn->setHidden(true);
  };
  // The order of the tests matters. Game "3" never gets a badge or button, even with "404"; for
  // other games "404" wins over auth. So "404" with game "1" and auth "1" shows the bind-again
  // button, while the same record without "404" shows the chara_auth_1 badge and no button.
  if (failed == "404" && gameId == "3") {
    noBadge();
    headPicture();
  } else if (failed == "404") {
    cell->authBg->setImage(ui::Image::named("chara_auth_3"));
    cell->authBtn->setHidden(false);
    cell->authBtn->setImage(ui::Image::named("chongbang01"), ui::ControlState::Normal);
    cell->authBtn->setImage(ui::Image::named("chongbang02"), ui::ControlState::Highlighted);
    // A "404" row gets the default icon even if the record names a picture.
    cell->heardImg->setImage(ui::Image::named("clazz_icon.png"));
  } else if (gameId == "3") {
    noBadge();
    certifyImages();
    headPicture();
  } else if (auth == "1") {
    cell->authBg->setImage(ui::Image::named("chara_auth_1"));
    cell->authBtn->setHidden(true);
    certifyImages();
    headPicture();
  } else if (auth == "0") {
    cell->authBg->setImage(ui::Image::named("chara_auth_2"));
    cell->authBtn->setHidden(false);
    certifyImages();
    headPicture();
  } else {
    // "2", and any value the list does not know: neither badge nor button.
    noBadge();
    certifyImages();
    headPicture();
  }
  cell->myIndexPath = indexPath;
  const std::string icon = gameId.empty() ? std::string() : GameCommon::putoutgameIconWithGameId(gameId);
  if (GameCommon::isEmtity(icon)) {
    // Clears the icon a reused cell may still show from another game.
    cell->gameImg->setImage(nullptr);
  } else {
    UIImageViewNetImage::setImageWithURL(*cell->gameImg, ImageService::getImageUrl3(base::Json(icon), 80), nullptr);
  }
  cell->nameLabel->setText(GameCommon::fieldText(record, "name"));
  // Has to follow the branches above, as some of them show the button again.
  if (tableView.isEditing()) cell->authBtn->setHidden(true);
  return cell;
}

std::shared_ptr<ui::View> CharacterListController::viewForFooter(ui::TableView&, int64_t) {
  // Built once and then returned again, so reloads do not pile up footers or tap handlers.
  if (footer_) return footer_;
  const double w = ui::Screen::main().size().width;
  footer_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, kFooterHeight));
  footer_->setBackgroundColor(ui::Color::whiteColor());
  auto circle = std::make_shared<ui::ImageView>(ui::Rect::make(18, 8, 24, 24));
  circle->setImage(ui::Image::named("circleImage"));
  footer_->addSubview(circle);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(55, 9, 100, 22));
  label->setText("添加角色");
  label->setFont(ui::Font::systemFont(15));
  label->setTextColor(ui::Color::rgb255(33, 159, 255));
  footer_->addSubview(label);
  // The footer is a member, so a strong pointer in its tap handler would keep the controller alive
  // in a cycle.
  auto weak = weakList();
  footer_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->addButtonClick();
  }));
  return footer_;
}

void CharacterListController::addButtonClick() {
  if (auto* stack = navigationController()) stack->pushViewController(std::make_shared<AddCharacterViewController>(), true);
}

void CharacterListController::authButtonClick(CharacterListCell& cell) {
  // The tag is the row as of the last cellForRow, so a change to the array needs a reload before
  // this button can be used again.
  const size_t row = static_cast<size_t>(cell.tag());
  if (row >= m_characterArray.size()) return;
  const base::Json& record = m_characterArray[row];
  const std::string gameId = GameCommon::fieldText(record, "gameid");
  const std::string id = GameCommon::fieldText(record, "id");
  const std::string realm = GameCommon::fieldText(record, "simpleRealm");
  const std::string name = GameCommon::fieldText(record, "name");
  auto* stack = navigationController();
  if (!stack) return;
  // A character marked "404" goes to the add screen with realm, name and game filled in, to be
  // bound again; others go on to certification.
  if (GameCommon::fieldText(record, "failedmsg") == "404") {
    auto add = std::make_shared<AddCharacterViewController>();
    add->setRealm(realm);
    add->setCharacterName(name);
    add->setGameId(gameId);
    stack->pushViewController(add, true);
    return;
  }
  // For game "4" the id is sent as the character name: id "77" with name "Bob" gives
  // charactername=77, where other games send Bob.
  auto certify = std::make_shared<AuthViewController>();
  certify->isComeFromFirstOpen = false;
  certify->gameId = gameId;
  // Each value escaped once, so that a name with "&" or "=" stays one field.
  certify->paramsString = "gameid=" + GameCommon::encodeToPercentEscapeString(gameId) +
                          "&characterid=" + GameCommon::encodeToPercentEscapeString(id) +
                          "&charactername=" + GameCommon::encodeToPercentEscapeString(gameId == "4" ? id : name) +
                          "&realm=" + GameCommon::encodeToPercentEscapeString(realm);
  stack->pushViewController(certify, true);
}

void CharacterListController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Done before the checks so that the highlight also fades on rows that open nothing.
  tableView.deselectRow(indexPath, true);
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= m_characterArray.size()) return;
  const base::Json& record = m_characterArray[row];
  const std::string gameId = GameCommon::fieldText(record, "gameid");
  const std::string id = GameCommon::fieldText(record, "id");
  const std::string failed = GameCommon::fieldText(record, "failedmsg");
  // These rows have no details page and show a message instead. Game "3" has its own text, which
  // is also used when the record is marked "404".
  if (failed == "404" || failed == "notSupport" || gameId == "3") {
    showMessageWithContent(gameId == "3" ? kGameThreeText : kNoDetailsText);
    return;
  }
  auto* stack = navigationController();
  if (!stack) return;
  // The tab bar is hidden only once a page is certain to be pushed; the returns above leave it in
  // place.
  Custom_tabbar::showTabBar().hideTabBar(true);
  // Game "2" has its own details page; the remaining games share the one below.
  if (gameId == "2") {
    auto page = std::make_shared<::ViewController>();
    page->setCharacterName(GameCommon::fieldText(record, "name"));
    page->setGameID("2");
    page->setCharacterId(id);
    page->setRealm(GameCommon::fieldText(record, "simpleRealm"));
    page->setIsSwitch(false);
    page->setIsbtn(true);
    stack->pushViewController(page, true);
    return;
  }
  auto details = std::make_shared<H5CharacterDetailsViewController>();
  details->setCharacterId(id);
  details->setGameId(gameId);
  details->setMyViewType(1);
  details->setCharacterName(GameCommon::fieldText(record, "name"));
  details->setRealm(GameCommon::fieldText(record, "simpleRealm"));
  stack->pushViewController(details, true);
}

void CharacterListController::backButtonClick(ui::Control*) {
  auto* stack = navigationController();
  if (!stack) return;
  // Coming from that flow, back skips the screens in between and returns to the first one;
  // otherwise it goes back one screen.
  if (isFromMeet_) {
    stack->popToRootViewController(true);
  } else {
    stack->popViewController(true);
  }
}

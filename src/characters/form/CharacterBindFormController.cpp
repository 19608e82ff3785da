/*
 * Keeps a character form as a JSON array of rows, m_dataArray, and drives it from the choice of a
 * game to the look-up. Choosing a game rebuilds the array from that game's descriptors, and the
 * table draws its cells straight from it. Typed text and picked realms are written back into the
 * rows, so collectParams and certificationParams read the rows and not the cells. lookUp sends the
 * collected values and keeps the answer in characterInfo. Failures go to showErrorMsg, whose
 * alerts with a choice come back to clickedButtonAtIndex and are told apart by tag.
 */
#include "characters/form/CharacterBindFormController.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/NSelectGameView.h"
#include "app/ScreenRegistry.h"
#include "characters/form/AddCharacterInputCell.h"
#include "characters/form/AddCharacterPickCell.h"
#include "characters/form/GameZoneView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// The two row types drawn as tappable rows. cellForRow turns a row of any other type, or of none,
// into a text field.
constexpr const char* kBindFormPickerType = "picker";
constexpr const char* kBindFormListType = "list";

// The descriptors under "gameParams"."<key>" of a game item (none when missing).
base::Json bindFormDescriptors(const base::Json& game, const char* key) {
  // Each shape that does not fit gives an empty array, so didSelectGame can loop over the result
  // without checks and simply adds no rows.
  if (!game.is_object()) return base::Json::array();
  const auto params = game.find("gameParams");
  if (params == game.end() || !params->is_object()) return base::Json::array();
  const auto list = params->find(key);
  if (list == params->end() || !list->is_array()) return base::Json::array();
  return *list;
}

}  // namespace

// The form starts with the game row alone, so the table has something to tap before a game is
// chosen.
CharacterBindFormController::CharacterBindFormController() { m_dataArray.push_back(emptyGameRow()); }

CharacterBindFormController::~CharacterBindFormController() {
  // The table is shared and may outlive the form, so its pointers back to the form are cleared
  // here.
  if (m_myTableView) {
    m_myTableView->setDataSource(nullptr);
    m_myTableView->setDelegate(nullptr);
  }
  if (lastAlert_) lastAlert_->setDelegate({});
}

// The game row splits what is shown from what is sent: "content" holds the game's name, "gameid"
// its id, and "param" the key under which the id is sent. The "tip" stands in while no game is
// chosen.
base::Json CharacterBindFormController::emptyGameRow() {
  return base::Json{{"name", "选择游戏"}, {"content", ""},   {"type", kBindFormPickerType},
                    {"gameid", ""},       {"img", ""},       {"tip", "请选择游戏"},
                    {"param", "gameid"}};
}

// Needs the form to be owned by a shared_ptr already, so it can't be used in the constructor.
// Callbacks capture the weak result and lock it when they run: a closed form is not kept alive by
// a pending request, and a late answer is dropped.
std::weak_ptr<CharacterBindFormController> CharacterBindFormController::weakForm() {
  return std::static_pointer_cast<CharacterBindFormController>(shared_from_this());
}

std::weak_ptr<ui::AlertViewDelegate> CharacterBindFormController::alertDelegate() {
  return std::static_pointer_cast<CharacterBindFormController>(shared_from_this());
}

// For a game row with the name "A" in "content" and "3" in "gameid" this gives "3"; for a row of
// another type, its "content".
std::string CharacterBindFormController::rowValue(const base::Json& row) {
  return GameCommon::fieldText(row, GameCommon::fieldText(row, "type") == kBindFormPickerType ? "gameid" : "content");
}

// ---- The game chooser ----

void CharacterBindFormController::initGameList() {
  auto weak = weakForm();
  GameListManager::singleton().getGameListFromLocal(
      [weak](const base::Json& games) {
        if (auto self = weak.lock()) self->buildChooser(games);
      },
      [weak](const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      });
}

void CharacterBindFormController::buildChooser(const base::Json& games) {
  // The chooser view has to exist before the list arrives. Without it nothing is built, and
  // gameListDidBuild is not called either.
  if (!games.is_array() || !nSelectGameView) return;
  nSelectGameView->setGameList(games, chooserSlidesIn());
  arrayNew = base::Json::array();
  arrayMore = base::Json::array();
  // A game whose "isNew" is neither "1" nor "0" gets a tile in neither group, yet it is still in
  // the list handed to gameListDidBuild.
  for (const auto& game : games) {
    // "isNew" as the platform describes it: the number 1 and the text "1" alike.
    const std::string isNew = GameCommon::fieldText(game, "isNew");
    if (isNew == "1")
      arrayNew.push_back(game);
    else if (isNew == "0")
      arrayMore.push_back(game);
  }
  const double w = ui::Screen::main().size().width;
  auto newZone = std::make_shared<GameZoneView>(arrayNew, "biao1", "最新游戏", this, ui::Color::whiteColor());
  nSelectGameView->addSubview(newZone);
  // The line covers the last half point of the zone above it, so adding 0.5 to its top gives the
  // zone's lower edge again. With four new games the zone runs from 20 to 153, the line lies at
  // 152.5, and the next zone starts at 153.
  auto firstLine = std::make_shared<ui::View>(ui::Rect::make(0, newZone->frame().maxY() - 0.5, w, 0.5));
  firstLine->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  nSelectGameView->addSubview(firstLine);

  auto moreZone = std::make_shared<GameZoneView>(arrayMore, "biao2", "更多支持游戏", this,
                                                 ui::Color::rgb255(243, 243, 243));
  const ui::Rect moreFrame = moreZone->frame();
  // GameZoneView places itself at the top of the chooser, so the second zone is moved below the
  // first and keeps its own size.
  moreZone->setFrame(ui::Rect::make(0, firstLine->frame().minY() + 0.5, moreFrame.width(), moreFrame.height()));
  nSelectGameView->addSubview(moreZone);
  auto secondLine = std::make_shared<ui::View>(ui::Rect::make(0, moreZone->frame().maxY() - 0.5, w, 0.5));
  secondLine->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  nSelectGameView->addSubview(secondLine);

  // In line with the zones' captions and tiles, 10 points from either side.
  suggestButton_ = std::make_shared<ui::Button>(
      ui::ButtonType::System, ui::Rect::make(10, secondLine->frame().minY() + 0.5 + 20, w - 20, 13));
  suggestButton_->titleLabel()->setFont(ui::Font::systemFont(12));
  suggestButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  suggestButton_->setTitle("说说还想Zorvi支持哪款游戏!", ui::ControlState::Normal);
  suggestButton_->setTitleColor(ui::Color::rgb255(0, 102, 207), ui::ControlState::Normal);
  auto weak = weakForm();
  // The form owns the button and the button owns this handler, so a strong capture would make a
  // cycle that keeps the form alive for good.
  suggestButton_->addTarget(
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->handleGes();
      },
      ui::ControlEvents::TouchUpInside);
  nSelectGameView->addSubview(suggestButton_);
  // Comes last, so that an override can count on arrayNew, arrayMore and the finished chooser.
  gameListDidBuild(games);
}

void CharacterBindFormController::didSelectedGameItemView(GameItemView& view) {
  // The chooser closes on every tap, but a tile without game data leaves the form as it was.
  if (nSelectGameView) nSelectGameView->hiddenSelf();
  if (view.dict.is_object() && !view.dict.empty()) didSelectGame(view.dict);
}

// Replaces all rows, so values entered for the previous game are lost. The order is the game row,
// the "commonParams", then the descriptors under characterParamsKey(): one common and two
// character descriptors make four rows. certificationParams relies on this order, as it reads rows
// 1 and 2 by position.
void CharacterBindFormController::didSelectGame(const base::Json& game) {
  selectGameInfo = game;
  const std::string gameId = GameCommon::fieldText(game, "id");
  const std::string isNew = GameCommon::fieldText(game, "isNew");
  m_dataArray = base::Json::array();
  // Starting from the empty row keeps its "type", "tip" and "param", which cellForRow and
  // collectParams need.
  base::Json gameRow = emptyGameRow();
  gameRow["content"] = GameCommon::fieldText(game, "name");
  gameRow["gameid"] = gameId;
  gameRow["img"] = GameCommon::fieldText(game, "img");
  m_dataArray.push_back(std::move(gameRow));
  hideHelperText(gameId);
  // A descriptor that is not an object is replaced by an empty one, because the next loop and the
  // later edits write "content" by key into each row.
  for (const char* key : {"commonParams", characterParamsKey()})
    for (const auto& descriptor : bindFormDescriptors(game, key))
      m_dataArray.push_back(descriptor.is_object() ? descriptor : base::Json::object());
  // Starts at 1 to spare the game's name in row 0. Whatever "content" a descriptor brought along
  // is overwritten, with empty text unless a subclass presets a value.
  for (size_t i = 1; i < m_dataArray.size(); ++i) m_dataArray[i]["content"] = presetContent(m_dataArray[i]);

  // The button and the layout are brought up to date for the new number of rows before the table
  // reads them again.
  if (m_okButton) m_okButton->setHidden(false);
  placeControls(m_dataArray.size());
  if (m_myTableView) m_myTableView->reloadData();

  // The page is pushed on top of a form that is already rebuilt, so the user comes back to the
  // chosen game's rows.
  if (game.is_object() && isNew == "1" && opensIntroductionOnChoice()) {
    auto page = std::make_shared<GameIntroduceController>();
    page->setGameId(gameId);
    page->setBinFinish(false);
    page->setDelegate(introductionDelegate());
    if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
  }
}

void CharacterBindFormController::handleGes() {
  auto alert = std::make_shared<ui::AlertView>("填写游戏名称", "", alertDelegate(), "取消",
                                               std::vector<std::string>{"确定"});
  // The style comes before the text field is asked for, since it is what gives the alert a field.
  // The tag lets clickedButtonAtIndex recognise the answer.
  alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  alert->setTag(kSuggestGameAlertTag);
  if (auto* field = alert->textFieldAtIndex(0)) field->setDelegate(this);
  showFormAlert(alert);
}

void CharacterBindFormController::sendSuggestion(const std::string& gameName) {
  auto weak = weakForm();
  // Both outcomes end in a plain message. A failure here does not pass through showErrorMsg, so
  // the server's own text is not shown.
  RequestForResultManager::singleton().requestResult(
      base::Json{{"gameName", gameName}}, nullptr, RequestCode::kCharacters430,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        if (auto self = weak.lock()) self->showAlertViewWithTitle("提示", "上传成功!", "确定");
      },
      [weak](const io::HttpOperationRef&, const base::Json&) {
        if (auto self = weak.lock()) self->showAlertViewWithTitle("提示", "上传失败,请稍后再试!", "确定");
      },
      className());
}

// ---- The form ----

int64_t CharacterBindFormController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray.size());
}

std::shared_ptr<ui::TableViewCell> CharacterBindFormController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  const size_t index = static_cast<size_t>(indexPath.row);
  // An index outside the array, a negative one included since the cast makes it huge, gives an
  // empty row, which is drawn as an empty text field.
  const base::Json row = index < m_dataArray.size() ? m_dataArray[index] : base::Json::object();
  const std::string type = GameCommon::fieldText(row, "type");
  const std::string content = GameCommon::fieldText(row, "content");
  const std::string tip = GameCommon::fieldText(row, "tip");
  if (type == kBindFormPickerType) {
    // Each kind of cell has its own reuse identifier. The checked cast gives null for a missing or
    // foreign cell, and a new one is made then.
    auto cell = std::dynamic_pointer_cast<AddCharacterPickCell>(tableView.dequeueReusableCell("cellPick"));
    if (!cell) cell = std::make_shared<AddCharacterPickCell>(ui::TableViewCellStyle::Default, "cellPick");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->showContent(content, tip);
    const std::string img = GameCommon::fieldText(row, "img");
    // The local picture is passed along in both cases; without an "img" there is no address to
    // load from.
    UIImageViewNetImage::setImageWithURL(*cell->gameImg(),
                                         img.empty() ? std::nullopt : ImageService::getImageUrl4(base::Json(img)),
                                         ui::Image::named("select_server_normal"));
    return cell;
  }
  if (type == kBindFormListType) {
    auto cell = std::dynamic_pointer_cast<BaseAddChatcterCell>(tableView.dequeueReusableCell("cellList"));
    if (!cell) cell = std::make_shared<BaseAddChatcterCell>(ui::TableViewCellStyle::Default, "cellList");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->showContent(content, tip);
    cell->gameImg()->setImage(ui::Image::named("select_server_normal"));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<AddCharacterInputCell>(tableView.dequeueReusableCell("cell"));
  if (!cell) cell = std::make_shared<AddCharacterInputCell>(ui::TableViewCellStyle::Default, "cell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The text field shows both the value and the tip here, so the cell's other parts for them are
  // hidden.
  cell->rightImageView()->setHidden(true);
  cell->contentTF()->setHidden(true);
  cell->tipLabel()->setHidden(true);
  cell->gameImg()->setImage(ui::Image::named("select_other_normal"));
  auto& field = *cell->inputTextView();
  field.setDelegate(this);
  field.setText(content);
  field.setPlaceholder(tip);
  // The tag ties the field to its row: changeButtonImage uses it as the index into m_dataArray. It
  // has to be set on each pass, because a reused cell still carries the tag of its former row.
  field.setTag(indexPath.row);
  field.setKeyboardType(ui::KeyboardType::Default);
  // Takes off the handler that a reused cell got on an earlier pass, before the same target and
  // action name are added again.
  field.removeTarget(this, "changeButtonImage", ui::ControlEvents::EditingChanged);
  auto weak = weakForm();
  field.addTarget(
      this, "changeButtonImage",
      [weak](ui::Control& control) {
        auto self = weak.lock();
        auto* textField = dynamic_cast<ui::TextField*>(&control);
        if (self && textField) self->changeButtonImage(*textField);
      },
      ui::ControlEvents::EditingChanged);
  return cell;
}

// Text rows need nothing here. For the other two the keyboard is put away first, so that it does
// not stay up over the chooser or the realm picker.
void CharacterBindFormController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const size_t index = static_cast<size_t>(indexPath.row);
  if (index >= m_dataArray.size()) return;
  const std::string type = GameCommon::fieldText(m_dataArray[index], "type");
  if (type == kBindFormPickerType) {
    endEditing();
    pickerRowTapped();
    if (nSelectGameView) nSelectGameView->showSelf();
  } else if (type == kBindFormListType) {
    endEditing();
    realmSelectClick(indexPath.row);
  }
}

void CharacterBindFormController::realmSelectClick(int64_t row) {
  const std::string gameId = GameCommon::fieldText(selectGameInfo, "id");
  if (gameId.empty()) return;
  auto picker = std::make_shared<RealmsSelectViewController>();
  picker->realmSelectDelegate = this;
  // The row's index travels as text and comes back unchanged as `num` in selectOneRealmWithName:
  // row 1 goes out as "1" and the picked name lands in row 1. The row's "param" tells the picker
  // which of the game's lists to load.
  picker->indexCount = std::to_string(row);
  picker->gameId = gameId;
  const size_t index = static_cast<size_t>(row);
  picker->prama = index < m_dataArray.size() ? GameCommon::fieldText(m_dataArray[index], "param") : std::string();
  if (auto* navigation = navigationController()) navigation->pushViewController(picker, true);
}

void CharacterBindFormController::selectOneRealmWithName(const std::string& name, const std::string& num) {
  const long long index = std::strtoll(num.c_str(), nullptr, 10);
  // The range check covers a form that has fewer rows by the time the picker answers.
  if (index >= 0 && static_cast<size_t>(index) < m_dataArray.size())
    m_dataArray[static_cast<size_t>(index)]["content"] = name;
  if (m_myTableView) m_myTableView->reloadData();
}

void CharacterBindFormController::changeButtonImage(ui::TextField& textField) {
  const int64_t index = textField.tag();
  if (index < 0 || static_cast<size_t>(index) >= m_dataArray.size()) return;
  // The row is updated without reloading the table, which would rebuild the cell being typed in.
  // The trimmed text goes into the row alone; the field keeps what was typed.
  m_dataArray[static_cast<size_t>(index)]["content"] = GameCommon::getNewStringWithId(textField.text());
}

bool CharacterBindFormController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

void CharacterBindFormController::endEditing() {
  if (!m_myTableView) return;
  // The cast picks out the text rows, the ones with a field that may hold the keyboard.
  for (const auto& cell : m_myTableView->visibleCells())
    if (auto* input = dynamic_cast<AddCharacterInputCell*>(cell.get())) input->inputTextView()->resignFirstResponder();
}

// ---- Looking up ----

std::optional<base::Json> CharacterBindFormController::collectParams() {
  base::Json params = base::Json::object();
  // Stops at the first empty value, so one toast appears however many are missing. The game row
  // counts too: its "gameid" is empty until a game is chosen. If two rows share a "param", the
  // later one wins.
  for (const auto& row : m_dataArray) {
    const std::string value = rowValue(row);
    if (GameCommon::isEmtity(value)) {
      showMessageWithContent(kMissingValueText);
      return std::nullopt;
    }
    params[GameCommon::fieldText(row, "param")] = value;
  }
  return params;
}

void CharacterBindFormController::lookUp(
    const base::Json& params, std::function<void()> prepare,
    std::function<void(const std::string& gameId, const std::string& characterId)> then) {
  auto weak = weakForm();
  RequestForResultManager::singleton().requestResult(
      params, std::move(prepare), RequestCode::kFindCharacterByRealmAndName,
      [weak, params, then = std::move(then)](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        self->characterInfo = entity;
        then(GameCommon::fieldText(params, "gameid"), GameCommon::fieldText(entity, "id"));
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        // On failure `then` does not run, so the overlay is taken down here, before the alert
        // appears.
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

void CharacterBindFormController::showErrorMsg(const base::Json& failure) {
  // The server's refusals carry "failErrorCode"; anything else is the transport's.
  if (!NetManager::isErrorDictionary(failure)) {
    showTransportFailure();
    return;
  }
  const std::string code = GameCommon::fieldText(failure, "failErrorCode");
  if (code == kBoundElsewhereCode) {
    auto alert = std::make_shared<ui::AlertView>("提示", boundElsewhereMessage(failure), alertDelegate(), "取消",
                                                 std::vector<std::string>{"认证"});
    alert->setTag(boundElsewhereTag());
    showFormAlert(alert);
    return;
  }
  // This code ends without any alert; codes not handled above show the server's "failMessage".
  if (code == "100001") return;
  // An empty delegate: the single button just closes the alert and clickedButtonAtIndex is not
  // involved.
  auto alert = std::make_shared<ui::AlertView>("提示", GameCommon::fieldText(failure, "failMessage"),
                                               std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
  showFormAlert(alert);
}

// Writes all rows in order, then three fixed fields. Rows with the params "gameid", "server" and
// "name" and the values "3", "A" and "B", with a character id of "7", give
// "gameid=3&server=A&name=B&characterid=7&charactername=B&realm=A".
std::string CharacterBindFormController::certificationParams() const {
  // Each value escaped once: a name holding "&" or "=" adds no field, and the page's address
  // escape keeps these escapes as they are.
  auto value = [](const std::string& text) { return GameCommon::encodeToPercentEscapeString(text); };
  std::string query;
  for (size_t i = 0; i < m_dataArray.size(); ++i) {
    const auto& row = m_dataArray[i];
    query += (i == 0 ? "" : "&") + value(GameCommon::fieldText(row, "param")) + "=" + value(rowValue(row));
  }
  // Row 1 is taken as the realm and row 2 as the character's name, purely by position. A game with
  // fewer rows yields empty text instead of a read past the end.
  auto content = [this](size_t index) {
    return index < m_dataArray.size() ? GameCommon::fieldText(m_dataArray[index], "content") : std::string();
  };
  return query + "&characterid=" + value(GameCommon::fieldText(characterInfo, "id")) +
         "&charactername=" + value(content(2)) + "&realm=" + value(content(1));
}

void CharacterBindFormController::openCertification() {
  auto page = ScreenRegistry::make("AuthViewController",
                                   base::Json{{"gameId", GameCommon::fieldText(selectGameInfo, "id")},
                                              {"paramsString", certificationParams()},
                                              {"Type", certificationType()},
                                              {"isComeFromFirstOpen", certificationFromFirstOpen()}});
  auto* navigation = navigationController();
  // Both the page made by name and the navigation controller may be null, and then nothing opens.
  if (navigation && page) navigation->pushViewController(page, true);
}

// The form's own two tags are dealt with first and return, so alertButtonClicked and the base
// class see just the remaining alerts.
void CharacterBindFormController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kSuggestGameAlertTag) {
    // Index 1 is the confirming button, the one after cancel.
    if (buttonIndex != 1) return;
    const ui::TextField* field = alert.textFieldAtIndex(0);
    const std::string text = field ? field->text() : std::string();
    // The name goes as it was typed.
    if (!wishIsEmpty(text)) sendSuggestion(text);
    return;
  }
  if (alert.tag() == boundElsewhereTag()) {
    if (buttonIndex != alert.cancelButtonIndex()) openCertification();
    return;
  }
  alertButtonClicked(alert, buttonIndex);
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Judged on the trimmed text, so blanks alone send nothing, although a real name is sent with its
// blanks.
bool CharacterBindFormController::wishIsEmpty(const std::string& typed) const {
  return GameCommon::isEmtity(GameCommon::getNewStringWithId(typed));
}

bool CharacterBindFormController::lengthRuleAllows(ui::TextRange range) {
  // The start of the edit alone decides, not the length of the text: an edit starting at 40
  // passes, one at 41 brings the alert and is refused.
  if (range.location < kLongestStart) return true;
  showAlertViewWithTitle("提示", kTooLongText, "确定");
  return false;
}

void CharacterBindFormController::showFormAlert(std::shared_ptr<ui::AlertView> alert) {
  // Kept before it is shown, so that lastAlert() already returns it and the destructor can detach
  // it. An earlier alert is no longer held by the form.
  lastAlert_ = std::move(alert);
  lastAlert_->show();
}

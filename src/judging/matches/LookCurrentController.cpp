/*
 * Requests the match with "410", keeps the whole answer in data_dict and draws both teams from it.
 * viewDidLoad builds the table, the empty page and the loading view, in that order, and then
 * starts the first request; pulling the header, the reload button and a touch on the empty page
 * lead back to lookCurrent. The table methods read data_dict anew at each call, so a new answer
 * shows only after reloadData. Taps on a row or on its picture look the player up by index path
 * and end in intoH5CharacterInfo.
 */
#include "judging/matches/LookCurrentController.h"

#include <cstdlib>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

using Json = base::Json;

// The part of a name before its first "(": "abc(2)" is "abc".
std::string lookCurrentPlainName(const std::string& name) { return name.substr(0, name.find('(')); }

}  // namespace

// The table was given this object as a bare pointer, and another holder may keep the table alive
// longer. Clearing both pointers stops it from calling into a destroyed controller.
LookCurrentController::~LookCurrentController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
}

// Needs a controller already owned by a shared_ptr; shared_from_this throws otherwise. It
// therefore cannot be used in the constructor or the destructor.
std::shared_ptr<LookCurrentController> LookCurrentController::strongSelf() {
  return std::static_pointer_cast<LookCurrentController>(shared_from_this());
}

void LookCurrentController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  data_dict = Json::object();
  setTopViewWithTitle(kTitle, true);
  const double W = ui::Screen::main().size().width;
  // The table, the empty page and the loading view share this frame, which starts at startX below
  // the top view, so either of the latter two can cover the table completely.
  const ui::Rect frame = ui::Rect::make(0, startX, view()->frame().width(), view()->frame().height() - startX);
  m_myTableView_ = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  m_myTableView_->setShowsVerticalScrollIndicator(false);
  m_myTableView_->setShowsHorizontalScrollIndicator(false);
  m_myTableView_->setBackgroundColor(ui::Color::white(243.0 / 255));
  m_myTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);

  // The empty page: a touch on it loads again.
  emtyView_ = std::make_shared<ui::View>(frame);
  emtyView_->setBackgroundColor(ui::Color::whiteColor());
  emtyView_->setHidden(true);
  const double w = frame.width();
  const double h = frame.height();
  auto top = std::make_shared<ui::ImageView>(ui::Rect::make((w - 187.5) / 2, 100, 187.5, 34));
  top->setImage(ui::Image::named("look_current_emty001"));
  emtyView_->addSubview(top);
  // Placed from the bottom: the picture is 210.5 high and ends 50 points above the lower edge of
  // the page.
  auto bottom = std::make_shared<ui::ImageView>(ui::Rect::make((w - 232) / 2, h - 210.5 - 50, 232, 210.5));
  bottom->setImage(ui::Image::named("look_current_emty002"));
  emtyView_->addSubview(bottom);
  auto prompt = std::make_shared<ui::Label>(ui::Rect::make((W - 150) / 2, 164, 150, 20));
  prompt->setTextAlignment(ui::TextAlignment::Center);
  prompt->setFont(ui::Font::systemFont(13));
  prompt->setTextColor(ui::Color::white(190.0 / 255));
  prompt->setBackgroundColor(ui::Color::clear());
  prompt->setText("点击页面进行刷新");
  emtyView_->addSubview(prompt);
  // The controller owns the views that store these callbacks. A strong pointer in them would form
  // a cycle and the controller would never be destroyed.
  const std::weak_ptr<LookCurrentController> weak = strongSelf();
  emtyView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->touchesBegan();
  }));
  view()->addSubview(emtyView_);

  // Has to come before the lines below, which use friendlyLoadingView without a check, and before
  // lookCurrent, which shows its loading text in it.
  baseViewAddFriendlyLoadingView(frame);
  friendlyLoadingView->setBackgroundColor(ui::Color::white(243.0 / 255));
  friendlyLoadingView->setReloadButtonClickedCompleted([weak] {
    if (auto self = weak.lock()) self->lookCurrent();
  });
  lookCurrent();
}

// Sends the four public fields as they are now, so the opener has to fill them before the view
// loads. The callbacks hold a strong pointer: the controller stays alive until the request lets go
// of them, even if the screen has been left.
void LookCurrentController::lookCurrent() {
  const Json params{{"ptmId", pigId}, {"gameid", gameid}, {"characterName", characterName}, {"realm", realm}};
  showfriendlyLoadingText();
  auto self = strongSelf();
  // The start callback is empty because the loading text is already showing at this point.
  RequestForResultManager::singleton().requestResult(
      params, [] {}, "410",
      [self](const io::HttpOperationRef&, const Json& entity) {
        if (self->m_myTableView_) self->endHeaderFreshing(*self->m_myTableView_);
        self->hidefriendlyLoadingText(entity);
        // An empty answer is stored too. The call above has then shown the empty page, and the
        // reload brings both sections to 0 rows.
        self->data_dict = entity;
        if (self->m_myTableView_) self->m_myTableView_->reloadData();
      },
      [self](const io::HttpOperationRef&, const Json& error) {
        // A failure leaves data_dict and the table's rows untouched; only the refresh header is
        // ended and the reload view shown.
        if (self->m_myTableView_) self->endHeaderFreshing(*self->m_myTableView_);
        self->errorfriendlyLoadingText();
        self->showErrorMsgNotNetWorkMsg(error, kNetworkText);
      },
      className());
}

// Shows the text only while the loading view is still a direct child of this controller's view.
void LookCurrentController::showfriendlyLoadingText() {
  if (friendlyLoadingView && friendlyLoadingView->superview() == view().get())
    friendlyLoadingView->showFriendlyLoadingViewWithText("加载中...", true);
}

// Ends the loading state for an answer that arrived. Anything but a filled object, such as null or
// {}, brings the empty page to the front, above the loading view added after it. A filled answer
// does not change emtyView_; touchesBegan is the place that hides it.
void LookCurrentController::hidefriendlyLoadingText(const Json& entity) {
  if (friendlyLoadingView) friendlyLoadingView->hideLoadingView();
  if (!entity.is_object() || entity.empty()) {
    if (emtyView_) {
      emtyView_->setHidden(false);
      view()->bringSubviewToFront(emtyView_.get());
    }
  }
}

void LookCurrentController::errorfriendlyLoadingText() {
  if (friendlyLoadingView) friendlyLoadingView->showReloadViewWithText(kNoMatchText);
}

// The page is hidden first so that the loading text beneath it can be seen. Another empty answer
// shows it again.
void LookCurrentController::touchesBegan() {
  if (emtyView_) emtyView_->setHidden(true);
  lookCurrent();
}

// Opened by a notification, the controller is the root of a presented stack, so there is nothing
// to go back to and the stack itself is dismissed.
void LookCurrentController::backButtonClick(ui::Control* sender) {
  if (isNotification) {
    dismissViewController(true);
    return;
  }
  BaseViewController::backButtonClick(sender);
}

// Resolves an index path against the current data_dict and gives null for an unknown section, a
// missing or non-array team, or a row outside 0 to size - 1. Both tap handlers depend on this,
// because the data may have been replaced since the cell was drawn.
Json LookCurrentController::player(const ui::IndexPath& indexPath) const {
  if (!data_dict.is_object() || data_dict.empty()) return nullptr;
  const char* key = indexPath.section == 0 ? "myTeam" : indexPath.section == 1 ? "enemyTeam" : nullptr;
  if (!key || !data_dict.contains(key) || !data_dict[key].is_array()) return nullptr;
  const Json& side = data_dict[key];
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= side.size()) return nullptr;
  return side[static_cast<size_t>(indexPath.row)];
}

// A missing team counts as 0 rows, so an answer with only "myTeam" still shows its own side. The
// section headers remain in that case.
int64_t LookCurrentController::numberOfRows(ui::TableView&, int64_t section) {
  if (!data_dict.is_object() || data_dict.empty()) return 0;
  const char* key = section == 0 ? "myTeam" : "enemyTeam";
  return data_dict.contains(key) && data_dict[key].is_array() ? static_cast<int64_t>(data_dict[key].size()) : 0;
}

// Makes a new header at each call. The two mark pictures tell the sides apart by section and do
// not depend on a result. The chance of winning is read from data_dict here and belongs to the own
// side alone.
std::shared_ptr<ui::View> LookCurrentController::viewForHeader(ui::TableView&, int64_t section) {
  const double W = ui::Screen::main().size().width;
  auto header = std::make_shared<ui::View>(ui::Rect::make(10, 0, W - 20, kHeaderHeight));
  auto mark = std::make_shared<ui::ImageView>(ui::Rect::make(0, 5, 100, 20));
  mark->setImage(ui::Image::named(section == 0 ? "m_victory" : "m_failurem"));
  auto side = std::make_shared<ui::Label>(ui::Rect::make(10, 4, 80, 12));
  side->setTextColor(ui::Color::whiteColor());
  side->setFont(ui::Font::boldSystemFont(12));
  side->setBackgroundColor(ui::Color::clear());
  side->setText(section == 0 ? "我方队伍" : "敌方队伍");
  mark->addSubview(side);
  header->addSubview(mark);
  if (section == 0) {
    const ui::Color green = ui::Color::rgb255(65, 198, 96);
    // Laid out from right to left, each x taken from the view before it. With W = 320 the rate
    // starts at 275, the text at 213 and the icon at 200.5.
    auto rate = std::make_shared<ui::Label>(ui::Rect::make(W - 45, 5, 45, 15));
    rate->setFont(ui::Font::boldSystemFont(15));
    rate->setTextColor(green);
    rate->setBackgroundColor(ui::Color::clear());
    rate->setText(GameCommon::fieldText(data_dict, "winRate"));
    header->addSubview(rate);
    auto odds = std::make_shared<ui::Label>(ui::Rect::make(rate->frame().x() - 62, 7.5, 60, 10));
    odds->setFont(ui::Font::boldSystemFont(10));
    odds->setTextColor(green);
    odds->setBackgroundColor(ui::Color::clear());
    odds->setText("获胜几率高达");
    header->addSubview(odds);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(odds->frame().x() - 12.5, 7, 9.5, 11));
    icon->setImage(ui::Image::named("look_current_ odds.png"));
    header->addSubview(icon);
  }
  // Ends at 24.5 + 0.5 = 25, which is kHeaderHeight.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 24.5, W, 0.5));
  line->setBackgroundColor(ui::Color::white(232.0 / 255));
  header->addSubview(line);
  return header;
}

// Cells are reused, so the texts, pictures, index path and delegate are all set again here; a
// field left out would keep the value of an earlier row.
std::shared_ptr<ui::TableViewCell> LookCurrentController::cellForRow(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<LookCurrentCell>(tableView.dequeueReusableCell("myCell"));
  if (!cell) cell = std::make_shared<LookCurrentCell>(ui::TableViewCellStyle::Default, "myCell");
  const double W = ui::Screen::main().size().width;
  cell->setBackgroundColor(ui::Color::whiteColor());
  // headOnClick receives only the cell and finds its player through this path.
  cell->indexPath = indexPath;
  cell->delegate = this;
  const Json row = player(indexPath);
  UIImageViewNetImage::setImageWithURL(*cell->headImage, GameCommon::fieldText(row, "heroImg"));
  cell->nameView->setText(GameCommon::fieldText(row, "charactername"));
  cell->weightView->setText(GameCommon::fieldText(row, "weight") + "斤");
  cell->infoView->setText(GameCommon::fieldText(row, "standings"));
  const std::string count = GameCommon::fieldText(row, "judgeCount");
  // No judgements leave the label blank: "" and "0" give an empty text, "12" gives "12点评". Its
  // measured width below follows from that.
  cell->comCountLable->setText(count.empty() || count == "0" ? std::string() : count + "点评");
  UIImageViewNetImage::setImageWithURL(*cell->tagImage, ImageService::getImageUrl4(GameCommon::fieldText(row, "estimateImg")));

  // The order matters, since the weight label starts 10 points after the measured name. A name 40
  // wide at x 56 puts the weight at 106. The measuring fonts must match those set in the cell's
  // constructor.
  ui::Rect name = cell->nameView->frame();
  name.size.width = ui::TextLayout::measure(cell->nameView->text(), ui::Font::boldSystemFont(12),
                                            ui::Size{ui::TextLayout::kUnlimited, 12}).width;
  cell->nameView->setFrame(name);
  ui::Rect weight = cell->weightView->frame();
  weight.origin.x = name.x() + name.width() + 10;
  weight.size.width = ui::TextLayout::measure(cell->weightView->text(), ui::Font::systemFont(11),
                                              ui::Size{ui::TextLayout::kUnlimited, 12}).width + 5;
  cell->weightView->setFrame(weight);
  ui::Rect judged = cell->comCountLable->frame();
  const double judgedWidth = ui::TextLayout::measure(cell->comCountLable->text(), ui::Font::systemFont(15),
                                                     ui::Size{ui::TextLayout::kUnlimited, 15}).width;
  // Keeps the right edge at W - 23 and lets the label grow to the left. With W = 320 and a text 50
  // wide, x is 247, and the record line, which starts at 56, gets 191 points up to it.
  judged.origin.x = W - 23 - judgedWidth;
  judged.size.width = judgedWidth;
  cell->comCountLable->setFrame(judged);
  ui::Rect info = cell->infoView->frame();
  info.size.width = judged.x() - 56;
  cell->infoView->setFrame(info);
  return cell;
}

// An isBot of 0 marks a computer player, and its row opens nothing on either side. Text without a
// leading number also reads as 0 in atoll. The name is passed on without its part from "(".
void LookCurrentController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const Json row = player(indexPath);
  if (std::atoll(GameCommon::fieldText(row, "isBot").c_str()) == 0) return;
  intoH5CharacterInfo(GameCommon::fieldText(row, "gameid"), GameCommon::fieldText(row, "characterId"),
                      lookCurrentPlainName(GameCommon::fieldText(row, "charactername")));
}

void LookCurrentController::headOnClick(LookCurrentCell& cell) {
  const Json row = player(cell.indexPath);
  // A computer player of the opposing side has no page; one of the own side opens all the same.
  if (cell.indexPath.section != 0 && std::atoll(GameCommon::fieldText(row, "isBot").c_str()) == 0) return;
  intoH5CharacterInfo(GameCommon::fieldText(row, "gameid"), GameCommon::fieldText(row, "characterId"),
                      GameCommon::fieldText(row, "charactername"));
}

// Game "2" has its own page; other ids open the H5 details page. The realm is the controller's,
// not one from the player's row. isSwitch is true when the name differs from the character this
// screen was opened for.
void LookCurrentController::intoH5CharacterInfo(const std::string& gameId, const std::string& characterId,
                                                const std::string& name) {
  std::shared_ptr<ui::ViewController> page;
  if (gameId == "2") {
    page = ScreenRegistry::make("ViewController", base::Json{{"characterName", name},
                                                             {"isSwitch", name != characterName},
                                                             {"isbtn", true},
                                                             {"realm", realm},
                                                             {"gameID", gameId},
                                                             {"characterId", characterId}});
  } else {
    page = ScreenRegistry::make("H5CharacterDetailsViewController", base::Json{{"characterId", characterId},
                                                                               {"gameId", gameId},
                                                                               {"myViewType", 0},
                                                                               {"realm", realm},
                                                                               {"characterName", name}});
  }
  // The registry may return no page, and the controller may have no navigation stack; the tap then
  // has no effect.
  if (!page) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

// Lets the section header scroll away with the rows instead of sticking to the top. The top inset
// follows the offset up to one header height: an offset of 10 gives -10, an offset of 60 gives
// -25. Negative offsets, while the table is pulled down, leave the inset alone.
void LookCurrentController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  if (y < 0) return;
  scrollView.setContentInset(ui::EdgeInsets{y <= kHeaderHeight ? -y : -kHeaderHeight, 0, 0, 0});
}

/*
 * Shows the conditions for creating a channel as table rows under a header that holds a picture
 * and the create button. viewDidLoad builds the table and header before it sends the request,
 * since the reply handler works on both the table and the button. The reply fills conditions_,
 * which feeds the rows and also decides the button's state; until then the button stays off. A tap
 * on the enabled button pushes the category screen.
 */
#include "channels/ChannelAbstractViewController.h"

#include "app/GameCommon.h"
#include "channels/ChannelAbstractCell.h"
#include "channels/ChannelCreateCategoryViewController.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// The integer value of a condition's "isAllow"; missing or null counts 0.
int64_t allowValue(const base::Json& entry) {
  // The cast drops a fraction, so 0.5 counts as 0, the not-met value.
  return static_cast<int64_t>(GameCommon::fieldNumber(entry, "isAllow"));
}

}  // namespace

// The table was given this screen as a plain pointer and is itself shared, so it may outlive the
// screen; both links are cut here. tableView_ is null if viewDidLoad never ran.
ChannelAbstractViewController::~ChannelAbstractViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Works only once a shared_ptr owns the screen, so not in the constructor. Callbacks hold the weak
// result and don't prolong the screen's life.
std::weak_ptr<ChannelAbstractViewController> ChannelAbstractViewController::weakSelf() {
  return std::static_pointer_cast<ChannelAbstractViewController>(shared_from_this());
}

void ChannelAbstractViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("创建频道", true);
  channelAbstractStartUI();
}

void ChannelAbstractViewController::channelAbstractStartUI() {
  const ui::Size screen = ui::Screen::main().size();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                               ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);

  auto header = std::make_shared<ui::View>(ui::Rect::make(0, 0, screen.width, 352));
  header->setBackgroundColor(ui::Color::whiteColor());
  // Centred: on a screen 375 points wide x is 27.5. The picture ends at 30 + 216 = 246.
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make((screen.width - 320) / 2, 30, 320, 216));
  picture->setImage(ui::Image::named("channelAbstract-3"));
  header->addSubview(picture);

  const ui::Size buttonSize{screen.width - 40, 36};
  // Starts 45 points below the picture, at 291, and ends at 327, which leaves 25 of the header's
  // 352 points under it.
  createButton_ = std::make_shared<ui::Button>(ui::Rect::make(20, 30 + 216 + 45, buttonSize.width, buttonSize.height));
  createButton_->layer()->setCornerRadius(5);
  createButton_->setClipsToBounds(true);
  createButton_->titleLabel()->setFont(ui::Font::systemFont(18));
  createButton_->setTitle("创建频道", ui::ControlState::Normal);
  createButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  createButton_->setTitleColor(ui::Color::rgb255(153, 153, 153), ui::ControlState::Disabled);
  createButton_->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb255(1, 186, 248), buttonSize),
                                    ui::ControlState::Normal);
  createButton_->setBackgroundImage(GameCommon::imageWithColor(ui::Color::rgb255(232, 232, 232), buttonSize),
                                    ui::ControlState::Disabled);
  auto weak = weakSelf();
  createButton_->addTarget(
      [weak](ui::Control&) {
        if (auto page = weak.lock()) page->createButtonAction();
      },
      ui::ControlEvents::TouchUpInside);
  header->addSubview(createButton_);
  // Needs createButton_ to exist. The button starts off, because nothing is known about the
  // conditions yet.
  setButtonEnabled(false);
  tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);
  channelAbstractLoadData();
}

void ChannelAbstractViewController::channelAbstractLoadData() {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      nullptr, "774",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        // A reply of another kind leaves conditions_ and the button as they were.
        if (entity.is_array()) {
          page->conditions_ = entity;
          page->asdasdasd();
        }
        page->tableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto page = weak.lock()) page->showErrorMsg(error);
      });
}

void ChannelAbstractViewController::setButtonEnabled(bool enabled) {
  createButton_->setEnabled(enabled);
  createButton_->setUserInteractionEnabled(enabled);
}

// One unmet condition decides: for the isAllow values 1, 0, 1 the loop stops at the second and the
// button goes off. An empty array has nothing unmet, so it turns the button on.
void ChannelAbstractViewController::asdasdasd() {
  for (const auto& entry : conditions_) {
    // The order matters: the key is looked up only in an object, and its value is read only once
    // the key is known to be there.
    if (!entry.is_object() || !entry.contains("isAllow") || entry["isAllow"].is_null() || allowValue(entry) == 0) {
      setButtonEnabled(false);
      return;
    }
  }
  setButtonEnabled(true);
}

void ChannelAbstractViewController::createButtonAction() {
  // Without a navigation controller the tap does nothing.
  if (auto* navigation = navigationController())
    navigation->pushViewController(std::make_shared<ChannelCreateCategoryViewController>(), true);
}

int64_t ChannelAbstractViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(conditions_.size());
}

double ChannelAbstractViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> ChannelAbstractViewController::cellForRow(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelAbstractCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelAbstractCell>(ui::TableViewCellStyle::Default, "CELL");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row past the end gets a null entry instead of a read outside the array.
  const base::Json entry = row < conditions_.size() ? conditions_[row] : base::Json();
  cell->lable()->setText(GameCommon::fieldText(entry, "conditions"));
  cell->image()->setImage(ui::Image::named(allowValue(entry) == 1 ? "channelAbstract-2" : "channelAbstract-1"));
  return cell;
}

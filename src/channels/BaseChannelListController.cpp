/*
 * Builds a full-width table below the top bar and fills it from m_resultArray, the store of rows
 * that handlerResult extends. When the table asks numberOfRows for its count, that call also puts
 * up or takes down the empty view. A tap resets the row's count, then hands the record to a
 * factory that picks the screen to push. viewDidLoad has to run before handlerResult or a row tap,
 * since both use the table it creates.
 */
#include "channels/BaseChannelListController.h"

#include <algorithm>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "channels/ChannelContentControllFactory.h"
#include "channels/ChannelIconImageFactory.h"
#include "channels/ChannelListCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

BaseChannelListController::~BaseChannelListController() {
  // The table is shared and may outlive the controller, so its pointers back are cleared. It is
  // null if viewDidLoad never ran.
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

void BaseChannelListController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  m_resultArray = base::Json::array();
  const ui::Size screen = ui::Screen::main().bounds().size;
  const ui::Rect frame = ui::Rect::make(0, startX, screen.width, screen.height - startX);
  m_tableView_ = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
  m_tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  view()->addSubview(m_tableView_);
  // The loading view takes the table's frame, and the progress view is added after the table so
  // that it draws above it.
  baseViewAddFriendlyLoadingView(frame);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);
  setTopViewWithTitle("频道", true);
  createEmtyView();
}

void BaseChannelListController::handlerResult(const base::Json& list) {
  if (list.is_array()) {
    for (const auto& channel : list) m_resultArray.push_back(channel);
  }
  m_tableView_->reloadData();
}

void BaseChannelListController::createEmtyView() {
  // Lets both viewDidLoad and detailEmtyView call this; the view is built once and then kept.
  if (eView_) return;
  const double W = ui::Screen::main().bounds().width();
  eView_ = std::make_shared<ui::View>(ui::Rect::make(0, 44, W, m_tableView_->frame().height()));
  eView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  msgLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, W, 30));
  msgLabel_->setText(kEmptyText);
  msgLabel_->setFont(ui::Font::systemFont(12));
  msgLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  msgLabel_->setBackgroundColor(ui::Color::clear());
  msgLabel_->setTextAlignment(ui::TextAlignment::Center);
  msgLabel_->setNumberOfLines(0);
  eView_->addSubview(msgLabel_);
}

void BaseChannelListController::detailEmtyView() {
  if (m_resultArray.is_array() && !m_resultArray.empty()) {
    if (eView_) eView_->removeFromSuperview();
    return;
  }
  createEmtyView();
  const double height = m_tableView_->frame().height();
  eView_->setFrame(ui::Rect::make(0, 44, eView_->frame().width(), height));
  // 30 points, or as much as the two lines take in the font here, centred all the same.
  const double width = msgLabel_->frame().width();
  const double text = std::max(30.0, msgLabel_->sizeThatFits({width, ui::TextLayout::kUnlimited}).height);
  // The view starts 44 points down but is as tall as the table, so its last 44 points fall below
  // the table's height and are left out of the centring: height 500 and text 30 give y 213.
  msgLabel_->setFrame(ui::Rect::make(0, (height - 44 - text) / 2, width, text));
  // numberOfRows comes through here on each count, so the view is added only when it is not
  // already in the table.
  if (eView_->superview() != m_tableView_.get()) m_tableView_->addSubview(eView_);
}

int64_t BaseChannelListController::numberOfRows(ui::TableView&, int64_t) {
  detailEmtyView();
  return m_resultArray.is_array() ? static_cast<int64_t>(m_resultArray.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> BaseChannelListController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelListCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelListCell>(ui::TableViewCellStyle::Default, "CELL");
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row past the end gets its cell back unfilled instead of reading beyond the array.
  if (row >= m_resultArray.size()) return cell;
  const base::Json& channel = m_resultArray[row];
  UIImageViewNetImage::setImageWithURL(*cell->headImageView,
                                       ImageService::getImageUrl3(GameCommon::fieldText(channel, "channelIcon"), 52),
                                       ui::Image::named("placeholder.png"));
  cell->nameLable->setText(GameCommon::fieldText(channel, "name"));
  cell->contentLable->setText(GameCommon::fieldText(channel, "intro"));
  cell->contentLable->setTextColor(GameCommon::colorWithHexString(GameCommon::fieldText(channel, "color")));
  const int64_t type = base::integerValue(GameCommon::fieldText(channel, "type"));
  const std::string total = GameCommon::fieldText(channel, "contentTotal");
  // Cells are reused, so each branch sets all the hidden flags; one left out would keep the state
  // of the row shown before. The count side needs isShowContentCount and a total other than "0".
  if (GameCommon::isEmtity(total) || total == "0" || !isShowContentCount) {
    cell->pictureImageView->setHidden(false);
    cell->pictureImageView->setImage(ChannelIconImageFactory::getChannelIconImageForChannelType(type));
    cell->countLable->setHidden(true);
    cell->channelTypeLable->setHidden(true);
  } else {
    cell->pictureImageView->setImage(nullptr);
    cell->pictureImageView->setHidden(true);
    cell->countLable->setHidden(false);
    cell->channelTypeLable->setHidden(false);
    cell->channelTypeLable->setText(ChannelIconImageFactory::getChannelTextForChannelType(type));
    // A total of "99" is shown as it is, while "100" and above become "99+".
    cell->countLable->setText(base::integerValue(total) >= 100 ? "99+" : total);
  }
  return cell;
}

void BaseChannelListController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= m_resultArray.size()) return;
  // Clears the count in the local record only, so after the reload cellForRow shows the type
  // picture in its place. The record passed on below carries the "0" too.
  if (m_resultArray[row].is_object()) m_resultArray[row]["contentTotal"] = "0";
  m_tableView_->reloadData();
  actionChannelInfo(m_resultArray[row]);
}

void BaseChannelListController::actionChannelInfo(const base::Json& channelInfo) {
  auto screen = ChannelContentControllFactory::bubbleChannelContrntController(channelInfo);
  // A null screen means the factory has none for this record; returning here leaves the tab bar as
  // it is, since it is hidden only when there is a screen to push.
  if (!screen) {
    showAlertViewWithTitle("您的版本太旧啦", "这是一个新的频道种类, 只有更新版本才能为您展示哦.", "知道啦");
    return;
  }
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

/*
 * Shows a short fixed list of channel kinds and passes the tapped one on as a number. viewDidLoad
 * fills three parallel arrays and then builds the table, which asks this page for its rows and
 * footer. A tap turns the row into a channel type and pushes the naming page with it. Row order
 * therefore ties the arrays and channelTypeOfRow together.
 */
#include "channels/ChannelCreateCategoryViewController.h"

#include "channels/ChannelCreateCategoryCell.h"
#include "channels/ChannelCreateNameViewController.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

ChannelCreateCategoryViewController::~ChannelCreateCategoryViewController() {
  // The table is shared and may outlive this page, while it was given a plain pointer to it;
  // clearing both pointers keeps it from calling a destroyed page.
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

int64_t ChannelCreateCategoryViewController::channelTypeOfRow(int64_t row) {
  // The order must match nameArray_: row 0 is "图文" and gives 2, row 1 is "文字" and gives 1. A row
  // outside 0 to 2 gives 0.
  static constexpr int64_t kTypes[] = {2, 1, 3};
  return row >= 0 && row < 3 ? kTypes[row] : 0;
}

void ChannelCreateCategoryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  setTopViewWithTitle("选择频道分类", true);
  // Filled before startUI, so the table finds its rows as soon as it asks. All three need the same
  // length, because numberOfRows counts the pictures and cellForRow indexes each array without a
  // check.
  pictureArray_ = {"channel-5.png", "channel-4.png", "channel-vote.png"};
  nameArray_ = {"图文", "文字", "投票"};
  contentArray_ = {"据说下雨天高清大图和美文最配", "优雅的文字就是最好的画面", "看看大家的想法能否帮助你"};
  startUI();
}

void ChannelCreateCategoryViewController::startUI() {
  const ui::Size screen = ui::Screen::main().size();
  // Starts below the top bar and leaves 50 points free at the bottom: with a screen height of 667
  // and a startX of 64 the table is 553 high.
  m_tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, startX, screen.width, screen.height - startX - 50), ui::TableViewStyle::Plain);
  m_tableView_->setBackgroundColor(ui::Color::clear());
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  view()->addSubview(m_tableView_);
}

int64_t ChannelCreateCategoryViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(pictureArray_.size());
}

double ChannelCreateCategoryViewController::heightForRow(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> ChannelCreateCategoryViewController::cellForRow(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  // A reused cell still carries another row's content, so the picture and both texts are set again
  // on each call.
  auto cell = std::dynamic_pointer_cast<ChannelCreateCategoryCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelCreateCategoryCell>(ui::TableViewCellStyle::Default, "CELL");
  const size_t row = static_cast<size_t>(indexPath.row);
  cell->pictureImageView()->setImage(ui::Image::named(pictureArray_[row]));
  cell->nameLable()->setText(nameArray_[row]);
  cell->contentLable()->setText(contentArray_[row]);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

double ChannelCreateCategoryViewController::heightForFooter(ui::TableView&, int64_t) { return kFooterHeight; }

std::shared_ptr<ui::View> ChannelCreateCategoryViewController::viewForFooter(ui::TableView&, int64_t) {
  const double W = ui::Screen::main().bounds().width();
  // Starts with no height because the wrapped text must be measured first. The fitted height then
  // sizes both the label and the footer around it, with 64 points of space above the text.
  auto label = std::make_shared<ui::Label>(ui::Rect::make(20, 64, W - 40, 0));
  label->setFont(ui::Font::systemFont(10));
  label->setTextColor(ui::Color::rgb255(178, 178, 178));
  label->setNumberOfLines(0);
  label->setText("注: 频道一旦建立，频道属性不能更改，每种属性只能发对应的内容。如安妮频道只能发送安妮相关频道");
  const ui::Size fit = label->sizeThatFits({W - 40, 10000});
  label->setFrame(ui::Rect::make(20, 64, W - 40, fit.height));
  auto footer = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, fit.height + 64));
  footer->setBackgroundColor(ui::Color::whiteColor());
  footer->addSubview(label);
  return footer;
}

void ChannelCreateCategoryViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  auto next = std::make_shared<ChannelCreateNameViewController>();
  next->setChannelType(channelTypeOfRow(indexPath.row));
  if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}

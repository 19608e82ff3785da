/*
 * Searches channels as the user types: each change of the text sends a request, and its answer
 * fills the table or leads to the view for no results. tempKeyWord_ is the keyword in force and
 * decides whether an answer is still wanted. m_lastResultId_ is empty for a first page and
 * otherwise names the result after which the next page starts, so new searches and refreshes clear
 * it first. The rows come straight from m_resultArray_, and a table reload follows its changes.
 * The request callbacks hold the panel weakly, as it may be gone when they run.
 */
#include "channels/ChannelSeachControlView.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "channels/ChannelIconImageFactory.h"
#include "channels/ChannelListCell.h"
#include "channels/ChannelSearchView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "widgets/MySearchBar.h"

// Works in two steps because weakPanel needs a shared_ptr that already owns the panel, which isn't
// so inside the constructor. A panel made by the constructor alone has no search bar and no table.
std::shared_ptr<ChannelSeachControlView> ChannelSeachControlView::initWithFrame(const ui::Rect& frame) {
  auto panel = std::make_shared<ChannelSeachControlView>(frame);
  panel->startUI();
  return panel;
}

ChannelSeachControlView::ChannelSeachControlView(const ui::Rect& frame) : BaseView(frame) {
  setBackgroundColor(ui::Color::rgb255(243, 243, 243));
}

// The search bar and the table hold bare pointers to the panel and could outlive it if someone
// else keeps them. The null checks cover a panel on which startUI never ran.
ChannelSeachControlView::~ChannelSeachControlView() {
  if (searchView_ && searchView_->searchBar()) searchView_->searchBar()->setDelegate(nullptr);
  if (m_tableView_) {
    m_tableView_->setDataSource(nullptr);
    m_tableView_->setDelegate(nullptr);
  }
}

std::weak_ptr<ChannelSeachControlView> ChannelSeachControlView::weakPanel() {
  return std::static_pointer_cast<ChannelSeachControlView>(shared_from_this());
}

void ChannelSeachControlView::startUI() {
  const double W = ui::Screen::main().bounds().width();
  searchView_ = std::make_shared<ChannelSearchView>(ui::Rect::make(0, 0, W, kStripHeight));
  searchView_->searchBar()->setDelegate(this);
  addSubview(searchView_);
  m_tableView_ = std::make_shared<ui::TableView>(
      ui::Rect::make(0, kStripHeight, bounds().width(), bounds().height() - kStripHeight), ui::TableViewStyle::Plain);
  m_tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  m_tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  m_tableView_->setDataSource(this);
  m_tableView_->setDelegate(this);
  addSubview(m_tableView_);
  addheadView(m_tableView_);
  addFootView(m_tableView_);
  // Comes last, as it uses both the search bar and the table.
  showKeyBorad();
}

// ---- Showing and hiding ----

void ChannelSeachControlView::showKeyBorad() {
  Custom_tabbar::showTabBar().hideTabBar(true);
  searchView_->searchBar()->becomeFirstResponder();
  // Shown before the animation starts, so that the slide can be seen.
  setHidden(false);
  const ui::Size screen = ui::Screen::main().bounds().size;
  auto table = m_tableView_;
  ui::View::animate(kSlide, [this, screen, table] {
    // The panel stops 20 points below the top of the screen and reaches its bottom: 548 points
    // high on a 568-point screen. The table takes what the search strip leaves.
    setFrame(ui::Rect::make(frame().x(), 20, frame().width(), screen.height - 20));
    table->setFrame(ui::Rect::make(0, kStripHeight, frame().width(), screen.height - 20 - kStripHeight));
  });
}

// The keyword is cleared first for two reasons: detailEmtyView then picks the prompt instead of
// the "not found" text, and the answer to a search still running no longer matches and is dropped.
void ChannelSeachControlView::hideKeyBoard() {
  tempKeyWord_.clear();
  m_lastResultId_.clear();
  emptyResults();
  detailEmtyView();
  Custom_tabbar::showTabBar().hideTabBar(false);
  searchView_->searchBar()->resignFirstResponder();
  const ui::Size screen = ui::Screen::main().bounds().size;
  // Used as the panel's top edge, a y value, in spite of the name startX.
  const double top = startX();
  auto table = m_tableView_;
  std::weak_ptr<ChannelSeachControlView> weak = weakPanel();
  ui::View::animate(
      kSlide,
      [this, screen, top, table] {
        setFrame(ui::Rect::make(frame().x(), top, frame().width(), screen.height - top));
        table->setFrame(ui::Rect::make(0, kStripHeight, frame().width(), screen.height - top - kStripHeight));
      },
      [weak](bool) {
        // Hidden only when the slide has ended, or the panel would vanish at once.
        if (auto panel = weak.lock()) panel->setHidden(true);
      });
}

void ChannelSeachControlView::emptyResults() {
  m_resultArray_ = base::Json::array();
  m_tableView_->reloadData();
}

// ---- The search bar ----

bool ChannelSeachControlView::searchBarShouldBeginEditing(ui::SearchBar& searchBar) {
  searchBar.setShowsCancelButton(true, true);
  return true;
}

void ChannelSeachControlView::textDidChange(ui::SearchBar&, const std::string& searchText) {
  tempKeyWord_ = searchText;
  if (GameCommon::isEmtity(tempKeyWord_) || GameCommon::getNewStringWithId(tempKeyWord_).empty()) {
    // A search still running is of no use any more (its answer is dropped): its loading text
    // goes with it, so that the prompt shows.
    hidefriendlyLoadingText();
    emptyResults();
    detailEmtyView();
    return;
  }
  // A changed keyword starts again at the first page; an id left from paging would ask for results
  // after a row of the earlier keyword.
  m_lastResultId_.clear();
  searchChannelList(tempKeyWord_, false);
}

// The search already ran while the user typed, so the button only puts the keyboard away.
void ChannelSeachControlView::searchButtonClicked(ui::SearchBar& searchBar) { searchBar.resignFirstResponder(); }

void ChannelSeachControlView::cancelButtonClicked(ui::SearchBar& searchBar) {
  // Told first, while the keyword and the results are still in place.
  if (delegate_) delegate_->cancelSearchView(*this);
  searchBar.setShowsCancelButton(false, true);
  searchBar.setText("");
  tempKeyWord_.clear();
  hidefriendlyLoadingText();
  emptyResults();
  hideKeyBoard();
}

// ---- Searching ----

void ChannelSeachControlView::searchChannelList(const std::string& keyword, bool isRefer) {
  base::Json params{{"keyword", keyword}};
  if (!GameCommon::isEmtity(m_lastResultId_)) params["lastResultId"] = m_lastResultId_;
  // Fixed when the request is sent, since m_lastResultId_ may have changed by the time the answer
  // comes. With an id the answer is appended to the rows, without one it replaces them.
  const bool furtherPage = !GameCommon::isEmtity(m_lastResultId_);
  auto weak = weakPanel();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, isRefer] {
        auto panel = weak.lock();
        // For a pull up or down (isRefer) the rows stay on screen and no loading text covers them;
        // a typed search clears them and shows it.
        if (!panel || isRefer) return;
        panel->hidefriendlyLoadingText();
        panel->baseViewAddFriendlyLoadingView(panel->m_tableView_->frame());
        panel->showfriendlyLoadingText();
        panel->emptyResults();
      },
      RequestCode::kChannels758,
      [weak, keyword, furtherPage](const io::HttpOperationRef&, const base::Json& entity) {
        auto panel = weak.lock();
        if (!panel) return;
        // An answer for a keyword the user has since changed is of no use any more.
        if (keyword != panel->tempKeyWord_) {
          base::log::info("channel search: an answer for an earlier keyword was dropped");
          return;
        }
        panel->hidefriendlyLoadingText();
        panel->endFooterFreshing(*panel->m_tableView_);
        panel->endHeaderFreshing(*panel->m_tableView_);
        const base::Json page = entity.is_object() && entity.contains("channelList") ? entity["channelList"] : base::Json();
        // A further page is appended, and an empty one leaves the rows as they are. An empty first
        // page also changes nothing here: after a typed search the callback above has cleared the
        // rows, after a pull down the old ones stay. An answer without a list clears them.
        if (page.is_array()) {
          if (furtherPage) {
            for (const auto& channel : page) panel->m_resultArray_.push_back(channel);
          } else if (!page.empty()) {
            panel->m_resultArray_ = page;
          }
        } else {
          panel->m_resultArray_ = base::Json::array();
        }
        panel->m_tableView_->reloadData();
        panel->detailEmtyView();
      },
      [weak, keyword](const io::HttpOperationRef&, const base::Json& error) {
        auto panel = weak.lock();
        // A failure of an earlier keyword's search is ignored, so it can't take away the loading
        // text of the current one. A failure that counts leaves the rows in place.
        if (!panel || keyword != panel->tempKeyWord_) return;
        panel->hidefriendlyLoadingText();
        panel->endFooterFreshing(*panel->m_tableView_);
        panel->endHeaderFreshing(*panel->m_tableView_);
        panel->showErrorMsg(error);
      },
      "");
}

void ChannelSeachControlView::footerRefreshing() {
  if (!tempKeyWord_.empty()) {
    loadMoreChannel();
    return;
  }
  // With no keyword no request goes out, and so no callback would end the pull control; it is
  // ended here.
  endFooterFreshing(*m_tableView_);
}

void ChannelSeachControlView::loadMoreChannel() {
  if (m_resultArray_.empty()) {
    endFooterFreshing(*m_tableView_);
    return;
  }
  // The last row's id marks where the next page starts: if the list ends with id 71, the request
  // carries "71" as lastResultId.
  m_lastResultId_ = GameCommon::fieldText(m_resultArray_.back(), "id");
  // Takes the keyword from the search bar, while the answer is accepted only if that equals
  // tempKeyWord_.
  searchChannelList(searchView_->searchBar()->text(), true);
}

void ChannelSeachControlView::headerRefreshing() {
  // Without an id the request asks for the first page, whose rows then replace the pages loaded so
  // far.
  m_lastResultId_.clear();
  if (!tempKeyWord_.empty()) {
    searchChannelList(tempKeyWord_, true);
    return;
  }
  endHeaderFreshing(*m_tableView_);
}

// ---- The empty view ----

void ChannelSeachControlView::createEmtyView() {
  // Built at the first need and kept; later calls only change its text and attach or detach it.
  if (eView_) return;
  const double W = ui::Screen::main().bounds().width();
  eView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, m_tableView_->frame().height()));
  eView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  msgLabel_ = std::make_shared<ui::Label>(ui::Rect::make(10, 40, W - 20, 30));
  msgLabel_->setFont(ui::Font::systemFont(12));
  msgLabel_->setTextColor(ui::Color::rgb255(178, 178, 178));
  msgLabel_->setBackgroundColor(ui::Color::clear());
  msgLabel_->setTextAlignment(ui::TextAlignment::Center);
  msgLabel_->setNumberOfLines(0);
  eView_->addSubview(msgLabel_);
}

// Brings the empty view in line with the results, so it has to run after m_resultArray_ and
// tempKeyWord_ have their new values.
void ChannelSeachControlView::detailEmtyView() {
  if (!m_resultArray_.empty()) {
    if (eView_) eView_->removeFromSuperview();
    return;
  }
  createEmtyView();
  msgLabel_->setText(GameCommon::isEmtity(tempKeyWord_) || GameCommon::getNewStringWithId(tempKeyWord_).empty()
                         ? std::string(kNoKeywordText)
                         : fmt::format("未找到\"{}\"相关频道", tempKeyWord_));
  // 30 points, or the lines a long keyword takes.
  const ui::Rect frame = msgLabel_->frame();
  // Measured after the text is set. The old height plays no part, so a short text after a long one
  // brings the label back to 30 points.
  const double text = std::max(30.0, msgLabel_->sizeThatFits({frame.width(), ui::TextLayout::kUnlimited}).height);
  msgLabel_->setFrame(ui::Rect::make(frame.x(), frame.y(), frame.width(), text));
  // As a subview of the table it scrolls along with it; the check keeps it from being added again
  // while it's there.
  if (eView_->superview() != m_tableView_.get()) m_tableView_->addSubview(eView_);
}

// ---- A channel followed meanwhile ----

void ChannelSeachControlView::attentionChannelNotification(const base::Json& channelInfo) {
  if (!channelInfo.is_object() || !m_resultArray_.is_array()) return;
  const std::string id = GameCommon::fieldText(channelInfo, "id");
  for (auto& result : m_resultArray_) {
    if (result.is_object() && GameCommon::fieldText(result, "id") == id) {
      // Changes the stored result in place. The rows built here don't show this flag, but
      // didSelectRow passes the whole channel on, so the delegate gets the new value. The search
      // stops at the first match.
      result["isGuanZhu"] = "1";
      break;
    }
  }
  m_tableView_->reloadData();
}

// ---- Table ----

int64_t ChannelSeachControlView::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_resultArray_.size());
}

std::shared_ptr<ui::TableViewCell> ChannelSeachControlView::cellForRow(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChannelListCell>(tableView.dequeueReusableCell("CELL"));
  if (!cell) cell = std::make_shared<ChannelListCell>(ui::TableViewCellStyle::Default, "CELL");
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row beyond the results gives an unfilled cell. A negative row is caught too, as the cast
  // makes it a huge number.
  if (row >= m_resultArray_.size()) return cell;
  const base::Json& channel = m_resultArray_[row];
  UIImageViewNetImage::setImageWithURL(*cell->headImageView,
                                       ImageService::getImageUrl3(GameCommon::fieldText(channel, "channelIcon"), 52),
                                       ui::Image::named("placeholder.png"));
  cell->nameLable->setText(GameCommon::fieldText(channel, "name"));
  cell->contentLable->setText(GameCommon::fieldText(channel, "intro"));
  const int64_t type = base::integerValue(GameCommon::fieldText(channel, "type"));
  const std::string total = GameCommon::fieldText(channel, "contentTotal");
  // A channel without content shows the icon of its type, any other its content count and the
  // type's text. Each branch sets all three hidden flags, because a reused cell may come from the
  // other one.
  if (GameCommon::isEmtity(total) || total == "0") {
    cell->pictureImageView->setHidden(false);
    cell->pictureImageView->setImage(ChannelIconImageFactory::getChannelIconImageForChannelType(type));
    cell->countLable->setHidden(true);
    cell->channelTypeLable->setHidden(true);
  } else {
    cell->pictureImageView->setImage(nullptr);
    cell->pictureImageView->setHidden(true);
    cell->countLable->setHidden(false);
    cell->channelTypeLable->setHidden(false);
    cell->countLable->setText(total);
    cell->channelTypeLable->setText(ChannelIconImageFactory::getChannelTextForChannelType(type));
    cell->contentLable->setTextColor(GameCommon::colorWithHexString(GameCommon::fieldText(channel, "color")));
  }
  return cell;
}

void ChannelSeachControlView::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  const size_t row = static_cast<size_t>(indexPath.row);
  if (m_resultArray_.empty() || row >= m_resultArray_.size()) return;
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  // A copy, as the delegate may cause the results to change or be emptied while it still uses the
  // channel.
  const base::Json channel = m_resultArray_[row];
  if (delegate_) delegate_->didSelectSearchCell(*this, channel);
  searchView_->searchBar()->resignFirstResponder();
}

// Starting to scroll puts the keyboard away, so that it doesn't cover the rows.
void ChannelSeachControlView::scrollViewWillBeginDragging(ui::ScrollView&) {
  searchView_->searchBar()->resignFirstResponder();
}

void ChannelSeachControlView::scrollViewWillBeginDecelerating(ui::ScrollView&) {
  searchView_->searchBar()->resignFirstResponder();
}

/*
 * Lays out the emoticon keyboard: pages of keys in a horizontally paging collection, a row of page
 * dots and a toolbar with one button per group. The groups' pages run on in one sequence, a
 * collection section being one page; initGroups records each group's first page and page count,
 * and the other methods use these to get from a page to its group. Scrolling and toolbar taps both
 * end in scrollViewDidScroll, which updates the dots and the selected button. Taps on keys go to
 * the weakly held delegate as text, backspace or send.
 */
#include "messages/emoji/WBEmoticonInputView.h"

#include <cmath>

#include "app/GameCommon.h"
#include "messages/emoji/WBStatusHelper.h"
#include "app/MImageCache.h"
#include "messages/emoji/WBEmoticonCell.h"
#include "messages/emoji/WBEmoticonGroup.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
constexpr const char* kEmoticonCellIdentifier = "cell";
// Rounds to whole device pixels so that edges stay sharp: 42.857 points at scale 2 is 85.7 pixels,
// which becomes 86, or 43 points.
double pixelRound(double points) {
  const double scale = ui::Screen::main().scale();
  return std::round(points * scale) / scale;
}
}  // namespace

// Built on the first call and kept for the rest of the process, with the groups and the screen
// width of that moment.
const std::shared_ptr<WBEmoticonInputView>& WBEmoticonInputView::sharedView() {
  static const std::shared_ptr<WBEmoticonInputView> view = make(WBStatusHelper::emoticonGroups());
  return view;
}

WBEmoticonInputView::WBEmoticonInputView()
    : ui::View(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kHeight)) {}

WBEmoticonInputView::~WBEmoticonInputView() {
  // The collection holds plain pointers to this view and, being a shared_ptr, may outlive it, so
  // they are cleared here. It is null when the view was constructed without make.
  if (collectionView) {
    collectionView->setDataSource(nullptr);
    collectionView->setEmoticonDelegate(nullptr);
  }
}

// The order matters: the collection and the toolbar need the page tables of initGroups, and the
// closing tap on the first button needs both the collection and the dots' container.
std::shared_ptr<WBEmoticonInputView> WBEmoticonInputView::make(std::vector<std::shared_ptr<WBEmoticonGroup>> groups) {
  auto view = std::make_shared<WBEmoticonInputView>();
  view->setBackgroundColor(GameCommon::colorWithHexString("f9f9f9"));
  view->initGroups(std::move(groups));
  view->initTopLine();
  view->initCollectionView();
  view->initToolbar();
  // No real page has this number, so the first scrollViewDidScroll can't take page 0 for the
  // current one and return before drawing the dots.
  view->currentPageIndex = std::numeric_limits<int64_t>::max();
  if (!view->toolbarButtons.empty()) view->toolbarBtnDidTapped(*view->toolbarButtons.front());
  return view;
}

void WBEmoticonInputView::initGroups(std::vector<std::shared_ptr<WBEmoticonGroup>> groups) {
  emoticonGroups = std::move(groups);
  int64_t first = 0;
  for (const auto& group : emoticonGroups) {
    const int64_t count = static_cast<int64_t>(group->emoticons.size());
    // Rounds up, and gives an empty group one blank page so that its button has somewhere to go.
    // At 19 emoticons a page, groups of 40, 0 and 19 take 3, 1 and 1 pages, start at pages 0, 3
    // and 4, and total 5.
    const int64_t pages = std::max<int64_t>(1, (count + kPerPage - 1) / kPerPage);
    emoticonGroupPageIndexs.push_back(first);
    emoticonGroupPageCounts.push_back(pages);
    first += pages;
  }
  emoticonGroupTotalPageCount = first;
}

void WBEmoticonInputView::initTopLine() {
  const double width = bounds().width();
  // One device pixel high at any screen scale.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 1 / ui::Screen::main().scale()));
  line->setBackgroundColor(GameCommon::colorWithHexString("bfbfbf"));
  line->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  addSubview(line);
}

void WBEmoticonInputView::initCollectionView() {
  const double width = bounds().width();
  const double itemWidth = pixelRound((width - 20) / 7);
  const double left = pixelRound((width - 7 * itemWidth) / 2);
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  layout->setItemSize({itemWidth, 50});
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  // The right inset takes what rounding leaves, so a section is exactly one view width; otherwise
  // the pages would drift from the paging stops. At width 375 and scale 2 the items are 50.5 wide,
  // the left inset is 11 and the right 10.5.
  layout->setSectionInset({0, left, 0, width - left - 7 * itemWidth});
  collectionView = std::make_shared<WBEmoticonScrollView>(ui::Rect::make(0, 5, width, 150), layout);
  collectionView->registerCellClass(kEmoticonCellIdentifier, [] { return std::make_shared<WBEmoticonCell>(); });
  collectionView->setDataSource(this);
  collectionView->setEmoticonDelegate(this);
  collectionView->setPagingEnabled(true);
  collectionView->setShowsHorizontalScrollIndicator(false);
  collectionView->setClipsToBounds(false);
  collectionView->setMultipleTouchEnabled(false);
  // The keys see a touch as it lands: the magnifier and the delete key's hold count from then.
  collectionView->setDelaysContentTouches(false);
  collectionView->setBackgroundColor(ui::Color::clear());
  addSubview(collectionView);
  pageControl = std::make_shared<ui::View>(ui::Rect::make(0, 150, width, 20));
  // The dots' area starts at 150 while the collection reaches down to 155; with interaction off,
  // touches in the overlap still get to the keys.
  pageControl->setUserInteractionEnabled(false);
  addSubview(pageControl);
}

void WBEmoticonInputView::initToolbar() {
  const double width = bounds().width();
  auto toolbar = std::make_shared<ui::ImageView>(ui::Rect::make(0, bounds().height() - kToolbarHeight, width, kToolbarHeight));
  toolbar->setImage(MImageCache::sharedImageCache().imageFromKey("compose_emotion_table_right_normal"));
  // Image views ignore touches by default, which would also cut off the buttons inside this one.
  toolbar->setUserInteractionEnabled(true);
  auto scroll = std::make_shared<ui::ScrollView>(toolbar->bounds());
  scroll->setShowsHorizontalScrollIndicator(false);
  scroll->setAlwaysBounceHorizontal(true);
  scroll->setContentSize(toolbar->bounds().size);
  toolbar->addSubview(scroll);
  // The groups share the width evenly, 80 points each for four groups on 320. Without groups the
  // division is skipped.
  const double buttonWidth = emoticonGroups.empty() ? 0 : width / static_cast<double>(emoticonGroups.size());
  for (size_t i = 0; i < emoticonGroups.size(); ++i) {
    auto button = createToolbarButton(*emoticonGroups[i], static_cast<int64_t>(i), buttonWidth);
    button->setFrame(ui::Rect::make(buttonWidth * static_cast<double>(i), 0, buttonWidth, kToolbarHeight));
    scroll->addSubview(button);
    // Buttons are stored in group order, so a button's position here equals its tag and its
    // group's index.
    toolbarButtons.push_back(button);
  }
  addSubview(toolbar);
}

std::shared_ptr<ui::Button> WBEmoticonInputView::createToolbarButton(const WBEmoticonGroup& group, int64_t index,
                                                                     double width) {
  auto button = std::make_shared<ui::Button>(ui::Rect::make(0, 0, width, kToolbarHeight));
  button->setExclusiveTouch(true);
  button->setTitle(group.nameCN, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFont(14));
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  button->setTitleColor(GameCommon::colorWithHexString("5D5C5A"), ui::ControlState::Selected);
  auto& images = MImageCache::sharedImageCache();
  button->setBackgroundImage(images.imageFromKey("compose_emotion_table_left_normal"), ui::ControlState::Normal);
  button->setBackgroundImage(images.imageFromKey("compose_emotion_table_left_selected"), ui::ControlState::Selected);
  // The tag is how toolbarBtnDidTapped finds the group's first page.
  button->setTag(index);
  button->addTarget([this](ui::Control& sender) { toolbarBtnDidTapped(sender); }, ui::ControlEvents::TouchUpInside);
  return button;
}

// Jumps to the first page of the button's group. A tag outside the page table is ignored.
void WBEmoticonInputView::toolbarBtnDidTapped(ui::Control& button) {
  if (emoticonGroupPageIndexs.empty()) return;
  const int64_t index = button.tag();
  if (index < 0 || static_cast<size_t>(index) >= emoticonGroupPageIndexs.size()) return;
  const double width = collectionView->bounds().width();
  const double page = static_cast<double>(emoticonGroupPageIndexs[static_cast<size_t>(index)]);
  collectionView->setContentOffset({page * width, 0}, false);
  // Called directly so that the dots and the selection don't depend on the jump being reported as
  // a scroll, for instance when the offset was already 0. If it was reported, the page is current
  // by now and this call returns at once.
  scrollViewDidScroll(*collectionView);
}

// Finds the last group that starts at or before the page, relying on the first pages being in
// ascending order. With starts 0, 3 and 4, page 2 belongs to group 0 and page 3 to group 1.
// Returns −1 when there are no groups.
int64_t WBEmoticonInputView::groupOfPage(int64_t page) const {
  int64_t found = -1;
  for (size_t i = 0; i < emoticonGroupPageIndexs.size(); ++i) {
    if (emoticonGroupPageIndexs[i] <= page) found = static_cast<int64_t>(i);
  }
  return found;
}

void WBEmoticonInputView::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double width = scrollView.bounds().width();
  if (width <= 0) return;
  // The page changes halfway through a swipe: at width 320 an offset of 150 is still page 0, and
  // 170 is page 1. The limits below absorb the bounce past either end.
  int64_t page = static_cast<int64_t>(std::round(scrollView.contentOffset().x / width));
  if (page < 0) page = 0;
  if (page >= emoticonGroupTotalPageCount) page = std::max<int64_t>(0, emoticonGroupTotalPageCount - 1);
  // Scrolling reports many offsets per page; the dots are rebuilt only when the page changes.
  if (page == currentPageIndex) return;
  currentPageIndex = page;
  const int64_t group = groupOfPage(page);
  // Loops over a copy, because removing a dot changes the container's own list of subviews.
  for (const auto& dot : std::vector<std::shared_ptr<ui::View>>(pageControl->subviews())) dot->removeFromSuperview();
  if (group >= 0) {
    const int64_t count = emoticonGroupPageCounts[static_cast<size_t>(group)];
    const int64_t shown = page - emoticonGroupPageIndexs[static_cast<size_t>(group)];
    const double areaWidth = pageControl->bounds().width();
    for (int64_t i = 0; i < count; ++i) {
      // Each dot is 6 wide in the middle of a 16 point slot, and the slots are centred together:
      // three dots in 320 start at 141, 157 and 173.
      auto dot = std::make_shared<ui::View>(ui::Rect::make(
          static_cast<double>(i) * 16 + (areaWidth - static_cast<double>(count) * 16) / 2 + 5,
          (pageControl->bounds().height() - 2) / 2, 6, 2));
      dot->layer()->setCornerRadius(1);
      dot->setBackgroundColor(GameCommon::colorWithHexString(i == shown ? "fd8225" : "dedede"));
      pageControl->addSubview(dot);
    }
  }
  const int64_t selected = group < 0 ? 0 : group;
  for (size_t i = 0; i < toolbarButtons.size(); ++i) toolbarButtons[i]->setSelected(static_cast<int64_t>(i) == selected);
}

// Turns a page and item into an emoticon of the group that owns the page. Places past the group's
// end give null, which leaves the cell blank.
std::shared_ptr<WBEmoticon> WBEmoticonInputView::emoticonForIndexPath(const ui::IndexPath& indexPath) const {
  const int64_t group = groupOfPage(indexPath.section);
  if (group < 0) return nullptr;
  const int64_t q = indexPath.section - emoticonGroupPageIndexs[static_cast<size_t>(group)];
  const int64_t item = indexPath.item();
  // A horizontal flow layout fills columns from top to bottom, while the emoticons are meant to
  // read across the rows. Item 4 is column 1, row 1, and so gets position 8.
  const int64_t column = item / 3;
  const int64_t row = item % 3;
  // The top row has seven emoticons, positions 0 to 6. The lower rows have six each, 7 to 12 and
  // 13 to 18, since their last places are the delete and send keys; that is why the third row
  // starts at 13 and not 14.
  const int64_t position = row == 0 ? column : (row == 1 ? 7 + column : 13 + column);
  const int64_t index = kPerPage * q + position;
  const auto& emoticons = emoticonGroups[static_cast<size_t>(group)]->emoticons;
  if (index < 0 || static_cast<size_t>(index) >= emoticons.size()) return nullptr;
  return emoticons[static_cast<size_t>(index)];
}

std::shared_ptr<ui::CollectionViewCell> WBEmoticonInputView::cellForItem(ui::CollectionView& view,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<WBEmoticonCell>(view.dequeueReusableCell(kEmoticonCellIdentifier, indexPath));
  if (!cell) cell = std::make_shared<WBEmoticonCell>();
  // A reused cell may have been either key or an emoticon before, so each branch sets both flags
  // and the emoticon.
  if (indexPath.item() == kItemsPerPage - 2) {
    cell->setIsDelete(true);
    cell->setIsSendText(false);
    cell->setEmoticon(nullptr);
  } else if (indexPath.item() == kItemsPerPage - 1) {
    cell->setIsSendText(true);
    cell->setIsDelete(false);
    cell->setEmoticon(nullptr);
  } else {
    cell->setIsDelete(false);
    cell->setIsSendText(false);
    cell->setEmoticon(emoticonForIndexPath(indexPath));
  }
  return cell;
}

// Checks the keys before the emoticon, as their cells carry none. If the delegate is gone, the tap
// does nothing.
void WBEmoticonInputView::emoticonScrollViewDidTapCell(WBEmoticonCell& cell) {
  auto host = delegate_.lock();
  if (cell.isDelete()) {
    if (host) host->emoticonInputDidTapBackspace();
    return;
  }
  if (cell.isSendText()) {
    if (host) host->emoticonInputDidTapSendText();
    return;
  }
  const auto& emoticon = cell.emoticon();
  if (!emoticon) return;
  // An emoji inserts its character and a picture emoticon its chs name. Other types, and emoji
  // with an unusable code, leave the text empty, and the delegate isn't called.
  std::string text;
  if (emoticon->type == 1) {
    text = emoticon->emojiText();
  } else if (emoticon->type == 0) {
    text = emoticon->chs;
  }
  if (!text.empty() && host) host->emoticonInputDidTapText(text);
}

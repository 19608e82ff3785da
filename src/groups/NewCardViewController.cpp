/*
 * Shows the tags a new group can carry, grouped under category headers, and passes the chosen one
 * on to the next step of the wizard. viewDidLoad builds the collection view and requests the tags
 * with infoDict_; the answer reaches setCards, which splits it into the ordered names in sortList_
 * and the tags by category in listDict_. The data source methods find a tag by taking the section
 * as an index into sortList_ and the row as an index into that category's array. Taps keep
 * chosenTags_ and chosenPositions_ in step, and successClick turns the tags into an id string for
 * the next page.
 */
#include "groups/NewCardViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "groups/BuildGoupSecondStepController.h"
#include "groups/CardCell.h"
#include "groups/GroupWizardStep.h"
#include "app/MImageCache.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/CollectionViewLayout.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "widgets/CardTitleView.h"

namespace {

constexpr const char* kCellId = "ImageCell";
constexpr const char* kHeaderId = "headViewww";

}  // namespace

NewCardViewController::~NewCardViewController() {
  // The collection view is created in viewDidLoad, so it is still null when a page is destroyed
  // without having been loaded. Otherwise its plain pointers back to this page are cleared, since
  // collectionView() lets others keep it alive.
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

std::weak_ptr<NewCardViewController> NewCardViewController::weakSelf() {
  // shared_from_this needs a page already owned by a shared pointer, so this cannot be used from a
  // constructor. The button and network callbacks hold the weak result and so do not keep the page
  // alive.
  return std::static_pointer_cast<NewCardViewController>(shared_from_this());
}

void NewCardViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("选择兴趣标签", true);
  const ui::Size screen = ui::Screen::main().size();
  auto weak = weakSelf();

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  // On a screen 375 wide the view is 355 wide. Three cells with their gaps take 3 * 88 + 2 * 10 =
  // 284, while a fourth would need 382, so a line holds three.
  layout->setItemSize({88, 30});
  layout->setMinimumInteritemSpacing(10);
  layout->setMinimumLineSpacing(10);
  layout->setHeaderReferenceSize({screen.width - 20, 40});
  collectionView_ = std::make_shared<ui::CollectionView>(
      ui::Rect::make(10, startX, screen.width - 20, screen.height - startX), layout);
  collectionView_->setBackgroundColor(ui::Color::clear());
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->registerCellClass(kCellId, [] { return std::make_shared<CardCell>(); });
  collectionView_->registerSupplementaryViewClass(ui::kCollectionElementKindSectionHeader, kHeaderId,
                                                  [] { return std::make_shared<CardTitleView>(); });
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  view()->addSubview(collectionView_);

  nextButton_ = GroupWizardStep::wideButton(400, "下一步", [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->successClick(&sender);
  });
  nextButton_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(nextButton_);

  view()->addSubview(GroupWizardStep::backButton(false, [weak](ui::Control& sender) {
    if (auto page = weak.lock()) page->backButtonClick(&sender);
  }));

  // The progress display has to exist before the request below, because the request's start
  // callback uses it without a check.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("正在加载数据...");
  view()->addSubview(hud);

  getCardWithNetWithDic(infoDict_);
}

void NewCardViewController::getCardWithNetWithDic(const base::Json& params) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto page = weak.lock()) page->hud->show(true);
      },
      RequestCode::kGroupManagement236,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The views are touched on the main queue only. The page is locked again there, since it
        // can disappear between the answer and the queued block.
        base::Queue::main().async([weak, entity] {
          auto page = weak.lock();
          if (!page) return;
          page->hud->hide(true);
          page->setCards(entity);
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        base::Queue::main().async([weak, error] {
          auto page = weak.lock();
          if (!page) return;
          page->hud->hide(true);
          page->showError(error);
        });
      },
      className());
}

void NewCardViewController::setCards(const base::Json& entity) {
  if (!entity.is_object()) return;
  listDict_ = entity;
  // Taking the order list out leaves just the categories in listDict_. Otherwise a category named
  // "sortList" would pass the array test below and show up as a section.
  listDict_.erase("sortList");
  sortList_.clear();
  // Only the named categories that the answer holds, each once.
  if (entity.contains("sortList") && entity["sortList"].is_array())
    for (const auto& name : entity["sortList"]) {
      // Entries that are not text are skipped. For the names "a", "b", "a" with an array under "a"
      // only, sortList_ ends up as just "a".
      if (!name.is_string()) continue;
      const std::string category = name.get<std::string>();
      if (listDict_.contains(category) && listDict_[category].is_array() &&
          std::find(sortList_.begin(), sortList_.end(), category) == sortList_.end())
        sortList_.push_back(category);
    }
  collectionView_->reloadData();
}

void NewCardViewController::showError(const base::Json& error) {
  // A transport failure comes as a dictionary too, but not as the server's error dictionary: it
  // has no message of its own to show.
  if (!NetManager::isErrorDictionary(error)) {
    showMessageWithContent(kNetworkText);
    return;
  }
  // This one code ends the failure silently, with no alert; other server errors show their own
  // message.
  if (GameCommon::fieldText(error, "failErrorCode") == "100001") return;
  auto alert = std::make_shared<ui::AlertView>("提示", GameCommon::fieldText(error, "failMessage"),
                                               std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
}

base::Json NewCardViewController::tagAt(const ui::IndexPath& indexPath) const {
  // Out-of-range positions give null, which didSelectItem takes as nothing to choose.
  if (indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= sortList_.size()) return nullptr;
  // The const lookup needs an existing key. That holds because setCards puts a name into sortList_
  // only when listDict_ has an array under it.
  const base::Json& tags = listDict_[sortList_[static_cast<size_t>(indexPath.section)]];
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= tags.size()) return nullptr;
  return tags[static_cast<size_t>(indexPath.row)];
}

int64_t NewCardViewController::numberOfSections(ui::CollectionView&) { return static_cast<int64_t>(sortList_.size()); }

int64_t NewCardViewController::numberOfItems(ui::CollectionView&, int64_t section) {
  if (section < 0 || static_cast<size_t>(section) >= sortList_.size()) return 0;
  return static_cast<int64_t>(listDict_[sortList_[static_cast<size_t>(section)]].size());
}

std::shared_ptr<ui::CollectionViewCell> NewCardViewController::cellForItem(ui::CollectionView& collectionView,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CardCell>(collectionView.dequeueReusableCell(kCellId, indexPath));
  if (!cell) cell = std::make_shared<CardCell>();
  cell->titleLabel()->setText(GameCommon::fieldText(tagAt(indexPath), "tagName"));
  // Cells are recycled while scrolling, so the mark is worked out afresh from chosenPositions_
  // each time and set either way.
  const bool chosen = std::find(chosenPositions_.begin(), chosenPositions_.end(), positionOf(indexPath)) !=
                      chosenPositions_.end();
  cell->setChosen(chosen);
  return cell;
}

std::shared_ptr<ui::CollectionReusableView> NewCardViewController::viewForSupplementaryElement(
    ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) {
  auto header = std::dynamic_pointer_cast<CardTitleView>(
      collectionView.dequeueReusableSupplementaryView(kind, kHeaderId, indexPath));
  if (!header) return nullptr;
  // The header text is the category name itself, the same string that serves as the key in
  // listDict_.
  if (indexPath.section >= 0 && static_cast<size_t>(indexPath.section) < sortList_.size())
    header->cardTitleLabel()->setText(sortList_[static_cast<size_t>(indexPath.section)]);
  return header;
}

void NewCardViewController::didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  const base::Json tag = tagAt(indexPath);
  if (tag.is_null()) return;
  // The cell may be null when the position is not on screen. The choice is recorded all the same,
  // and cellForItem draws the mark later.
  auto cell = std::dynamic_pointer_cast<CardCell>(collectionView.cellForItem(indexPath));
  const int64_t position = positionOf(indexPath);
  const auto found = std::find(chosenPositions_.begin(), chosenPositions_.end(), position);
  // A second tap on a chosen tag takes it back. The tag is removed by its tagId and the position
  // by its value, so both lists shrink together.
  if (found != chosenPositions_.end()) {
    const std::string tagId = GameCommon::fieldText(tag, "tagId");
    base::Json kept = base::Json::array();
    for (const auto& chosen : chosenTags_)
      if (GameCommon::fieldText(chosen, "tagId") != tagId) kept.push_back(chosen);
    chosenTags_ = std::move(kept);
    chosenPositions_.erase(found);
    if (cell) cell->setChosen(false);
    return;
  }
  // A full choice refuses the new tag instead of replacing the old one, so the user has to tap the
  // chosen tag off first. This check comes after the removal branch, or a chosen tag could no
  // longer be taken back.
  if (chosenTags_.size() >= kMostTags) {
    showAlertViewWithTitle("提示", kOneTagText, "知道了");
    return;
  }
  chosenTags_.push_back(tag);
  chosenPositions_.push_back(position);
  if (cell) cell->setChosen(true);
}

void NewCardViewController::successClick(ui::Control*) {
  if (chosenTags_.empty()) {
    showAlertViewWithTitle("提示", kNoTagText, "知道了");
    return;
  }
  std::string tagIds;
  for (size_t i = 0; i < chosenTags_.size(); ++i) {
    const std::string id = GameCommon::fieldText(chosenTags_[i], "tagId");
    // The ids are joined by commas without a trailing one: "7" and "12" would give "7,12". With
    // kMostTags at 1 the result is the single id.
    tagIds = i == 0 ? id : fmt::format("{},{}", tagIds, id);
  }
  // The next page gets the values the earlier steps set here plus the tag ids; infoDict_ is not
  // passed on.
  auto next = std::make_shared<BuildGoupSecondStepController>();
  next->setGroupImg(groupImg_);
  next->setNumStr(numStr_);
  next->setGroupName(groupName_);
  next->setGameId(gameId_);
  next->setGroupType(groupType_);
  next->setCharacterId(characterId_);
  next->setTagIds(tagIds);
  if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}

void NewCardViewController::backButtonClick(ui::Control*) {
  GroupWizardStep::confirmLeaving(*this, "是否放弃创建？", kLeaveAlertTag);
}

void NewCardViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  // Alerts with another tag belong to the base class. For the leave question, the cancel button
  // keeps the page and its choices, and any other button leaves the wizard.
  if (alert.tag() != kLeaveAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex != alert.cancelButtonIndex()) GroupWizardStep::leave(*this);
}
